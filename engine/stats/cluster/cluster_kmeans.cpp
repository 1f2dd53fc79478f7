// k-means and k-medians: options and checks, assignment passes with the
// repair of empty groups, and the four centre updates.
#include "engine/stats/cluster/cluster_kmeans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

namespace {

// The observations, centres and groups of one run.
struct kmrundf {
    int code = 0, k = 0, p = 0;
    double L = 0;
    bool binary = false, medians = false;
    std::int64_t n = 0;
    std::vector<double> X;             // n x p values of the selected observations
    std::vector<double> C;             // k x p centres
    std::vector<std::int32_t> grp;     // group 1..k, 0 restart mark, -1 none yet
    std::vector<unsigned char> bin;    // Gower
    std::vector<double> bdiff;
    std::vector<std::int32_t> cobs;    // the centre observations
    std::vector<std::int32_t> vars;    // clustering variables
};

bool equal_rows(const double* a, const double* b, int p) {
    for (int q = 0; q < p; ++q)
        if (a[q] != b[q]) return false;
    return true;
}

// The binary exponent field of x (which of two addends is the larger).
inline int bexp(double x) noexcept { return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff); }

// Adds x to a compensated sum: the compensation collects what the
// addition loses, the operand with the larger binary exponent counting as
// the larger (equal exponents: the sum).
inline void compadd(double& sum, double& comp, double x) noexcept {
    const double t = sum + x;
    if (bexp(sum) < bexp(x))
        comp = (comp + (x - t)) + sum;
    else
        comp = (comp + (sum - t)) + x;
    sum = t;
}

// The size of the partial of one group in a block (its count, sum and
// compensation): it fixes the number of blocks.
constexpr std::size_t kKmPartial = sizeof(std::int64_t) + 2 * sizeof(double);

typedef double v2d __attribute__((vector_size(16)));

// The distances of one observation to the centres under the run's measure,
// into dv (k values, more under L2). Under L2 two centres at a time from
// CT (pairs of centres variable by variable, the last repeated when k is
// odd), each distance summed over the variables in order as one centre
// alone would be.
struct kmdist {
    const kmrundf& r;
    bool l2;
    int kp;
    std::vector<double> CT;
    explicit kmdist(const kmrundf& run) : r(run), l2(run.code == kMeasL2 || run.code == kMeasL2squared), kp((run.k + 1) / 2) {
        if (!l2) return;
        const int p = r.p, k = r.k;
        CT.resize(static_cast<std::size_t>(p) * static_cast<std::size_t>(2 * kp));
        for (int h = 0; h < kp; ++h)
            for (int q = 0; q < p; ++q)
                for (int c = 0; c < 2; ++c) {
                    const int j = std::min(2 * h + c, k - 1);
                    CT[(static_cast<std::size_t>(h) * p + q) * 2 + c] = r.C[static_cast<std::size_t>(j) * p + q];
                }
    }
    // P > 0: the number of variables known when compiled.
    template <int P>
    void l2dist(const double* x, double* dv) const {
        const int p = P > 0 ? P : r.p;
        const double* cp = CT.data();
        for (int h = 0; h < kp; ++h) {
            v2d d = {0, 0};
            for (int q = 0; q < p; ++q, cp += 2) {
                v2d c;
                std::memcpy(&c, cp, sizeof c);
                const v2d e = c - v2d{x[q], x[q]};
                d += e * e;
            }
            std::memcpy(dv + 2 * h, &d, sizeof d);
        }
    }
    void operator()(const double* x, double* dv) const {
        const int p = r.p;
        if (l2) {
            switch (p) {
            case 1: return l2dist<1>(x, dv);
            case 2: return l2dist<2>(x, dv);
            case 3: return l2dist<3>(x, dv);
            case 4: return l2dist<4>(x, dv);
            default: return l2dist<0>(x, dv);
            }
        }
        for (int j = 0; j < r.k; ++j)
            dv[j] = km_dist(r.code, x, r.C.data() + static_cast<std::ptrdiff_t>(j) * p, p, r.L, r.bin.data(),
                            r.bdiff.data());
    }
};

