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

#include <cstdint>
#include <utility>
#if defined(__SANITIZE_THREAD__)
#include <thread>
#include <vector>
#endif

#include "engine/core/processors.h"

namespace talvo {

// T threads (1: run serially, B = n) and the share B of each.
struct smpsplitdf {
    int T;
    std::int64_t B;
};
smpsplitdf smp_split(std::int64_t n, int D);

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

}  // namespace talvo
