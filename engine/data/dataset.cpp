// The dataset store: the layout record and the dataset globals, the
// per-variable arrays, and adding, finding, removing and retyping variables.
#include "engine/core/base/dataset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/lexical.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

datasetdf dataset;
datastatedf datastate;

namespace {

// Words that may not name a variable.
constexpr const char* kNotNames[] = {
    "with", "using", "if", "in", "%", "=", ",",  // parser keywords
    "_pred", "_b", "_n", "_N", "float", "double", "int", "long", "_uniform", "_coef", "_rc", "_pi", "byte",
    "_cons",
};

bool alldigits(const char* s) {
    if (*s == '\0') return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// "str", a digit 1-9 and more that forms an integer: a storage-type word.
bool is_strtype_word(const char* name) {
    return std::strncmp(name, "str", 3) == 0 && name[3] >= '1' && name[3] <= '9' && chkifint(name + 3) == 0;
}

// The remove marker of variable v in the marker row: 1, 0, or another value.
int marker(std::int32_t v) {
    const std::int32_t row = dataset.nobs + 1;
    if (isstrtype(dataset.typlist[v - 1])) {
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
    for (std::int32_t v = from; v >= 1; --v)
        if (marker(v) != value) return v;
    return 0;
}

void copyname(char* dst, const char* src, std::size_t size) {
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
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
        for (void** p : {&mapi, &srt, &lbl, &fmt, &names, &typ}) {
            freefixed(*p);
            *p = nullptr;
        }
    }
    ~vararrays() { release(); }
};
vararrays arrays;

int addwrk_rc = 0;  // result of the last failed addwrkvar, 0 when none

}  // namespace

int alloc_vararrays(std::int32_t mmv) {
    arrays.release();
    const std::size_t n = static_cast<std::size_t>(mmv);
    arrays.mapi = allocfixed(4 * n, "mapi");
    arrays.srt = allocfixed(2 * n + 2, "srt");
    arrays.lbl = allocfixed(kVarNameSize * n, "lbl");
    arrays.fmt = allocfixed(kFmtSize * n, "fmt");
    arrays.names = allocfixed(kVarNameSize * n, "varlist");
    arrays.typ = allocfixed(n, "typ");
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

// --- widths and types --------------------------------------------------------

int bytlenc(unsigned char t) {
    if (t <= 245) return t;
    switch (t) {
    case 246: case kTypeByte: return 1;
    case 247: case kTypeInt: return 2;
    case 250: case kTypeDouble: return 8;
    default: return 4;
    }
}

std::int32_t bytlen(std::int32_t first, std::int32_t last) {
    std::int32_t w = 0;
    for (std::int32_t v = first; v <= last; ++v) w += bytlenc(dataset.typlist[v - 1]);
    return w;
}

std::int32_t usedwidth() { return dataset.nvar == 0 ? 0 : dataset.mapi[dataset.nvar - 1] + bytlenc(dataset.typlist[dataset.nvar - 1]); }

void setmap() {
    std::int32_t off = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        dataset.mapi[v - 1] = off;
        off += bytlenc(dataset.typlist[v - 1]);
    }
}

const char* exvtype(unsigned char t) {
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
    if (std::strncmp(name, "str", 3) == 0 && alldigits(name + 3) && std::strlen(name + 3) <= 3) {
        const int n = std::atoi(name + 3);
        if (n >= 1 && n <= kStrMax) return static_cast<unsigned char>(n);
    }
    return 0;
}

unsigned char modernvartype(unsigned char t) { return t >= 246 && t <= 250 ? static_cast<unsigned char>(t + 5) : t; }

void map_vartypes_to_old(unsigned char* codes, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k)
        if (codes[k] >= kTypeByte) codes[k] = static_cast<unsigned char>(codes[k] - 5);
}

// --- finding variables -------------------------------------------------------

bool varname_ok(const char* name) {
    if (chkname(name, 0) != 0 || is_strtype_word(name)) return false;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || *p == 0x7f) return false;  // blanks, controls
    for (const char* w : kNotNames)
        if (std::strcmp(name, w) == 0) return false;
    return true;
}

