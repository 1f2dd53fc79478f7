// The sort engine and the recorded sort order, and the rename command.
//
// Every sort works on a list of entries, one per observation being ordered:
// the physical record slot, the observation number the entry stands for, and
// the first key (the first two keys when there are several) of that record
// cached in the entry (the double of a numeric key, or the first eight bytes
// of a string key in big-endian order), so that most comparisons never touch
// the records. Ties on the cached keys fall back to the cells. The list goes through the same steps whatever is sorted: a
// scan that finds ordered and reverse-ordered input, the seeded shuffle, the
// quicksort with the last item as pivot (on several processors its steps and
// parts are shared among threads, with the same result item for item), and
// finally the new order is written to the observation map (or back into an
// index variable). Long lists on keys that never tie (or sorted stable) take
// a radix sort in place of the shuffle and the quicksort, which gives the same
// order there, and move the seed on as the shuffle would; sorting the dataset
// that way makes its radix words straight from the records and moves the
// records the way the radix sort's top-digit pass moved the items.
#include "engine/data/sort.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/base/cellplace.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

sortstatedf sortstate;

namespace {

std::int32_t rnd_base = 0;
double rnd_diff = 0.0;

// Items per thread below which sorting stays serial.
constexpr int kSortSplit = 100;

// One key of a sort: where its field lies in a record and its storage type.
using keyspec = cellplace;

// An entry of a list: the first K keys of its record, cached; the physical
// record slot; the observation number the entry stands for.
template <int K>
struct sortent {
    std::uint64_t k[K];
    std::int32_t slot;
    std::int32_t obs;
};

// A list of n items for one sort. Large lists sit on 2 MB boundaries and
// ask for huge pages: a fresh list is touched once per page, and page
// faults are a real part of sorting millions of items.
template <class T>
class biglist {
public:
    explicit biglist(std::int64_t n) {
        const std::size_t want = static_cast<std::size_t>(std::max<std::int64_t>(n, 1)) * sizeof(T);
        if (want >= kHuge * 2) {
            bytes_ = (want + kHuge - 1) / kHuge * kHuge;
            p_ = static_cast<T*>(std::aligned_alloc(kHuge, bytes_));
            if (p_) madvise(p_, bytes_, MADV_HUGEPAGE);
        } else {
            p_ = static_cast<T*>(std::malloc(want));
        }
    }
    ~biglist() { std::free(p_); }
    biglist(const biglist&) = delete;
    biglist& operator=(const biglist&) = delete;
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T& operator[](std::int64_t k) const { return p_[k]; }
    void reset() {
        std::free(p_);
        p_ = nullptr;
    }

private:
    static constexpr std::size_t kHuge = std::size_t{2} << 20;
    T* p_ = nullptr;
    std::size_t bytes_ = 0;
};

// Calls body(lo, hi) over shares of 0..n-1: on several threads when
// parallel and the work-split rule allows, else once.
template <class Body>
void for_shares(std::int64_t n, bool parallel, Body&& body) {
    const smpsplitdf s = parallel ? smp_split(n, kSortSplit) : smpsplitdf{1, n};
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) { body(lo, hi); });
}

// The keys of one sort; with stable, entries equal on every key compare by
// their observation numbers, as if a variable holding each observation's
// number were the last key.
struct sortplan {
    std::vector<keyspec> keys;
    bool stable = false;
    bool strfirst() const { return !keys.empty() && isstrtype(keys[0].type); }
};

sortplan make_plan(const std::int32_t* vars, std::size_t n, bool stable) {
    sortplan p;
    p.stable = stable;
    for (std::size_t k = 0; k < n; ++k) p.keys.push_back(cell_place(vars[k]));
    return p;
}

inline const unsigned char* cellof(std::int32_t slot, const keyspec& key) noexcept {
    return dataset.xtraptr + cell_offset(slot, dataset.syslrecl, key.off);
}

// The cached form of a key: the double of a number; for a string its first
// eight bytes (fewer for narrower fields), big-endian, with zeros from the
// first NUL on, so that unsigned integer order is byte order and a low byte of
// 0 says the text ended within the prefix.
std::uint64_t cachekey(const keyspec& key, const unsigned char* p) noexcept {
    if (!isstrtype(key.type)) return std::bit_cast<std::uint64_t>(decode_cell(key.type, p));
    std::uint64_t v = 0;
    const int n = key.type < 8 ? key.type : 8;
    for (int i = 0; i < n && p[i] != 0; ++i) v |= static_cast<std::uint64_t>(p[i]) << (56 - 8 * i);
    return v;
}

inline int cmpnum(double x, double y) noexcept {
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;  // equal, or a NaN: the next key decides
}

inline int cmpstr(const unsigned char* a, const unsigned char* b, int width) noexcept {
    const int c = std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), static_cast<std::size_t>(width));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A cached string key: prefixes first; equal prefixes of texts that go on
// are settled by the rest of the cells.
inline int cmpstrkey(std::uint64_t ka, std::uint64_t kb, const keyspec& key, std::int32_t sa, std::int32_t sb) noexcept {
    if (ka != kb) return ka < kb ? -1 : 1;
    if ((ka & 0xff) != 0 && key.type > 8) return cmpstr(cellof(sa, key) + 8, cellof(sb, key) + 8, key.type - 8);
    return 0;
}

// The comparison of two entries on the plan: -1, 0 or 1. K keys are cached
// in the entries (K is 2 for two keys or more); Str0 tells whether the first
// key is a string, str1 the same of the second.
template <int K, bool Str0>
struct sortcmp {
    using entry = sortent<K>;
    const keyspec* keys;
    int nkeys;
    bool stable;
    bool str1;

    int operator()(const entry& a, const entry& b) const noexcept {
        int c;
        if constexpr (Str0) c = cmpstrkey(a.k[0], b.k[0], keys[0], a.slot, b.slot);
        else c = cmpnum(std::bit_cast<double>(a.k[0]), std::bit_cast<double>(b.k[0]));
        if (c != 0) return c;
        if constexpr (K == 2) {
            c = str1 ? cmpstrkey(a.k[1], b.k[1], keys[1], a.slot, b.slot)
                     : cmpnum(std::bit_cast<double>(a.k[1]), std::bit_cast<double>(b.k[1]));
            if (c != 0) return c;
        }
        for (int i = K; i < nkeys; ++i) {
            const keyspec& key = keys[i];
            const unsigned char* pa = cellof(a.slot, key);
            const unsigned char* pb = cellof(b.slot, key);
            c = isstrtype(key.type) ? cmpstr(pa, pb, key.type) : cmpnum(decode_cell(key.type, pa), decode_cell(key.type, pb));
            if (c != 0) return c;
        }
        if (stable) return a.obs < b.obs ? -1 : a.obs > b.obs ? 1 : 0;
        return 0;
    }
};