// One block of an assignment pass: the count of each group (1..k) and,
// for the means, the sums of each group's values by variable (each on
// cache lines of its own, as the threads write the blocks' sums apart).
// The sums have kKmLanes sets: the four-at-a-time pass adds lane l's
// observations into set l, so that consecutive additions to a group do not
// wait on each other; the sets are added in order, block by block.
constexpr std::size_t kKmLanes = 4;
struct alignas(kCacheLine) kmblockdf {
    std::vector<std::int64_t, line_alloc<std::int64_t>> count;
    linevec sum, comp;  // kKmLanes x (k + 1) x p
    int rc = 0;
    bool changed = false;
};

// Joins observation i (values x) to group h in block B.
inline void join(kmrundf& r, std::int64_t i, const double* x, int h, std::size_t np, kmblockdf& B) {
    if (h != r.grp[static_cast<std::size_t>(i)]) {
        r.grp[static_cast<std::size_t>(i)] = h;
        B.changed = true;
    }
    ++B.count[static_cast<std::size_t>(h)];
    if (!B.sum.empty()) {
        const std::size_t at = static_cast<std::size_t>(h) * np;  // set 0
        for (std::size_t q = 0; q < np; ++q) compadd(B.sum[at + q], B.comp[at + q], x[q]);
    }
}

// The group of observation i: the nearest centre, a tie (rare) keeping the
// observation's own group or an equal centre; -1 when no centre is below
// missing. dv holds the distances (2 kp + k values).
template <int P>
int nearest(const kmrundf& r, const kmdist& dist, std::int64_t i, double* dv) {
    const int p = P > 0 ? P : r.p, k = r.k;
    const double* x = &r.X[static_cast<std::size_t>(i) * static_cast<std::size_t>(p)];
    const double* C = r.C.data();
    const std::int32_t g = r.grp[static_cast<std::size_t>(i)];
    if (dist.l2)
        dist.l2dist<P>(x, dv);
    else
        dist(x, dv);
    double best = stmissing;
    int h = -1;
    for (int j = 1; j <= k; ++j) {
        // the smaller distance without a branch
        const double d = dv[j - 1];
        const bool lt = d < best;
        if (!lt && d == best && h > 0 && (j == g || equal_rows(x, C + static_cast<std::ptrdiff_t>(j - 1) * p, p)))
            h = j;
        best = lt ? d : best;
        h = lt ? j : h;
    }
    return h;
}

// Assigns positions lo..hi-1 into block B; 0, the break flag or 416 for
// an observation no centre is below missing from.
template <int P>
int assign_range(kmrundf& r, const kmdist& dist, std::int64_t lo, std::int64_t hi, kmblockdf& B) {
    const std::size_t np = static_cast<std::size_t>(P > 0 ? P : r.p);
    std::vector<double> dvv(static_cast<std::size_t>(2 * dist.kp + r.k));
    for (std::int64_t i = lo; i < hi; ++i) {
        if (((i - lo) & 1023) == 0 && breakpending()) return obsbreak();
        const int h = nearest<P>(r, dist, i, dvv.data());
        if (h < 0) return 416;
        join(r, i, &r.X[static_cast<std::size_t>(i) * np], h, np, B);
    }
    return 0;
}