bool strhit(const char* a, const char* b) { return std::strncmp(a, b, std::strlen(a)) == 0; }

int talvo_findvar(const char* name, int mode, int noab) {
    const bool tolerant = mode >= 10;
    if (tolerant) mode -= 10;
    if (const int rc = chkname(name, 1); rc != 0) return -rc;
    if (dataset.nvar == 0) {
        if (mode == 0 || tolerant) return 1;
        error(111);
        return -111;
    }
    const bool abbrev = mode != 0 && !noab && datastate.talvo_varabbrev;
    std::int32_t hit = 0;
    bool ambiguous = false;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) {
            if (mode == 0 && !tolerant) return -error2(3, name);
            return v;
        }
        if (abbrev && strhit(name, dataset.varlist[v - 1])) {
            if (hit) ambiguous = true;
            else hit = v;
        }
    }
    if (mode == 0) return dataset.nvar + 1;
    if (ambiguous) return -error2(4, name);
    if (hit) return hit;
    if (tolerant) return dataset.nvar + 1;
    return -varnotfound(name);
}

int findvarnoab(const char* name, int report) {
    if (const int rc = chkname(name, report); rc != 0) return -rc;
    if (dataset.nvar == 0) {
        if (report) error(111);
        return -111;
    }
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.varlist[v - 1], name) == 0) return v;
    if (report) varnotfound(name);
    return -111;
}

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

// --- adding variables --------------------------------------------------------

int alcvar(unsigned char type) {
    // User variables always leave one byte of record and one variable slot.
    const std::int32_t spare = datastate.sysflag ? 0 : 1;
    if (dataset.nvar >= memlimits.maxmaxvar - spare) return 900;  // no widening can help
    const std::int64_t start = usedwidth();
    const std::int64_t w = bytlenc(type);
    const std::int64_t need = start + w + spare - dataset.syslrecl;
    if (need > 0) {
        if (const int rc = repartvar(std::max(need, w)); rc != 0) return rc;
    }
    if (dataset.nvar >= memlimits.maxvar - spare) return 900;
    dataset.typlist[dataset.nvar] = type;
    dataset.mapi[dataset.nvar] = static_cast<std::int32_t>(start);
    ++dataset.nvar;
    return 0;
}

int chkvarword(const char* name) {
    for (const char* w : kNotNames)
        if (std::strcmp(name, w) == 0) return error2(2, name);
    if (is_strtype_word(name)) {
        spoutat(3, name, " invalid variable name\n");
        return 198;
    }
    return 0;
}

int addvar(const char* name, unsigned char type) {
    if (std::strlen(name) > 32) return error2(2, name);
    if (!datastate.sysflag) {
        const int r = talvo_findvar(name, 0, !datastate.talvo_varabbrev);
        if (r < 0) return -r;
        if (const int rc = chkvarword(name); rc != 0) return rc;
    }
    if (const int rc = alcvar(type); rc != 0) return error(rc);
    if (!datastate.sysflag && name[0] == '_' && name[1] == '_') datastate.hastmp_vars = 1;
    const std::int32_t v = dataset.nvar;
    copyname(dataset.varlist[v - 1], name, kVarNameSize);
    putvarlab(v, "");
    dataset.lbllist[v - 1][0] = '\0';
    char* fmt = dataset.fmtlist[v - 1];
    if (isstrtype(type)) {
        std::snprintf(fmt, kFmtSize, "%%%ds", type < 9 ? 9 : static_cast<int>(type));
    } else {
        switch (modernvartype(type)) {
        case kTypeByte: case kTypeInt: std::strcpy(fmt, "%8.0g"); break;
        case kTypeLong: std::strcpy(fmt, "%12.0g"); break;
        case kTypeFloat: std::strcpy(fmt, "%9.0g"); break;
        default: std::strcpy(fmt, "%10.0g"); break;
        }
    }
    datastate.newdata = 1;
    return 0;
}

