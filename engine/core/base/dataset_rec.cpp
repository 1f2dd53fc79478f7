// The dataset record and its state (the layout, the dataset's label and
// flags), the per-variable arrays, and the routines that read or rearrange
// the variable arrays alone: exact finding, widths and types, removing
// variables, clearing the dataset, the change count.
#include "engine/core/base/dataset_rec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"

namespace talvo {

// Parallel arrays describe the variables, with the same index meaning the same variable in each,
// so removal shifts them together and then recomputes the offsets. alloc_vararrays has to succeed
// before variables can be described, since the array pointers are null until then. Removal relies
// on markers that the caller writes in the row after the last observation; remvar reads them and
// closes the gaps in records and arrays. It does not touch the sort list, so srtlist_for_removal
// has to run while the old variable numbers still hold.
datasetdf dataset;
datastatedf datastate;

namespace {

bool alldigits(const char* s) {
    // The empty string is refused so that a bare "str" is not taken for a type name.
    if (*s == '\0') return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// The remove marker of variable v in the marker row: 1, 0, or another value.
int marker(std::int32_t v) {
    const std::int32_t row = dataset.nobs + 1;
    if (isstrtype(dataset.typlist[v - 1])) {
        // A string variable holds its marker as a character in the first byte, which even a str1
        // has.
        const char c = static_cast<char>(*dtaptr(v, row));
        return c == '1' ? 1 : c == '0' ? 0 : -1;
    }
    const double x = talvo_data(v, row);
    return x == 1.0 ? 1 : x == 0.0 ? 0 : -1;
}

void setmarker0(std::int32_t v) {
    if (isstrtype(dataset.typlist[v - 1])) *dtaptr(v, dataset.nobs + 1) = '0';
    else store(v, dataset.nobs + 1, 0.0);
}

// The last variable from `from` down to 1 whose marker is not `value`; 0 if none.
std::int32_t skipbk(int value, std::int32_t from) {
    // Called with 1 this finds the last variable to keep, with 0 the last one to remove.
    for (std::int32_t v = from; v >= 1; --v)
        if (marker(v) != value) return v;
    return 0;
}

// The arrays, owned here and registered as fixed memory.
struct vararrays {
    void* mapi = nullptr;
    void* srt = nullptr;
    void* lbl = nullptr;
    void* fmt = nullptr;
    void* names = nullptr;
    void* typ = nullptr;
    void release() {
        // Each pointer is nulled once freed, so a later release, such as the one in the
        // destructor, does not free the same block again.
        for (void** p : {&mapi, &srt, &lbl, &fmt, &names, &typ}) {
            freefixed(*p);
            *p = nullptr;
        }
    }
    ~vararrays() { release(); }
};
vararrays arrays;

}  // namespace

int alloc_vararrays(std::int32_t mmv) {
    arrays.release();
    const std::size_t n = static_cast<std::size_t>(mmv);
    arrays.mapi = allocfixed(4 * n, "mapi");
    // One 2-byte key per variable plus the closing 0, so a sort on all variables still fits.
    arrays.srt = allocfixed(2 * n + 2, "srt");
    arrays.lbl = allocfixed(kVarNameSize * n, "lbl");
    arrays.fmt = allocfixed(kFmtSize * n, "fmt");
    arrays.names = allocfixed(kVarNameSize * n, "varlist");
    arrays.typ = allocfixed(n, "typ");
    // All six arrays or none: after a partial failure the rest are released and the dataset's
    // pointers nulled, so none refers to freed memory.
    if (!arrays.mapi || !arrays.srt || !arrays.lbl || !arrays.fmt || !arrays.names || !arrays.typ) {
        arrays.release();
        dataset.mapi = nullptr;
        dataset.srtlist = nullptr;
        dataset.lbllist = nullptr;
        dataset.fmtlist = nullptr;
        dataset.varlist = nullptr;
        dataset.typlist = nullptr;
        dataset.nvar = dataset.nobs = 0;
        return 909;
    }
    std::memset(arrays.mapi, 0, 4 * n);
    // The zeroed first key also means not sorted.
    std::memset(arrays.srt, 0, 2 * n + 2);
    std::memset(arrays.lbl, 0, kVarNameSize * n);
    std::memset(arrays.fmt, 0, kFmtSize * n);
    std::memset(arrays.names, 0, kVarNameSize * n);
    std::memset(arrays.typ, 0, n);
    dataset.mapi = static_cast<std::int32_t*>(arrays.mapi);
    dataset.srtlist = static_cast<std::int16_t*>(arrays.srt);
    dataset.lbllist = static_cast<char(*)[kVarNameSize]>(arrays.lbl);
    dataset.fmtlist = static_cast<char(*)[kFmtSize]>(arrays.fmt);
    dataset.varlist = static_cast<char(*)[kVarNameSize]>(arrays.names);
    dataset.typlist = static_cast<unsigned char*>(arrays.typ);
    memlimits.maxmaxvar = mmv;
    dataset.maxlrecl = 12 * mmv;
    dataset.nvar = dataset.nobs = 0;
    return 0;
}

void getdtaobs(void* buf, std::int32_t j, std::int64_t len) {
    std::memcpy(buf, obsptr(j), static_cast<std::size_t>(len));
}

void putdtaobs(const void* buf, std::int32_t j, std::int64_t len) {
    std::memcpy(obsptr(j), buf, static_cast<std::size_t>(len));
}

// --- widths and types --------------------------------------------------------

int bytlenc(unsigned char t) {
    // Has to agree with cell_width in the header, which the accessors' debug checks use. The
    // default covers long and float in their new and old codes, 4 bytes each.
    if (t <= 245) return t;
    switch (t) {
    case 246:
    case kTypeByte: return 1;
    case 247:
    case kTypeInt: return 2;
    case 250:
    case kTypeDouble: return 8;
    default: return 4;
    }
}

std::int32_t bytlen(std::int32_t first, std::int32_t last) {
    std::int32_t w = 0;
    for (std::int32_t v = first; v <= last; ++v) w += bytlenc(dataset.typlist[v - 1]);
    return w;
}

std::int32_t usedwidth() {
    return dataset.nvar == 0 ? 0 : dataset.mapi[dataset.nvar - 1] + bytlenc(dataset.typlist[dataset.nvar - 1]);
}

void setmap() {
    // Fields are packed without padding: str5, double, int start at 0, 5 and 13. Cells may thus be
    // unaligned, which is why they are read and written through memcpy.
    std::int32_t off = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        dataset.mapi[v - 1] = off;
        off += bytlenc(dataset.typlist[v - 1]);
    }
}

const char* exvtype(unsigned char t) {
    // The names of string types share this buffer, so the next such call overwrites an earlier
    // result; numeric types return constants.
    static char buf[8];
    switch (modernvartype(t)) {
    case kTypeByte: return "byte";
    case kTypeInt: return "int";
    case kTypeLong: return "long";
    case kTypeFloat: return "float";
    case kTypeDouble: return "double";
    default: break;
    }
    std::snprintf(buf, sizeof buf, "str%d", static_cast<int>(t));
    return buf;
}

unsigned char cvtype(const char* name) {
    if (std::strcmp(name, "float") == 0) return kTypeFloat;
    if (std::strcmp(name, "double") == 0) return kTypeDouble;
    if (std::strcmp(name, "int") == 0) return kTypeInt;
    if (std::strcmp(name, "long") == 0) return kTypeLong;
    if (std::strcmp(name, "byte") == 0) return kTypeByte;
    // The digit limit keeps atoi in range. "str244" gives 244, while "str0" and "str245" fall
    // through to 0.
    if (std::strncmp(name, "str", 3) == 0 && alldigits(name + 3) && std::strlen(name + 3) <= 3) {
        const int n = std::atoi(name + 3);
        if (n >= 1 && n <= kStrMax) return static_cast<unsigned char>(n);
    }
    return 0;
}

unsigned char modernvartype(unsigned char t) { return t >= 246 && t <= 250 ? static_cast<unsigned char>(t + 5) : t; }

void map_vartypes_to_old(unsigned char* codes, std::int32_t n) {
    // The reverse of modernvartype, 255 becoming 250. String codes and codes already old are left
    // alone, so a second pass changes nothing.
    for (std::int32_t k = 0; k < n; ++k)
        if (codes[k] >= kTypeByte) codes[k] = static_cast<unsigned char>(codes[k] - 5);
}

// --- finding variables exactly ---------------------------------------------

bool strhit(const char* a, const char* b) { return std::strncmp(a, b, std::strlen(a)) == 0; }

int sysfindvar(const char* name) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) return v;
    return 0;
}

