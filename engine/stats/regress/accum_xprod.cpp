// Accumulation of the moment matrix: the serial worker, the split by
// observations, the split by rows, the observation and weight lists, the
// float minima and maxima and the normalised aweights written back into the
// weight work variable; get_curprocs2. Every path skips a row whose
// (centred) value is exactly 0, and forms its sums in the same fixed blocks.
// Centred sums are corrected for the rounding of the means: with D_i the
// weighted sum of the deviations of column i from its computed mean (0 for
// an exact mean), the sums about the true means are M_ij - D_i D_j / W, so
// a column with a large mean (1e12 + small values) keeps its digits.
#include "engine/stats/regress/accum_xprod.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

accumlastdf accumlast;

std::int32_t xprod_nterms() { return vlist.lnvar; }

std::size_t xprod_partial_bytes() {
    const std::size_t V1 = static_cast<std::size_t>(xprod_nterms()) + 1;
    return V1 * V1 * sizeof(double);
}

namespace {

constexpr std::int64_t kObsD = 20;     // observations per thread before a split pays
constexpr int kRowSplitTerms = 300;    // more terms than this: split by rows
constexpr int kRowMinBlock = 5;

inline int brk() { return breakcode(); }

// The term fields of the current varlist, resolved once per call on the
// master thread and read-only inside the regions: an observation's record is
// found once and every term read at its field.
struct termsrc {
    std::vector<std::int32_t> off;
    std::vector<unsigned char> type;
    bool alldouble = true;
    samplefielddf sample;  // where an observation's sample code is read
    void load() {
        const std::int32_t V = xprod_nterms();
        sample = sample_field();
        off.clear();
        type.clear();
        alldouble = true;
        for (std::int32_t k = 0; k < V; ++k) {
            const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
            off.push_back(dataset.mapi[v - 1]);
            type.push_back(dataset.typlist[v - 1]);
            alldouble = alldouble && type.back() == kTypeDouble;
        }
    }
    double get(int j, const unsigned char* rec) const noexcept {
        return decode_cell(type[static_cast<std::size_t>(j - 1)], rec + off[static_cast<std::size_t>(j - 1)]);
    }
    // Terms first ... end - 1 of the record at rec into x.
    void gather(const unsigned char* rec, double* x, int first, int end) const noexcept {
        if (alldouble) {
            const std::int32_t* o = off.data() - 1;
            for (int j = first; j < end; ++j) std::memcpy(x + j, rec + o[j], sizeof(double));
        } else {
            for (int j = first; j < end; ++j) x[j] = get(j, rec);
        }
    }
};
termsrc g_terms;


inline std::int32_t listcode(std::int32_t obs) noexcept { return sample_code(obs); }
inline double wgtat(std::int32_t obs) noexcept { return sample_weight(obs); }
inline void wgtput(std::int32_t obs, double w) noexcept {
    if (estsample.fastaccess2 > 0) store(estsample.fastaccess2, obs, w);
}

bool weighted() { return wgt.weclause != 0; }
bool aweighted() { return wgt.weclause && wgt.wgttype == wgt_aweight; }
// The weight counted in W: 1 without weights and with aweights.
inline double wcount(double w, bool aw, bool wt) { return (wt && !aw) ? w : 1.0; }

// A per-thread stride in doubles: whole cache lines and one spare line.
std::size_t padded(std::size_t n) { return (n + 7) / 8 * 8 + 8; }

void init_m(double* M, float* minv, float* maxv, int V) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    for (int i = 0; i <= V; ++i) {
        for (int j = 0; j <= i; ++j) M[i * ms + j] = 0.0;
        minv[i] = fltmis;
        maxv[i] = -fltmis;
    }
}

// Applies the correction of the centred sums (rows and columns 1..V) for
// the deviation sums D[1..V]; W is M[0].
void centre_fix(double* M, int V, const double* D) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const double W = M[0];
    if (!(W > 0)) return;
    for (int i = 1; i <= V; ++i) {
        if (D[i] == 0.0) continue;
        for (int j = 1; j <= i; ++j) M[i * ms + j] -= D[i] * D[j] / W;
    }
}

void mirror(double* M, int V) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    for (int i = 1; i <= V; ++i)
        for (int j = 0; j < i; ++j) M[j * ms + i] = M[i * ms + j];
}

int print_sumw(double sw) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(sum of wgt is %12.4e)\n", sw);
    outlevs.c_outlev = 1;
    return spout21(buf);
}

inline void minmax_upd(float* mn, float* mx, int j, double v) {
    if (static_cast<double>(mn[j]) > v) mn[j] = static_cast<float>(v);
    if (v > static_cast<double>(mx[j])) mx[j] = static_cast<float>(v);
}