// --- the serial quicksort ------------------------------------------------------

// A part of the list still to sort: L[first..last] (empty when first > last).
struct qsrange {
    std::int64_t first;
    std::int64_t last;
};

// One step of the quicksort on L[first..last] (first < last). The pivot is
// the last item; i runs up while items are below it, j down from the item
// before it while items are above it; out-of-place pairs are exchanged.
// Then either the pivot goes to i and the parts left to sort are the left
// one (*rec) and the right one (*loop), or (when item i equals the pivot)
// the run of items equal to the pivot after i is closed by the pivot, and
// the parts are the right one (*rec) and the left one less the run of equal
// items that ends before i (*loop). 0, or 1 after a break.
template <class E, class C>
int qs_step(E* L, std::int64_t first, std::int64_t last, const C& cmp, qsrange* rec, qsrange* loop) {
    const E P = L[last];
    std::int64_t i = first;
    std::int64_t j = last - 1;
    for (;;) {
        while (cmp(L[i], P) < 0) ++i;
        while (j > i && cmp(L[j], P) > 0) --j;
        if (i >= j) break;
        std::swap(L[i], L[j]);
        if (breakpending()) return 1;
        ++i;
        --j;
    }
    if (i == last || cmp(L[i], P) > 0) {
        std::swap(L[i], L[last]);
        *rec = {first, i - 1};
        *loop = {i + 1, last};
    } else {
        std::int64_t k = i + 1;
        while (k < last && cmp(L[k], P) == 0) ++k;
        std::swap(L[k], L[last]);
        *rec = {k + 1, last};
        std::int64_t m = i - 1;
        while (m >= first && cmp(L[m], L[i]) == 0) --m;
        *loop = {first, m};
    }
    return 0;
}

// Sorts L[first..last]: each step's first part by recursion, the second by
// the loop. 0, or 1 after a break.
template <class E, class C>
int quicksort(E* L, std::int64_t first, std::int64_t last, const C& cmp) {
    while (first < last) {
        qsrange rec, loop;
        if (const int rc = qs_step(L, first, last, cmp, &rec, &loop); rc != 0) return rc;
        if (const int rc = quicksort(L, rec.first, rec.last, cmp); rc != 0) return rc;
        first = loop.first;
        last = loop.last;
    }
    return 0;
}

// --- the parallel quicksort ------------------------------------------------------

// The quicksort on T threads, with the serial sort's result item for item:
// every step works on its own part of the list and leaves parts that are
// sorted apart from each other, so the order in which the parts are taken
// changes nothing. The steps are taken level by level, the parts of a level
// on several threads, until every part is small against the list; then the
// parts are shared among the threads (largest first, each to the least
// loaded thread) and each sorted by the serial quicksort. 0, or 1 after a
// break.
template <class E, class C>
int par_quicksort(E* L, std::int64_t n, const C& cmp, int T) {
    const std::int64_t small = std::max<std::int64_t>(n / (8 * static_cast<std::int64_t>(T)), 1024);
    std::vector<qsrange> level{{0, n - 1}}, parts;
    while (!level.empty()) {
        const std::size_t m = level.size();
        std::vector<qsrange> out(2 * m);
        std::vector<int> rcs(m, 0);
        const int team = static_cast<int>(std::min<std::size_t>(m, static_cast<std::size_t>(T)));
        smp_run_shares(team, [&](int t) {
            for (std::size_t i = static_cast<std::size_t>(t); i < m; i += static_cast<std::size_t>(team))
                rcs[i] = qs_step(L, level[i].first, level[i].last, cmp, &out[2 * i], &out[2 * i + 1]);
        });
        for (const int rc : rcs)
            if (rc != 0) return rc;
        level.clear();
        for (const qsrange& r : out) {
            if (r.first >= r.last) continue;
            (r.last - r.first + 1 > small ? level : parts).push_back(r);
        }
    }
    std::sort(parts.begin(), parts.end(), [](const qsrange& a, const qsrange& b) {
        const std::int64_t la = a.last - a.first, lb = b.last - b.first;
        return la != lb ? la > lb : a.first < b.first;
    });
    const std::size_t Tn = static_cast<std::size_t>(T);
    std::vector<std::vector<qsrange>> bins(Tn);
    std::vector<std::int64_t> load(Tn, 0);
    for (const qsrange& r : parts) {
        const std::size_t b = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        bins[b].push_back(r);
        load[b] += r.last - r.first + 1;
    }
    std::vector<int> rcs(Tn, 0);
    smp_run_shares(T, [&](int t) {
        for (const qsrange& r : bins[static_cast<std::size_t>(t)])
            if ((rcs[static_cast<std::size_t>(t)] = quicksort(L, r.first, r.last, cmp)) != 0) return;
    });
    for (const int rc : rcs)
        if (rc != 0) return rc;
    return 0;
}

// Sorts L[0..n-1]: on several threads when allowed and the work-split rule
// gives more than one, else serially; the same order either way. 0 or 1.
template <class E, class C>
int smpsort(E* L, std::int64_t n, const C& cmp, bool parallel) {
    if (parallel) {
        const smpsplitdf s = smp_split(n, kSortSplit);
        if (s.T > 1) return par_quicksort(L, n, cmp, s.T);
    }
    return quicksort(L, 0, n - 1, cmp);
}

// --- the radix path -------------------------------------------------------------

// A list whose keys never tie orders one way only, so any sort that orders it
// gives the quicksort's result. Such lists (and stable sorts, where ties keep
// the order of the list) go through a least-significant-digit radix sort on
// one 64-bit word per key: the order-keeping bit form of a number (integers,
// when every value of the key is one, as their value, which is far shorter),
// or a string of up to eight bytes; each word less its smallest value, so
// only the digits that vary are passed. Every pass is a stable scatter of
// contiguous shares, the same on any number of threads. Ties found after the
// passes (or a NaN, which the comparison treats as equal to anything) send
// the list back to the quicksort, untouched.

// Lists shorter than this are left to the quicksort.
constexpr std::int64_t kRadixMin = 4096;
constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

template <int W>
struct rxitem {
    std::uint64_t w[W];
    std::uint32_t at;   // position in the list before sorting
    std::uint32_t pos;  // after the top-digit pass: position then
};