int sysfindvarfromend(const char* name) {
    for (std::int32_t v = dataset.nvar; v >= 1; --v)
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) return v;
    return 0;
}

// --- removing variables ------------------------------------------------------

void srtlist_for_removal(const unsigned char* gone) {
    std::int32_t kept = 0;
    // Entries that stay 0 mark removed variables; the others hold the new number, counted over the
    // kept ones.
    std::vector<std::int32_t> newno(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (!gone[v]) newno[static_cast<std::size_t>(v)] = ++kept;
    int k = 0;
    for (; dataset.srtlist[k] != 0; ++k) {
        const std::int32_t n = newno[static_cast<std::size_t>(dataset.srtlist[k])];
        // Later keys only order ties within this one, so they mean nothing once it is gone. With
        // four variables sorted by 3 1 4 and variable 1 removed, 3 becomes 2 and the list ends
        // there.
        if (n == 0) break;
        dataset.srtlist[k] = static_cast<std::int16_t>(n);
    }
    dataset.srtlist[k] = 0;
}

void remvar() {
    --dataset.nobs;  // the marker row is again observation nobs+1
    // Marked variables at the end need no data moved; lowering nvar is enough.
    dataset.nvar = skipbk(1, dataset.nvar);
    if (dataset.nvar == 0) return;
    for (;;) {
        // Each pass closes the last marked run, variables b+1 to a. Markers 0 1 1 0 give a = 3, b
        // = 1 and gone = 2, and variable 4 becomes variable 2.
        const std::int32_t a = skipbk(0, dataset.nvar);
        if (a == 0) break;
        const std::int32_t b = skipbk(1, a - 1);
        const std::int32_t gone = a - b;
        const std::int32_t to = dataset.mapi[b];  // start of variable b+1
        const std::int32_t from = a < dataset.nvar ? dataset.mapi[a] : usedwidth();
        const std::int64_t tail = usedwidth() - from;
        if (tail > 0) {
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                unsigned char* rec = obsptr(j);
                // The ranges can overlap when the tail is longer than the gap, hence memmove.
                std::memmove(rec + to, rec + from, static_cast<std::size_t>(tail));
            }
        }
        // Ascending order matters: each entry is read before a later step writes over it.
        for (std::int32_t v = a + 1; v <= dataset.nvar; ++v) {
            const std::int32_t d = v - gone;
            std::memcpy(dataset.varlist[d - 1], dataset.varlist[v - 1], kVarNameSize);
            std::memcpy(dataset.lbllist[d - 1], dataset.lbllist[v - 1], kVarNameSize);
            std::memcpy(dataset.fmtlist[d - 1], dataset.fmtlist[v - 1], kFmtSize);
            dataset.typlist[d - 1] = dataset.typlist[v - 1];
        }
        dataset.nvar -= gone;
        // The new offsets must be in place before the markers are written, since setmarker0
        // addresses cells through them.
        setmap();
        // The marker row was not shifted with the records, so its bytes no longer line up with the
        // fields. Variables above the closed run were all to be kept, so 0 is their right marker.
        for (std::int32_t v = b + 1; v <= dataset.nvar; ++v) setmarker0(v);
    }
    datastate.newdata = 1;
}

