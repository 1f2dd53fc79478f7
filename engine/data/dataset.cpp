// The dataset store: adding variables (the data area widens when a record
// has no room) and converting the storage types of old releases.
#include "engine/data/dataset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

void copyname(char* dst, const char* src, std::size_t size) {
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
}

int addwrk_rc = 0;  // result of the last failed addwrkvar, 0 when none

}  // namespace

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

}  // namespace talvo