// What the top-digit pass of a radix sort leaves, so that the records can
// take the same way: each share's first place in each run, and each item's
// run, in list order. Empty when the sort took no such pass.
struct rxtop {
    std::vector<std::int64_t> place;
    std::vector<std::uint16_t> run;
};

// The bit form of x whose unsigned order is the numeric order (-0 as 0).
inline std::uint64_t orderbits(double x) noexcept {
    const std::uint64_t u = std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x);
    return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

// What one share learns of one key while the words are made.
struct rxstats {
    std::uint64_t lo = ~std::uint64_t{0}, hi = 0;    // of the bit forms
    std::uint64_t ilo = ~std::uint64_t{0}, ihi = 0;  // of the integer forms
    bool nan = false;
    bool ints = true;  // every non-missing value is a whole number
    void add(const rxstats& o) noexcept {
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
        ilo = std::min(ilo, o.ilo);
        ihi = std::max(ihi, o.ihi);
        nan = nan || o.nan;
        ints = ints && o.ints;
    }
};

// The integer form of a whole number x below 2^53 in size (2^62 + x), or of a
// missing value (its bit form, above every whole number's).
inline std::uint64_t intform(double x, std::uint64_t bits) noexcept {
    return x < misval_code(0) ? (std::uint64_t{1} << 62) + static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) : bits;
}

template <int W>
inline std::size_t rx_digit(const rxitem<W>& x, int wi, int sh) noexcept {
    return static_cast<std::size_t>(x.w[wi] >> sh) & (kBuckets - 1);
}

// Each share's count of items per bucket of the digit (word wi, shift sh):
// share t's counts at t * kBuckets.
template <int W>
std::vector<std::int64_t> rx_count(const rxitem<W>* src, std::int64_t n, int wi, int sh, const smpsplitdf& s) {
    std::vector<std::int64_t> count(static_cast<std::size_t>(s.T > 1 ? s.T : 1) * kBuckets, 0);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = count.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t k = lo; k < hi; ++k) ++c[rx_digit(src[k], wi, sh)];
    });
    return count;
}

// Turns the counts into each share's first place in each bucket (buckets in
// order, shares in order within a bucket). false when one share's bucket
// holds all n items: the digit orders nothing.
inline bool rx_places(std::vector<std::int64_t>& count, int T, std::int64_t n) {
    std::int64_t at = 0;
    for (std::size_t b = 0; b < kBuckets; ++b)
        for (int t = 0; t < T; ++t) {
            std::int64_t& c = count[static_cast<std::size_t>(t) * kBuckets + b];
            if (c == n) return false;
            const std::int64_t m = c;
            c = at;
            at += m;
        }
    return true;
}

// The stable scatter of src into dst on the digit, each share from its places.
template <int W>
void rx_scatter(const rxitem<W>* src, rxitem<W>* dst, std::int64_t n, int wi, int sh, const smpsplitdf& s,
                std::vector<std::int64_t>& place) {
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = place.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t k = lo; k < hi; ++k) dst[c[rx_digit(src[k], wi, sh)]++] = src[k];
    });
}

// Runs one stable scatter pass of src into dst on digit (word wi, shift sh).
// false when every item fell in one bucket (nothing moved; src stays).
template <int W>
bool rx_pass(const rxitem<W>* src, rxitem<W>* dst, std::int64_t n, int wi, int sh, const smpsplitdf& s) {
    std::vector<std::int64_t> count = rx_count(src, n, wi, sh, s);
    if (!rx_places(count, s.T > 1 ? s.T : 1, n)) return false;
    rx_scatter(src, dst, n, wi, sh, s, count);
    return true;
}

// Runs below this many items sort by insertion.
constexpr std::int64_t kRunShort = 64;

// Sorts the run a[0..m-1] (tmp: scratch of m items) serially and stably on
// the digits below shift top of word i0 and on the words after it; the
// digits above are the same throughout the run.
template <int W>
void rx_run(rxitem<W>* a, rxitem<W>* tmp, std::int64_t m, int i0, int top, const int* bits) {
    if (m <= kRunShort) {
        for (std::int64_t k = 1; k < m; ++k) {
            const rxitem<W> x = a[k];
            std::int64_t j = k;
            auto below = [&](const rxitem<W>& y) {
                for (int i = i0; i < W; ++i)
                    if (x.w[i] != y.w[i]) return x.w[i] < y.w[i];
                return false;
            };
            for (; j > 0 && below(a[j - 1]); --j) a[j] = a[j - 1];
            a[j] = x;
        }
        return;
    }
    std::int64_t count[kBuckets];
    rxitem<W>* src = a;
    rxitem<W>* dst = tmp;
    for (int i = W - 1; i >= i0; --i) {
        const int end = i == i0 ? top : bits[i];
        for (int sh = 0; sh < end; sh += kDigitBits) {
            std::fill(count, count + kBuckets, 0);
            for (std::int64_t k = 0; k < m; ++k) ++count[rx_digit(src[k], i, sh)];
            std::int64_t at = 0;
            bool one = false;
            for (std::size_t b = 0; b < kBuckets && !one; ++b) {
                one = count[b] == m;
                const std::int64_t c = count[b];
                count[b] = at;
                at += c;
            }
            if (one) continue;
            for (std::int64_t k = 0; k < m; ++k) dst[count[rx_digit(src[k], i, sh)]++] = src[k];
            std::swap(src, dst);
        }
    }
    if (src != a) std::memcpy(a, src, static_cast<std::size_t>(m) * sizeof(rxitem<W>));
}