// The observation list of the estimation sample and, with weights, the
// weight list and its sum; expected as in buildraw_mp.
int make_lists(sampledf& L, int* expected) {
    const std::int64_t len = std::max<std::int64_t>(0, static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1);
    try {
        L.list.resize(static_cast<std::size_t>(len));
        if (weighted()) {
            L.weighted = true;
            L.wl.resize(static_cast<std::size_t>(len));
        }
    } catch (const std::bad_alloc&) {
        L = sampledf{};
        return error(909);
    }
    std::int32_t* list = L.list.data();
    std::int64_t kept = 0;
    if (const std::int32_t* kl = L.weighted ? nullptr : samplelist.get(&kept); kl) {
        // The list the sample set-up kept (see samplelistdf).
        L.list = obsvec();
        L.os.list = kl;
        L.os.n = kept;
    } else if (L.weighted) {
        L.os.n = buildobslistwithwgt_smp(list, L.wl.data(), &L.sumw, ifin.nobs1, ifin.nobs2);
    } else if (*expected >= 0 && static_cast<std::int64_t>(ifin.nobs2) == static_cast<std::int64_t>(ifin.nobs1) + *expected - 1) {
        for (std::int64_t k = 0; k < len; ++k) list[k] = ifin.nobs1 + static_cast<std::int32_t>(k);
        L.os.n = len;
    } else {
        L.os.n = buildobslist_smp(list, ifin.nobs1, ifin.nobs2);
    }
    if (!L.os.list) L.os.list = list;
    if (*expected == -1) {
        *expected = static_cast<int>(L.os.n);
    } else if (*expected != L.os.n) {
        L = sampledf{};
        return error(503);
    }
    return 0;
}

}  // namespace

// --- single observations ------------------------------------------------------

int useobs(std::int32_t obs, double* x, int mode) {
    if (!useobs_smp(obs, x, mode)) return 0;
    if (weighted()) x[0] = wgtat(obs);
    return 1;
}

int useobs_smp(std::int32_t obs, double* x, int mode) {
    return useobs_smp_part(obs, x, mode, 1, xprod_nterms() + 1);
}

int useobs_smp_part(std::int32_t obs, double* x, int mode, int first, int end) {
    const unsigned char* rec = obsptr(obs);
    const std::int32_t code = g_terms.sample.code(rec);
    if (code == 0) return 0;
    int j = first;
    if (mode == 2 && first == 1 && end > 1) {
        x[1] = code - 1;
        j = 2;
    }
    g_terms.gather(rec, x, j, end);
    return 1;
}

// --- observation lists --------------------------------------------------------------

int buildobslist(std::int32_t* list, std::int32_t first, std::int32_t last) {
    return collect_obs(list, first, last, [](std::int32_t j) { return listcode(j) > 0; });
}

int buildobslistwithwgt(std::int32_t* list, double* wlist, double* sumw, std::int32_t first, std::int32_t last) {
    const int n = collect_obs(list, first, last, [](std::int32_t j) { return listcode(j) > 0; });
    double s = 0;
    for (int k = 0; k < n; ++k) {
        wlist[k] = wgtat(list[k]);
        s += wlist[k];
    }
    *sumw = s;
    return n;
}

namespace {

// The split of the list builders: smpprocs_avail shares of b = ceil(n/p)
// observations; serial (T = 1) when there is one processor or b <= kObsD.
smpsplitdf obslist_split(std::int32_t first, std::int32_t last) {
    const std::int64_t tot = static_cast<std::int64_t>(last) - first + 1;
    if (smpprocs.smpprocs_avail <= 1 || tot <= 0) return {1, tot};
    const std::int64_t b = (tot + smpprocs.smpprocs_avail - 1) / smpprocs.smpprocs_avail;
    if (b <= kObsD) return {1, tot};
    return {smpprocs.smpprocs_avail, b};
}

}  // namespace

int buildobslist_smp(std::int32_t* list, std::int32_t first, std::int32_t last) {
    const smpsplitdf s = obslist_split(first, last);
    if (s.T <= 1) return buildobslist(list, first, last);
    return collect_obs_shares(
        s, list, nullptr, first, last, [](std::int32_t j) { return listcode(j) > 0; },
        [](std::int32_t, std::int64_t) {});
}

int buildobslistwithwgt_smp(std::int32_t* list, double* wlist, double* sumw, std::int32_t first,
                            std::int32_t last) {
    const smpsplitdf s = obslist_split(first, last);
    if (s.T <= 1) return buildobslistwithwgt(list, wlist, sumw, first, last);
    const int n = collect_obs_shares(
        s, list, wlist, first, last, [](std::int32_t j) { return listcode(j) > 0; },
        [&](std::int32_t j, std::int64_t k) { wlist[k] = wgtat(j); });
    double sum = 0;
    for (int k = 0; k < n; ++k) sum += wlist[k];
    *sumw = sum;
    return n;
}

// --- the block split -------------------------------------------------------------------

