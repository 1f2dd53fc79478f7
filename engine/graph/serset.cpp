// The serset store: the table of sersets, the current serset's header,
// window and file, and the bridge between serset variables and the dataset.
// Registers nothing; the serset command (serset_cmd.cpp) drives it.
#include "engine/graph/serset.h"
#include "engine/graph/serset_rows.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/core/base/results.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Keeps at most one serset in memory: its header in H and a run of its records, starting at fobs,
// in sermem; the others are found through sertoc and their files. Building runs serinit_begin,
// serinit_addvar per variable, serinit_finish_addvar, then addobs and the store calls per record,
// and last serinit_finish. Reads go through findobs, which writes out a dirty window before moving
// it. When findobs fails, the serset is dropped and a code waits for serset_ioerr, so callers test
// for a null record. The side_ functions copy records into added dataset variables and back.
sersetstoredf serstore;

namespace {

sersetstoredf& S = serstore;
sersetdf& H = serstore.serhdr;

bool valid_v(int v) { return S.ser_inuse && v >= 0 && v < H.nv; }

std::string tmppath(std::int32_t fileno) {
    char buf[kTmpfnSize];
    gettmpfn(buf, 'J', fileno);
    return buf;
}

// Needs H filled in, since the record layout comes from H.type: cell widths 8, 4 and 10 give
// offsets 0, 8 and 12 and lrecl 22. Setting fobs to H.no makes the window empty and places it at
// the end, so the first findobs reads the file and the first addobs appends.
void buildstat(int id, int fd) {
    S.serstat = id;
    S.fobs = H.no;
    S.fd = fd;
    S.fn = tmppath(S.sertoc[id].fileno);
    S.lrecl = 0;
    for (int v = 0; v < H.nv; ++v) {
        S.offsets[v] = S.lrecl;
        S.lrecl += bytlenc(H.type[v]);
    }
}

void ioerror(int rc) {
    if (S.ioerr == 0) S.ioerr = rc;
}

// Creates the file of a new serset privately (exclusive, no link followed,
// owner only). A name already taken by someone else moves the serset to a
// fresh file number.
int createfd() {
    sertocdf& e = S.sertoc[S.serstat];
    for (int tries = 0; tries < 100; ++tries) {
        const int fd = ::open(S.fn.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
        e.fileno = ++S.toc_curseqno;
        S.fn = tmppath(e.fileno);
    }
    return -1;
}

// The file is made only when something must be written, so a new serset that fits in the window
// has none until it is closed or flushed. created then picks between opening the existing file and
// making it.
bool openfd() {
    if (S.fd > 0) return true;
    sertocdf& e = S.sertoc[S.serstat];
    const int fd = e.created ? ::open(S.fn.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC) : createfd();
    if (fd < 0) return false;
    e.created = 1;
    S.fd = fd;
    return true;
}

// Moves all n bytes between p and the file at offset `at` with pread or
// pwrite, going on after short transfers; false when the file fails.
template <class Buf, class Op>
bool transfer(int fd, Buf* p, std::size_t n, off_t at, Op op) {
    auto* b = reinterpret_cast<std::conditional_t<std::is_const_v<Buf>, const unsigned char, unsigned char>*>(p);
    while (n > 0) {
        const ssize_t k = op(fd, b, n, at);
        if (k <= 0) {
            // An interrupted call is repeated from the same place. A result of 0, which pread
            // gives at the end of the file, counts as failure, so a file too short for the
            // requested bytes is refused.
            if (k < 0 && errno == EINTR) continue;
            return false;
        }
        b += k;
        n -= static_cast<std::size_t>(k);
        at += k;
    }
    return true;
}

bool writeall(const void* p, std::size_t n, off_t at) { return transfer(S.fd, p, n, at, ::pwrite); }
bool readall(int fd, void* p, std::size_t n, off_t at) { return transfer(fd, p, n, at, ::pread); }

void unlink_entry(int id) {
    ::unlink(tmppath(S.sertoc[id].fileno).c_str());
    S.sertoc[id] = sertocdf{};
}

// Writes the window out and, with hdr, the header. false on a write error.
bool flushwork(int hdr) {
    if (!S.ser_inuse) return true;
    if (hdr && H.dirty) {
        // The flag lies inside the header bytes, so it is cleared before the write; otherwise the
        // file would hold a set flag.
        H.dirty = 0;
        if (!openfd() || !writeall(&H, kSerHdrBytes, 0)) return false;
    }
    if (S.dirty) {
        S.dirty = 0;
        if (S.fobs < H.no) {
            // Only records that exist are written: with lrecl 12, fobs 1000 and no 1500 that is
            // 6000 bytes at offset 12016 + 12000 = 24016.
            const std::int64_t n = std::min<std::int64_t>(kSerWindow, static_cast<std::int64_t>(H.no - S.fobs) * S.lrecl);
            if (!openfd() ||
                !writeall(S.sermem, static_cast<std::size_t>(n), kSerHdrBytes + static_cast<off_t>(S.fobs) * S.lrecl))
                return false;
        }
    }
    return true;
}

// A failed write drops the serset: its file no longer holds what it says.
void flush_or_drop(int hdr) {
    if (!flushwork(hdr)) {
        ioerror(699);
        abortcur();
    }
}

// Address of observation i's record when the window holds it whole, else null.
unsigned char* inwindow(std::int32_t i) {
    // The whole record must fit: with lrecl 1600 and fobs 0 the last one held is observation 249,
    // as 250 * 1600 = 400000. There is no test against H.no here; findobs makes it before calling.
    if (i >= S.fobs && static_cast<std::int64_t>(i - S.fobs + 1) * S.lrecl <= kSerWindow)
        return S.sermem + static_cast<std::int64_t>(i - S.fobs) * S.lrecl;
    return nullptr;
}

// Writes the window out and restarts it, empty, at observation i. false
// after a write error (the serset is then dropped).
bool restartwindow(std::int32_t i) {
    if (!flushwork(0)) {
        ioerror(699);
        abortcur();
        return false;
    }
    S.fobs = i;
    S.dirty = 0;
    return true;
}

// Address of observation i's record in the window for a caller that is about
// to overwrite every record from i on in order: a window that must move is
// restarted at i without reading the file. null after a write error.
unsigned char* overwriteobs(std::int32_t i) {
    if (unsigned char* rec = inwindow(i); rec != nullptr) return rec;
    return restartwindow(i) ? S.sermem : nullptr;
}

}  // namespace

// --- building ----------------------------------------------------------------

void serinit_begin() {
    closecur();
    H.nv = H.no = 0;
    H.dirty = 0;
}

int serinit_addvar(const char* name, const char* format, unsigned char type) {
    if (H.nv >= kSerMaxVars) return 1;
    const int v = H.nv;
    stccpy(H.name[v], name, kSerNameSize);
    stccpy(H.format[v], format, kSerFmtSize);
    H.type[v] = type;
    if (isstrtype(type)) {
        H.min[v] = H.max[v] = stmissing;
    } else {
        // These reversed start values mean no value yet: the first number, say 5, is below missing
        // and above -missing, so note_extremes sets both to 5.
        H.min[v] = stmissing;
        H.max[v] = -stmissing;
    }
    ++H.nv;
    H.dirty = 1;
    return 0;
}

int serinit_finish_addvar() {
    if (H.nv == 0) return error(102);
    int id = -1;
    // Takes the lowest free id, so ids of dropped sersets are used again. The file number instead
    // keeps rising from 1, which leaves 0 as the mark of a free entry.
    for (int k = 0; k < kMaxSersets; ++k)
        if (S.sertoc[k].fileno == 0) {
            id = k;
            break;
        }
    if (id < 0) return errmsgline("too many sersets", 1001);
    S.sertoc[id].fileno = ++S.toc_curseqno;
    S.sertoc[id].created = 0;
    buildstat(id, 0);
    // Must precede the length test: abortcur frees the table entry just taken only when a serset
    // is in use.
    S.ser_inuse = 1;
    if (S.lrecl > kSerMaxLrecl) {
        abortcur();
        return errmsgline("serset:  too many string variables", 103);
    }
    H.dirty = 1;
    return 0;
}

// The record's old bytes are not cleared, so the caller has to store every variable. A full window
// is written out before H.no counts the new record, so flushwork covers just the finished ones.
// With lrecl 12 the window takes 33333 records (399996 bytes), and observation 33333 starts the
// next window.
unsigned char* addobs() {
    const std::int32_t k = H.no;
    unsigned char* rec;
    if (static_cast<std::int64_t>(k - S.fobs + 1) * S.lrecl <= kSerWindow) {
        rec = S.sermem + static_cast<std::int64_t>(k - S.fobs) * S.lrecl;
    } else {
        if (!flushwork(0)) ioerror(699);
        S.fobs = k;
        rec = S.sermem;
    }
    ++H.no;
    H.dirty = 1;
    S.dirty = 1;
    return rec;
}

namespace {

// Widens variable v's extremes to the stored value y when it is not missing.
inline void note_extremes(int v, double y) {
    if (y < stmissing) {
        if (y < H.min[v] || H.min[v] >= stmissing) H.min[v] = y;
        if (y > H.max[v]) H.max[v] = y;
    }
}

inline void store_num(unsigned char* rec, int v, double x) {
    const unsigned char t = H.type[v];
    unsigned char* p = rec + S.offsets[v];
    encode_cell(t, p, x);
    // The value is read back from the cell, so that min and max match what serset_data later
    // returns where the storage type cannot hold x exactly.
    note_extremes(v, decode_cell(t, p));
}

inline void store_str(unsigned char* rec, int v, const char* text) {
    const unsigned char w = H.type[v];
    unsigned char* p = rec + S.offsets[v];
    // A text as long as the field fills it without a NUL, as abc does in a width of 3; longer text
    // is cut. serset_sdata adds the ending NUL when reading.
    const std::size_t n = strnlen(text, w);
    std::memcpy(p, text, n);
    if (n < w) p[n] = '\0';
}

}  // namespace

void ser_store(unsigned char* rec, int v, double x) {
    if (rec == nullptr || v < 0 || v >= H.nv) return;
    S.dirty = 1;
    store_num(rec, v, x);
}

void ser_sstore(unsigned char* rec, int v, const char* text) {
    if (rec == nullptr || v < 0 || v >= H.nv) return;
    S.dirty = 1;
    store_str(rec, v, text);
}

void ser_storecells(unsigned char* rec, const unsigned char* row, const std::int32_t* from) {
    if (rec == nullptr) return;
    S.dirty = 1;
    for (int v = 0; v < H.nv; ++v) {
        const unsigned char t = H.type[v];
        const unsigned char* cell = row + from[v];
        if (t == kTypeDouble) {
            // A double is stored as it is: the cell's bytes are the value's.
            double y;
            std::memcpy(&y, cell, sizeof y);
            std::memcpy(rec + S.offsets[v], &y, sizeof y);
            note_extremes(v, y);
        } else if (isstrtype(t)) {
            store_str(rec, v, reinterpret_cast<const char*>(cell));
        } else {
            store_num(rec, v, decode_cell(t, cell));
        }
    }
}

void serinit_finish() {
    // A numeric variable without a nonmissing value still has max at -missing here; it becomes
    // missing, to agree with min. This has to run after the last record is stored.
    for (int v = 0; v < H.nv; ++v)
        if (!isstrtype(H.type[v]) && H.max[v] == -stmissing) H.max[v] = stmissing;
}

void serinit_set_retvals() {
    if (S.ser_inuse) {
        retval_set_scalar("N", H.no);
        retval_set_scalar("k", H.nv);
        retval_set_scalar("id", S.serstat);
    } else {
        retval_set_scalar("id", -1);
    }
}

// --- switching and dropping ----------------------------------------------------------

void flushcur(int hdr) { flush_or_drop(hdr); }

void clearcur() {
    S.fd = 0;
    S.serstat = -1;
    S.lrecl = S.fobs = 0;
    S.dirty = 0;
    S.fn.clear();
    H.nv = H.no = 0;
    H.dirty = 0;
    S.ser_inuse = 0;
}

void closecur() {
    if (!S.ser_inuse) return;
    if (!flushwork(1)) {
        ioerror(699);
        abortcur();
        return;
    }
    if (S.fd > 0) ::close(S.fd);
    clearcur();
}

void abortcur() {
    if (S.ser_inuse) {
        if (S.fd > 0) ::close(S.fd);
        unlink_entry(S.serstat);
    }
    clearcur();
}

int serset_set(int id) {
    if (id < 0 || id >= kMaxSersets || S.sertoc[id].fileno == 0) return 1;
    if (S.ser_inuse && S.serstat == id) return 0;
    // The old serset has to be written out first, because the new header is read straight into H.
    closecur();
    clearcur();
    const std::string fn = tmppath(S.sertoc[id].fileno);
    const int fd = S.sertoc[id].created ? ::open(fn.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC) : -1;
    // The counts are checked because later loops and offsets rely on them. A serset that fails
    // here loses its table entry; 692 is recorded only when the file could be opened.
    if (fd < 0 || !readall(fd, &H, kSerHdrBytes, 0) || H.nv < 0 || H.nv > kSerMaxVars || H.no < 0) {
        if (fd >= 0) {
            ::close(fd);
            ioerror(692);
        }
        unlink_entry(id);
        clearcur();
        return 1;
    }
    H.dirty = 0;
    buildstat(id, fd);
    S.ser_inuse = 1;
    return 0;
}

int serset_drop(int id) {
    if (id < 0 || id >= kMaxSersets || S.sertoc[id].fileno == 0) return 1;
    if (S.ser_inuse && S.serstat == id) {
        abortcur();
        return 0;
    }
    unlink_entry(id);
    return 0;
}

void serset_discard() {
    abortcur();
    for (int id = 0; id < kMaxSersets; ++id) serset_drop(id);
}

void serset_init() {
    for (auto& e : S.sertoc) e = sertocdf{};
    clearcur();
}

void serset_borrow(int* id) { *id = S.ser_inuse ? S.serstat : -1; }

// Counterpart of serset_borrow. Nothing happens when id is still current. If that serset was
// dropped in between, serset_set refuses it and no serset is current afterwards.
void serset_return(int id) {
    if (id == -1) {
        closecur();
    } else if (!S.ser_inuse || id != S.serstat) {
        closecur();
        serset_set(id);
    }
}

int chk_inuse() {
    if (S.ser_inuse) return 0;
    return errmsgline("no serset in use", 198);
}

// The file keeps its name, which follows fileno and not the id, so S.fn and an open descriptor
// stay valid. newid must differ from the current id, since the old entry is cleared after the
// copy.
void serset_move(int newid) {
    S.sertoc[newid] = S.sertoc[S.serstat];
    S.sertoc[S.serstat] = sertocdf{};
    S.serstat = newid;
}

int serset_ioerr() {
    const int rc = S.ioerr;
    S.ioerr = 0;
    return rc;
}

// --- reading -----------------------------------------------------------------------

int serset_nv() { return S.ser_inuse ? H.nv : -1; }
int serset_no() { return S.ser_inuse ? H.no : -1; }
const char* serset_varname(int v) { return valid_v(v) ? H.name[v] : ""; }
unsigned char serset_vartype(int v) { return valid_v(v) ? H.type[v] : 0; }
double serset_min(int v) { return valid_v(v) ? H.min[v] : stmissing; }
double serset_max(int v) { return valid_v(v) ? H.max[v] : stmissing; }

// The result points into the shared window, so it holds only until the window moves or the serset
// changes. A moved window starts at i, which suits ascending reads; stepping back before it costs
// a new read.
unsigned char* findobs(std::int32_t i) {
    if (!S.ser_inuse || i < 0 || i >= H.no) return nullptr;
    if (unsigned char* rec = inwindow(i); rec != nullptr) return rec;
    if (!restartwindow(i)) return nullptr;
    const std::int64_t n = std::min<std::int64_t>(kSerWindow, static_cast<std::int64_t>(H.no - i) * S.lrecl);
    if (!openfd() || !readall(S.fd, S.sermem, static_cast<std::size_t>(n), kSerHdrBytes + static_cast<off_t>(i) * S.lrecl)) {
        ioerror(692);
        abortcur();
        return nullptr;
    }
    return S.sermem;
}

double serset_data(int v, std::int32_t i) {
    if (!valid_v(v) || isstrtype(H.type[v])) return stmissing;
    const unsigned char* rec = findobs(i);
    if (rec == nullptr) return stmissing;
    return decode_cell(H.type[v], rec + S.offsets[v]);
}

// buf needs room for the field width plus a NUL. It is emptied first, so a bad index, a numeric
// variable or a read error gives an empty text.
char* serset_sdata(int v, std::int32_t i, char* buf) {
    buf[0] = '\0';
    if (!valid_v(v) || !isstrtype(H.type[v])) return buf;
    const int t = H.type[v];
    const int off = S.offsets[v];
    const unsigned char* rec = findobs(i);
    if (rec == nullptr) return buf;
    std::memcpy(buf, rec + off, static_cast<std::size_t>(t));
    buf[t] = '\0';
    return buf;
}

int serset_varnum(const char* text, int report) {
    if (!S.ser_inuse) {
        if (report) chk_inuse();
        return -198;
    }
    if (chkifint(text) == 0) {
        int n = 0;
        // Numbers count from 1 in the text and from 0 in the result: with 3 variables, 3 gives 2,
        // while 0 or 4 gives -111.
        if (cnvstoi(text, &n) == 0 && n >= 1 && n <= H.nv) return n - 1;
        if (report) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "serset variable %d not found", n);
            errmsgline(msg, 111);
        }
        return -111;
    }
    std::string name = text;
    if (const char* dot = std::strchr(text, '.'); dot != nullptr) {
        // The part before the first dot is put into the form rcpstr gives it, which is what the
        // stored names are compared with. sysflag is raised just for the rcpnormalize call.
        const std::string prefix(text, dot);
        const char* var = dot + 1;
        // Longer than a variable name can be: refused without a message.
        if (std::strlen(var) > 32) return -198;
        recipedf r{};
        const unsigned char oldsys = datastate.sysflag;
        datastate.sysflag = 1;
        const int rc = rcpnormalize(&r, prefix.c_str());
        datastate.sysflag = oldsys;
        if (rc != 0) {
            if (report) errmsgline(std::string("serset variable ") + text + " not found", 111);
            return -111;
        }
        name = std::string(rcpstr(&r, 1)) + var;
    }
    for (int v = 0; v < H.nv; ++v)
        if (name == H.name[v]) return v;
    if (report) errmsgline("serset variable " + name + " not found", 111);
    return -111;
}

