// Kova built-ins over the run-time file table: fopen, fclose, fautoclose,
// the line and byte readers, fstatus, the writers, the matrix transfers,
// fseek, ftruncate, tmpfilename and unlink. The plain names fail with the
// table's code; the names with a leading "_" hand the negative code back.
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/fileexists.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/lang/tokenizer.h"
#include "engine/kova/builtins/kova_rtfile.h"
#include "engine/lang/tempnames.h"

namespace talvo {

using namespace kovabi;

namespace {

// A handle argument before its look-up: a matrix, 1x1 and real.
bool nothandle(const mobjdf* m) { return notmat(m) || not1x1(m) || notrealarg(m); }
// The slot of a checked handle argument, or -1 with 3601.
int slotof(const mobjdf* m) {
    // The caller must have run nothandle() on m. Keeping the two steps apart lets built-ins with
    // more arguments check the types of all of them first, so a wrong type is reported ahead of
    // 3601.
    const int s = m_rtf_fh(first(m));
    if (s < 0) fail(3601);
    return s;
}
// A handle argument with its look-up.
int handle(const mobjdf* m) { return nothandle(m) ? -1 : slotof(m); }
// A matrix, 1x1 and a string, in that order.
bool notstr1x1(const mobjdf* m) { return notmat(m) || not1x1(m) || strarg(m); }
// A matrix, 1x1 and real, in that order.
bool notreal1x1(const mobjdf* m) { return notmat(m) || not1x1(m) || notrealarg(m); }

// Copies by the stored length, so zero bytes inside the string are kept; m must already be known
// to be a 1x1 string.
std::string textof(const mobjdf* m) {
    const strel e(m, 0);
    return std::string(e.text, static_cast<std::size_t>(e.len));
}

// Pushes a 0x0 string, which a Kova caller can tell from an empty 1x1 string. When m_push() does
// not take t, it still belongs to this function and has to be freed here.
void pushsvoid() {
    mobjdf* t = m_mkmat(m_tname, kElString, 0, 0);
    if (t && !m_push(t)) {
        mo_freemat(t);
        fail(3998);
    }
}

// Pops the arguments and pushes the result of a "_" form or a plain form's
// result; the plain form fails with -rc for rc < 0.
void endcode(int n, std::int32_t rc, bool quiet, bool voidres) {
    // After a break no result is pushed, whatever rc says.
    if (brk()) return;
    // The table's codes are negative: -3601 becomes fail(3601) in a plain form, while a "_" form
    // goes on and returns -3601 as its number.
    if (!quiet && rc < 0 && fail(-rc)) return;
    if (voidres) return resultvoid(n);
    resultdbl(n, rc);
}

void bifopen_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const mobjdf* fn = arg(n, 0);
    const mobjdf* mode = arg(n, 1);
    // Wrong argument types, a bad mode and a bad name length fail in _fopen() too; just the code
    // of m_rtf_open() comes back as a number there.
    if (notstr1x1(fn) || notstr1x1(mode)) return;
    const mobjdf* pub = n == 3 ? arg(n, 2) : nullptr;
    if (pub && notreal1x1(pub)) return;
    const std::string m = textof(mode);
    // The mode is checked ahead of the file name, so a call with both wrong reports 3603.
    if (m_rtf_mode(m.c_str()) == 0 && fail(3603)) return;
    const std::string f = textof(fn);
    if ((f.empty() || f.size() > 499) && fail(3602)) return;
    // Any value other than 0 in the third argument counts as true; leaving it out means false.
    const int rc = m_rtf_open(f.c_str(), m.c_str(), pub && first(pub) != 0.0, quiet);
    if (!quiet && rc < 0 && fail(-rc)) return;
    resultdbl(n, rc);
}
void bifopen(int n) { bifopen_u(n, "fopen()", false); }
void bi_fopen(int n) { bifopen_u(n, "_fopen()", true); }

// Both forms fail on a bad handle. They differ in the answer alone: fclose() gives void and
// _fclose() gives 0.
void biclose_u(int n, const char* name, bool voidres) {
    mvm.m_xeqerrid = name;
    const int s = handle(arg(n, 0));
    if (s < 0) return;
    m_rtf_close(s);
    endcode(n, 0, false, voidres);
}
void bifclose(int n) { biclose_u(n, "fclose()", true); }
void bi_fclose(int n) { biclose_u(n, "_fclose()", false); }

void bifautoclose(int n) {
    mvm.m_xeqerrid = "fautoclose()";
    const int s = handle(arg(n, 0));
    if (s < 0) return;
    m_rtf_autoclose(s);
    resultvoid(n);
}

// One line buffer for the line readers: Kova runs on one thread.
char* linebuf() {
    // Allocated at the first call and then reused, so the next line read overwrites what an
    // earlier one left here.
    static std::vector<char> line(kRtfLineMax + 1);
    return line.data();
}

// The answer of a reader: n bytes, a 0x0 string at the end of the file, or
// the failure (plain forms) or a 0x0 string ("_" forms).
void readresult(int n, std::int32_t r, const char* bytes, bool quiet) {
    // r == 0 is a successful read of no bytes and goes through pushstr(); it must not be mixed up
    // with -1, the end of the file.
    if (r >= 0) {
        if (brk()) return;
        // The arguments go before the result is pushed, so bytes must not point into one of them;
        // the callers pass the line buffer or a string of their own.
        popoff(n);
        return pushstr(bytes, r);
    }
    // -1 is not a failure even in the plain forms: it falls through to the 0x0 string. With -3601
    // a plain form fails with 3601, and a "_" form gives the 0x0 string again, so its caller has
    // to use fstatus() to tell the two apart.
    if (r != -1 && !quiet && fail(-r)) return;
    popoff(n);
    pushsvoid();
}

// Shared body of the four line readers: keepend picks the table's reader, quiet picks how
// readresult() treats a failure.
void bifget_u(int n, const char* name, bool quiet, bool keepend) {
    mvm.m_xeqerrid = name;
    const int s = handle(arg(n, 0));
    if (s < 0) return;
    char* line = linebuf();
    const std::int32_t r = keepend ? m_rtf_fgetnl(s, line) : m_rtf_fget(s, line);
    readresult(n, r, line, quiet);
}
void bifgetnl(int n) { bifget_u(n, "fgetnl()", false, true); }
void bi_fgetnl(int n) { bifget_u(n, "_fgetnl()", true, true); }
void bifget(int n) { bifget_u(n, "fget()", false, false); }
void bi_fget(int n) { bifget_u(n, "_fget()", true, false); }

void bifread_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const mobjdf* h = arg(n, 0);
    const mobjdf* len = arg(n, 1);
    if (nothandle(h) || notreal1x1(len)) return;
    const int s = slotof(h);
    if (s < 0) return;
    const double l = first(len);
    // Written as a negated range so that a NaN is refused as well. Fractions are cut off: 10.7
    // asks for 10 bytes.
    if (!(l >= 0.0 && l < 2147483647.0) && fail(3300)) return;
    const auto want = static_cast<std::int32_t>(l);
    std::string buf;
    try {
        // The size comes from the Kova program and can be near 2 GB, so running out of memory is
        // turned into error 3900 here and does not leave the built-in as an exception.
        buf.resize(static_cast<std::size_t>(want) + 1);
    } catch (const std::bad_alloc&) {
        fail(3900);
        return;
    }
    const std::int32_t r = m_rtf_read(s, buf.data(), want);
    readresult(n, r, buf.data(), quiet);
}
void bifread(int n) { bifread_u(n, "fread()", false); }
void bi_fread(int n) { bifread_u(n, "_fread()", true); }

