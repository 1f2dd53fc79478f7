// The using-dataset reader of _merge and append.
#include "engine/files/dta_using_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/chars.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/version_state.h"
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/dta_vallab.h"
#include "engine/lang/parser.h"
#include "engine/lang/strmatch.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Brings the records of a dataset file into the data in memory, with all state for one file held
// in an mfiledf. The calls run in a fixed order: meropen, mersetup, getrec once per record,
// merfinish. mersetup works out the record layout and fills target, which pairs file variables
// with variables in memory; getrec hands out records from a block buffer, and addobs and cpyiju
// follow target to store their values. Variable and observation numbers in memory start at 1,
// while indexes into the file's variables start at 0.
constexpr std::int64_t kBlockBytes = 1 << 20;

// Hands rc back unchanged, so a caller can print the message and return its code in one statement.
int say3(const std::string& text, int rc) {
    spoutat(3, text.c_str());
    return rc;
}

// Gives the 0-based place of an exact name, or -1. With report the message is printed here, but
// the caller still has to choose the return code.
int mfvar(const char* name, const std::vector<dtaname>& names, bool report) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i].data(), name) == 0) return static_cast<int>(i);
    if (report) say3(std::string("variable ") + name + " not found in using data\n", 111);
    return -1;
}

// Fills in with one flag per using variable. Flags are only ever set, so a variable named twice,
// or named and also matched by a pattern, does no harm.
int set_keeplist(std::vector<char>& in, const std::vector<dtaname>& names, const std::string& list) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while (p < list.size()) {
        while (p < list.size() && list[p] == ' ') ++p;
        std::size_t q = p;
        while (q < list.size() && list[q] != ' ') ++q;
        if (q > p) words.push_back(list.substr(p, q - p));
        p = q;
    }
    // An empty or all-blank list means every variable, not none.
    if (words.empty()) {
        in.assign(names.size(), 1);
        return 0;
    }
    in.assign(names.size(), 0);
    for (std::string w : words) {
        // Kept for the messages, because w has its tildes rewritten below.
        const std::string typed = w;
        bool tilde = false;
        for (char& c : w)
            if (c == '~') {
                // A tilde matches as * does but must settle on one variable: with inc1 and inc2 in
                // the file, inc* takes both and inc~ is an error.
                c = '*';
                tilde = true;
            }
        if (!tilde && w.find_first_of("*?") == std::string::npos) {
            const int i = mfvar(w.c_str(), names, false);
            if (i < 0) return say3("variable " + typed + " not found in using dataset\n", 111);
            in[i] = 1;
            continue;
        }
        std::vector<std::size_t> hits;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (matchfcn(names[i].data(), std::strlen(names[i].data()), w.c_str(), w.size())) hits.push_back(i);
        if (hits.empty()) return say3("no using variables found matching " + typed + "\n", 111);
        if (tilde && hits.size() > 1) return say3(typed + " matches more than one using variable\n", 111);
        for (std::size_t i : hits) in[i] = 1;
    }
    return 0;
}

// Only prints; the type named as "now" is whatever the variable in memory has at the moment of the
// call.
void cmpvtyp(const mfiledf& s, int i) {
    const std::int32_t t = s.target[i];
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    std::string msg = "(note: ";
    msg += dataset.varlist[t - 1];
    msg += " is ";
    msg += exvtype(s.types[i]);
    msg += " in using data but will be ";
    msg += exvtype(dataset.typlist[t - 1]);
    msg += " now)\n";
    spout21(msg.c_str());
}

int castup(std::int32_t var, unsigned char type) {
    const unsigned char old = dataset.typlist[var - 1];
    if (const int rc = change_vartype(var, type, dataset.nobs); rc != 0) return rc;
    tmsg(dataset.varlist[var - 1], old, type);
    return 0;
}

