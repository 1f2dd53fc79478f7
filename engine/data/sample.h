// The observations of a command: the walk over ifin.nobs1..nobs2 with the break
// test and the if selection, the weight of an observation, the list of the
// selected observations (serial, or built by per-thread shares and kept in
// ascending order), the weight list that follows it, the set a command
// reads them from, the huge-page blocks such lists live in, and the large
// blocks kept from one call of a command to the next (kept_array). Every statistical pass walks its observations through
// here; the parallel ones take their shares from for_each_share
// (engine/core/base/worksplit.h), so their lists come out in the order of the
// serial walk, and their sums from the fixed blocks of obsblocksdf, so they
// have the same bits at any processor count.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/worksplit.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"

namespace talvo {

// --- blocks from safemalloc, given back on every path ------------------------
struct safefree_deleter {
    void operator()(void* p) const noexcept { safefree(p); }
};
template <class T>
using safe_ptr = std::unique_ptr<T[], safefree_deleter>;
// n elements (at least one), or null when memory is refused.
template <class T>
safe_ptr<T> safe_array(std::int64_t n) {
    const std::size_t k = n > 1 ? static_cast<std::size_t>(n) : 1;
    return safe_ptr<T>(static_cast<T*>(safemalloc(k * sizeof(T))));
}

// A block of bytes filled once and read a few times by one command: from
// 4 MB on it sits on 2 MB boundaries and asks for huge pages, so that first
// touching it costs one page fault per 2 MB, not per 4 KB. Null when memory
// is refused; given back by safefree.
void* safemalloc_big(std::size_t bytes);
template <class T>
safe_ptr<T> safe_big_array(std::int64_t n) {
    const std::size_t k = n > 1 ? static_cast<std::size_t>(n) : 1;
    return safe_ptr<T>(static_cast<T*>(safemalloc_big(k * sizeof(T))));
}

// Blocks of safemalloc_big's kind that a command fills afresh on each call
// (a text reader's values): given back, such a block is kept for the next
// call that asks for one of at most its size, instead of being returned to
// the system, which would clear every page of it again at its first touch.
// Its pages are marked free meanwhile (MADV_FREE): the system takes them
// back when it needs memory, and its next user finds them cleared then.
// Only blocks from 4 MB on are kept and served from those kept, each to a
// request of at least half its size. The blocks kept take at most the data
// area's size; the one returned is the smallest that serves. Any thread may
// take and give back.
struct keptdeleter {
    std::size_t bytes = 0;
    void operator()(void* p) const noexcept;
};
template <class T>
using kept_ptr = std::unique_ptr<T[], keptdeleter>;
void* keptmalloc(std::size_t bytes, std::size_t* size);
// n elements (at least one), or null when memory is refused.
template <class T>
kept_ptr<T> kept_array(std::int64_t n) {
    const std::size_t k = n > 1 ? static_cast<std::size_t>(n) : 1;
    std::size_t size = 0;
    T* p = static_cast<T*>(keptmalloc(k * sizeof(T), &size));
    return kept_ptr<T>(p, keptdeleter{size});
}
// The bytes kept now.
std::size_t keptbytes();
// Every kept block given back to the system (when the data area, and with
// it the cap, is made anew).
void keptclear();

// The value of the break flag (0 when no break is pending).
inline int obsbreak() noexcept { return breakcode(); }

// The break test of a serial loop that walks no observations (iterations,
// pairs, steps): like for_each_obs it also handles the window events every
// poll_rate_rarely calls, so that a Break chosen from a menu reaches it.
// Never from a parallel region: share_break serves those.
inline int loopbreak() {
    smp_search_event(polling.poll_rate_rarely);
    return obsbreak();
}

// --- records fetched ahead ---------------------------------------------------
// A walk over the records of observations reads places a record width
// apart, which the hardware does not fetch ahead by itself: such a walk
// asks for the record of the observation obsahead places on
// (prefetch_obs: its first byte and its last, or its last used byte when
// used = usedwidth() is given) before it reads the present one; fetch_obs
// asks for that of j only while j is not past the walk's last
// observation `to`. Forced inline: a function whose only
// effect is a prefetch would count as free of side effects and its call be
// dropped.
inline constexpr std::int32_t obsahead = 32;
[[gnu::always_inline]] inline void prefetch_obs(std::int32_t obs, std::int32_t used = 0) noexcept {
    const unsigned char* p = obsptr(obs);
    __builtin_prefetch(p);
    __builtin_prefetch(p + (used > 0 ? used : dataset.syslrecl) - 1);
}
[[gnu::always_inline]] inline void fetch_obs(std::int64_t j, std::int64_t to, std::int32_t used) noexcept {
    if (j <= to) prefetch_obs(static_cast<std::int32_t>(j), used);
}

// --- walks ------------------------------------------------------------------
// Calls f(j) for j = first ... last in order, testing the break flag before
// each observation (its code is returned when set). f returns 0 to go on or
// a code that ends the walk and is returned; f may also return nothing.
template <class F>
int for_each_obs(std::int32_t first, std::int32_t last, F&& f) {
    for (std::int32_t j = first; j <= last; ++j) {
        smp_search_event(polling.poll_rate_rarely);
        if (breakpending()) return obsbreak();
        if constexpr (std::is_void_v<decltype(f(j))>) {
            f(j);
        } else if (const int rc = f(j); rc != 0) {
            return rc;
        }
    }
    return 0;
}

// The same over the observations the if qualifier selects (all of them
// without one).
template <class F>
int for_each_selobs(std::int32_t first, std::int32_t last, F&& f) {
    return for_each_obs(first, last, [&](std::int32_t j) -> int {
        if (ifin.ifclause && !selobs(j)) return 0;
        if constexpr (std::is_void_v<decltype(f(j))>) {
            f(j);
            return 0;
        } else {
            return f(j);
        }
    });
}

// --- weights ----------------------------------------------------------------
// The return code of weight w under the current weight type: 0 when it is
// accepted or skipped (missing), 402 when negative, 401 for an fweight that
// is not whole; iweights are never refused.
int badweight(double w) noexcept;
// What a sample does with weight w of an observation it would otherwise
// take, the one rule of every sample and estimation sample: 0 take it; -1
// leave it out (a missing or zero weight); 402 for a negative weight (except
// iweights, which may be negative), 401 for an fweight that is not whole
// (nothing printed).
int weight_verdict(double w) noexcept;
// *w := the weight expression at obs, judged by weight_verdict; 401/402
// after the message.
int sumgetwgt(double* w, std::int32_t obs);

// Calls f(j, x, w) for every observation j of ifin.nobs1..nobs2 that the if
// qualifier selects where numeric variable v holds a non-missing x and the
// weight w (1 without one) is accepted (sumgetwgt), in order. 0, 401/402
// (message printed) or the break code.
template <class F>
int for_each_valued(std::int32_t v, F&& f) {
    const datacolumn col = data_column(v);
    const bool ident = dataset.mapj_identity;
    return for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) -> int {
        const double x = ident ? col.get(j) : talvo_data(v, j);
        if (!(x < stmissing)) return 0;
        double w = 1.0;
        if (wgt.weclause) {
            const int rc = sumgetwgt(&w, j);
            if (rc > 0) return rc;
            if (rc < 0) return 0;
        }
        f(j, x, w);
        return 0;
    });
}