// Sorts A[0..n-1] (B: scratch of n items) stably on the words, whose values
// lie below 2^bits[i]; returns A or B, whichever holds the result, or null
// after a break. The top digit of the first word that varies is passed over
// the whole list; the runs it leaves, when short enough to stay in the cache,
// are then sorted apart, each on one thread (the thread whose share holds the
// run's first item); a list whose top digit leaves a long run takes every
// pass over the whole list instead.
template <int W>
rxitem<W>* rx_sort(rxitem<W>* A, rxitem<W>* B, std::int64_t n, const int* bits, const smpsplitdf& s, rxtop* way = nullptr) {
    int i0 = 0;
    while (i0 < W && bits[i0] == 0) ++i0;
    if (i0 == W) return A;
    const int T = s.T > 1 ? s.T : 1;
    const int top = bits[i0] > kDigitBits ? bits[i0] - kDigitBits : 0;
    std::vector<std::int64_t> count = rx_count(A, n, i0, top, s);
    std::vector<std::int64_t> start(kBuckets + 1, 0);
    std::int64_t longest = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        std::int64_t m = 0;
        for (int t = 0; t < T; ++t) m += count[static_cast<std::size_t>(t) * kBuckets + b];
        start[b + 1] = start[b] + m;
        longest = std::max(longest, m);
    }
    if (longest * 16 > n) {
        rxitem<W>* src = A;
        rxitem<W>* dst = B;
        for (int i = W - 1; i >= 0; --i)
            for (int sh = 0; sh < bits[i]; sh += kDigitBits) {
                smp_search_event_now();  // a pass is a natural boundary
                if (breakpending()) return nullptr;
                if (rx_pass(src, dst, n, i, sh, s)) std::swap(src, dst);
            }
        return src;
    }
    rx_places(count, T, n);
    std::uint16_t* run = nullptr;
    if (way != nullptr) {
        way->place = count;
        way->run.resize(static_cast<std::size_t>(n));
        run = way->run.data();
    }
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = count.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t k = lo; k < hi; ++k) {
            const std::size_t d = rx_digit(A[k], i0, top);
            if (run != nullptr) run[k] = static_cast<std::uint16_t>(d);
            B[c[d]++] = A[k];
        }
    });
    if (breakpending()) return nullptr;
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::size_t b = 0; b < kBuckets; ++b)
            if (start[b] >= lo && start[b] < hi && start[b + 1] > start[b]) {
                for (std::int64_t k = start[b]; k < start[b + 1]; ++k) B[k].pos = static_cast<std::uint32_t>(k);
                rx_run(B + start[b], A + start[b], start[b + 1] - start[b], i0, top, bits);
            }
    });
    return B;
}

// Whether the radix path may take n items on the plan's keys: up to three
// keys, numeric or strings of up to eight bytes.
bool rx_allowed(const sortplan& plan, std::int64_t n) {
    if (n < kRadixMin || n > 0xffffffffLL || plan.keys.empty() || plan.keys.size() > 3) return false;
    for (const keyspec& k : plan.keys)
        if (isstrtype(k.type) && k.type > 8) return false;
    return true;
}

// Calls f(std::integral_constant<int, W>) for the plan's W keys (1 to 3).
template <class F>
int with_words(const sortplan& plan, F&& f) {
    switch (plan.keys.size()) {
    case 1: return f(std::integral_constant<int, 1>{});
    case 2: return f(std::integral_constant<int, 2>{});
    default: return f(std::integral_constant<int, 3>{});
    }
}

// Makes A[k] (k < n) the words of the record in slot slot(k), each less its
// smallest value, with at = k; bits[i] is the number of bits word i spans.
// false when a key holds a NaN.
template <int W, class Slot>
bool rx_make(rxitem<W>* A, std::int64_t n, const sortplan& plan, const Slot& slot, const smpsplitdf& s, int* bits) {
    const int T = s.T > 1 ? s.T : 1;
    std::vector<rxstats> st(static_cast<std::size_t>(T) * W);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        rxstats* my = st.data() + static_cast<std::size_t>(t) * W;
        for (std::int64_t k = lo; k < hi; ++k) {
            rxitem<W>& it = A[k];
            it.at = static_cast<std::uint32_t>(k);
            const std::int32_t sl = slot(k);
            for (int i = 0; i < W; ++i) {
                const keyspec& key = plan.keys[static_cast<std::size_t>(i)];
                const unsigned char* p = cellof(sl, key);
                rxstats& m = my[i];
                std::uint64_t w;
                if (isstrtype(key.type)) {
                    w = cachekey(key, p);
                } else {
                    const double x = decode_cell(key.type, p);
                    if (x != x) m.nan = true;
                    w = orderbits(x);
                    if (m.ints) {
                        if (x < misval_code(0) && !(x == std::trunc(x) && std::fabs(x) < 0x1p53)) {
                            m.ints = false;
                        } else {
                            const std::uint64_t v = intform(x, w);
                            m.ilo = std::min(m.ilo, v);
                            m.ihi = std::max(m.ihi, v);
                        }
                    }
                }
                m.lo = std::min(m.lo, w);
                m.hi = std::max(m.hi, w);
                it.w[i] = w;
            }
        }
    });
    rxstats key[W];
    for (int t = 0; t < T; ++t)
        for (int i = 0; i < W; ++i) key[i].add(st[static_cast<std::size_t>(t) * W + i]);
    bool useint[W];
    std::uint64_t base[W];
    for (int i = 0; i < W; ++i) {
        if (key[i].nan) return false;
        useint[i] = !isstrtype(plan.keys[static_cast<std::size_t>(i)].type) && key[i].ints && key[i].ihi - key[i].ilo < key[i].hi - key[i].lo;
        base[i] = useint[i] ? key[i].ilo : key[i].lo;
        const std::uint64_t range = useint[i] ? key[i].ihi - key[i].ilo : key[i].hi - key[i].lo;
        bits[i] = range == 0 ? 0 : 64 - std::countl_zero(range);
    }
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k)
            for (int i = 0; i < W; ++i) {
                std::uint64_t& w = A[k].w[i];
                if (useint[i]) w = intform(std::bit_cast<double>((w >> 63) != 0 ? w & ~(std::uint64_t{1} << 63) : ~w), w);
                w -= base[i];
            }
    });
    return true;
}

// True when n items on words spanning bits[0..W-1] bits must tie: there are
// fewer possible keys than items.
template <int W>
bool rx_must_tie(const int* bits, std::int64_t n) {
    int sum = 0;
    for (int i = 0; i < W; ++i) sum += bits[i];
    return sum < 62 && (std::int64_t{1} << sum) < n;
}

// True when the sorted items a[0..n-1] hold a tie the quicksort's order
// cannot be told from: any tie, or with stable, equal items out of list order.
template <int W>
bool rx_ties(const rxitem<W>* a, std::int64_t n, bool stable, const smpsplitdf& s) {
    std::vector<char> tie(static_cast<std::size_t>(s.T > 1 ? s.T : 1), 0);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi && k + 1 < n; ++k) {
            bool eq = true;
            for (int i = 0; i < W && eq; ++i) eq = a[k].w[i] == a[k + 1].w[i];
            if (eq && (!stable || a[k].at > a[k + 1].at)) {
                tie[static_cast<std::size_t>(t)] = 1;
                break;
            }
        }
    });
    return std::find(tie.begin(), tie.end(), 1) != tie.end();
}