// Makes the variable in memory wide enough for using variable i. String against numeric cannot be
// widened, so it gets a note and keeps its type; cpyiju then stores missing or empty values there.
int pmtvtyp(mfiledf& s, int i) {
    const std::int32_t t = s.target[i];
    const unsigned char m = dataset.typlist[t - 1];
    const unsigned char u = modernvartype(s.types[i]);
    const int fit = willfit(m, u);
    if (fit == 1) return 0;
    if (fit == 2) {
        cmpvtyp(s, i);
        return 0;
    }
    unsigned char nt = u;
    // Neither long nor float can hold all values of the other, so a long meeting a float, or a
    // float meeting a long, becomes double. A byte or int simply takes the using type.
    if (!isstrtype(m) && (m == kTypeLong || m == kTypeFloat)) nt = kTypeDouble;
    return castup(t, nt);
}

// Stores x, first widening an integer variable that cannot hold it. Missing codes lie at or above
// misval_code(0) and skip the range test.
int p_store(std::int32_t var, std::int32_t obs, double x) {
    const unsigned char t = dataset.typlist[var - 1];
    if ((t == kTypeByte || t == kTypeInt || t == kTypeLong) && x < misval_code(0)) {
        const double top = t == kTypeByte ? 100.0 : t == kTypeInt ? 32740.0 : 2147483620.0;
        const double bottom = t == kTypeByte ? -127.0 : t == kTypeInt ? -32767.0 : -2147483647.0;
        if (x > top || x < bottom) {
            const unsigned char up = t == kTypeByte ? kTypeInt : t == kTypeInt ? kTypeLong : kTypeDouble;
            if (const int rc = castup(var, up); rc != 0) return rc;
            // Tries again with the wider type: 40000 bound for a byte first makes it int, is still
            // above 32740, makes it long and is then stored. The recursion ends at double at the
            // latest, which has no range test here.
            return p_store(var, obs, x);
        }
    }
    store(var, obs, x);
    return 0;
}

}  // namespace

void mfiledf::close() {
    if (fd >= 0) tv_close(fd);
    // Makes a second close do nothing, which matters because the destructor closes again after
    // merfinish.
    fd = -1;
}

int meropen(mfiledf& s) {
    dflttype("dta");
    s.fname = usingfile.filesp;
    s.fd = tv_open(s.fname.c_str(), 0);
    // A failed open leaves the negative code in s.fd; close passes over it and the caller gets it
    // with the sign turned.
    return s.fd < 0 ? -s.fd : 0;
}

int merfinish(mfiledf& s, int rc, std::int32_t m, int label) {
    if (rc != 0) {
        dataset.nobs = m;
    } else {
        dataset.i_nvar = dataset.nvar;
        // The change counter goes from 32766 back to 1 rather than 0, so a changed dataset does
        // not look unchanged.
        datastate.updata = datastate.updata >= 32766 ? 1 : datastate.updata + 1;
        dataset.srtlist[0] = 0;
        // Labels are read from the file's current position, so all records must have been fetched
        // by now and the file must still be open.
        if (label) loadlab(s.fd, s.swap, 0, s.release);
    }
    s.close();
    const int prc = charspostproc(rc != 0, s.keepnotes);
    if (rc != 0) s.copy.putback();
    // The first failure wins: the code of charspostproc counts only when the work itself went
    // well.
    return rc != 0 ? rc : prc;
}

// Codes of old releases are turned into modern ones first. For strings the code is the width, so m
// >= u compares lengths. A float takes byte and int but not long, whose larger values it would
// round.
int willfit(unsigned char m, unsigned char u) {
    m = modernvartype(m);
    u = modernvartype(u);
    if (isstrtype(m) != isstrtype(u)) return 2;
    if (isstrtype(m)) return m >= u ? 1 : 0;
    switch (m) {
    case kTypeByte: return u == kTypeByte;
    case kTypeInt: return u == kTypeByte || u == kTypeInt;
    case kTypeLong: return u == kTypeByte || u == kTypeInt || u == kTypeLong;
    case kTypeFloat: return u == kTypeByte || u == kTypeInt || u == kTypeFloat;
    default: return 1;
    }
}