// Adds x[0..np-1] to the compensated sums sp, cp: four (then two) at once
// in 256-bit (128-bit) registers, by the same operations as compadd, lane
// by lane (the exponent fields compared as unsigned numbers).
typedef double v4d __attribute__((vector_size(32)));
typedef unsigned long long v4u __attribute__((vector_size(32)));
typedef unsigned long long v2u __attribute__((vector_size(16)));
// One register's worth (V of doubles, U of their bits) at sp, cp, x.
template <class V, class U>
__attribute__((target("avx2"))) inline void addsums_one(double* sp, double* cp, const double* x) {
    V sum, comp, v;
    std::memcpy(&sum, sp, sizeof sum);
    std::memcpy(&comp, cp, sizeof comp);
    std::memcpy(&v, x, sizeof v);
    const V t = sum + v;
    const auto vbig = ((__builtin_bit_cast(U, sum) >> 52) & 0x7ff) < ((__builtin_bit_cast(U, v) >> 52) & 0x7ff);
    const V big = vbig ? v : sum, small = vbig ? sum : v;
    comp = (comp + (big - t)) + small;
    std::memcpy(sp, &t, sizeof t);
    std::memcpy(cp, &comp, sizeof comp);
}
__attribute__((target("avx2"))) inline void addsums(double* sp, double* cp, const double* x, std::size_t np) {
    std::size_t q = 0;
    for (; q + 4 <= np; q += 4) addsums_one<v4d, v4u>(sp + q, cp + q, x + q);
    for (; q + 2 <= np; q += 2) addsums_one<v2d, v2u>(sp + q, cp + q, x + q);
    for (; q < np; ++q) compadd(sp[q], cp[q], x[q]);
}

// The same under L2 with P variables (0: any number), four observations at
// a time in 256-bit registers on processors that have them: the distances
// to every centre as the narrow form sums them (a difference squared,
// added variable by variable, never fused), the smallest kept lane by lane
// with its centre; an observation whose least distance is shared or not
// below missing goes through nearest as above. Two such fours go side by
// side while eight observations remain, so that the comparisons of one
// wait less on those of the other; observation i + l of either four joins
// sum set l, in position order, as it would four at a time.
constexpr int kKmWide = 16;      // at most this many centres
constexpr int kKmWideVars = 64;  // and this many variables
typedef long long v4l __attribute__((vector_size(32)));

// The state of a pass four (or eight) observations at a time.
struct kmwidedf {
    kmrundf& r;
    const kmdist& dist;
    kmblockdf& B;
    std::vector<double> dvv;
    bool changed = false;
};

// Observations i ... i + 4G - 1: their nearest centres, joined; 0 or 416.
template <int P, int G>
__attribute__((target("avx2"))) inline int assign_wide(kmwidedf& w, std::int64_t i) {
    kmrundf& r = w.r;
    const int k = r.k, p = P > 0 ? P : r.p;
    const std::size_t np = static_cast<std::size_t>(p);
    const double* C = r.C.data();
    v4d X[G][P > 0 ? P : kKmWideVars];  // each four's values, variable by variable
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g) {
        const double* x = &r.X[static_cast<std::size_t>(i + 4 * g) * np];
        if constexpr (P == 2) {
            v4d a, c;
            std::memcpy(&a, x, sizeof a);
            std::memcpy(&c, x + 4, sizeof c);
            X[g][0] = __builtin_shufflevector(a, c, 0, 2, 4, 6);
            X[g][1] = __builtin_shufflevector(a, c, 1, 3, 5, 7);
        } else {
            for (int q = 0; q < p; ++q) X[g][q] = v4d{x[q], x[p + q], x[2 * p + q], x[3 * p + q]};
        }
    }
    const v4d miss = {stmissing, stmissing, stmissing, stmissing};
    v4d best[G], h[G];
    v4l tie[G];
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g) {
        best[g] = miss;
        h[g] = v4d{-1, -1, -1, -1};
        tie[g] = v4l{0, 0, 0, 0};
    }
    v4d jj = {0, 0, 0, 0};
    for (int j = 0; j < k; ++j) {
        const double* c = C + static_cast<std::ptrdiff_t>(j) * p;
        jj += v4d{1, 1, 1, 1};
#pragma GCC unroll 2
        for (int g = 0; g < G; ++g) {
            v4d e = v4d{c[0], c[0], c[0], c[0]} - X[g][0];
            v4d d = e * e;
            for (int q = 1; q < p; ++q) {
                e = v4d{c[q], c[q], c[q], c[q]} - X[g][q];
                d = d + e * e;
            }
            const v4l lt = d < best[g], eq = d == best[g];
            tie[g] = ~lt & (tie[g] | eq);
            best[g] = lt ? d : best[g];
            h[g] = lt ? jj : h[g];
        }
    }
    std::int32_t* grp = r.grp.data();
    std::int64_t* cnt = w.B.count.data();
    double* S = w.B.sum.empty() ? nullptr : w.B.sum.data();
    double* Sc = w.B.comp.data();