// -1, 0 or 1: items a and b on their words, then (with stable) on their
// places in the list, as the plan's comparison orders their records.
template <int W>
inline int rx_cmp(const rxitem<W>& a, const rxitem<W>& b, bool stable) noexcept {
    for (int i = 0; i < W; ++i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    if (stable) return a.at < b.at ? -1 : a.at > b.at ? 1 : 0;
    return 0;
}

// Orders L[0..n-1] (entries in list order) by the plan with the radix sort
// when the keys allow it. true when L was ordered; false leaves L as it was.
template <int W, class E>
bool radix_list(E* L, std::int64_t n, const sortplan& plan, bool parallel) {
    const smpsplitdf s = parallel ? smp_split(n, kSortSplit) : smpsplitdf{1, n};
    biglist<rxitem<W>> A(n), B(n);
    if (!A || !B) return false;
    int bits[W];
    if (!rx_make(A.get(), n, plan, [&](std::int64_t k) { return L[k].slot; }, s, bits)) return false;
    if (!plan.stable && rx_must_tie<W>(bits, n)) return false;
    rxitem<W>* const src = rx_sort(A.get(), B.get(), n, bits, s);
    if (src == nullptr || rx_ties(src, n, plan.stable, s)) return false;
    // The entries in their new order, gathered into the free buffer (an
    // entry is never wider than an item) and copied back.
    unsigned char* C = reinterpret_cast<unsigned char*>(src == A.get() ? B.get() : A.get());
    constexpr std::int64_t e = sizeof(E);
    if constexpr (sizeof(E) > sizeof(rxitem<W>)) return false;
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) std::memcpy(C + k * e, &L[src[k].at], sizeof(E));
    });
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        std::memcpy(L + lo, C + lo * e, static_cast<std::size_t>(hi - lo) * sizeof(E));
    });
    return true;
}

// Moves the sort seed on by m draws, as m calls of rndobs would.
void skip_draws(std::int64_t m) {
    std::uint64_t mult = 1, a = 68969;
    for (std::uint64_t e = static_cast<std::uint64_t>(m); e != 0; e >>= 1) {
        if ((e & 1) != 0) mult = (mult * a) & 0x7fffffffu;
        a = (a * a) & 0x7fffffffu;
    }
    sortstate.rseed = static_cast<std::int32_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(sortstate.rseed)) * mult) & 0x7fffffffu);
}

// --- ordering a list ------------------------------------------------------------------

enum class listorder { equal, ordered, reversed, sorted };

// The scan of L[0..n-1] (n > 1) under cmp: items all equal, ordered, ordered
// the other way (reversed; equal neighbours allowed either way) or neither
// (sorted). poll: the break flag is checked at each pair. 0, or 1 after a
// break.
template <class T, class C>
int scan_list(const T* L, std::int64_t n, const C& cmp, bool poll, listorder* how) {
    *how = listorder::equal;
    std::int64_t k = 0;
    int r = 0;
    for (; k + 1 < n; ++k) {
        if (poll && breakpending()) return 1;
        r = cmp(L[k], L[k + 1]);
        if (r != 0) break;
    }
    if (r == 0) return 0;
    *how = r == 1 ? listorder::reversed : listorder::ordered;
    for (++k; k + 1 < n; ++k) {
        if (poll && breakpending()) return 1;
        const int c = cmp(L[k], L[k + 1]);
        if (c != 0 && c != r) {
            *how = listorder::sorted;
            break;
        }
    }
    return 0;
}

// Orders L[0..n-1], whose entries stand for the range f..l of observations or
// index entries: a scan finds input whose items are all equal (nothing is
// done), ordered (nothing moves) or ordered the other way (reversed);
// anything else is shuffled by `shuffles` exchanges of random pairs of the
// range and sorted. pollscan: the scan checks the break flag at each pair.
// 0, 1 (break) or 909; *how says what was done.
template <class E, class C>
int order_list(E* L, std::int64_t n, const C& cmp, const sortplan* rxplan, std::int32_t f, std::int32_t l,
               std::int64_t shuffles, bool parallel, bool pollscan, listorder* how) {
    *how = listorder::equal;
    if (n <= 1) return 0;
    if (const int rc = scan_list(L, n, cmp, pollscan, how); rc != 0) {
        *how = listorder::equal;
        return rc;
    }
    if (*how == listorder::reversed) std::reverse(L, L + n);
    if (*how != listorder::sorted) return 0;
    srndobs(f, l);
    if (rxplan != nullptr && rx_allowed(*rxplan, n) &&
        with_words(*rxplan, [&](auto w) { return radix_list<decltype(w)::value>(L, n, *rxplan, parallel) ? 1 : 0; }) != 0) {
        skip_draws(2 * shuffles);
        return 0;
    }
    // The exchanges must happen in order; drawing a few pairs ahead lets
    // the entries they touch be fetched early.
    constexpr int kAhead = 64;
    std::int32_t ring[kAhead][2];
    const std::int64_t ahead = std::min<std::int64_t>(kAhead, shuffles);
    for (std::int64_t d = 0; d < ahead; ++d) {
        ring[d][0] = rndobs() - f;
        ring[d][1] = rndobs() - f;
        __builtin_prefetch(&L[ring[d][0]], 1);
        __builtin_prefetch(&L[ring[d][1]], 1);
    }
    for (std::int64_t d = 0; d < shuffles; ++d) {
        std::int32_t* pr = ring[d % kAhead];
        std::swap(L[pr[0]], L[pr[1]]);
        if (d + kAhead < shuffles) {
            pr[0] = rndobs() - f;
            pr[1] = rndobs() - f;
            __builtin_prefetch(&L[pr[0]], 1);
            __builtin_prefetch(&L[pr[1]], 1);
        }
    }
    return smpsort(L, n, cmp, parallel);
}

// Calls f with the comparator of the plan (its entry type is
// comparator::entry).
template <class F>
int with_cmp(const sortplan& plan, F&& f) {
    const int nkeys = static_cast<int>(plan.keys.size());
    const keyspec* keys = plan.keys.data();
    if (nkeys >= 2) {
        const bool str1 = isstrtype(keys[1].type);
        if (plan.strfirst()) return f(sortcmp<2, true>{keys, nkeys, plan.stable, str1});
        return f(sortcmp<2, false>{keys, nkeys, plan.stable, str1});
    }
    if (plan.strfirst()) return f(sortcmp<1, true>{keys, nkeys, plan.stable, false});
    return f(sortcmp<1, false>{keys, nkeys, plan.stable, false});
}