int get_curprocs2(int n, int minblock, int* blk, int* flag) {
    auto fits = [&](int p, int* b) {
        *b = static_cast<int>(std::ceil(static_cast<double>(n) / (2.0 * p)));
        return *b > minblock && *b > 1 && static_cast<std::int64_t>(2 * p - 1) * *b < n;
    };
    int b = 1;
    if (smpprocs.bVarProcs) {
        for (int p = smpprocs.smpprocs_avail; p >= 2; --p)
            if (fits(p, &b)) {
                *blk = b;
                smpprocs.smpprocs_cur = p;
                *flag = 1;
                return 1;
            }
    } else {
        const int p = smpprocs.smpprocs_avail;
        smpprocs.smpprocs_cur = p;
        if (p >= 2 && fits(p, &b)) {
            *blk = b;
            *flag = 1;
            return 1;
        }
    }
    *blk = 1;
    smpprocs.smpprocs_cur = 1;
    *flag = 0;
    return 0;
}

// --- drivers --------------------------------------------------------------------------

int buildraw(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode, unsigned char dev) {
    return buildraw_mp(nobsout, M, minv, maxv, minmax, mode, dev, -1);
}

int buildraw_mp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                unsigned char dev, int expected) {
    if (smpprocs.smpprocs_avail <= 1) return buildraw_nsmp(nobsout, M, minv, maxv, minmax, mode, dev);
    return buildraw_smp(nobsout, M, minv, maxv, minmax, mode, dev, expected);
}

int buildraw_nsmp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                  unsigned char dev) {
    if (xprod_nterms() + 1 > memlimits.matsize) return error(908);
    safe_ptr<double> x = safe_array<double>(memlimits.matsize);
    if (!x) return error(909);
    return brwrk_nsmp(nobsout, M, minv, maxv, minmax, mode, dev, x.get());
}

int buildraw_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                 unsigned char dev, int expected) {
    if (xprod_nterms() + 1 > memlimits.matsize) return error(908);
    safe_ptr<double> x = safe_array<double>(memlimits.matsize);
    if (!x) return error(909);
    if (xprod_nterms() > kRowSplitTerms)
        return brwrk_var_smp(nobsout, M, minv, maxv, minmax, mode, dev, x.get(), expected);
    return brwrk_smp(nobsout, M, minv, maxv, minmax, mode, dev, x.get(), expected);
}

// --- the fixed blocks ---------------------------------------------------------------------
//
// Every sum over observations is formed block by block: the blocks cut the
// observation range nobs1..nobs2 by observation number (they depend only on
// the range and the number of terms, never on the processors), each block's
// partial is summed in observation order and the partials are added in block
// order. The serial worker and both splits form the same blocks, so the
// matrix has the same bits at any processor count.

