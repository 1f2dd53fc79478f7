// Reading dataset records in an order of their own (a sort's), as the
// serset command and the serset store's bridge do: the record of an
// observation and fetching records ahead.
#pragma once
#include <cstdint>

#include "engine/core/base/dataset_rec.h"

namespace talvo {

// The record of dataset observation j; the observation map is skipped while
// it is the identity, so that a scattered read touches one place, not two.
inline unsigned char* scatteredrow(std::int32_t j) noexcept {
    const std::int32_t slot = dataset.mapj_identity ? j - 1 : dataset.mapj[j - 1];
    return dataset.xtraptr + cell_offset(slot, dataset.syslrecl, 0);
}
// Fetches ahead, for such a read, the map entry of observation far and the
// bytes from..from+width-1 of the record of observation near (0: none).
// Forced inline: a function whose only effect is a prefetch counts as free of
// side effects, and a call to it would be dropped.
[[gnu::always_inline]] inline void fetchrows(std::int32_t far, std::int32_t near, std::int32_t from, std::int32_t width) noexcept {
    if (far > 0 && !dataset.mapj_identity) __builtin_prefetch(&dataset.mapj[far - 1]);
    if (near > 0) {
        const unsigned char* p = scatteredrow(near) + from;
        __builtin_prefetch(p);
        __builtin_prefetch(p + width - 1);
    }
}

}  // namespace talvo