// --- bridge to the dataset ----------------------------------------------------------------

void side_store(sidedf* s) {
    s->nobs = dataset.nobs;
    s->nvar = dataset.nvar;
}

void side_restore(const sidedf* s) {
    dataset.nobs = s->nobs;
    dataset.nvar = s->nvar;
}

namespace {

// Whether the dataset cells of variables first..first+count-1 lie side by
// side in a record in the order and at the spacing of the serset record
// (offsets[0..count-1]), so that a record moves with one copy.
bool cells_match(std::int32_t first, int count) {
    // The test looks at positions and types alone and cannot tell which serset variable a cell
    // came from, so load_list checks its list separately.
    if (count != H.nv) return false;
    const std::int32_t base = dataset.mapi[first - 1];
    for (int v = 0; v < count; ++v)
        if (dataset.mapi[first - 1 + v] != base + S.offsets[v] || dataset.typlist[first - 1 + v] != H.type[v]) return false;
    return true;
}

// Adds one "_delete" variable per listed serset variable and copies their
// cells of every serset observation into rows 1..no.
int load_list(sidedf* s, int count, const int* list) {
    if (const int rc = chk_inuse(); rc != 0) return rc;
    side_store(s);
    std::int32_t first = 0;
    for (int k = 0; k < count; ++k) {
        const unsigned char old = datastate.sysflag;
        datastate.sysflag = 1;
        const int rc = addvar("_delete", H.type[list[k]]);
        datastate.sysflag = old;
        if (rc != 0) {
            side_restore(s);
            return rc;
        }
        if (k == 0) first = dataset.nvar;
    }
    const std::int32_t no = H.no;
    // Growing by no - maxobs + 1 asks for one row more than the serset has: no 1000 and maxobs 900
    // ask for 101.
    if (no >= dataset.maxobs) {
        if (const int rc = repartobs(static_cast<std::int64_t>(no) - dataset.maxobs + 1); rc != 0) {
            side_restore(s);
            return error(rc);
        }
    }
    dataset.nobs = std::max(dataset.nobs, no);
    bool whole = cells_match(first, count);
    // A matching layout is not enough: with two variables of one type the list 1, 0 passes
    // cells_match, yet a whole-record copy would swap them.
    for (int k = 0; whole && k < count; ++k) whole = list[k] == k;
    std::int32_t off[kSerMaxVars];
    std::size_t width[kSerMaxVars];
    for (int k = 0; k < count; ++k) {
        off[k] = S.offsets[list[k]];
        width[k] = static_cast<std::size_t>(bytlenc(H.type[list[k]]));
    }
    const std::size_t lrecl = static_cast<std::size_t>(S.lrecl);
    for (std::int32_t i = 0; i < no; ++i) {
        if (breakpending()) {
            side_restore(s);
            return obsbreak();
        }
        const unsigned char* rec = findobs(i);
        if (rec == nullptr) {
            side_restore(s);
            return serset_ioerr();
        }
        if (whole) {
            std::memcpy(dtaptr(first, i + 1), rec, lrecl);
        } else {
            for (int k = 0; k < count; ++k) std::memcpy(dtaptr(first + k, i + 1), rec + off[k], width[k]);
        }
    }
    return 0;
}

}  // namespace