namespace {

// The blocks of the moment matrix: a partial is a (V+1) x (V+1) matrix.
obsblocksdf xprod_blocks(int V) {
    const std::size_t V1 = static_cast<std::size_t>(V) + 1;
    return obsblocksdf(ifin.nobs1, ifin.nobs2, V1 * V1 * sizeof(double));
}

// The block sums of the terms the sample set-up formed (unweighted mode 1
// sums of a dev pass only), or null.
const double* kept_sums(const obsblocksdf& ob, int V, int mode, bool wt) {
    if (wt || mode != 1) return nullptr;
    return samplelist.block_sums(ob.bl.nb, V);
}

// One observation's products added into a partial P (leading dimension LD);
// raw sums also go into column 0. A row whose value is exactly 0 adds
// nothing.
inline void xprod_add(double* P, std::size_t LD, int V, const double* x, double wp, bool raw) {
    for (int i = 1; i <= V; ++i) {
        const double xi = x[i];
        if (xi == 0.0) continue;
        double* Pi = P + i * LD;
        const double a = wp * xi;
        if (raw) Pi[0] += a;
        for (int j = 1; j <= i; ++j) Pi[j] += a * x[j];
    }
}

// The products of a chunk of observations. Row k of the chunk (stride XS,
// at least ldpart(V) doubles, zero past column V) holds an observation's
// terms with 1 in column 0, w[k] its weight. Each element of the partial
// still adds the chunk's observations in order, as xprod_add would (a zero
// row adds a zero product, which leaves a sum that started at +0 as it
// was); only the elements are taken two rows and four columns at a time.
// Rows past V and the columns right of the diagonal are scratch.
constexpr int kChunk = 32;
typedef double v2d __attribute__((vector_size(16)));
inline v2d ld2(const double* p) noexcept {
    v2d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void st2(double* p, v2d v) noexcept { std::memcpy(p, &v, sizeof v); }

// The leading dimension of a chunked partial: rows and columns 0 ... V + 3
// rounded up to whole tiles.
std::size_t ldpart(int V) { return (static_cast<std::size_t>(V) + 4 + 3) / 4 * 4; }

void xprod_chunk2(double* P, std::size_t LD, int V, const double* xc, std::size_t XS, const double* w, int c) {
    double a0[kChunk], a1[kChunk];
    for (int i = 1; i <= V; i += 2) {
        for (int k = 0; k < c; ++k) {
            a0[k] = w[k] * xc[k * XS + i];
            a1[k] = w[k] * xc[k * XS + i + 1];
        }
        double* P0 = P + i * LD;
        double* P1 = P0 + LD;
        for (int j = 0; j < i + 2; j += 4) {
            v2d s00 = ld2(P0 + j), s01 = ld2(P0 + j + 2), s10 = ld2(P1 + j), s11 = ld2(P1 + j + 2);
            for (int k = 0; k < c; ++k) {
                const double* xk = xc + k * XS + j;
                const v2d x0 = ld2(xk), x1 = ld2(xk + 2);
                const v2d b0 = {a0[k], a0[k]}, b1 = {a1[k], a1[k]};
                s00 += b0 * x0;
                s01 += b0 * x1;
                s10 += b1 * x0;
                s11 += b1 * x1;
            }
            st2(P0 + j, s00);
            st2(P0 + j + 2, s01);
            st2(P1 + j, s10);
            st2(P1 + j + 2, s11);
        }
    }
}

// The same four rows and four columns at a time in 256-bit registers, on
// processors that have them (multiplies and adds only, never fused, so each
// element has the bits of the narrow form).
typedef double v4d __attribute__((vector_size(32)));
__attribute__((target("avx2"))) void xprod_chunk4(double* P, std::size_t LD, int V, const double* xc, std::size_t XS,
                                                  const double* w, int c) {
    double a[4][kChunk];
    for (int i = 1; i <= V; i += 4) {
        for (int k = 0; k < c; ++k)
            for (int r = 0; r < 4; ++r) a[r][k] = w[k] * xc[k * XS + i + r];
        double* P0 = P + i * LD;
        for (int j = 0; j < i + 4; j += 4) {
            v4d s0, s1, s2, s3;
            std::memcpy(&s0, P0 + j, sizeof s0);
            std::memcpy(&s1, P0 + LD + j, sizeof s1);
            std::memcpy(&s2, P0 + 2 * LD + j, sizeof s2);
            std::memcpy(&s3, P0 + 3 * LD + j, sizeof s3);
            for (int k = 0; k < c; ++k) {
                v4d x;
                std::memcpy(&x, xc + k * XS + j, sizeof x);
                s0 += v4d{a[0][k], a[0][k], a[0][k], a[0][k]} * x;
                s1 += v4d{a[1][k], a[1][k], a[1][k], a[1][k]} * x;
                s2 += v4d{a[2][k], a[2][k], a[2][k], a[2][k]} * x;
                s3 += v4d{a[3][k], a[3][k], a[3][k], a[3][k]} * x;
            }
            std::memcpy(P0 + j, &s0, sizeof s0);
            std::memcpy(P0 + LD + j, &s1, sizeof s1);
            std::memcpy(P0 + 2 * LD + j, &s2, sizeof s2);
            std::memcpy(P0 + 3 * LD + j, &s3, sizeof s3);
        }
    }
}

void xprod_chunk(double* P, std::size_t LD, int V, const double* xc, std::size_t XS, const double* w, int c) {
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    if (avx2)
        xprod_chunk4(P, LD, V, xc, XS, w, c);
    else
        xprod_chunk2(P, LD, V, xc, XS, w, c);
}

// Adds chunk rows 0 ... c - 1 into P: by xprod_chunk when every term is
// finite, else row by row (a product with an infinite term is not 0).
void xprod_rows(double* P, std::size_t LD, int V, const double* xc, std::size_t XS, const double* w, int c, bool raw) {
    // An exponent field of all ones (an infinity or a NaN) carries into the
    // sign bit when one is added to it. The whole rows are tested, two
    // values at a time: column 0 and the columns past V are finite.
    typedef std::uint64_t v2u __attribute__((vector_size(16)));
    const v2u mask = {0x7ff0000000000000ULL, 0x7ff0000000000000ULL}, one = {1ULL << 52, 1ULL << 52};
    v2u top = {0, 0};
    const std::size_t all = static_cast<std::size_t>(c) * XS;
    for (std::size_t i = 0; i + 1 < all; i += 2) {
        v2u b;
        std::memcpy(&b, xc + i, sizeof b);
        top |= (b & mask) + one;
    }
    if (!((top[0] | top[1]) >> 63)) return xprod_chunk(P, LD, V, xc, XS, w, c);
    for (int k = 0; k < c; ++k) xprod_add(P, LD, V, xc + k * XS, w[k], raw);
}

// Centres x[1..V] on the means m[1..V] and adds the weighted deviations to D.
inline void centre_obs(double* x, const double* m, int V, double wp, double* D) {
    for (int i = 1; i <= V; ++i) {
        x[i] -= m[i];
        D[i] += wp * x[i];
    }
}

// Adds a block's partial (rows 1..V, with column 0 and row 0 when raw) into M
// and, when given, its deviation sums into D.
void fold_block(double* M, const double* P, std::size_t LD, int V, bool raw, double* D, const double* Dp) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    if (raw) M[0] += P[0];
    for (int i = 1; i <= V; ++i) {
        const double* Pi = P + i * LD;
        double* Mi = M + i * ms;
        for (int j = raw ? 0 : 1; j <= i; ++j) Mi[j] += Pi[j];
    }
    if (D)
        for (int i = 1; i <= V; ++i) D[i] += Dp[i];
}

}  // namespace