#pragma GCC unroll 2
    for (int g = 0; g < G; ++g) {
        const v4l odd = tie[g] | (h[g] < v4d{0, 0, 0, 0});
        for (int l = 0; l < 4; ++l) {
            const std::int64_t o = i + 4 * g + l;
            int hl = static_cast<int>(h[g][l]);
            if (odd[l]) {
                hl = nearest<P>(r, w.dist, o, w.dvv.data());
                if (hl < 0) return 416;
            }
            // join (group, count, the sums of set l)
            if (hl != grp[o]) {
                grp[o] = hl;
                w.changed = true;
            }
            ++cnt[hl];
            if (S) {
                const std::size_t at =
                    (static_cast<std::size_t>(l) * static_cast<std::size_t>(k + 1) + static_cast<std::size_t>(hl)) * np;
                addsums(S + at, Sc + at, &r.X[static_cast<std::size_t>(o) * np], np);
            }
        }
    }
    return 0;
}

template <int P>
__attribute__((target("avx2"))) int assign_range4(kmrundf& r, const kmdist& dist, std::int64_t lo, std::int64_t hi,
                                                  kmblockdf& B) {
    const std::size_t np = static_cast<std::size_t>(P > 0 ? P : r.p);
    kmwidedf w{r, dist, B, std::vector<double>(static_cast<std::size_t>(2 * dist.kp + r.k))};
    std::int64_t i = lo;
    for (; i + 8 <= hi; i += 8) {
        if (((i - lo) & 1023) == 0 && breakpending()) return obsbreak();
        if (const int rc = assign_wide<P, 2>(w, i); rc) return rc;
    }
    if (i + 4 <= hi) {
        if (const int rc = assign_wide<P, 1>(w, i); rc) return rc;
        i += 4;
    }
    if (w.changed) B.changed = true;
    for (; i < hi; ++i) {
        const int hl = nearest<P>(r, dist, i, w.dvv.data());
        if (hl < 0) return 416;
        join(r, i, &r.X[static_cast<std::size_t>(i) * np], hl, np, B);
    }
    return 0;
}

// The assignment of positions lo..hi-1 by the widest form that serves.
template <int P>
int assign_block(kmrundf& r, const kmdist& dist, std::int64_t lo, std::int64_t hi, kmblockdf& B) {
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    if (avx2 && dist.l2 && r.k <= kKmWide && r.p <= kKmWideVars) return assign_range4<P>(r, dist, lo, hi, B);
    return assign_range<P>(r, dist, lo, hi, B);
}

// Writes centre j's values into the centre observation and reads them back
// as the storage types keep them.
void put_centre(kmrundf& r, int j) {
    for (int q = 0; q < r.p; ++q) {
        double& c = r.C[static_cast<std::size_t>((j - 1) * r.p + q)];
        const std::int32_t v = r.vars[static_cast<std::size_t>(q)], o = r.cobs[static_cast<std::size_t>(j - 1)];
        store(v, o, c);
        c = talvo_data(v, o);
    }
}

// The blocks of the passes over the observations: fixed, so that the sums
// have the same bits at any processor count.
smpblocksdf km_blocks(const kmrundf& r) {
    return smp_blocks(r.n, smp_blocks_for(static_cast<std::size_t>(r.k + 1) * kKmPartial));
}

// The observation of each group farthest from its centre (the first of
// equals) and that distance, for the repair of an empty group.
void farthest(const kmrundf& r, std::vector<std::int64_t>& pos, std::vector<double>& far) {
    const kmdist dist(r);
    pos.assign(static_cast<std::size_t>(r.k + 1), -1);
    far.assign(static_cast<std::size_t>(r.k + 1), -stmissing);
    std::vector<double> dv(static_cast<std::size_t>(2 * dist.kp + r.k));
    for (std::int64_t i = 0; i < r.n; ++i) {
        const std::int32_t g = r.grp[static_cast<std::size_t>(i)];
        dist(&r.X[static_cast<std::size_t>(i) * static_cast<std::size_t>(r.p)], dv.data());
        const double d = dv[static_cast<std::size_t>(g - 1)];
        if (d > far[static_cast<std::size_t>(g)]) {
            far[static_cast<std::size_t>(g)] = d;
            pos[static_cast<std::size_t>(g)] = i;
        }
    }
}

