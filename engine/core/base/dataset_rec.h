// The dataset in memory: its layout (per-variable arrays, observation map and
// fixed-width observation records), the inline cell accessors that translate
// between stored cells and doubles, and the routines that read or rearrange
// the variable arrays alone (finding a variable exactly, widths and types,
// removing variables, clearing the dataset). Finding by abbreviation and checking names is
// engine/lang/findvar.h, adding variables engine/data/dataset.h.
// Variables and observations are numbered from 1; the arrays are indexed
// from 0 (variable i lives at index i-1).
//
// The accessors do not check their arguments in release builds, never lock
// and never allocate; they may run in parallel regions on distinct cells.
// Debug builds (without NDEBUG) assert that the variable and observation
// are in range and that a raw access fits the variable's field. Everything that changes
// the layout runs on the interpreter thread outside parallel regions.
#pragma once
#include <cassert>
#include <cstdint>
#include <cstring>

#include "engine/core/base/memory.h"  // maxvar
#include "engine/statfn/storage_conv.h"

namespace talvo {

inline constexpr int kVarNameSize = 33;  // 32 characters and a NUL
inline constexpr int kFmtSize = 49;      // display formats
inline constexpr int kDataLabelSize = 81;

// Storage-type codes (typlist): 1..244 are strN (the code is the width).
inline constexpr unsigned char kStrMax = 244;
inline constexpr unsigned char kTypeByte = 251;
inline constexpr unsigned char kTypeInt = 252;
inline constexpr unsigned char kTypeLong = 253;
inline constexpr unsigned char kTypeFloat = 254;
inline constexpr unsigned char kTypeDouble = 255;
// Old single-missing forms (only while data of old releases are converted).
inline constexpr unsigned char kTypeOldByte = 246;
inline constexpr unsigned char kTypeOldDouble = 250;

inline bool isstrtype(unsigned char t) noexcept { return t >= 1 && t <= kStrMax; }
inline bool isnumtype(unsigned char t) noexcept { return t >= kTypeOldByte; }

// The layout of the data in memory: everything the accessors read, together
// in one cache-line-aligned record.
struct alignas(64) datasetdf {
    // read by every accessor
    unsigned char* xtraptr = nullptr;  // first record (16-byte aligned)
    std::int32_t* mapj = nullptr;      // observation map: slot of observation j at j-1
    std::int32_t* mapi = nullptr;      // field offset of variable i at i-1
    unsigned char* typlist = nullptr;  // storage type of variable i at i-1
    std::int32_t syslrecl = 0;         // record width in bytes (even)
    std::int32_t nobs = 0;             // observations
    std::int32_t nvar = 0;             // variables
    // true while mapj[k] == k for every k below tmaxobs: records can then be
    // walked in observation order at stride syslrecl
    bool mapj_identity = true;
    // the rest of the layout
    std::int32_t maxobs = 0;                  // records that fit at the current width
    std::int32_t tmaxobs = 0;                 // entries of mapj (>= maxobs)
    std::int32_t maxlrecl = 0;                // widest record allowed: 12 * maxmaxvar
    char (*varlist)[kVarNameSize] = nullptr;  // variable names
    char (*fmtlist)[kFmtSize] = nullptr;      // display formats
    char (*lbllist)[kVarNameSize] = nullptr;  // value-label names ("" for none)
    std::int16_t* srtlist = nullptr;          // sort key, ended by 0; first 0 = not sorted
    // the variables the running command started from (those above it are
    // the command's own work variables)
    std::int32_t i_nvar = 0;
};
extern datasetdf dataset;

// The rest of the dataset's state: its label, whether it changed, and how
// variables are added and found.
struct datastatedf {
    char datalbl[kDataLabelSize] = {};   // data label
    std::int32_t updata = 0;             // 0 unchanged since loaded or saved, else 1..32766
    unsigned char newdata = 0;           // the variable list changed; displays refresh
    unsigned char hastmp_vars = 0;       // a variable named "__..." was added
    unsigned char deftype = kTypeFloat;  // default numeric type of new variables (254)
    unsigned char talvo_varabbrev = 1;   // 1: variable names may be abbreviated
    // While set, variables are added as system variables: no name checks, and
    // they may use the slot and the record byte kept free for them.
    unsigned char sysflag = 0;
};
extern datastatedf datastate;

// --- addresses -------------------------------------------------------------

// Byte offset from xtraptr of the field at `field` in physical slot `slot`
// of records `lrecl` bytes wide; 64-bit so that areas past 2 GB work.
constexpr std::int64_t cell_offset(std::int32_t slot, std::int32_t lrecl, std::int32_t field) noexcept {
    return static_cast<std::int64_t>(slot) * lrecl + field;
}

// Debug-build checks of the accessors' arguments: observation j may be any
// record slot the area holds (the one after the last observation is the
// scratch row); variable i one that exists.
inline bool obs_in_area(std::int32_t j) noexcept { return j >= 1 && j <= dataset.maxobs; }
inline bool var_exists(std::int32_t i) noexcept { return i >= 1 && i <= dataset.nvar; }
// Width of a field of storage code t (the code for strings, else 1 to 8).
constexpr int cell_width(unsigned char t) noexcept {
    return t <= 245 ? t : (t == 246 || t == 251) ? 1 : (t == 247 || t == 252) ? 2 : (t == 250 || t == 255) ? 8 : 4;
}

// Address of the record of observation j.
inline unsigned char* obsptr(std::int32_t j) noexcept {
    assert(obs_in_area(j));
    return dataset.xtraptr + cell_offset(dataset.mapj[j - 1], dataset.syslrecl, 0);
}

// Address of the cell of variable i, observation j (valid until the next
// variable or observation is added).
inline unsigned char* dtaptr(std::int32_t i, std::int32_t j) noexcept {
    assert(var_exists(i) && obs_in_area(j));
    return dataset.xtraptr + cell_offset(dataset.mapj[j - 1], dataset.syslrecl, dataset.mapi[i - 1]);
}

// --- cell codecs by storage type -------------------------------------------

namespace celldetail {
template <class T>
inline T load(const unsigned char* p) noexcept {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void put(unsigned char* p, T v) noexcept {
    std::memcpy(p, &v, sizeof v);
}
// A stored float as data: below 2^127 it is widened; at or above (also an
// infinity or NaN pattern) it is the missing value whose top fraction bits
// are the float's 23 fraction bits, so 0x7f000000 + k*0x800 reads as code k.
inline double float_cell(const unsigned char* p) noexcept {
    const float f = load<float>(p);
    if (f < 0x1p127f) return f;
    const std::uint64_t frac = static_cast<std::uint64_t>(load<std::uint32_t>(p) & 0x007fffffu) << 29;
    return std::bit_cast<double>(kDoubleMissingBits | frac);
}
inline unsigned expof(double x) noexcept {
    return static_cast<unsigned>(std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ffu;
}
}  // namespace celldetail

// The cell at p of storage type t as a double; a string (or type 245) gives `.`.
inline double decode_cell(unsigned char t, const unsigned char* p) noexcept {
    using namespace celldetail;
    if (t == kTypeDouble) return load<double>(p);  // the common case, without the table jump
    switch (t) {
    case kTypeFloat: return float_cell(p);
    case kTypeLong: return stdouble_of_stlong(load<std::int32_t>(p));
    case kTypeInt: return stdouble_of_stint(load<std::int16_t>(p));
    case kTypeByte: return stdouble_of_stbyte(load<std::int8_t>(p));
    case 246: {
        const auto v = load<std::int8_t>(p);
        return v == 127 ? misval_code(0) : v;
    }
    case 247: {
        const auto v = load<std::int16_t>(p);
        return v == 32767 ? misval_code(0) : v;
    }
    case 248: {
        const auto v = load<std::int32_t>(p);
        return v == 2147483647 ? misval_code(0) : v;
    }
    case 249: {
        const auto v = load<float>(p);
        return v >= 0x1p127f ? misval_code(0) : v;
    }
    case 250: {
        const auto v = load<double>(p);
        return v >= 0x1p1023 ? misval_code(0) : v;
    }
    default: return misval_code(0);
    }
}

// Encodes x for storage type t into the cell at p; nothing for a string.
inline void encode_cell(unsigned char t, unsigned char* p, double x) noexcept {
    using namespace celldetail;
    switch (t) {
    case kTypeDouble: put(p, x); return;
    case kTypeFloat: {
        float f;
        stfloat(&f, x);
        put(p, f);
        return;
    }
    case kTypeLong: put(p, stlong_of_stdouble(x)); return;
    case kTypeInt: put(p, stint_of_stdouble(x)); return;
    case kTypeByte: put(p, stbyte_of_stdouble(x)); return;
    case 246: put(p, expof(x) >= 1023 + 7 ? std::int8_t{127} : static_cast<std::int8_t>(x)); return;
    case 247: put(p, expof(x) >= 1023 + 15 ? std::int16_t{32767} : static_cast<std::int16_t>(x)); return;
    case 248: put(p, expof(x) >= 1023 + 31 ? std::int32_t{2147483647} : static_cast<std::int32_t>(x)); return;
    case 249: {
        const unsigned e = expof(x);
        const float f = e < 1023 - 120 ? 0.0f : e > 1023 + 124 ? 0x1p127f : static_cast<float>(x);
        put(p, f);
        return;
    }
    case 250: put(p, x); return;
    default: return;
    }
}

// The store of a value into a numeric cell, with whether the cell reads
// back as missing: how generate and the evaluator's block store count the
// missing values they make (a value beyond what the type holds is one: 110
// in a byte, 1e39 in a float).

// storecell for the integer types, out of line so that storecell stays
// small enough to sit in the loops that store.
[[gnu::noinline]] inline bool storeint(unsigned char t, unsigned char* p, double x) noexcept {
    encode_cell(t, p, x);
    return decode_cell(t, p) >= misval;
}

// Stores x into the cell at p of numeric storage type t; whether the cell
// reads back as missing.
inline bool storecell(unsigned char t, unsigned char* p, double x) noexcept {
    if (t == kTypeDouble) {
        celldetail::put(p, x);
        return x >= misval;
    }
    if (t == kTypeFloat) {
        float f;
        stfloat(&f, x);
        celldetail::put(p, f);
        return !(f < fltmis);  // as a stored float reads
    }
    return storeint(t, p, x);
}

// --- cell accessors (i variable, j observation; unchecked) -------------------

inline double talvo_data(std::int32_t i, std::int32_t j) noexcept {
    assert(var_exists(i) && dataset.typlist[i - 1] != 0 && dataset.typlist[i - 1] != 245);
    return decode_cell(dataset.typlist[i - 1], dtaptr(i, j));
}

inline void store(std::int32_t i, std::int32_t j, double x) noexcept {
    assert(var_exists(i) && dataset.typlist[i - 1] != 0 && dataset.typlist[i - 1] != 245);
    encode_cell(dataset.typlist[i - 1], dtaptr(i, j), x);
}

// Copies the field of a string variable and a NUL into buf (at least width+1
// bytes) and returns buf; a numeric variable gives "".
inline char* stalvo_data(std::int32_t i, std::int32_t j, char* buf) noexcept {
    const unsigned char t = dataset.typlist[i - 1];
    if (isstrtype(t)) {
        std::memcpy(buf, dtaptr(i, j), t);
        buf[t] = '\0';
    } else {
        buf[0] = '\0';
    }
    return buf;
}

// Stores a string field: the text up to its NUL or the variable's width,
// whichever comes first (never reading past the source's NUL); after it,
// when there is room, the whole rest of the field cleared (clear_rest) or
// only a NUL. Nothing for a numeric variable.
inline void sstore_text(std::int32_t i, std::int32_t j, const char* text, bool clear_rest) noexcept {
    const unsigned char t = dataset.typlist[i - 1];
    if (!isstrtype(t)) return;
    unsigned char* p = dtaptr(i, j);
    const std::size_t n = strnlen(text, t);
    std::memcpy(p, text, n);
    if (n < t) std::memset(p + n, 0, clear_rest ? t - n : 1);
}

// The text with the rest of the field cleared.
inline void sstore(std::int32_t i, std::int32_t j, const char* text) noexcept { sstore_text(i, j, text, true); }

// The text with its NUL; field bytes after the NUL keep their contents.
inline void safe_sstore(std::int32_t i, std::int32_t j, const char* text) noexcept { sstore_text(i, j, text, false); }

// Raw 4-byte and 1-byte cells, no translation.
inline std::int32_t idata(std::int32_t i, std::int32_t j) noexcept {
    assert(var_exists(i) && cell_width(dataset.typlist[i - 1]) >= 4);
    return celldetail::load<std::int32_t>(dtaptr(i, j));
}
inline void istore(std::int32_t i, std::int32_t j, std::int32_t v) noexcept {
    assert(var_exists(i) && cell_width(dataset.typlist[i - 1]) >= 4);
    celldetail::put(dtaptr(i, j), v);
}
inline unsigned char bdata(std::int32_t i, std::int32_t j) noexcept {
    assert(var_exists(i) && cell_width(dataset.typlist[i - 1]) >= 1);
    return *dtaptr(i, j);
}
inline void bstore(std::int32_t i, std::int32_t j, unsigned char v) noexcept {
    assert(var_exists(i) && cell_width(dataset.typlist[i - 1]) >= 1);
    *dtaptr(i, j) = v;
}

// Swaps observations j1 and j2 (their map entries).
inline void exch(std::int32_t j1, std::int32_t j2) noexcept {
    assert(obs_in_area(j1) && obs_in_area(j2));
    std::int32_t* m = dataset.mapj;
    const std::int32_t t = m[j1 - 1];
    m[j1 - 1] = m[j2 - 1];
    m[j2 - 1] = t;
    dataset.mapj_identity = false;
}

// Any code that rewrites mapj other than through exch calls this.
inline void mapj_changed() noexcept { dataset.mapj_identity = false; }

inline double lddbl(double* dest, std::int32_t n) noexcept { return *dest = n; }

// --- the fast path: one variable, records in observation order ---------------
// Valid while mapj_identity holds: observation j's cell is at
// first + (j-1) * stride. Hot loops resolve it once per variable.
struct datacolumn {
    unsigned char* first;  // cell of observation 1
    std::int64_t stride;   // syslrecl
    unsigned char type;

    unsigned char* ptr(std::int32_t j) const noexcept {
        assert(obs_in_area(j) && dataset.mapj_identity);
        return first + (j - 1) * stride;
    }
    // Asks for observation j's cell ahead of use (streaming loops look about
    // 64 records ahead); never faults, also past the last record.
    void prefetch(std::int32_t j) const noexcept { __builtin_prefetch(first + (j - 1) * stride); }
    double get(std::int32_t j) const noexcept { return decode_cell(type, ptr(j)); }
    void put(std::int32_t j, double x) const noexcept { encode_cell(type, ptr(j), x); }
};
inline datacolumn data_column(std::int32_t i) noexcept {
    assert(var_exists(i));
    return {dataset.xtraptr + dataset.mapi[i - 1], dataset.syslrecl, dataset.typlist[i - 1]};
}

// --- whole records -----------------------------------------------------------

// Copies the first len bytes of observation j's record out of / into the area.
void getdtaobs(void* buf, std::int32_t j, std::int64_t len);
void putdtaobs(const void* buf, std::int32_t j, std::int64_t len);

// --- widths, types and the variable arrays ----------------------------------

void remvar();  // drops variables marked 1
// Before variables are removed (gone[v] non-zero for variable v, 1-based):
// the sort order keeps its keys before the first removed one, with their
// new numbers, and ends there.
void srtlist_for_removal(const unsigned char* gone);
int sysfindvar(const char* name);  // exact, silent; 0 absent
int sysfindvarfromend(const char* name);
bool strhit(const char* a, const char* b);                   // a is a prefix of b
void setmap();                                               // recomputes mapi
int bytlenc(unsigned char type);                             // field width of a type
std::int32_t bytlen(std::int32_t first, std::int32_t last);  // widths of variables first..last
std::int32_t usedwidth();                                    // end of the last field (0 if none)
const char* exvtype(unsigned char type);                     // "byte", ..., "str12"
unsigned char cvtype(const char* name);                      // type code of a name, 0 if none
unsigned char modernvartype(unsigned char type);
void map_vartypes_to_old(unsigned char* codes, std::int32_t n);
void s_updata(std::int32_t v);
void i_nvar_eq(std::int32_t n);

// Clears the dataset: no variables, observations, characteristics or
// variable labels; S_FN and S_FNDATE erased; the map the identity; no data
// label and no sort order; unchanged. zap also removes the value labels. 0.
int drop_all(int zap);

// The per-variable arrays for maxmaxvar variables (start-up and set maxvar);
// leaves the dataset empty. 0 or 909.
int alloc_vararrays(std::int32_t maxmaxvar_new);

}  // namespace talvo
