// The work-split rule and the team-size guard of parallel regions.
#include "engine/core/base/worksplit.h"

#include <algorithm>
#include <cmath>

namespace talvo {

// Turns an item count into thread shares or fixed blocks, and keeps the processor settings in step
// with a region's team size. The share rule reads those settings, while the block rule depends on
// n and maxblocks alone, so its blocks are the same for any team. The guard changes the shared
// smpprocs record and puts it back in its destructor.
smpsplitdf smp_split(std::int64_t n, int D) {
    std::int64_t T = smpprocs.smpprocs_avail;
    if (smpprocs.bVarProcs) {
        const std::int64_t a = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(static_cast<double>(n) / D - 1)));
        const std::int64_t b = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(n)))) - 1);
        T = std::min({T, a, b});
    }
    if (T <= 1 || n <= 0) return {1, n};
    const std::int64_t B = (n + T - 1) / T;
    // With D = 100 and 8 processors, 500 items give B = 63 and stay serial; with bVarProcs set, T
    // falls to 4, B becomes 125 and the loop splits.
    if (!(B > D && B > T)) return {1, n};
    return {static_cast<int>(T), B};
}

smpblocksdf smp_blocks(std::int64_t n, int maxblocks) {
    if (n <= 0) return {1, 0};
    const std::int64_t cap = std::clamp<std::int64_t>(maxblocks, 1, smp_block_max);
    const std::int64_t nb = std::clamp<std::int64_t>((n + smp_block_min - 1) / smp_block_min, 1, cap);
    const std::int64_t B = (n + nb - 1) / nb;
    return {(n + B - 1) / B, B};
}

int smp_blocks_for(std::size_t partial_bytes) {
    constexpr std::size_t budget = std::size_t{32} << 20;
    // Avoids a division by zero below, where partials of 1 MiB give 32 blocks and larger than 32
    // MiB give 1.
    if (partial_bytes == 0) return smp_block_max;
    return static_cast<int>(std::clamp<std::size_t>(budget / partial_bytes, 1, smp_block_max));
}

int smpprocs_cur_set(int T) noexcept {
    const int old = smpprocs.smpprocs_cur;
    smpprocs.smpprocs_cur = T;
    return old;
}

smp_team_guard::smp_team_guard(int T) noexcept
    : saved_cur_(smpprocs_cur_set(T)), saved_dynamic_(omp_get_dynamic()), set_team_(T > 1 && T < smpprocs.smpprocs_avail) {
    omp_set_dynamic(0);
    if (set_team_) {
        ompc_set_num_threads(T);
        smpprocs.smpprocs_inuse = T;
    }
}

smp_team_guard::~smp_team_guard() {
    if (set_team_) {
        ompc_set_num_threads(smpprocs.smpprocs_avail);
        smpprocs.smpprocs_inuse = smpprocs.smpprocs_avail;
    }
    omp_set_dynamic(saved_dynamic_);
    smpprocs.smpprocs_cur = saved_cur_;
}

}  // namespace talvo