int addwrkvar(unsigned char type, int force) {
    if (type == 0) {
        addwrk_rc = 0;
        return 0;
    }
    if (!force && addwrk_rc != 0) return -addwrk_rc;
    const unsigned char old = datastate.sysflag;
    datastate.sysflag = 1;
    const int rc = addvar("_delete", type);
    datastate.sysflag = old;
    addwrk_rc = rc;
    return rc != 0 ? -rc : dataset.nvar;
}

// --- removing variables ------------------------------------------------------

void srtlist_for_removal(const unsigned char* gone) {
    std::int32_t kept = 0;
    std::vector<std::int32_t> newno(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (!gone[v]) newno[static_cast<std::size_t>(v)] = ++kept;
    int k = 0;
    for (; dataset.srtlist[k] != 0; ++k) {
        const std::int32_t n = newno[static_cast<std::size_t>(dataset.srtlist[k])];
        if (n == 0) break;
        dataset.srtlist[k] = static_cast<std::int16_t>(n);
    }
    dataset.srtlist[k] = 0;
}

void remvar() {
    --dataset.nobs;  // the marker row is again observation nobs+1
    dataset.nvar = skipbk(1, dataset.nvar);
    if (dataset.nvar == 0) return;
    for (;;) {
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
                std::memmove(rec + to, rec + from, static_cast<std::size_t>(tail));
            }
        }
        for (std::int32_t v = a + 1; v <= dataset.nvar; ++v) {
            const std::int32_t d = v - gone;
            std::memcpy(dataset.varlist[d - 1], dataset.varlist[v - 1], kVarNameSize);
            std::memcpy(dataset.lbllist[d - 1], dataset.lbllist[v - 1], kVarNameSize);
            std::memcpy(dataset.fmtlist[d - 1], dataset.fmtlist[v - 1], kFmtSize);
            dataset.typlist[d - 1] = dataset.typlist[v - 1];
        }
        dataset.nvar -= gone;
        setmap();
        for (std::int32_t v = b + 1; v <= dataset.nvar; ++v) setmarker0(v);
    }
    datastate.newdata = 1;
}

// --- old storage types -------------------------------------------------------

int fix_old_vartypes() {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const unsigned char t = dataset.typlist[v - 1];
        if (t < 246 || t > 250) continue;
        if (t <= 248) {
            const double top = t == 246 ? 100.0 : t == 247 ? 32740.0 : 2147483620.0;
            bool over = false;
            for (std::int32_t j = 1; j <= dataset.nobs && !over; ++j) {
                const double x = talvo_data(v, j);
                over = x < misval_code(0) && x > top;
            }
            if (over) {
                const unsigned char up = t == 246 ? kTypeInt : t == 247 ? kTypeLong : kTypeDouble;
                if (const int rc = change_vartype(v, up, dataset.nobs); rc != 0) return rc;
                continue;
            }
            const unsigned char modern = modernvartype(t);
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                const bool missing = talvo_data(v, j) >= misval_code(0);
                if (missing) encode_cell(modern, dtaptr(v, j), misval_code(0));
            }
            dataset.typlist[v - 1] = modern;
        } else {
            // Old float and double missing values become the modern bit pattern.
            auto remiss = [v](auto value, auto limit, auto bits) {
                for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
                    unsigned char* p = dtaptr(v, j);
                    std::memcpy(&value, p, sizeof value);
                    if (value >= limit) std::memcpy(p, &bits, sizeof bits);
                }
            };
            if (t == 249) {
                remiss(0.0f, 0x1p127f, std::uint32_t{kFloatMissingBits});
                dataset.typlist[v - 1] = kTypeFloat;
            } else {
                remiss(0.0, 0x1p1023, std::uint64_t{kDoubleMissingBits});
                dataset.typlist[v - 1] = kTypeDouble;
            }
        }
    }
    return 0;
}

// --- change bookkeeping ------------------------------------------------------

void s_updata(std::int32_t v) {
    const char c = dataset.varlist[v - 1][0];
    if (c == '_' || c == '(') return;
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
}

void i_nvar_eq(std::int32_t n) {
    if (datastate.updata == 0)
        for (std::int32_t v = dataset.i_nvar + 1; v <= n; ++v) s_updata(v);
    dataset.i_nvar = n;
}

}  // namespace talvo