void bifstatus(int n) {
    mvm.m_xeqerrid = "fstatus()";
    const int s = handle(arg(n, 0));
    if (s < 0 || brk()) return;
    // The status is handed back as a number whatever its sign; a negative one does not raise an
    // error here.
    resultdbl(n, m_rtf_status(s));
}

void bifwrite_u(int n, const char* name, bool quiet, bool lf) {
    mvm.m_xeqerrid = name;
    const mobjdf* h = arg(n, 0);
    const mobjdf* str = arg(n, 1);
    if (nothandle(h) || notstr1x1(str)) return;
    const int s = slotof(h);
    if (s < 0) return;
    const strel e(str, 0);
    // The length is passed along, so strings with zero bytes are written whole.
    std::int32_t r = m_rtf_write(s, e.text, e.len);
    // The newline is a second write, made just when the first one succeeded; r then holds the
    // outcome of the newline.
    if (lf && r >= 0) r = m_rtf_write(s, "\n", 1);
    // A count of written bytes is folded to 0, so the "_" forms return 0 or a negative code, and
    // the plain forms return void.
    endcode(n, r < 0 ? r : 0, quiet, !quiet);
}
void bifwrite(int n) { bifwrite_u(n, "fwrite()", false, false); }
void bi_fwrite(int n) { bifwrite_u(n, "_fwrite()", true, false); }
void bifput(int n) { bifwrite_u(n, "fput()", false, true); }
void bi_fput(int n) { bifwrite_u(n, "_fput()", true, true); }