int mersetup(mfiledf& s, const std::string& keeplist) {
    s.nvar0 = dataset.nvar;
    dtadesc& d = s.desc;
    if (const int rc = rdhdr(s.fd, d.h, s.fname.c_str()); rc != 0) {
        // Keeps close from touching this descriptor after a header error.
        s.fd = -1;
        return rc;
    }
    s.nvar = d.h.nvar;
    s.nobs = d.h.nobs;
    s.swap = d.h.byteorder != kByteOrderLoHi;
    s.release = d.h.ds_format;
    if (const int rc = readdta_desc(s.fd, s.fname.c_str(), d, 1); rc != 0) return rc;
    s.types = d.typ;
    s.target.assign(static_cast<std::size_t>(s.nvar), 0);
    s.offset.assign(static_cast<std::size_t>(s.nvar), 0);
    // Fields are packed without padding: widths 1, 8 and 2 give offsets 0, 1 and 9 and a record of
    // 11 bytes. Fields may therefore be unaligned.
    std::int64_t o = 0;
    for (int i = 0; i < s.nvar; ++i) {
        s.offset[i] = static_cast<std::int32_t>(o);
        o += bytlenc(s.types[i]);
    }
    s.width = o;
    if (s.width >= dataset.maxlrecl) return error(902);
    if (s.width == 0) s.nobs = 0;  // a file without variables holds no records
    std::vector<char> in;
    if (const int rc = set_keeplist(in, d.names, keeplist); rc != 0) return rc;
    // Keys: present, in the using file's sort order, of the master's kind.
    s.keymap.clear();
    for (std::size_t k = 0; k < s.mkeys.size(); ++k) {
        const std::int32_t mv = s.mkeys[k];
        const int u = mfvar(dataset.varlist[mv - 1], d.names, true);
        if (u < 0) return 111;
        // The keys must lead the file's sort order in the same sequence; srt holds 1-based
        // numbers, hence u + 1. A file sorted by id year month serves the keys id year, but not
        // year id.
        if (k >= d.srt.size() || d.srt[k] != u + 1) {
            say3("using data ", 0);
            return error(5);
        }
        if (isstrtype(dataset.typlist[mv - 1]) != isstrtype(s.types[u])) {
            return say3(std::string(dataset.varlist[mv - 1]) + " is " + exvtype(s.types[u]) + " in using data\n", 106);
        }
        s.keymap.push_back(u);
        // Keys come in even when the keep list leaves them out.
        in[u] = 1;
    }
    // The data must all be there before anything changes.
    const std::int64_t left = dta_bytesleft(s.fd);
    // A negative count means the remaining size is unknown. Otherwise 1000 records of 20 bytes
    // need at least 20000 bytes left, or the file is refused while the data are still untouched.
    if (left >= 0 && left < static_cast<std::int64_t>(s.nobs) * s.width) return dtacorrupt(s.fname.c_str());
    if (left < 0 && s.nobs > 0 && !datacopy::any_kept())
        if (const int rc = s.copy.keep(); rc != 0) return rc;
    if (s.keep) {
        // Makes room in one step for as many observations as the using file has, against the same
        // maxobs - 1 limit that bump uses. If more are needed, bump adds them one at a time.
        const std::int64_t need = static_cast<std::int64_t>(s.nobs) - (dataset.maxobs - 1);
        if (need > 0)
            if (const int rc = repartobs(need); rc != 0) return error(rc);
    }
    const std::int32_t m0 = dataset.nobs;
    for (int i = 0; i < s.nvar; ++i) {
        if (!in[i]) continue;
        const char* name = d.names[i].data();
        const std::int32_t t = sysfindvar(name);
        if (t == 0) {
            const unsigned char type = modernvartype(s.types[i]);
            int rc;
            if (is_hidden_marker(name) && type == kTypeByte) {
                const unsigned char old = datastate.sysflag;
                // The flag is raised for this one addvar call and put back whether or not the call
                // succeeds.
                datastate.sysflag = 1;
                rc = addvar(name, type);
                datastate.sysflag = old;
            } else {
                rc = addvar(name, type);
            }
            if (rc != 0) {
                // Cuts off the variables already added in this loop as well, not just the one that
                // failed.
                dataset.nvar = s.nvar0;
                return rc;
            }
            s.target[i] = dataset.nvar;
            // Observations that were there before get a missing or empty value in the new
            // variable.
            for (std::int32_t j = 1; j <= m0; ++j) {
                if (isstrtype(type)) sstore(dataset.nvar, j, "");
                else store(dataset.nvar, j, misval_code(0));
            }
        } else {
            s.target[i] = t;
            // Under version settings below 5.00 the type stays as it is and a poor fit only brings
            // a note; from 5.00 on the variable is widened.
            if (verstate.vernum < 500) {
                if (willfit(dataset.typlist[t - 1], s.types[i]) != 1) cmpvtyp(s, i);
            } else if (const int rc = pmtvtyp(s, i); rc != 0) {
                return rc;
            }
        }
    }
    // Formats, value-label names and variable labels.
    for (int i = 0; i < s.nvar; ++i) {
        const std::int32_t t = s.target[i];
        if (t == 0) continue;
        // A new variable takes format, label name and label from the file. An existing one keeps
        // its own, and with update only blank label entries are filled.
        if (t > s.nvar0) {
            std::memcpy(dataset.fmtlist[t - 1], d.fmts[i].data(), kFmtSize);
            std::memcpy(dataset.lbllist[t - 1], d.lbls[i].data(), kVarNameSize);
            if (!d.varlabs[i].empty()) putvarlab(t, d.varlabs[i].c_str());
        } else if (s.update) {
            if (dataset.lbllist[t - 1][0] == '\0') std::memcpy(dataset.lbllist[t - 1], d.lbls[i].data(), kVarNameSize);
            char cur[84];
            getvarlabshort(t, cur, sizeof cur);
            if (cur[0] == '\0' && !d.varlabs[i].empty()) putvarlab(t, d.varlabs[i].c_str());
        }
    }
    // A width of 100 gives 10485 records a block. At least 2 are taken however wide the record;
    // width 0 gives no block, and getrec deals with that case first.
    s.perblock = s.width == 0 ? 0 : std::max<std::int64_t>(2, kBlockBytes / s.width);
    s.bufsize = s.perblock * s.width;
    s.next = 0;
    s.inblock = 0;
    s.done = 0;
    return getgchar(s.fd, d.h, 2, s.fname.c_str(), s.keepnotes);
}