// One assignment pass with the repair of empty groups (at most k repairs);
// for the means the blocks' sums are left in part for update_centres.
int assign_pass(kmrundf& r, bool* changed, std::vector<kmblockdf>& part) {
    // Each share has at least about 4 x 10^5 distance terms (k p apiece): a
    // thread costs more than a few thousand observations of few variables.
    const smpsplitdf s = smp_split(r.n, std::max(50, 400000 / std::max(1, r.k * r.p)));
    const smpblocksdf bl = km_blocks(r);
    const bool means = !r.medians && !r.binary;
    for (int repair = 0;; ++repair) {
        const kmdist dist(r);
        part.assign(static_cast<std::size_t>(bl.nb), kmblockdf{});
        for (kmblockdf& B : part) {
            B.count.assign(static_cast<std::size_t>(r.k + 1), 0);
            if (means) {
                B.sum.assign(kKmLanes * static_cast<std::size_t>(r.k + 1) * static_cast<std::size_t>(r.p), 0.0);
                B.comp.assign(B.sum.size(), 0.0);
            }
        }
        for_each_block(bl.nb, s.T, [&](int, std::int64_t b) {
            const smpsharedf sh = smp_block(bl, b, r.n);
            kmblockdf& B = part[static_cast<std::size_t>(b)];
            // the common small numbers of variables compiled apart
            switch (dist.l2 ? r.p : 0) {
            case 1: B.rc = assign_block<1>(r, dist, sh.lo, sh.hi, B); break;
            case 2: B.rc = assign_block<2>(r, dist, sh.lo, sh.hi, B); break;
            case 3: B.rc = assign_block<3>(r, dist, sh.lo, sh.hi, B); break;
            case 4: B.rc = assign_block<4>(r, dist, sh.lo, sh.hi, B); break;
            default: B.rc = assign_block<0>(r, dist, sh.lo, sh.hi, B); break;
            }
        });
        std::vector<std::int64_t> count(static_cast<std::size_t>(r.k + 1), 0);
        for (const kmblockdf& B : part) {
            if (B.rc == 416) return errmsgline("missing values encountered", 416);
            if (B.rc) return B.rc;
            if (B.changed) *changed = true;
            for (int j = 1; j <= r.k; ++j) count[static_cast<std::size_t>(j)] += B.count[static_cast<std::size_t>(j)];
        }
        int empty = 0;
        for (int j = 1; j <= r.k && !empty; ++j)
            if (count[static_cast<std::size_t>(j)] == 0) empty = j;
        if (!empty) return 0;
        if (repair >= r.k) return errmsgline("not enough unique observations", 198);
        std::vector<std::int64_t> fpos;
        std::vector<double> fdist;
        farthest(r, fpos, fdist);
        int donor = 0;
        double far = -stmissing;
        for (int o = 1; o <= r.k; ++o) {
            const std::size_t oo = static_cast<std::size_t>(o);
            if (count[oo] < 2 || !(fdist[oo] > far)) continue;
            if (equal_rows(&r.X[static_cast<std::size_t>(fpos[oo] * r.p)], &r.C[static_cast<std::size_t>((o - 1) * r.p)], r.p))
                continue;
            far = fdist[oo];
            donor = o;
        }
        if (!donor) return errmsgline("not enough unique observations", 198);
        const std::int64_t fp = fpos[static_cast<std::size_t>(donor)];
        for (int q = 0; q < r.p; ++q) {
            const double v = r.X[static_cast<std::size_t>(fp * r.p + q)];
            r.C[static_cast<std::size_t>((empty - 1) * r.p + q)] = r.binary ? (v != 0 ? 1.0 : 0.0) : v;
        }
        put_centre(r, empty);
        r.grp[static_cast<std::size_t>(fp)] = 0;
        *changed = true;
    }
}