// --- fixed blocks of the observation range -----------------------------------
// A sum over observations that must not depend on the processors is formed in
// the blocks of smp_blocks over the observation range first..last, cut by
// observation number: each block's partial in observation order, the
// partials added in block order. The serial walk and a split over a list of
// the selected observations form the same blocks (cuts finds them in the
// ascending list), so both give the same bits.
struct obsblocksdf {
    smpblocksdf bl{1, 0};
    std::int32_t first = 0;
    std::int64_t n = 0;
    // partial_bytes: the size of one block's partial (it bounds the number
    // of blocks; 0 for a small one).
    obsblocksdf(std::int32_t first, std::int32_t last, std::size_t partial_bytes);
    // Observations lo ... hi - 1 of block b.
    smpsharedf obs(std::int64_t b) const noexcept { return smp_block(bl, b, n, first); }
    // The list positions where each block starts (nb + 1 entries, the last len).
    std::vector<std::int64_t> cuts(const std::int32_t* list, std::int64_t len) const;
};

// --- observation lists ------------------------------------------------------
// An allocator whose value-less construction leaves the item uninitialised:
// a list of millions of observations is sized once and then written by the
// shares, so the pages are first touched (and cleared) by the threads that
// fill them, not zeroed serially beforehand.
template <class T>
struct uninit_alloc : std::allocator<T> {
    template <class U>
    struct rebind { using other = uninit_alloc<U>; };
    uninit_alloc() = default;
    template <class U>
    uninit_alloc(const uninit_alloc<U>&) noexcept {}
    // Long lists ask for huge pages (safemalloc_big).
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = safemalloc_big(n * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { safefree(p); }
    template <class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A>
    void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
};
// An allocator that starts every array on a cache line of its own and
// rounds it up to whole lines: the partials of the blocks of a parallel
// pass, written apart by different threads, never share a line.
template <class T>
struct line_alloc {
    using value_type = T;
    line_alloc() = default;
    template <class U>
    line_alloc(const line_alloc<U>&) noexcept {}
    T* allocate(std::size_t n) {
        constexpr std::size_t line = kCacheLine;
        if (n > (static_cast<std::size_t>(-1) - line) / sizeof(T)) throw std::bad_array_new_length();
        void* p = std::aligned_alloc(line, (n * sizeof(T) + line - 1) / line * line + (n == 0 ? line : 0));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U>
    bool operator==(const line_alloc<U>&) const noexcept { return true; }
};
// The sums of one block of a parallel pass.
using linevec = std::vector<double, line_alloc<double>>;

// Lists of observation numbers, of values or weights and of codes grown
// without clearing.
using obsvec = std::vector<std::int32_t, uninit_alloc<std::int32_t>>;
using dblvec = std::vector<double, uninit_alloc<double>>;
using bytevec = std::vector<unsigned char, uninit_alloc<unsigned char>>;

// Writes the observations j of first..last with keep(j) into list, ascending;
// their count.
template <class Keep>
std::int32_t collect_obs(std::int32_t* list, std::int32_t first, std::int32_t last, Keep&& keep) {
    std::int32_t n = 0;
    for (std::int32_t j = first; j <= last; ++j)
        if (keep(j)) list[n++] = j;
    return n;
}

// Moves parts written apart down behind one another in order: part u
// starts at item from[u] and holds got[u] items; every array given moves
// the same way (a null array is skipped). The number of items kept.
template <class... A>
std::int64_t pack_parts(const std::vector<std::int64_t>& from, const std::vector<std::int64_t>& got, A*... arrays) {
    std::int64_t m = 0;
    for (std::size_t u = 0; u < got.size(); ++u) {
        const std::int64_t c = got[u];
        if (c > 0 && from[u] != m) {
            auto move = [&](auto* a) {
                if (a) std::memmove(a + m, a + from[u], static_cast<std::size_t>(c) * sizeof(*a));
            };
            (move(arrays), ...);
        }
        m += c;
    }
    return m;
}
// The same for the parts the shares of split s over n items wrote from their
// own starts (share t's at smp_share(s, t, n).lo).
template <class... A>
std::int64_t pack_shares(const smpsplitdf& s, std::int64_t n, const std::vector<std::int64_t>& got, A*... arrays) {
    std::vector<std::int64_t> from(got.size());
    for (std::size_t t = 0; t < from.size(); ++t) from[t] = smp_share(s, static_cast<int>(t), n).lo;
    return pack_parts(from, got, arrays...);
}

// The same list built by the shares of split s over the range (share t
// scans its block and writes from position lo - first; the parts are then
// moved down in share order), with put(j, k) called for every listed
// observation at its share position k before the move (wlist, when set,
// moves with the list). list (and wlist) must hold last - first + 1 entries.
template <class Keep, class Put>
std::int32_t collect_obs_shares(const smpsplitdf& s, std::int32_t* list, double* wlist, std::int32_t first,
                                std::int32_t last, Keep&& keep, Put&& put) {
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (n <= 0) return 0;
    std::vector<std::int64_t> cnt(static_cast<std::size_t>(s.T), 0);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t c = lo;
        for (std::int64_t k = lo; k < hi; ++k) {
            const auto j = static_cast<std::int32_t>(first + k);
            if (keep(j)) {
                list[c] = j;
                put(j, c);
                ++c;
            }
        }
        cnt[static_cast<std::size_t>(t)] = c - lo;
    });
    return static_cast<std::int32_t>(pack_shares(s, n, cnt, list, wlist));
}