// --- the serial worker -------------------------------------------------------------------

int brwrk_nsmp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
               unsigned char dev, double* x) {
    g_terms.load();
    accumlast.xprod_last_path = xprod_path::serial;
    const int V = xprod_nterms();
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const std::size_t V1 = static_cast<std::size_t>(V) + 1;
    int localn = 0;
    int* np = nobsout ? nobsout : &localn;
    *np = 0;
    for (int i = 0; i <= V; ++i) {
        for (int j = 0; j <= i; ++j) M[i * ms + j] = 0.0;
        minv[i] = fltmis;
        maxv[i] = -fltmis;
        if (brk()) return brk();
    }
    const bool wt = weighted(), aw = aweighted();
    double wmean = 1.0;
    if (aw) {
        std::int64_t n = 0;
        double sw = 0;
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs)
            if (useobs(obs, x, mode)) {
                ++n;
                sw += x[0];
            }
        print_sumw(sw);
        if (brk()) return brk();
        if (sw == 0.0) return 0;
        wmean = sw / static_cast<double>(n);
    }
    const obsblocksdf ob = xprod_blocks(V);
    const std::size_t LD = ldpart(V);
    std::vector<double> P, D, Dp, m, xc, wc;
    try {
        P.assign(LD * LD, 0.0);
        xc.assign(kChunk * LD, 0.0);
        wc.assign(kChunk, 0.0);
        if (dev) {
            D.assign(V1, 0.0);
            Dp.assign(V1, 0.0);
            m.assign(V1, 0.0);
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    int n = 0;
    if (const double* ks = dev ? kept_sums(ob, V, mode, wt) : nullptr; ks) {
        // The means from the sums the sample set-up kept: the same blocks.
        for (std::int64_t b = 0; b < ob.bl.nb; ++b)
            for (int j = 1; j <= V; ++j) M[j * ms] += ks[static_cast<std::size_t>(b) * V1 + static_cast<std::size_t>(j)];
        const double W = static_cast<double>(samplelist.count);
        M[0] = W;
        if (W <= 0) return 0;
        for (int j = 1; j <= V; ++j) m[static_cast<std::size_t>(j)] = M[j] = M[j * ms] / W;
    } else if (dev) {
        // The means: a pass of block sums, W a plain running sum.
        double W = 0;
        for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
            std::fill(Dp.begin(), Dp.end(), 0.0);
            const smpsharedf r = ob.obs(b);
            for (std::int64_t obs = r.lo; obs < r.hi; ++obs) {
                fetch_obs(obs + obsahead, r.hi - 1, 0);
                if (!useobs(static_cast<std::int32_t>(obs), x, mode)) continue;
                if (brk()) return brk();
                double wp = 1.0;
                if (wt) {
                    W += wcount(x[0], aw, wt);
                    wp = aw ? x[0] / wmean : x[0];
                } else {
                    W += 1.0;
                }
                for (int j = 1; j <= V; ++j) Dp[static_cast<std::size_t>(j)] += wp * x[j];
            }
            for (int j = 1; j <= V; ++j) M[j * ms] += Dp[static_cast<std::size_t>(j)];
        }
        M[0] = W;
        if (W <= 0) return 0;
        for (int j = 1; j <= V; ++j) m[static_cast<std::size_t>(j)] = M[j] = M[j * ms] / W;
    }
    for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
        std::fill(P.begin(), P.end(), 0.0);
        if (dev) std::fill(Dp.begin(), Dp.end(), 0.0);
        const smpsharedf r = ob.obs(b);
        int c = 0;
        for (std::int64_t o = r.lo; o < r.hi; ++o) {
            const auto obs = static_cast<std::int32_t>(o);
            fetch_obs(o + obsahead, r.hi - 1, 0);
            double* xr = xc.data() + static_cast<std::size_t>(c) * LD;
            if (!useobs(obs, xr, mode)) continue;
            if (brk()) return brk();
            double wp = 1.0;
            if (wt) {
                wp = aw ? xr[0] / wmean : xr[0];
                if (aw) wgtput(obs, wp);
            }
            if (dev)
                centre_obs(xr, m.data(), V, wp, Dp.data());
            else
                P[0] += wt ? wcount(xr[0], aw, wt) : 1.0;
            xr[0] = 1.0;
            wc[static_cast<std::size_t>(c)] = wp;
            if (++c == kChunk) {
                xprod_rows(P.data(), LD, V, xc.data(), LD, wc.data(), c, !dev);
                c = 0;
            }
            ++n;
        }
        if (c) xprod_rows(P.data(), LD, V, xc.data(), LD, wc.data(), c, !dev);
        fold_block(M, P.data(), LD, V, !dev, dev ? D.data() : nullptr, Dp.data());
    }
    if (dev) centre_fix(M, V, D.data());
    *np = n;
    mirror(M, V);
    if (minmax) {
        for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
            if (!useobs(obs, x, mode)) continue;
            if (brk()) return brk();
            for (int j = 1; j <= V; ++j) minmax_upd(minv, maxv, j, x[j]);
        }
    }
    return brk();
}