// The means of the groups for every variable from the sums of the last
// assignment pass: each block's compensated sums in position order (lane
// by lane), the sets and blocks added in order.
int update_means(kmrundf& r, const std::vector<kmblockdf>& part) {
    const std::size_t P = static_cast<std::size_t>(r.p);
    for (int j = 1; j <= r.k; ++j)
        for (std::size_t q = 0; q < P; ++q) {
            std::int64_t count = 0;
            double sum = 0, comp = 0;
            for (const kmblockdf& B : part) {
                count += B.count[static_cast<std::size_t>(j)];
                for (std::size_t lane = 0; lane < kKmLanes; ++lane) {
                    const std::size_t at =
                        (lane * static_cast<std::size_t>(r.k + 1) + static_cast<std::size_t>(j)) * P + q;
                    sum += B.sum[at];
                    comp += B.comp[at];
                }
            }
            if (count < 1) return 9399;
            r.C[static_cast<std::size_t>(j - 1) * P + q] = (sum + comp) / static_cast<double>(count);
        }
    for (int j = 1; j <= r.k; ++j) put_centre(r, j);
    return 0;
}

int update_centres(kmrundf& r, const std::vector<kmblockdf>& part) {
    const int k = r.k, p = r.p;
    const std::int64_t n = r.n;
    if (!r.medians && !r.binary) return update_means(r, part);
    for (int q = 0; q < p; ++q) {
        if (const int b = loopbreak()) return b;
        auto val = [&](std::int64_t i) { return r.X[static_cast<std::size_t>(i * p + q)]; };
        auto grp = [&](std::int64_t i) { return r.grp[static_cast<std::size_t>(i)]; };
        std::vector<double> centre(static_cast<std::size_t>(k + 1), 0.0);
        if (r.binary) {
            // proportions of non-zero values, or binary medians from the
            // zero counts
            std::vector<std::int64_t> cnt(static_cast<std::size_t>(k + 1), 0), zero(cnt);
            for (std::int64_t i = 0; i < n; ++i) {
                ++cnt[grp(i)];
                if (val(i) == 0) ++zero[grp(i)];
            }
            for (int j = 1; j <= k; ++j) {
                const std::int64_t c = cnt[j], z = zero[j];
                if (c < 1) return 9399;
                if (!r.medians) {
                    centre[j] = static_cast<double>(c - z) / static_cast<double>(c);
                } else {
                    const std::int64_t h = c / 2;
                    centre[j] = z > h ? 0.0 : (c % 2 == 1 || z < h) ? 1.0 : 0.5;
                }
            }
        } else {
            std::vector<std::vector<double>> members(static_cast<std::size_t>(k + 1));
            for (std::int64_t i = 0; i < n; ++i) members[grp(i)].push_back(val(i));
            for (int j = 1; j <= k; ++j) {
                std::vector<double>& v = members[static_cast<std::size_t>(j)];
                if (v.empty()) return 9399;
                std::sort(v.begin(), v.end());
                const std::size_t h = v.size() / 2;
                centre[j] = v.size() % 2 == 1 ? v[h] : v[h - 1] + (v[h] - v[h - 1]) / 2;
            }
        }
        for (int j = 1; j <= k; ++j) r.C[static_cast<std::size_t>((j - 1) * p + q)] = centre[j];
    }
    for (int j = 1; j <= k; ++j) put_centre(r, j);
    return 0;
}

}  // namespace