// The observations of a command: first ... first + n - 1, or the n
// ascending observation numbers of list when it is set.
struct obsset {
    const std::int32_t* list = nullptr;
    std::int32_t first = 1;
    std::int64_t n = 0;
    std::int32_t obs(std::int64_t k) const noexcept {
        return list ? list[k] : static_cast<std::int32_t>(first + k);
    }
};

// The sample of a command: its observations and, with a weight, the weight
// of each in set order (and their sum when the builder forms it).
struct sampledf {
    obsset os;
    obsvec list;  // storage of os.list
    dblvec wl;    // weight of os.obs(k) at k, when weighted
    bool weighted = false;
    double sumw = 0;
    const double* weights() const noexcept { return weighted ? wl.data() : nullptr; }
};
// The sample of a summary command: the observations ifin.nobs1..nobs2 that the if
// qualifier selects (the contiguous range when it selects all of them) and,
// when withweights and a weight was given, the weight list. 0, the break
// flag, 909 (message printed), or 401/402 (message not yet printed).
int sample_build(sampledf& s, bool withweights);

// The observations of first..last that the if qualifier selects, ascending
// (summarize's observation list).
obsvec buildobslist(std::int32_t first, std::int32_t last);
// out[k] := the weight expression at os.obs(k), k = 0 ... os.n - 1, by
// shares when the program allows; 0, the break flag or 401/402 (not printed).
int buildweightlist(double* out, const obsset& os);

}  // namespace talvo