// --- the split by observations -----------------------------------------------------------

int brwrk_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
              unsigned char dev, double* x, int expected) {
    g_terms.load();
    const int V = xprod_nterms();
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    sampledf L;
    if (const int rc = make_lists(L, &expected); rc) return rc;
    const int n = static_cast<int>(L.os.n);
    const smpsplitdf sp = smp_split(n, static_cast<int>(kObsD));
    smpprocs.smpprocs_cur = sp.T;
    if (sp.T <= 1) {
        L = sampledf{};
        return brwrk_nsmp(nobsout, M, minv, maxv, minmax, mode, dev, x);
    }
    accumlast.xprod_last_path = xprod_path::by_obs;
    const int p = sp.T;
    init_m(M, minv, maxv, V);
    if (nobsout) *nobsout = 0;
    const bool wt = weighted(), aw = aweighted();
    double wmean = 1.0;
    if (aw) {
        print_sumw(L.sumw);
        if (L.sumw == 0.0) return 0;
        wmean = L.sumw / n;
    }
    const std::size_t V1 = static_cast<std::size_t>(V) + 1;
    const obsblocksdf ob = xprod_blocks(V);
    const std::size_t nb = static_cast<std::size_t>(ob.bl.nb);
    // Per-thread scratch and per-block partials start on their own cache lines.
    const std::size_t LD = ldpart(V);
    const std::size_t XS = padded(V1), PS = padded(LD * LD), FS = 2 * XS, CS = padded(kChunk * (LD + 1));
    std::vector<double> xs, P, Ds, D, m;
    std::vector<float> mins, maxs;
    std::vector<std::int64_t> cut;
    try {
        cut = ob.cuts(L.os.list, n);
        xs.assign(static_cast<std::size_t>(p) * CS, 0.0);
        P.assign(nb * PS, 0.0);
        if (dev) {
            Ds.assign(nb * XS, 0.0);
            D.assign(V1, 0.0);
            m.assign(V1, 0.0);
        }
        if (minmax) {
            mins.resize(static_cast<std::size_t>(p) * FS);
            maxs.resize(static_cast<std::size_t>(p) * FS);
            for (int t = 0; t < p; ++t) {
                std::copy(minv, minv + V1, mins.begin() + static_cast<std::ptrdiff_t>(t * FS));
                std::copy(maxv, maxv + V1, maxs.begin() + static_cast<std::ptrdiff_t>(t * FS));
            }
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const std::int32_t* list = L.os.list;
    const double* wl = L.weights();
    auto wprime = [&](std::int64_t k) { return wt ? (aw ? wl[k] / wmean : wl[k]) : 1.0; };
    if (const double* ks = dev ? kept_sums(ob, V, mode, wt) : nullptr; ks) {
        const double W = static_cast<double>(n);
        if (W <= 0) return 0;
        for (std::size_t b = 0; b < nb; ++b)
            for (int j = 1; j <= V; ++j) M[j * ms] += ks[b * V1 + static_cast<std::size_t>(j)];
        M[0] = W;
        for (int j = 1; j <= V; ++j) m[static_cast<std::size_t>(j)] = M[j] = M[j * ms] / W;
    } else if (dev) {
        const double W = (wt && !aw) ? L.sumw : static_cast<double>(n);
        if (W <= 0) return 0;
        for_each_block_taken(ob.bl.nb, p, [&](int t, std::int64_t b) {
            double* xt = xs.data() + t * CS;
            double* Pb = Ds.data() + b * XS;
            for (std::int64_t k = cut[b]; k < cut[b + 1]; ++k) {
                if (brk()) return;
                if (k + obsahead < cut[b + 1]) prefetch_obs(list[k + obsahead]);
                useobs_smp(list[k], xt, mode);
                const double wp = wprime(k);
                for (int j = 1; j <= V; ++j) Pb[j] += wp * xt[j];
            }
        });
        if (brk()) return brk();
        for (std::size_t b = 0; b < nb; ++b)
            for (int j = 1; j <= V; ++j) M[j * ms] += Ds[b * XS + j];
        M[0] = W;
        for (int j = 1; j <= V; ++j) m[static_cast<std::size_t>(j)] = M[j] = M[j * ms] / W;
        std::fill(Ds.begin(), Ds.end(), 0.0);
    }
    // Each block's sums are its own, so a block goes to whichever share is
    // free next; with minima and maxima, which each share keeps for its
    // blocks, the blocks are dealt in turn, so that each share sees the
    // same ones at any load (the sign of a zero minimum is the first seen).
    auto block = [&](int t, std::int64_t b) {
        double* xc = xs.data() + t * CS;
        double* wc = xc + kChunk * LD;
        double* Pb = P.data() + b * PS;
        double* Db = dev ? Ds.data() + b * XS : nullptr;
        float* mn = minmax ? mins.data() + t * FS : nullptr;
        float* mx = minmax ? maxs.data() + t * FS : nullptr;
        int c = 0;
        for (std::int64_t k = cut[b]; k < cut[b + 1]; ++k) {
            if (brk()) return;
            const std::int32_t obs = list[k];
            if (k + obsahead < cut[b + 1]) prefetch_obs(list[k + obsahead]);
            double* xt = xc + static_cast<std::size_t>(c) * LD;
            useobs_smp(obs, xt, mode);
            const double wp = wprime(k);
            if (aw) wgtput(obs, wp);
            if (minmax)
                for (int i = 1; i <= V; ++i) minmax_upd(mn, mx, i, xt[i]);
            if (dev)
                centre_obs(xt, m.data(), V, wp, Db);
            else
                Pb[0] += wt ? wcount(wl[k], aw, wt) : 1.0;
            xt[0] = 1.0;
            wc[c] = wp;
            if (++c == kChunk) {
                xprod_rows(Pb, LD, V, xc, LD, wc, c, !dev);
                c = 0;
            }
        }
        if (c) xprod_rows(Pb, LD, V, xc, LD, wc, c, !dev);
    };
    if (minmax) for_each_block(ob.bl.nb, p, block);
    else for_each_block_taken(ob.bl.nb, p, block);
    if (brk()) return brk();
    for (std::size_t b = 0; b < nb; ++b)
        fold_block(M, P.data() + b * PS, LD, V, !dev, dev ? D.data() : nullptr, dev ? Ds.data() + b * XS : nullptr);
    if (minmax)
        for (int t = 0; t < p; ++t)
            for (int i = 1; i <= V; ++i) {
                if (mins[t * FS + i] < minv[i]) minv[i] = mins[t * FS + i];
                if (maxs[t * FS + i] > maxv[i]) maxv[i] = maxs[t * FS + i];
            }
    if (dev) centre_fix(M, V, D.data());
    if (nobsout) *nobsout = n;
    mirror(M, V);
    return brk();
}

// --- the split by rows -------------------------------------------------------------------

int brwrk_var_smp(int* nobsout, double* M, float* minv, float* maxv, unsigned char minmax, int mode,
                  unsigned char dev, double* x, int expected) {
    g_terms.load();
    const int V = xprod_nterms();
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    sampledf L;
    if (const int rc = make_lists(L, &expected); rc) return rc;
    int blk = 1, flag = 0;
    get_curprocs2(V, kRowMinBlock, &blk, &flag);
    if (!flag) {
        L = sampledf{};
        return brwrk_smp(nobsout, M, minv, maxv, minmax, mode, dev, x, expected);
    }
    accumlast.xprod_last_path = xprod_path::by_rows;
    const int p = smpprocs.smpprocs_cur;
    const int n = static_cast<int>(L.os.n);
    init_m(M, minv, maxv, V);
    if (nobsout) *nobsout = 0;
    const bool wt = weighted(), aw = aweighted();
    double wmean = 1.0;
    if (aw) {
        print_sumw(L.sumw);
        if (L.sumw == 0.0) return 0;
        wmean = L.sumw / n;
    }
    const double W = (wt && !aw) ? L.sumw : static_cast<double>(n);
    if (dev && W <= 0) {
        M[0] = W;
        return 0;
    }
    const std::size_t V1 = static_cast<std::size_t>(V) + 1;
    const std::size_t XS = padded(V1), FS = 2 * XS;
    const obsblocksdf ob = xprod_blocks(V);
    std::vector<double> xs, D, Dp, m, P;
    std::vector<float> mins, maxs;
    std::vector<std::int64_t> cut;
    try {
        cut = ob.cuts(L.os.list, n);
        xs.assign(static_cast<std::size_t>(p) * XS, 0.0);
        // A partial per thread: each thread adds only its own rows, so the
        // rows of the threads' partials never overlap.
        P.assign(static_cast<std::size_t>(p) * V1 * V1, 0.0);
        // The block sums of the owned columns and rows: one vector shared by
        // the threads (each entry written by the thread that owns it).
        Dp.assign(V1, 0.0);
        if (dev) {
            D.assign(V1, 0.0);
            m.assign(V1, 0.0);
        }
        if (minmax) {
            mins.assign(static_cast<std::size_t>(p) * FS, fltmis);
            maxs.assign(static_cast<std::size_t>(p) * FS, -fltmis);
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const std::int32_t* list = L.os.list;
    const double* wl = L.weights();
    auto wprime = [&](std::int64_t k) { return wt ? (aw ? wl[k] / wmean : wl[k]) : 1.0; };
    if (dev || minmax) {
        const int c = (V + p - 1) / p;
        smp_run_shares(p, [&](int t) {
            const int lo = t * c + 1, hi = std::min((t + 1) * c, V);
            if (lo > hi) return;
            double* xt = xs.data() + t * XS;
            float* mn = minmax ? mins.data() + t * FS : nullptr;
            float* mx = minmax ? maxs.data() + t * FS : nullptr;
            for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
                for (int j = lo; j <= hi; ++j) Dp[static_cast<std::size_t>(j)] = 0.0;
                for (std::int64_t k = cut[b]; k < cut[b + 1]; ++k) {
                    if (brk()) return;
                    const std::int32_t obs = list[k];
                    useobs_smp_part(obs, xt, mode, lo, hi + 1);
                    const double wp = wprime(k);
                    for (int j = lo; j <= hi; ++j) {
                        if (minmax) minmax_upd(mn, mx, j, xt[j]);
                        if (dev) Dp[static_cast<std::size_t>(j)] += wp * xt[j];
                    }
                }
                if (dev)
                    for (int j = lo; j <= hi; ++j) M[j * ms] += Dp[static_cast<std::size_t>(j)];
            }
            if (minmax)
                for (int j = lo; j <= hi; ++j) {
                    minv[j] = mn[j];
                    maxv[j] = mx[j];
                }
        });
        if (brk()) return brk();
        if (dev)
            for (int j = 1; j <= V; ++j) m[static_cast<std::size_t>(j)] = M[j] = M[j * ms] / W;
    }
    if (dev) {
        M[0] = W;
    } else {
        // Raw sums count W in the fixed blocks, as the other paths do.
        for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
            double Wb = 0;
            for (std::int64_t k = cut[b]; k < cut[b + 1]; ++k) Wb += wt ? wcount(wl[k], aw, wt) : 1.0;
            M[0] += Wb;
        }
    }
    // The weights are written once, by the observation pass of thread 0.
    smp_run_shares(p, [&](int t) {
        double* xt = xs.data() + t * XS;
        double* Pt = P.data() + static_cast<std::size_t>(t) * V1 * V1;
        const int last = V - t * blk;
        const int top0 = t * blk + 1, top1 = (t + 1) * blk;
        const int bot0 = std::max(V - (t + 1) * blk + 1, (t + 1) * blk + 1), bot1 = last;
        auto owned = [&](auto&& f) {
            for (int i = top0; i <= top1; ++i) f(i);
            for (int i = bot0; i <= bot1; ++i) f(i);
        };
        for (std::int64_t b = 0; b < ob.bl.nb; ++b) {
            owned([&](int i) {
                std::fill(Pt + i * V1, Pt + i * V1 + i + 1, 0.0);
                Dp[static_cast<std::size_t>(i)] = 0.0;
            });
            for (std::int64_t k = cut[b]; k < cut[b + 1]; ++k) {
                if (brk()) return;
                const std::int32_t obs = list[k];
                useobs_smp_part(obs, xt, mode, 1, last + 1);
                const double wp = wprime(k);
                if (aw && t == 0) wgtput(obs, wp);
                // Every loaded column is centred (not only the owned rows).
                if (dev)
                    for (int j = 1; j <= last; ++j) xt[j] -= m[static_cast<std::size_t>(j)];
                owned([&](int i) {
                    const double xi = xt[i];
                    const double a = wp * xi;
                    if (dev) Dp[static_cast<std::size_t>(i)] += a;
                    if (xi == 0.0) return;
                    double* Pi = Pt + i * V1;
                    if (!dev) Pi[0] += a;
                    for (int j = 1; j <= i; ++j) Pi[j] += a * xt[j];
                });
            }
            owned([&](int i) {
                const double* Pi = Pt + i * V1;
                double* Mi = M + i * ms;
                for (int j = dev ? 1 : 0; j <= i; ++j) Mi[j] += Pi[j];
                if (dev) D[static_cast<std::size_t>(i)] += Dp[static_cast<std::size_t>(i)];
            });
        }
    });
    if (brk()) return brk();
    if (dev) centre_fix(M, V, D.data());
    if (nobsout) *nobsout = n;
    mirror(M, V);
    return brk();
}

}  // namespace talvo