double km_dist(int code, const double* x, const double* m, int p, double L, const unsigned char* bin,
               const double* bdiff) noexcept {
    if (meas_binary(code)) {
        double a = 0, b = 0, c = 0, d = 0;
        for (int q = 0; q < p; ++q) {
            if (x[q] != 0) {
                a += m[q];
                b += 1 - m[q];
            } else {
                c += m[q];
                d += 1 - m[q];
            }
        }
        const double P = p;
        switch (code) {
        case kMeasKulczynski:
            if (d == P) return 0;
            if (a == 0) return 2;
            return 2 - a / (a + b) - a / (a + c);
        case kMeasAnderberg:
            if (b + c == 0) return 0;
            if (a + b == 0 || a + c == 0 || b + d == 0 || c + d == 0) return 4;
            return 4 - (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d));
        case kMeasHamann: return 1 - ((a + d) - (b + c)) / P;
        case kMeasMatching: return 1 - (a + d) / P;
        case kMeasJaccard: return a + b + c == 0 ? 0 : 1 - a / (a + b + c);
        case kMeasRussell: return 1 - a / P;
        case kMeasDice: return d == P ? 0 : 1 - 2 * a / (2 * a + b + c);
        case kMeasAntiDice: return d == P ? 0 : 1 - a / (a + 2 * (b + c));
        case kMeasRogers: return 1 - (a + d) / ((a + d) + 2 * (b + c));
        case kMeasSneath: return 1 - 2 * (a + d) / (2 * (a + d) + b + c);
        case kMeasOchiai:
            if (d == P) return 0;
            if (a == 0) return 1;
            return 1 - a / stsqrt((a + b) * (a + c));
        case kMeasYule:
        case kMeasPearson: {
            if (b + c == 0) return 0;
            if (a + d == 0) return 2;
            const double num = a * d - b * c;
            if (num == 0) return 1;
            if (code == kMeasYule) return 1 - num / (a * d + b * c);
            return 1 - num / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
        default:  // Gower2
            if (b + c == 0) return 0;
            if (a * d == 0) return 1;
            return 1 - a * d / stsqrt((a + b) * (a + c) * (b + d) * (c + d));
        }
    }
    switch (code) {
    case kMeasCorrelation: {
        double sx = 0, sm = 0, sxx = 0, smm = 0, sxm = 0;
        for (int q = 0; q < p; ++q) {
            sx += x[q];
            sm += m[q];
            sxx += x[q] * x[q];
            smm += m[q] * m[q];
            sxm += x[q] * m[q];
        }
        if (sm * sm == p * smm || sx * sx == p * sxx) return 1;
        return 1 - (sxm - sx * sm / p) / stsqrt((smm - sm * sm / p) * (sxx - sx * sx / p));
    }
    case kMeasAngle: {
        double sxx = 0, smm = 0, sxm = 0;
        for (int q = 0; q < p; ++q) {
            sxx += x[q] * x[q];
            smm += m[q] * m[q];
            sxm += x[q] * m[q];
        }
        if (smm == 0 || sxx == 0) return 1;
        return 1 - sxm / stsqrt(smm * sxx);
    }
    case kMeasL:
    case kMeasLpower: {
        double s = 0;
        for (int q = 0; q < p; ++q) s += stpow(std::fabs(m[q] - x[q]), L);
        return s;
    }
    case kMeasL1: {
        double s = 0;
        for (int q = 0; q < p; ++q) s += std::fabs(m[q] - x[q]);
        return s;
    }
    case kMeasL2:
    case kMeasL2squared: {
        double s = 0;
        for (int q = 0; q < p; ++q) {
            const double d = m[q] - x[q];
            s += d * d;
        }
        return s;
    }
    case kMeasLinfinity: {
        double s = -1;
        for (int q = 0; q < p; ++q) s = std::max(s, std::fabs(m[q] - x[q]));
        return s;
    }
    case kMeasCanberra: {
        double s = 0;
        for (int q = 0; q < p; ++q)
            if (m[q] != x[q]) s += std::fabs(m[q] - x[q]) / (std::fabs(m[q]) + std::fabs(x[q]));
        return s;
    }
    case kMeasGower: {
        double s = 0;
        for (int q = 0; q < p; ++q) {
            if (bin[q]) {
                if (m[q] == 0 ? x[q] == 1 : x[q] == 0) s += 1;
            } else if (bdiff[q] != 0) {
                s += std::fabs(m[q] - x[q]) / bdiff[q];
            }
        }
        return s / p;
    }
    default: return stmissing;
    }
}

