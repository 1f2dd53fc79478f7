// The work-split rule of every parallel loop over items (observations, list
// entries): how many threads a problem of n items gets and the contiguous
// share of each, and the scoped guard that sets the OpenMP team size for one
// region and puts the processor settings back on every path.
//
// Rule, for n items and the loop's threshold D: T = smpprocs_avail; when
// bVarProcs is set, T = min(T, max(1, ceil(n/D - 1)), max(1, ceil(sqrt(n)) - 1)).
// The loop runs in parallel only when T > 1 and the share B = ceil(n/T)
// exceeds both D and T; thread t then takes items t*B ... min((t+1)*B, n) - 1.
#pragma once
#include <omp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#if defined(__SANITIZE_THREAD__)
#include <thread>
#include <vector>
#endif

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/processors.h"

namespace talvo {

// The bytes of a cache line: what the partials of different threads keep
// apart (line_alloc, records of partials aligned to it).
inline constexpr std::size_t kCacheLine = 64;

// T threads (1: run serially, B = n) and the share B of each.
struct smpsplitdf {
    int T;
    std::int64_t B;
};
smpsplitdf smp_split(std::int64_t n, int D);

// Threads wait passively: between regions they sleep, and a region first
// wakes them, which on a virtual machine whose processors have gone idle
// costs as long as a cheap pass spends on about smp_share_work simple steps
// (a cell read, a comparison, a store). A pass of ops such steps an item
// therefore splits with the divisor smp_divisor(D, ops), at least its own
// rule's D: a share shorter than that costs more to start than it saves.
inline constexpr int smp_share_work = 65536;
constexpr int smp_divisor(int D, int ops) noexcept {
    const int w = smp_share_work / (ops > 1 ? ops : 1);
    return w > D ? w : D;
}

// Sets smpprocs_cur and returns its former value.
int smpprocs_cur_set(int T) noexcept;

// Holds the team size of one parallel region: dynamic teams off, the team
// size set to T when 1 < T < smpprocs_avail (smpprocs_inuse follows), and
// smpprocs_cur = T. The destructor restores all of it.
class smp_team_guard {
public:
    explicit smp_team_guard(int T) noexcept;
    ~smp_team_guard();
    smp_team_guard(const smp_team_guard&) = delete;
    smp_team_guard& operator=(const smp_team_guard&) = delete;

private:
    int saved_cur_;
    int saved_dynamic_;
    bool set_team_;
};

// Runs work(t) for every share t = 0 ... T-1 in one parallel region under the
// guard. A team smaller than T still does every share (each thread loops over
// shares t, t + team, ...). work must not throw. T <= 1 runs share 0 here.
template <class Work>
void smp_run_shares(int T, Work&& work) {
    if (T <= 1) {
        work(0);
        return;
    }
    smp_team_guard guard(T);
#if defined(__SANITIZE_THREAD__)
    // The OpenMP runtime is not instrumented, so the thread sanitizer cannot
    // see the fork and join of a region; sanitizer builds run the same
    // shares on threads it can see.
    std::vector<std::thread> team;
    for (int t = 0; t < T; ++t) team.emplace_back([&work, t] { work(t); });
    for (std::thread& th : team) th.join();
#else
#pragma omp parallel num_threads(T)
    {
        const int nt = omp_get_num_threads();
        for (int t = omp_get_thread_num(); t < T; t += nt) work(t);
    }
#endif
}

// The break test of a loop over a share, once per block of work: thread 0
// of a parallel region (and a serial loop) also handles the window events
// every poll_rate calls, with the loop's own counter, so that a Break from
// a menu reaches the loop; every thread then leaves the rest of its share.
inline bool share_break(std::int32_t& counter) {
    if (omp_get_thread_num() == 0) smp_search_event_new(counter, polling.poll_rate);
    return breakpending();
}

// Share t of n items under split s: items lo ... hi - 1 (empty when lo == hi),
// counted from origin: lo = origin + t*B, hi = origin + min((t+1)*B, n).
struct smpsharedf {
    std::int64_t lo;
    std::int64_t hi;
};
inline smpsharedf smp_share(const smpsplitdf& s, int t, std::int64_t n, std::int64_t origin = 0) noexcept {
    const std::int64_t a = static_cast<std::int64_t>(t) * s.B;
    const std::int64_t lo = a < n ? a : n;
    const std::int64_t hi = lo + s.B < n ? lo + s.B : n;
    return {origin + lo, origin + hi};
}

// Runs work(t, lo, hi) for every share of n items under split s (see
// smp_share; serially when s.T <= 1), in one parallel region. Empty shares
// are passed too, so that per-share results stay in share order.
template <class Work>
void for_each_share(const smpsplitdf& s, std::int64_t n, std::int64_t origin, Work&& work) {
    smp_run_shares(s.T, [&](int t) {
        const smpsharedf sh = smp_share(s, t, n, origin);
        work(t, sh.lo, sh.hi);
    });
}
template <class Work>
void for_each_share(const smpsplitdf& s, std::int64_t n, Work&& work) {
    for_each_share(s, n, 0, std::forward<Work>(work));
}

// Fixed blocks for sums. A sum split by threads changes its last bits with
// the number of threads; a sum split into blocks that depend only on the
// length n of the range (never on the team) gives the same bits at any
// processor count when each block's partial is formed in item order and the
// partials are added in block order. The serial code forms the same blocks.
// At most smp_block_max blocks of at least smp_block_min items each (fewer
// when a partial is large: maxblocks), so a range of smp_block_min items or
// less is one block, summed exactly as a plain loop would.
inline constexpr std::int64_t smp_block_min = 16384;
inline constexpr int smp_block_max = 64;
struct smpblocksdf {
    std::int64_t nb;  // number of blocks (at least 1)
    std::int64_t B;   // items per block; the last may be shorter
};
smpblocksdf smp_blocks(std::int64_t n, int maxblocks = smp_block_max);

// The number of blocks whose partials of partial_bytes each fit in a fixed
// budget (at least 1, at most smp_block_max): it depends only on the size of
// a partial, so it is the same at every processor count.
int smp_blocks_for(std::size_t partial_bytes);

// Block b of a range under bl: items lo ... hi - 1 counted from origin.
inline smpsharedf smp_block(const smpblocksdf& bl, std::int64_t b, std::int64_t n, std::int64_t origin = 0) noexcept {
    const std::int64_t lo = b * bl.B < n ? b * bl.B : n;
    const std::int64_t hi = lo + bl.B < n ? lo + bl.B : n;
    return {origin + lo, origin + hi};
}

// Runs work(t, b) for every block b = 0 ... nb-1, the blocks dealt to T
// shares in turn (share t takes blocks t, t + T, ...); t names the share's
// scratch, b the block's partial. Serially when T <= 1.
template <class Work>
void for_each_block(std::int64_t nb, int T, Work&& work) {
    const int S = T < 1 ? 1 : (static_cast<std::int64_t>(T) > nb ? static_cast<int>(nb < 1 ? 1 : nb) : T);
    smp_run_shares(S, [&](int t) {
        for (std::int64_t b = t; b < nb; b += S) work(t, b);
    });
}

// Runs work(t, b) for every block b = 0 ... nb-1, each block taken in
// turn by whichever of T shares is free next; t names the share's scratch.
// For blocks whose results go to their own places (never into a partial
// that a share carries from block to block), so the results do not depend
// on which share did a block; a share slowed by a busy machine then holds
// up no more than its own block. Serially when T <= 1.
template <class Work>
void for_each_block_taken(std::int64_t nb, int T, Work&& work) {
    const int S = T < 1 ? 1 : (static_cast<std::int64_t>(T) > nb ? static_cast<int>(nb < 1 ? 1 : nb) : T);
    if (S <= 1) {
        for (std::int64_t b = 0; b < nb; ++b) work(0, b);
        return;
    }
    std::atomic<std::int64_t> next{0};
    smp_run_shares(S, [&](int t) {
        for (std::int64_t b = next.fetch_add(1, std::memory_order_relaxed); b < nb;
             b = next.fetch_add(1, std::memory_order_relaxed))
            work(t, b);
    });
}

}  // namespace talvo