void bifseek_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const mobjdf* h = arg(n, 0);
    const mobjdf* off = arg(n, 1);
    const mobjdf* wh = arg(n, 2);
    if (nothandle(h) || notreal1x1(off) || notreal1x1(wh)) return;
    const int s = slotof(h);
    if (s < 0) return;
    const double o = first(off);
    const double w = first(wh);
    // The range tests must stand before the cast, because converting a double outside the i64
    // range is undefined. The last test asks for a whole number: 1.5 casts to 1, differs from 1.5
    // and gives 3300.
    if (!(o < kKovaMisval && o > -9.2e18 && o < 9.2e18 && o == static_cast<double>(static_cast<i64>(o))) &&
        fail(3300))
        return;
    if (w != -1.0 && w != 0.0 && w != 1.0 && fail(3300)) return;
    const std::int32_t r = m_rtf_seek(s, static_cast<i64>(o), static_cast<int>(w));
    // _fseek() returns r itself, so a non-negative r from m_rtf_seek() reaches the caller
    // unchanged; fseek() drops it.
    endcode(n, r, quiet, !quiet);
}
void bifseek(int n) { bifseek_u(n, "fseek()", false); }
void bi_fseek(int n) { bifseek_u(n, "_fseek()", true); }

void biftruncate_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const int s = handle(arg(n, 0));
    if (s < 0) return;
    endcode(n, m_rtf_truncate(s), quiet, !quiet);
}
void biftruncate(int n) { biftruncate_u(n, "ftruncate()", false); }
void bi_ftruncate(int n) { biftruncate_u(n, "_ftruncate()", true); }

void bitmpfilename(int n) {
    mvm.m_xeqerrid = "tmpfilename()";
    char buf[kTmpfnSize];
    mktmpfn(buf);
    if (brk()) return;
    resultstr(n, buf);
}

void bifputmatrix_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const mobjdf* h = arg(n, 0);
    const mobjdf* x = arg(n, 1);
    // x is tested just for being a matrix; its element type is left to m_rtf_write_matrix(), whose
    // code comes back through endcode().
    if (nothandle(h) || notmat(x)) return;
    const int s = slotof(h);
    if (s < 0) return;
    endcode(n, m_rtf_write_matrix(s, x), quiet, !quiet);
}
void bifputmatrix(int n) { bifputmatrix_u(n, "fputmatrix()", false); }
void bi_fputmatrix(int n) { bifputmatrix_u(n, "_fputmatrix()", true); }