// The pointer leads into s.block and holds only until a later call refills it. Each record is
// swapped and fixed in place just once, as it is handed out.
const unsigned char* getrec(mfiledf& s) {
    if (s.width == 0) {
        static const unsigned char none[8] = {};
        return none;
    }
    if (s.next >= s.inblock) {
        if (s.block.empty()) s.block.resize(static_cast<std::size_t>(s.bufsize + 8));
        const std::int64_t readsofar = s.done;
        // The last block is shorter: 25000 records at 10485 a block come as 10485, 10485 and 4030.
        // Asking for more than nobs records makes k zero and is reported as corrupt too.
        const std::int64_t k = std::min<std::int64_t>(s.perblock, s.nobs - readsofar);
        if (k <= 0 || !readexact(s.fd, s.block.data(), k * s.width)) {
            dtacorrupt(s.fname.c_str());
            return nullptr;
        }
        s.done += k;
        s.next = 0;
        s.inblock = k;
    }
    unsigned char* rec = s.block.data() + s.next * s.width;
    ++s.next;
    if (s.swap) swaprecord(rec, s.types.data(), s.offset.data(), s.nvar);
    fixrecord(rec, s.types.data(), s.offset.data(), s.nvar);
    return rec;
}

// Copies with memcpy because fields may be unaligned. Old codes have one missing value each, so an
// old byte of 120 stays a number although a modern byte ends at 100.
double tomd(const unsigned char* rec, const mfiledf& s, int i) {
    const unsigned char* p = rec + s.offset[i];
    const unsigned char t = s.types[i];
    switch (t) {
    case kTypeByte: return stdouble_of_stbyte(static_cast<std::int8_t>(*p));
    case kTypeInt: { std::int16_t v; std::memcpy(&v, p, 2); return stdouble_of_stint(v); }
    case kTypeLong: { std::int32_t v; std::memcpy(&v, p, 4); return stdouble_of_stlong(v); }
    case kTypeFloat: return stdouble_of_stfloatp(p);
    case kTypeDouble: { double v; std::memcpy(&v, p, 8); return v; }
    case 246: { const auto v = static_cast<std::int8_t>(*p); return v == 127 ? misval_code(0) : v; }
    case 247: { std::int16_t v; std::memcpy(&v, p, 2); return v == 32767 ? misval_code(0) : v; }
    case 248: { std::int32_t v; std::memcpy(&v, p, 4); return v == 2147483647 ? misval_code(0) : v; }
    case 249: { float v; std::memcpy(&v, p, 4); return v >= 0x1p127f ? misval_code(0) : static_cast<double>(v); }
    case 250: {
        double v;
        std::memcpy(&v, p, 8);
        // The bound for missing doubles depends on the release: 2^1023 from 108 on, 2^333 before.
        const double lim = s.release >= 108 ? 0x1p1023 : std::ldexp(1.0, 333);
        return v >= lim ? misval_code(0) : v;
    }
    default: return misval_code(0);
    }
}