template <int K>
void fill_entry(sortent<K>& e, const sortplan& plan, std::int32_t obs) {
    e.slot = dataset.mapj[obs - 1];
    e.obs = obs;
    for (int i = 0; i < K; ++i) e.k[i] = i < static_cast<int>(plan.keys.size()) ? cachekey(plan.keys[i], cellof(e.slot, plan.keys[i])) : 0;
}

// Moves the records of the n observations from f on (the map being the
// identity) into the order of the sorted items src, the way the items went:
// each record into its run in hold (room for the n records), in list order
// (reading the records in turn), then each run's records, close together,
// into their places.
template <int W>
void rx_move(std::int32_t f, std::int64_t n, const rxitem<W>* src, const rxtop& way, const smpsplitdf& s, unsigned char* hold) {
    const std::int64_t u = usedwidth();
    const std::int64_t lrecl = dataset.syslrecl;
    std::vector<std::int64_t> place = way.place;
    unsigned char* const rec = dataset.xtraptr + cell_offset(f - 1, dataset.syslrecl, 0);
    for_each_share(s, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        std::int64_t* c = place.data() + static_cast<std::size_t>(t) * kBuckets;
        for (std::int64_t k = lo; k < hi; ++k)
            std::memcpy(hold + c[way.run[static_cast<std::size_t>(k)]]++ * u, rec + k * lrecl, static_cast<std::size_t>(u));
    });
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        constexpr std::int64_t kAhead = 16;
        for (std::int64_t k = lo; k < hi; ++k) {
            if (k + kAhead < hi) {
                const unsigned char* p = hold + static_cast<std::int64_t>(src[k + kAhead].pos) * u;
                __builtin_prefetch(p);
                __builtin_prefetch(p + u - 1);
            }
            std::memcpy(rec + k * lrecl, hold + static_cast<std::int64_t>(src[k].pos) * u, static_cast<std::size_t>(u));
        }
    });
}

// The radix path of sorting observations f..l (n items, at least kRadixMin):
// the words are made straight from the records, the scan for ordered input
// runs on them, and the sorted order goes straight into the observation map.
// -1 when the path does not apply or the keys tie (nothing has changed, and
// the list path follows), else 0, or 1 after a break; *how as order_list.
// *moved: the records were put in their new order too (the map stays the
// identity).
template <int W>
int radix_observations(const sortplan& plan, std::int32_t f, std::int32_t l, bool parallel, listorder* how, bool* moved) {
    const std::int64_t n = static_cast<std::int64_t>(l) - f + 1;
    const smpsplitdf s = parallel ? smp_split(n, kSortSplit) : smpsplitdf{1, n};
    std::int32_t* const mj = dataset.mapj + (f - 1);
    // With the map the identity, the items live at the start of a block with
    // room for the records too, which take it over once the items are sorted
    // (pages never touched cost nothing).
    const bool canmove = dataset.mapj_identity;
    const std::int64_t items = n * static_cast<std::int64_t>(sizeof(rxitem<W>));
    const biglist<unsigned char> blk(canmove ? std::max(items, n * usedwidth()) : items);
    if (!blk) return -1;
    rxitem<W>* const A = reinterpret_cast<rxitem<W>*>(blk.get());
    int bits[W];
    if (!rx_make(A, n, plan, [&](std::int64_t k) { return mj[k]; }, s, bits)) return -1;
    // The scan, as order_list's.
    const bool stable = plan.stable;
    if (const int rc = scan_list(A, n, [stable](const rxitem<W>& a, const rxitem<W>& b) { return rx_cmp(a, b, stable); }, true, how); rc != 0) {
        *how = listorder::equal;
        return rc;
    }
    if (*how == listorder::reversed) {
        std::reverse(mj, mj + n);
        mapj_changed();
    }
    if (*how != listorder::sorted) return 0;
    if (!plan.stable && rx_must_tie<W>(bits, n)) return -1;
    biglist<rxitem<W>> B(n);
    if (!B) return -1;
    *how = listorder::sorted;
    rxtop way;
    rxitem<W>* const src = rx_sort(A, B.get(), n, bits, s, canmove ? &way : nullptr);
    if (src == nullptr) return 1;
    if (rx_ties(src, n, plan.stable, s)) {
        *how = listorder::equal;
        return -1;
    }
    srndobs(f, l);
    skip_draws(2 * n);
    if (!way.place.empty()) {
        rx_move(f, n, src, way, s, blk.get());
        *moved = true;
        return 0;
    }
    // The map: slot of the k-th item's record.
    std::vector<std::int32_t> old;
    if (!dataset.mapj_identity) old.assign(mj, mj + n);
    const std::int32_t base = f - 1;
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        if (old.empty()) {
            for (std::int64_t j = lo; j < hi; ++j) mj[j] = base + static_cast<std::int32_t>(src[j].at);
        } else {
            for (std::int64_t j = lo; j < hi; ++j) mj[j] = old[src[j].at];
        }
    });
    mapj_changed();
    return 0;
}

// Puts the records of observations f..l in observation order after their
// map entries changed (the rest of the map being the identity): they are
// gathered into a separate block in their new order and copied back, and
// the map becomes the identity. false when the block cannot be had.
bool compact_range(std::int32_t f, std::int32_t l, bool parallel) {
    const std::int64_t n = static_cast<std::int64_t>(l) - f + 1;
    const std::size_t u = static_cast<std::size_t>(usedwidth());
    const biglist<unsigned char> hold(n * static_cast<std::int64_t>(u));
    if (!hold) return false;
    const std::int64_t first = f - 1;
    for_shares(n, parallel, [&](std::int64_t lo, std::int64_t hi) {
        constexpr std::int64_t kAhead = 32;
        for (std::int64_t k = lo; k < hi; ++k) {
            if (k + kAhead < hi) __builtin_prefetch(dataset.xtraptr + cell_offset(dataset.mapj[first + k + kAhead], dataset.syslrecl, 0));
            std::memcpy(hold.get() + k * static_cast<std::int64_t>(u), dataset.xtraptr + cell_offset(dataset.mapj[first + k], dataset.syslrecl, 0), u);
        }
    });
    for_shares(n, parallel, [&](std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) {
            const std::int32_t slot = static_cast<std::int32_t>(first + k);
            std::memcpy(dataset.xtraptr + cell_offset(slot, dataset.syslrecl, 0), hold.get() + k * static_cast<std::int64_t>(u), u);
            dataset.mapj[slot] = slot;
        }
    });
    dataset.mapj_identity = true;
    return true;
}