void bifgetmatrix_u(int n, const char* name, bool quiet) {
    mvm.m_xeqerrid = name;
    const int s = handle(arg(n, 0));
    if (s < 0) return;
    // Stays null unless the reader delivers a matrix. Until result() takes it, v belongs to this
    // function.
    mobjdf* v = nullptr;
    const std::int32_t r = m_rtf_read_matrix(s, &v);
    // -1, the end of the file, is not an error. On a break or a failure v may already be set, so
    // it is freed before leaving.
    if (brk() || (!quiet && r < 0 && r != -1 && fail(-r))) {
        if (v) mo_freemat(v);
        return;
    }
    if (v) return result(n, v);
    // Reached at the end of the file and, in the "_" form, after a failure too: _fgetmatrix()
    // gives void there and not the negative code.
    resultvoid(n);
}
void bifgetmatrix(int n) { bifgetmatrix_u(n, "fgetmatrix()", false); }
void bi_fgetmatrix(int n) { bifgetmatrix_u(n, "_fgetmatrix()", true); }

// 0, or the return code of unlink (argument errors included).
int biunlink_u(const mobjdf* fn) {
    // Argument errors are returned and not raised, so that _unlink() can hand them back as
    // numbers: a 1x1 argument that is not a string gives -3254.
    if (mo_isfcn(fn)) return 3102;
    if (!isscalar(fn)) return 3204;
    if (!isstr(fn)) return 3254;
    std::string f = textof(fn);
    // 499 bytes plus the closing zero fill name[500] exactly.
    if (f.empty() || f.size() > 499) return 3602;
    char name[500];
    stccpy(name, f.c_str(), sizeof name);
    // The path steps rewrite name in place within its size. The web test has to see the name
    // before dfltprfx() changes it.
    prochome(name, sizeof name, 1);
    if (iswebfilename(name)) return 3621;
    dfltprfx(name, sizeof name);
    // A file that does not exist counts as success, so unlink() can be called without a test; 3621
    // is for a file that is there but cannot be erased.
    if (realfileexists(name) && realfileerase(name, 0) != 0) return 3621;
    return 0;
}

void biunlink(int n) {
    mvm.m_xeqerrid = "unlink()";
    const int rc = biunlink_u(arg(n, 0));
    if ((rc && fail(rc)) || brk()) return;
    resultvoid(n);
}

void bi_unlink(int n) {
    mvm.m_xeqerrid = "_unlink()";
    const int rc = biunlink_u(arg(n, 0));
    if (brk()) return;
    // Turns the positive code round to match the other "_" forms: 3602 becomes -3602, and 0 stays
    // 0.
    resultdbl(n, -rc);
}

}  // namespace

// The handlers are local to this file and are reached through these slots. Each plain and "_" pair
// shares one body, so a change to a _u function affects both of its slots.
void kova_bi_file_install() {
    cbilist[24] = bifopen;
    cbilist[25] = bi_fopen;
    cbilist[26] = bifclose;
    cbilist[27] = bi_fclose;
    cbilist[417] = bifautoclose;
    cbilist[157] = bifgetnl;
    cbilist[158] = bi_fgetnl;
    cbilist[159] = bifget;
    cbilist[160] = bi_fget;
    cbilist[161] = bifread;
    cbilist[162] = bi_fread;
    cbilist[28] = bifstatus;
    cbilist[163] = bifwrite;
    cbilist[164] = bi_fwrite;
    cbilist[165] = bifput;
    cbilist[166] = bi_fput;
    cbilist[167] = bifseek;
    cbilist[168] = bi_fseek;
    cbilist[169] = biftruncate;
    cbilist[170] = bi_ftruncate;
    cbilist[174] = bifputmatrix;
    cbilist[175] = bi_fputmatrix;
    cbilist[176] = bifgetmatrix;
    cbilist[177] = bi_fgetmatrix;
    cbilist[171] = bitmpfilename;
    cbilist[172] = biunlink;
    cbilist[173] = bi_unlink;
}

}  // namespace talvo