void stomd(const unsigned char* rec, const mfiledf& s, int i, char* buf) {
    const unsigned char t = s.types[i];
    if (!isstrtype(t)) {
        buf[0] = '\0';
        return;
    }
    // The type code is the string's width and the field need not end in a NUL, so one is added.
    std::memcpy(buf, rec + s.offset[i], t);
    buf[t] = '\0';
}

// The kind of the variable in memory decides: a number bound for a string stores "", a string
// bound for a number stores missing.
int cpyiju(std::int32_t var, std::int32_t obs, const unsigned char* rec, mfiledf& s, int i) {
    const bool ustr = isstrtype(s.types[i]);
    if (isstrtype(dataset.typlist[var - 1])) {
        char buf[256];
        if (ustr) stomd(rec, s, i, buf);
        else buf[0] = '\0';
        sstore(var, obs, buf);
        return 0;
    }
    const double x = ustr ? misval_code(0) : tomd(rec, s, i);
    // Old files can hold integers beyond the modern ranges, so their values go through p_store,
    // which may widen the variable midway.
    if (s.release < 112) return p_store(var, obs, x);
    store(var, obs, x);
    return 0;
}

int addobs(std::int32_t obs, const unsigned char* rec, mfiledf& s) {
    // Only variables from before mersetup need clearing; those it added each have a target and are
    // filled below.
    for (std::int32_t v = 1; v <= s.nvar0; ++v) {
        if (isstrtype(dataset.typlist[v - 1])) sstore(v, obs, "");
        else store(v, obs, misval_code(0));
    }
    for (int i = 0; i < s.nvar; ++i)
        if (s.target[i] != 0)
            if (const int rc = cpyiju(s.target[i], obs, rec, s, i); rc != 0) return rc;
    return 0;
}

// Copies the whole record, all variables at once. The two observations must differ, as memcpy does
// not allow overlap.
void copyd(std::int32_t from, std::int32_t to) {
    std::memcpy(obsptr(to), obsptr(from), static_cast<std::size_t>(dataset.syslrecl));
}

// The new observation is counted but not filled; the caller must do that, for example with addobs
// or copyd.
int bump() {
    if (dataset.nobs >= dataset.maxobs - 1)
        if (const int rc = repartobs(1); rc != 0) return error(rc);
    ++dataset.nobs;
    return 0;
}

void fixesvar(const mfiledf& s, std::int32_t firstnew) {
    for (std::int32_t e = 1; e <= dataset.nvar; ++e) {
        if (!is_hidden_marker(dataset.varlist[e - 1])) continue;
        // Marker variables added since setup are zeroed throughout, older ones only from firstnew,
        // so their values on earlier observations stay.
        const std::int32_t from = e > s.nvar0 ? 1 : firstnew;
        for (std::int32_t j = from; j <= dataset.nobs; ++j) store(e, j, 0);
    }
}

}  // namespace talvo