int side_load(sidedf* s) {
    int list[kSerMaxVars];
    for (int v = 0; v < kSerMaxVars; ++v) list[v] = v;
    return load_list(s, S.ser_inuse ? H.nv : 0, list);
}

int side_load_var(sidedf* s, int v) { return load_list(s, 1, &v); }

int side_load_vars(sidedf* s, int count, const int* list) { return load_list(s, count, list); }

void side_unload(const sidedf* s, std::int32_t order) {
    const std::int32_t first = s->nvar + 1;
    // Loaded column v goes back to serset variable v, the order side_load uses. Variables added
    // after those, beyond H.nv, are left out by the min.
    const int count = std::min<int>(H.nv, dataset.nvar - s->nvar);
    const bool whole = cells_match(first, count);
    const std::size_t lrecl = static_cast<std::size_t>(S.lrecl);
    const std::int32_t no = H.no;
    auto rowof = [&](std::int32_t k) { return order > 0 ? idata(order, k + 1) : k + 1; };
    // The rows are read in the sorted order, scattered over the data area.
    constexpr std::int32_t kAhead = 16;
    const std::int32_t from = count > 0 ? dataset.mapi[first - 1] : 0;
    for (std::int32_t k = 0; k < no; ++k) {
        fetchrows(k + 2 * kAhead < no ? rowof(k + 2 * kAhead) : 0, k + kAhead < no ? rowof(k + kAhead) : 0, from,
                  S.lrecl);
        const std::int32_t row = rowof(k);
        // When every variable is replaced, the old record need not be read; with fewer, findobs
        // must load it so that the other cells survive.
        unsigned char* rec = count == H.nv ? overwriteobs(k) : findobs(k);
        if (rec == nullptr) break;
        const unsigned char* src = scatteredrow(row);
        if (whole) {
            std::memcpy(rec, src + from, lrecl);
        } else {
            for (int v = 0; v < count; ++v)
                std::memcpy(rec + S.offsets[v], src + dataset.mapi[first - 1 + v], static_cast<std::size_t>(bytlenc(H.type[v])));
        }
        // Set for each record, after its window is in place: moving the window clears the flag, so
        // setting it once before the loop would lose the later windows.
        S.dirty = 1;
    }
    side_restore(s);
}

}  // namespace talvo