// --- change bookkeeping ------------------------------------------------------

void s_updata(std::int32_t v) {
    const char c = dataset.varlist[v - 1][0];
    // Variables whose names begin this way do not count as a change to the data.
    if (c == '_' || c == '(') return;
    // After 32766 the count goes back to 1 and not 0, because 0 means unchanged.
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
}

void i_nvar_eq(std::int32_t n) {
    // Variables added since the last call count as a change only if none has been recorded yet; n
    // must not exceed the variables that exist, as their names are read.
    if (datastate.updata == 0)
        for (std::int32_t v = dataset.i_nvar + 1; v <= n; ++v) s_updata(v);
    dataset.i_nvar = n;
}

int drop_all(int zap) {
    if (zap) dmzap(kDmValLabel);
    // every characteristic and variable label
    dmzap(kDmChar);
    dmzap(kDmVarLabel);
    macerase("S_FN");
    macerase("S_FNDATE");
    if (auto f = frontend().update_datafile_name) f("");
    // Has to come before nobs is cleared below. The whole map is reset, not just the entries in
    // use, because mapj_identity promises it for every k below tmaxobs.
    if (dataset.nobs > 0) {
        for (std::int32_t k = 0; k < dataset.tmaxobs; ++k) dataset.mapj[k] = k;
        dataset.mapj_identity = true;
    }
    dataset.nvar = 0;
    dataset.nobs = 0;
    if (dataset.i_nvar > 0) dataset.i_nvar = 0;
    datastate.updata = 0;
    datastate.newdata = 1;
    datastate.datalbl[0] = '\0';
    // The list is null until alloc_vararrays has succeeded.
    if (dataset.srtlist) dataset.srtlist[0] = 0;
    return 0;
}

}  // namespace talvo