int kmeans(int k, int measure, double L) {
    char gen[33];
    if (!findargn("generate", 3, gen, sizeof gen, 1)) return error(909);
    if (gen[0] == '\0') return errmsgline("generate() option required", 198);
    const int mean = findopt("means", 5, 0), med = findopt("medians", 7, 0);
    if (mean == 1 && med == 1) return errmsgline("cannot specify both means and medians", 198);
    if (mean != 1 && med != 1) return errmsgline("one of means or medians is required", 198);
    const int iterate = findopta("iterate", 4, 10000);
    if (iterate < 1) return errmsgline("iterate() must be positive integer", 198);
    if (const int rc = chkopt(); rc) return rc;
    const std::int32_t N = dataset.nobs;
    if (k < 1) return errmsgline("k must be at least 1", 198);
    if (k > N) return errmsgline("k must be <= the number of selected observations", 198);
    for (std::int32_t j = N - k + 1; j <= N; ++j) {
        if (const int b = loopbreak()) return b;
        if (!ifin.ifclause || selobs(j)) {
            errmsgline("the last k observations are used as cluster centers", 198);
            return errmsgline("and may not be selected for clustering", 198);
        }
    }
    if (const int rc = addvar(gen, kTypeLong); rc) return rc;
    const std::int32_t gv = dataset.nvar;
    kmrundf r;
    r.code = measure;
    r.k = k;
    r.p = vlist.lnvar;
    r.L = L;
    r.binary = meas_binary(measure);
    r.medians = med == 1;
    const std::vector<std::int32_t> obs = cluster_selected();
    if (breakpending()) return obsbreak();
    r.n = static_cast<std::int64_t>(obs.size());
    if (r.n < k) return errmsgline("k must be <= the number of selected observations", 198);
    r.vars.assign(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + r.p);
    for (std::int32_t j = N - k + 1; j <= N; ++j) r.cobs.push_back(j);
    r.C = cluster_values(r.cobs);
    for (double c : r.C)
        if (c >= stmissing) return errmsgline("no missing values allowed in the k seed observations", 198);
    r.X = cluster_values(obs);
    for (double x : r.X)
        if (x >= stmissing) return errmsgline("no missing values allowed in the clustering variables", 198);
    r.grp.assign(static_cast<std::size_t>(r.n), -1);
    if (measure == kMeasGower) {
        r.bin.assign(static_cast<std::size_t>(r.p), 1);
        r.bdiff.assign(static_cast<std::size_t>(r.p), 1.0);
        for (int q = 0; q < r.p; ++q) {
            double hi = -stmissing, lo = stmissing;
            for (std::int64_t i = 0; i < r.n; ++i) {
                const double v = r.X[static_cast<std::size_t>(i * r.p + q)];
                if (v != 0 && v != 1) r.bin[q] = 0;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
            if (!r.bin[q]) r.bdiff[q] = std::fabs(hi - lo);
        }
    }
    bool changed = true;
    std::vector<kmblockdf> part;
    for (int pass = 1; changed; ++pass) {
        if (const int b = loopbreak()) return b;
        changed = false;
        if (const int rc = assign_pass(r, &changed, part); rc) return rc;
        if (const int rc = update_centres(r, part); rc) return rc;
        if (pass + 1 > iterate) break;
    }
    // Each observation's group, or missing, in one pass (obs is ascending);
    // a store is cheap: a share of fewer observations costs more than it saves.
    for_each_share(smp_split(N, 65536), N, 1, [&](int, std::int64_t lo, std::int64_t hi) {
        std::size_t at = static_cast<std::size_t>(std::lower_bound(obs.begin(), obs.end(), lo) - obs.begin());
        for (std::int64_t j = lo; j < hi; ++j) {
            const bool in = at < obs.size() && obs[at] == j;
            store(gv, static_cast<std::int32_t>(j), in ? r.grp[at++] : stmissing);
        }
    });
    i_nvar_eq(gv);
    s_updata(gv);
    return 0;
}

}  // namespace talvo