// Whether observations f..l (n > 1) are in order under the plan already,
// tested pair by pair on the records by shares, each share stopping at its
// first pair out of order: listorder::equal (every pair ties), ordered (no
// pair out of order) or sorted (some pair is out of order: the sort must
// run). Input in order is then left as it is without making the sort's
// list or words.
listorder ordered_already(const sortplan& plan, std::int32_t f, std::int64_t n, bool parallel) {
    return static_cast<listorder>(with_cmp(plan, [&](const auto& cmp) {
        using E = typename std::decay_t<decltype(cmp)>::entry;
        // Pairs k, k+1 for k = 0 ... n-2, in fixed blocks taken by whichever
        // share is free, each reading the records ahead of its walk.
        const std::int64_t pairs = n - 1;
        const smpsplitdf s = parallel ? smp_split(pairs, kSortSplit) : smpsplitdf{1, pairs};
        const smpblocksdf bl = smp_blocks(pairs);
        std::vector<unsigned char> less(static_cast<std::size_t>(bl.nb), 0);
        const std::int32_t used = static_cast<std::int32_t>(usedwidth());
        std::atomic<bool> out{false};
        for_each_block_taken(bl.nb, s.T, [&](int, std::int64_t b) {
            const smpsharedf o = smp_block(bl, b, pairs);
            if (o.lo >= o.hi || out.load(std::memory_order_relaxed)) return;
            const std::int64_t last = f + o.hi;
            E a, e;
            fill_entry(a, plan, static_cast<std::int32_t>(f + o.lo));
            bool lt = false;
            for (std::int64_t k = o.lo; k < o.hi; ++k) {
                if ((k & 4095) == 0 && out.load(std::memory_order_relaxed)) return;
                fetch_obs(f + k + 1 + obsahead, last, used);
                fill_entry(e, plan, static_cast<std::int32_t>(f + k + 1));
                const int c = cmp(a, e);
                if (c > 0) {
                    out.store(true, std::memory_order_relaxed);
                    return;
                }
                lt = lt || c < 0;
                a = e;
            }
            less[static_cast<std::size_t>(b)] = lt ? 1 : 0;
        });
        if (out.load()) return static_cast<int>(listorder::sorted);
        for (const unsigned char c : less)
            if (c) return static_cast<int>(listorder::ordered);
        return static_cast<int>(listorder::equal);
    }));
}

// Sorts observations f..l by vars. The sort order is cleared as soon as
// anything may move, and set to vars when the whole dataset was sorted.
int sort_observations(const std::int32_t* vars, std::size_t nvars, bool stable, std::int32_t f, std::int32_t l) {
    const std::int64_t n = static_cast<std::int64_t>(l) - f + 1;
    if (n > 1) {
        const sortplan plan = make_plan(vars, nvars, stable);
        const bool parallel = sortstate.bParallel != 0;
        const bool identity = dataset.mapj_identity;
        listorder how = ordered_already(plan, f, n, parallel);
        bool moved = false;
        int rc = how == listorder::sorted ? -1 : 0;
        if (rc < 0) how = listorder::equal;
        if (rc < 0 && rx_allowed(plan, n))
            rc = with_words(plan, [&](auto w) { return radix_observations<decltype(w)::value>(plan, f, l, parallel, &how, &moved); });
        if (rc < 0) rc = with_cmp(plan, [&](const auto& cmp) {
            using E = typename std::decay_t<decltype(cmp)>::entry;
            biglist<E> L(n);
            if (!L) return error(909);
            for_shares(n, parallel, [&](std::int64_t lo, std::int64_t hi) {
                for (std::int64_t k = lo; k < hi; ++k) fill_entry(L[k], plan, static_cast<std::int32_t>(f + k));
            });
            const int rc = order_list(L.get(), n, cmp, nullptr, f, l, n, parallel, true, &how);
            if (rc == 0 && (how == listorder::reversed || how == listorder::sorted)) {
                for_shares(n, parallel, [&](std::int64_t lo, std::int64_t hi) {
                    for (std::int64_t k = lo; k < hi; ++k) dataset.mapj[f - 1 + k] = L[k].slot;
                });
                mapj_changed();
            }
            return rc;
        });
        if (how != listorder::equal) dataset.srtlist[0] = 0;
        if (rc != 0) return rc;
        if ((how == listorder::reversed || how == listorder::sorted) && !moved) {
            if (!identity || !compact_range(f, l, parallel)) sortmapj();
        } else if (how == listorder::ordered && !identity) {
            sortmapj();
        }
    }
    if (f == 1 && l == dataset.nobs) {
        for (std::size_t k = 0; k < nvars; ++k) dataset.srtlist[k] = static_cast<std::int16_t>(vars[k]);
        dataset.srtlist[nvars] = 0;
    }
    return 0;
}

// Orders index entries first..last of idx (observation numbers) by the plan.
// shuffles: the number of random exchanges when the entries need sorting.
int sort_index(const sortplan& plan, std::int32_t idx, std::int32_t first, std::int32_t last, std::int64_t shuffles) {
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    if (n <= 1) return 0;
    return with_cmp(plan, [&](const auto& cmp) {
        using E = typename std::decay_t<decltype(cmp)>::entry;
        biglist<E> L(n);
        if (!L) return error(909);
        for (std::int64_t k = 0; k < n; ++k) fill_entry(L[k], plan, idata(idx, static_cast<std::int32_t>(first + k)));
        listorder how = listorder::equal;
        const int rc = order_list(L.get(), n, cmp, &plan, first, last, shuffles, true, false, &how);
        if (rc == 0 && (how == listorder::reversed || how == listorder::sorted))
            for (std::int64_t k = 0; k < n; ++k) istore(idx, static_cast<std::int32_t>(first + k), L[k].obs);
        return rc;
    });
}

// The parsed variable list as key variables.
std::vector<std::int32_t> parsed_keys() {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k)
        if (vlist.varlist_vr[static_cast<std::size_t>(k)] > 0) v.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    return v;
}

// True when the sort order begins with keys[0..n-1].
bool sorted_by(const std::int32_t* keys, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (dataset.srtlist[k] == 0 || dataset.srtlist[k] != keys[k]) return false;
    return true;
}

// Moves every observation to the place its index value names, as far as the
// values allow: it stops at a value outside 1..nobs or a duplicate, and does
// nothing when the variable is not a long.
void orderonindex(std::int32_t idx) {
    if (dataset.typlist[idx - 1] != kTypeLong) return;
    for (std::int32_t i = 1; i <= dataset.nobs; ++i) {
        for (;;) {
            const std::int32_t c = idata(idx, i);
            if (c == i) break;
            if (c < 1 || c > dataset.nobs || idata(idx, c) == c) return;
            exch(i, c);
        }
    }
}

