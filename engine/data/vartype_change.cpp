// Changing a variable's storage type in place (stand-in until compress,
// order and move are built): each record's tail after the field moves by the
// change in width, and the value is re-encoded in the new type.
#include "engine/data/vartype_change.h"

#include <cstdio>
#include <cstring>

#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/output/errmsg.h"

namespace talvo {

int change_vartype(std::int32_t i, unsigned char t, std::int32_t n) {
    const unsigned char old = typlist[i - 1];
    if (old == t) return 0;
    if (isstrtype(old) != isstrtype(t)) return error(109);
    const std::int64_t ow = bytlenc(old);
    const std::int64_t nw = bytlenc(t);
    const std::int64_t u = usedwidth();
    const std::int64_t newu = u - ow + nw;
    if (newu + 1 > syslrecl) {
        if (const int rc = repartvar(newu + 1 - syslrecl); rc != 0) return error(rc);
    }
    const std::int64_t start = mapi[i - 1];
    const std::int64_t tail = u - (start + ow);
    for (std::int32_t j = 1; j <= n; ++j) {
        unsigned char* rec = obsptr(j);
        unsigned char* p = rec + start;
        if (isstrtype(old)) {
            char text[kStrMax + 1];
            std::memcpy(text, p, static_cast<std::size_t>(ow));
            text[ow] = '\0';
            if (tail > 0) std::memmove(p + nw, p + ow, static_cast<std::size_t>(tail));
            const std::size_t len = strnlen(text, static_cast<std::size_t>(nw));
            std::memcpy(p, text, len);
            if (len < static_cast<std::size_t>(nw)) std::memset(p + len, 0, static_cast<std::size_t>(nw) - len);
        } else {
            const double x = decode_cell(old, p);
            if (tail > 0) std::memmove(p + nw, p + ow, static_cast<std::size_t>(tail));
            encode_cell(t, p, x);
        }
    }
    typlist[i - 1] = t;
    setmap();
    if (isstrtype(t)) std::snprintf(fmtlist[i - 1], kFmtSize, "%%%ds", t < 9 ? 9 : static_cast<int>(t));
    newdata = 1;
    return 0;
}

}  // namespace talvo