// Holds the break key off for its lifetime.
class breakoff {
public:
    explicit breakoff(bool hold) : hold_(hold), old_(hold ? cmdloophooks().setbreak(0) : 0) {}
    ~breakoff() {
        if (hold_) cmdloophooks().setbreak(old_);
    }
    breakoff(const breakoff&) = delete;
    breakoff& operator=(const breakoff&) = delete;

private:
    bool hold_;
    int old_;
};

// The storage-type independent part of renaming: the named objects kept
// under the old name (variable label, characteristics) move to the new one,
// keeping the order in which the store returns them.
void rename_objects(const char* oldname, const char* newname, int type) {
    std::vector<void*> found;
    for (void* p = dmfind0(oldname, type); p; p = dmnamenext(p, type)) found.push_back(p);
    for (auto it = found.rbegin(); it != found.rend(); ++it) dmrename(*it, newname);
}

}  // namespace

// ===================================================================================
// The seed and its draws

std::int32_t sortseed() { return sortstate.rseed; }
void setsortseed(std::int32_t seed) { sortstate.rseed = seed; }

void srndobs(std::int32_t a, std::int32_t b) {
    rnd_base = a;
    rnd_diff = static_cast<double>(b) - a;
}

std::int32_t rndobs() {
    sortstate.rseed = static_cast<std::int32_t>((static_cast<std::uint32_t>(sortstate.rseed) * 68969u) & 0x7fffffffu);
    return rnd_base + static_cast<std::int32_t>(static_cast<double>(sortstate.rseed) / 2147483646.0 * rnd_diff + 0.5);
}

// ===================================================================================
// Sorting the dataset

int sortcmpr(std::int32_t a, std::int32_t b) {
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v <= 0) continue;
        int c;
        if (isstrtype(dataset.typlist[v - 1])) c = cmpstr(dtaptr(v, a), dtaptr(v, b), dataset.typlist[v - 1]);
        else c = cmpnum(talvo_data(v, a), talvo_data(v, b));
        if (c != 0) return c;
    }
    return 0;
}

int syssort(int stable) {
    if (static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1 <= 1) stable = 0;
    if (stable && vlist.lnvar + 1 >= memlimits.maxmaxvar) return error(103);
    return syssort_u(stable);
}

int syssort_u(int stable) {
    const std::vector<std::int32_t> keys = parsed_keys();
    return sort_observations(keys.data(), keys.size(), stable != 0, ifin.nobs1, ifin.nobs2);
}

int sysidxsort(const char* idxname, int fromcmd) {
    const breakoff hold(fromcmd == 0);
    const int idx = findvarnoab(idxname, 1);
    if (idx < 0) return -idx;
    std::vector<std::int32_t> keys = parsed_keys();
    if (sorted_by(keys.data(), keys.size()) && dataset.typlist[idx - 1] == kTypeLong) {
        bool identity = true;
        for (std::int32_t j = 1; j <= dataset.nobs && identity; ++j) identity = idata(idx, j) == j;
        if (identity) {
            dataset.srtlist[keys.size()] = 0;
            return 0;
        }
    }
    orderonindex(idx);
    const std::size_t n = keys.size();
    keys.push_back(idx);
    const int rc = sort_observations(keys.data(), keys.size(), false, 1, dataset.nobs);
    if (rc == 0) dataset.srtlist[n] = 0;
    return rc;
}

int mkidxvar(char* name) {
    mktmpvn(name);
    if (const int rc = addvar(name, kTypeLong); rc != 0) return rc;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) istore(dataset.nvar, j, j);
    return 0;
}

// ===================================================================================
// Index sorts

int sortvar0(std::int32_t v, std::int32_t idx, std::int32_t first, std::int32_t last) {
    if (dataset.srtlist[0] == v) return 0;
    const sortplan plan = make_plan(&v, 1, false);
    const std::int64_t n = static_cast<std::int64_t>(last) - first + 1;
    return sort_index(plan, idx, first, last, n / 2);
}

int sortvar(std::int32_t v, std::int32_t idx, std::int32_t first, std::int32_t last, std::int32_t marker) {
    std::int32_t lo = first, hi = last;
    for (std::int32_t i = first; i <= last; ++i) {
        bool sel = i >= ifin.nobs1 && i <= ifin.nobs2 && selobs(i);
        if (sel && marker > 0) {
            sel = isstrtype(dataset.typlist[marker - 1]) ? *dtaptr(marker, i) != 0 : talvo_data(marker, i) < misval_code(0);
        }
        if (sel) istore(idx, lo++, i);
        else istore(idx, hi--, i);
    }
    sortstate.sortvarm = lo - 1;
    if (lo - 1 <= first) return 0;
    return sortvar0(v, idx, first, lo - 1);
}

int sortvar1(const std::int32_t* keys, std::int32_t idx, std::int32_t first, std::int32_t last, int useorder) {
    std::size_t n = 0;
    while (keys[n] != 0) ++n;
    if (useorder && sorted_by(keys, n)) return 0;
    const sortplan plan = make_plan(keys, n, false);
    return sort_index(plan, idx, first, last, (static_cast<std::int64_t>(last) - first) / 2);
}

// ===================================================================================
// The recorded sort order

void chksort() {
    for (int k = 0; dataset.srtlist[k] != 0; ++k)
        for (std::int32_t e = 0; e < vlist.lnvar; ++e)
            if (vlist.varlist_vr[static_cast<std::size_t>(e)] == dataset.srtlist[k]) {
                dataset.srtlist[k] = 0;
                return;
            }
}

int var_in_sort(std::int32_t v) {
    for (int k = 0; dataset.srtlist[k] != 0; ++k)
        if (dataset.srtlist[k] == v) return k;
    return -1;
}

void reset_sort(int k) {
    if (k >= 0 && k < memlimits.maxmaxvar) dataset.srtlist[k] = 0;
}

// ===================================================================================
// rename

int sysrenam(std::int32_t v, const char* newname) {
    if (const int rc = addvar(newname, kTypeByte); rc != 0) return rc;
    s_updata(v);
    s_updata(dataset.nvar);
    char oldname[kVarNameSize];
    std::memcpy(oldname, dataset.varlist[v - 1], kVarNameSize);
    rename_objects(oldname, newname, kDmVarLabel);
    rename_objects(oldname, newname, kDmChar);
    --dataset.nvar;
    std::memcpy(dataset.varlist[v - 1], dataset.varlist[dataset.nvar], kVarNameSize);
    datastate.newdata = 1;
    return 0;
}

}  // namespace talvo
