// The kernels of Kova's survey and robust-variance built-ins (kova_svy.h):
// the first passes, the score functions, the stage passes and the
// finishing of the variance matrices. Every pass runs over the fixed blocks
// of svy_blocks, each block with partials of its own that are added in
// block order, so the results do not depend on the number of threads.
#include "engine/kova/survey/kova_svy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "engine/statfn/svy_rules.h"

namespace talvo {

using kovaop::dbl;
using i64 = std::int64_t;
using i32 = std::int32_t;
using dvec = std::vector<double>;

namespace {

// The partials of a block are written row by row by the share that runs
// it; blocks run by different shares must never write to one cache line,
// or each write makes the other shares fetch the line again. Partial
// vectors (linevec) start on a line of their own and fill whole lines, and
// the records of partials are aligned to a line (alignas(kCacheLine)).

inline double el(const mobjdf* m, i64 i, i64 j) {
    // A matrix with vkind set goes through the accessor v_el, which takes 32-bit indices;
    // otherwise the numbers lie row by row, so row 2, column 1 of a matrix with 3 columns is
    // element 2 * 3 + 1 = 7.
    return m->vkind ? v_el(m, static_cast<i32>(i), static_cast<i32>(j)) : dbl(m)[i * m->cols + j];
}
// Writes column 0 of row i, by the same two storage forms as el.
inline void sto(mobjdf* m, i64 i, double x) {
    if (m->vkind)
        v_sto_el(m, static_cast<i32>(i), 0, x);
    else
        dbl(m)[i * m->cols] = x;
}
// A number truncated toward zero; missing values and values past 64 bits
// are the smallest integer.
inline i64 trunc64(double x) {
    // The test is written as a negation so that a NaN, which fails both comparisons, takes this
    // branch too. The bounds lie just inside the 64-bit range, so the cast below is defined for
    // whatever gets past it.
    if (!(x > -9.2e18 && x < 9.2e18)) return std::numeric_limits<i64>::min();
    return static_cast<i64>(x);
}
// A 1-based category number as a 0-based index (negative: none).
inline i64 idx0(double x) {
    // The smallest integer has to be caught before 1 is taken off, since the subtraction would
    // overflow. So 1 gives 0, 2.7 gives 1, and 0 or a NaN gives -1.
    const i64 v = trunc64(x);
    return v == std::numeric_limits<i64>::min() ? -1 : v - 1;
}

// Adds the upper triangle of src (K x K) to dst.
void addupper(double* dst, const double* src, i64 K) {
    // The lower triangle of dst is left untouched; svy_fix_var and robust_fix_var mirror the upper
    // one at the very end.
    for (i64 i = 0; i < K; ++i)
        for (i64 j = i; j < K; ++j) dst[i * K + j] += src[i * K + j];
}

// f (u - c)(u - c)' into A, upper triangle; nothing when f <= 0.
void addouter(const double* u, const double* c, double* A, i64 K, double f) {
    // The negated test also leaves on a NaN factor. A sampling rate of 1 makes f zero in pass2,
    // and such a stratum then adds nothing.
    if (!(f > 0)) return;
    for (i64 i = 0; i < K; ++i) {
        const double di = f * (u[i] - c[i]);
        // A zero here makes the whole row of products zero, so it is skipped. With u = (3, 5), c =
        // (1, 1) and f = 0.5, di is 1 and then 2, and A gains 2 and 4 in row 0 and 8 at the end of
        // row 1.
        if (di == 0) continue;
        double* row = A + i * K;
        for (i64 j = i; j < K; ++j) row[j] += di * (u[j] - c[j]);
    }
}

// One block's partials of a stage pass.
struct alignas(kCacheLine) stagebuf {
    // 0, 1 for a user break, or an error code of the fpc checks. Held as a double and cast back to
    // int when run_stages returns it.
    double rc = 0;
    // vst, srs1 and srs2 are K x K sums; z, u and ubar are work vectors of K for the score of a
    // row, the total of a unit and the centre of a stratum. vst is cleared for each stage, while
    // the srs pair is filled in stage 0 alone and sized only when wantsrs is set.
    linevec vst, srs1, srs2, z, u, ubar;
    // First-stage counts: a the units and b the number of strata that are kept, c the strata, d
    // the rows and e the weight that are omitted.
    double a = 0, b = 0, c = 0, d = 0, e = 0;
    // Counts for the current stage of the kept strata that begin in the block, of those that are
    // certain and of those with one unit; single is a flag that at least one of the last kind was
    // seen.
    double nstr = 0, ncert = 0, nsing = 0, single = 0;
};

// What the walk over one stratum finds.
struct stratinfo {
    // One past the last row of the stratum.
    i64 end = 0;
    double nh = 0;
    // Starts true and is cleared by join_pieces as soon as one piece has a row that counts, so a
    // stratum without such a row stays omitted.
    bool omitted = true;
    // Rows and weight of the stratum, set back to 0 by join_pieces when the stratum is kept, so
    // they are nonzero for omitted strata alone.
    double orows = 0, ow = 0;
    // The fpc value of the stratum's first row, against which pass2 checks the others; it stays 0
    // in a stage without fpc.
    double phi = 0;
    int rc = 0;
};

// nb per-block partials, each set up by init: 0, or 3900 when the memory
// runs out.
template <class B, class Init>
int blockbufs(std::vector<B>& v, i64 nb, Init&& init) {
    // The resize and each init run on the calling thread before any share starts, so a failed
    // allocation ends up as a return code here and not as an exception inside a parallel pass.
    try {
        v.resize(static_cast<std::size_t>(nb));
        for (B& b : v) init(b);
    } catch (const std::bad_alloc&) {
        return 3900;
    }
    return 0;
}

// Runs work(t, b, lo, hi) for every block b (t the share that runs it:
// share 0 is the calling thread), each block taken by whichever share is
// free next under the work-split rule; every block writes partials of its
// own, so which share ran it does not matter.
template <class W>
void run_blocks(const svyblocksdf& bl, i64 N, W&& work) {
    // T bounds the number of shares but has no part in the block borders, which come from bl
    // alone.
    const int T = smp_split(N, 20).T;
    for_each_block_taken(bl.nb, T, [&](int t, i64 b) {
        // Both ends are cut at N, so the last block may be short: with N = 1000 and B = 300 the
        // blocks are 0-300, 300-600, 600-900 and 900-1000.
        const i64 lo = std::min(b * bl.B, N);
        const i64 hi = std::min(lo + bl.B, N);
        work(t, b, lo, hi);
    });
}

// ---------------------------------------------------------------- traits
// What the stage passes ask of each built-in's record.

struct svyside {
    // The record is read through a const reference and must outlive this object. robside has the
    // same set of methods, which is what lets run_stages, walk_rows and pass2 serve both built-ins
    // as templates.
    const svyinfodf& r;
    int kind;  // score function: see svy_score
    i64 K;
    // The weight a row's score is multiplied by. In multmode it is 1, because the weight column
    // then carries the stratum factor that mh reads.
    double a(i64 i) const {
        if (r.multmode) return 1.0;
        const double w = el(r.wt, i, 0);
        return r.haspost ? w * r.postscale : w;
    }
    i64 key(i64 i) const { return idx0(el(r.group, i, 0)); }
    bool inside(i64 key, double a) const { return a != 0 && key >= 0; }
    bool walkscored(double a) const { return a != 0; }
    // A row in a group whose weights sum to zero is passed over entirely, its sampling fraction
    // included; a row in no group (negative key) is kept, as it still belongs to the design and
    // counts for its unit.
    bool rowkept(i64 key) const { return key < 0 || dbl(r.sumwg)[key] != 0; }
    bool scored(double a) const { return a != 0; }
    // Units a row counts for in a stage without units (strata: rows with a
    // nonzero weight; no strata: every row).
    double rowunits(double a, bool strat) const { return strat ? (a != 0 ? 1.0 : 0.0) : 1.0; }
    bool rowisunit(double a) const { return a != 0; }
    // Puts the weighted score in u and leaves the factor as it is, so the weight enters the outer
    // product squared.
    double rowfactor(double a, double f, const double* z, double* u) const {
        for (i64 j = 0; j < K; ++j) u[j] = a * z[j];
        return f;
    }
    // The multiplier of a stratum's sum of squares. Outside multmode it is nh / (nh - 1), so 4
    // units give 4/3; one unit gives 1 and avoids a division by zero. In multmode the first row's
    // weight is the factor, except that a weight of exactly 1 with nh = 4 becomes 3/4.
    double mh(double nh, i64 first) const {
        if (r.multmode) {
            const double v = el(r.wt, first, 0);
            return v == 1.0 && nh > 1 ? (nh - 1) / nh : v;
        }
        return nh >= 2 ? nh / (nh - 1) : 1.0;
    }
    void score(double* z, i64 i, i64 key) const;
    void srs(stagebuf& sb, const double* z, i64 key, double a) const;
    // For the other kinds of estimate svy_fix_var derives the second matrix from the first, so the
    // blocks' srs2 need not be added up.
    bool srs2kept() const { return r.estkind == 1; }
    // A first stage without strata: true when its centre is the total score
    // (put into c) rather than the walk's sum, which then needs no scores.
    bool firststage_centre(dvec& c) const {
        // The mean score was built with the real weights while a(i) is 1 in this mode, so the two
        // sums would not agree; the walk has to add up the scores itself.
        if (r.multmode) return false;
        c.assign(static_cast<std::size_t>(K), 0.0);
        // Undoes the division by wsum in totalscore, which must have run before: a mean score of
        // 2.5 with wsum = 40 gives back the total 100.
        for (i64 j = 0; j < K; ++j) c[static_cast<std::size_t>(j)] = dbl(r.meanscore)[j] * r.wsum;
        return true;
    }
    template <class D>
    void firststage_fix(const D&, stratinfo&) const {}
};

// The counterpart of svyside for the robust variance. The key is the truncated subpopulation value
// itself rather than a 0-based index, and the weight type decides how a row counts.
struct robside {
    const robinfodf& r;
    i64 K;
    double a(i64 i) const {
        const double w = el(r.wt, i, 0);
        return r.haspost ? w * r.postscale : w;
    }
    i64 key(i64 i) const { return trunc64(el(r.subpop, i, 0)); }
    bool inside(i64 key, double a) const { return a != 0 && key != 0; }
    bool walkscored(double a) const { return a != 0; }
    bool rowkept(i64) const { return true; }
    bool scored(double) const { return true; }
    // With wtype 1 a row stands for as many units as its weight truncated: a weight of 3 counts as
    // 3 units, where the other types count the row once.
    double rowunits(double a, bool) const { return r.wtype == 1 ? std::trunc(a) : 1.0; }
    bool rowisunit(double) const { return true; }
    double rowfactor(double a, double f, const double* z, double* u) const {
        // A row that stands for a identical units must add a times the square of one unit, not the
        // square of a times the unit. With a = 3, z = 2, f = 1 and a zero centre this gives 3 * 4
        // = 12, where weighting the score would give 36.
        if (r.wtype == 1) {
            for (i64 j = 0; j < K; ++j) u[j] = z[j];
            return a * f;
        }
        for (i64 j = 0; j < K; ++j) u[j] = a * z[j];
        return f;
    }
    // nh / (nh - 1) is used only when r.minus is nonzero and there are two units or more;
    // otherwise the factor is 1.
    double mh(double nh, i64) const { return nh >= 2 && r.minus != 0 ? nh / (nh - 1) : 1.0; }
    void score(double* z, i64 i, i64 v) const;
    void srs(stagebuf& sb, const double* z, i64 v, double a) const;
    bool srs2kept() const { return true; }
    // A first stage without strata is not centred.
    bool firststage_centre(dvec& c) const {
        // Returning true with zeros does two things: pass2 subtracts nothing, and the walk over
        // the rows is spared the scores.
        c.assign(static_cast<std::size_t>(K), 0.0);
        return true;
    }
    // Frequency weights without units or fpc: the units are nfreq.
    template <class D>
    void firststage_fix(const D& d, stratinfo& si) const {
        // The walk truncates row by row, whereas nfreq truncates the whole sum. Two weights of 1.5
        // are counted as 1 + 1 = 2 units by the walk but give nfreq = 3, and nh must be the latter
        // for mh.
        if (r.wtype == 1 && !d.unit && !d.fpcs) si.nh = static_cast<double>(r.nfreq);
    }
};

// ---------------------------------------------------------------- scores

enum svykind { kTotal, kTotalPost, kMean, kMeanPost, kMeanStd, kMeanStdPost, kRatio, kRatioPost, kRatioStd, kRatioStdPost };

// Fills z with how much each of the K estimates moves per unit of weight on row i. Estimates are
// laid out by variable and then group, entry v * G + g, and the totals in the record follow the
// same order with kG entries per stratum or cell.
void svyside::score(double* z, i64 i, i64 g) const {
    const i64 G = r.ngroup, kG = r.ny * G;
    const double* T = dbl(r.total);
    // Cleared first because the code below skips entries: those of other groups in the plain
    // forms, and those whose denominator is zero. They must read as 0 and not as the score of the
    // row before.
    _svy_setvalues_len(z, K, 0.0);
    const bool ratio = r.estkind == 3;
    // For a ratio the columns of ymat come in pairs, 2v the numerator and 2v + 1 the denominator,
    // so there are half as many estimates as columns.
    const i64 nv = ratio ? r.ny / 2 : r.ny;
    switch (kind) {
    case kTotal:
    case kMean:
    case kRatio:
    case kMeanStd:
    case kRatioStd: {
        if (g < 0) return;
        i64 s = 0;
        double A = 1;
        const double* St = nullptr;
        // With standard strata the totals and weight sums are those of the row's own stratum s,
        // and the score is multiplied by the standard weight A of the cell (s, g), which
        // svy_stdrescale must have rescaled already.
        if (kind == kMeanStd || kind == kRatioStd) {
            s = idx0(el(r.std, i, 0));
            A = dbl(r.stdw)[s * G + g];
            St = dbl(r.stdtotal) + s * kG;
        }
        for (i64 v = 0; v < nv; ++v) {
            // With 3 groups, variable 2 in group 1 is entry 2 * 3 + 1 = 7.
            const i64 e = v * G + g;
            if (kind == kTotal) {
                z[e] = el(r.ymat, i, v);
            } else if (kind == kMean) {
                // Equals (y - mean) / W. With y = 5, W = 4 and T = 12 it is (20 - 12) / 16 = 0.5,
                // the same as (5 - 3) / 4. sumwg is read per estimate and not per group, so
                // svy_fix_N must have spread it over the variables.
                const double W = dbl(r.sumwg)[e];
                if (W != 0) z[e] = (el(r.ymat, i, v) * W - T[e]) / (W * W);
            } else if (kind == kMeanStd) {
                const double M = dbl(r.stdsumw)[s * G + g];
                if (M != 0) z[e] = A * (el(r.ymat, i, v) * M - St[e]) / (M * M);
            } else {
                // The quotient rule for Y / X. Both kinds share the formula: the plain ratio takes
                // the overall totals and a factor of 1, the standardized one the totals of stratum
                // s and the factor A.
                const double* Tt = kind == kRatio ? T : St;
                const double Y = Tt[(2 * v) * G + g], X = Tt[(2 * v + 1) * G + g];
                if (X != 0) z[e] = (kind == kRatio ? 1.0 : A) * (el(r.ymat, i, 2 * v) * X - el(r.ymat, i, 2 * v + 1) * Y) / (X * X);
            }
        }
        return;
    }
    default: break;
    }
    // Post-stratified forms: every estimate gets a term.
    const i64 p = idx0(el(r.poststrata, i, 0));
    const double Nh = dbl(r.postwt)[p];
    // A post-stratum whose weights sum to zero has no mean to deviate from; the score stays all
    // zeros and the division by Nh is avoided.
    if (Nh == 0) return;
    // Written so that q * (y * Nh - P) is (size / Nh) * (y - P / Nh), the adjusted deviation from
    // the post-stratum mean. With size 50, Nh = 10, P = 30 and y = 5, q is 0.5 and the term is 0.5
    // * (50 - 30) = 10, the same as 5 * (5 - 3).
    const double q = dbl(r.postsize)[p] / (Nh * Nh);
    const i64 L = r.npost, S = r.nstd;
    const double* P = dbl(r.posttotal);
    const double* Q = dbl(r.postwtg);
    // -1 matches no t in the loops below, so a row outside every group gets just the terms of its
    // post-stratum, and its std value is never read.
    const i64 srow = (kind == kMeanStdPost || kind == kRatioStdPost) && g >= 0 ? idx0(el(r.std, i, 0)) : -1;
    for (i64 v = 0; v < nv; ++v) {
        const double y = el(r.ymat, i, ratio ? 2 * v : v);
        const double x = ratio ? el(r.ymat, i, 2 * v + 1) : 0.0;
        // All groups are visited and not just the row's own: for j != g the row's value counts as
        // 0 (dl = 0), but the post-stratum total P is still subtracted, so the entry is in general
        // not zero.
        for (i64 j = 0; j < G; ++j) {
            const i64 e = v * G + j;
            const double dl = j == g ? 1.0 : 0.0;
            switch (kind) {
            case kTotalPost: z[e] = q * (dl * y * Nh - P[p * kG + e]); break;
            case kMeanPost: {
                const double Dn = dbl(r.sumwg)[e];
                // The quotient rule again, with the post-stratified term of the numerator total
                // and that of the weight sum, whose post-stratum sum is Q.
                if (Dn != 0) z[e] = q * ((dl * y * Nh - P[p * kG + e]) * Dn - (dl * Nh - Q[p * G + j]) * T[e]) / (Dn * Dn);
                break;
            }
            case kRatioPost: {
                const i64 ey = (2 * v) * G + j, ex = (2 * v + 1) * G + j;
                const double Yt = T[ey], Xt = T[ex];
                if (Xt != 0)
                    z[e] = q * ((dl * y * Nh - P[p * kG + ey]) * Xt - (dl * x * Nh - P[p * kG + ex]) * Yt) / (Xt * Xt);
                break;
            }
            case kMeanStdPost: {
                double acc = 0;
                // Sums over all standard strata, since the row's post-stratum has a cell in each
                // of them. The cell number t * L + p must match the s * L + p under which
                // svy_pass1 stored posttotal and postwtg.
                for (i64 t = 0; t < S; ++t) {
                    const double M = dbl(r.stdsumw)[t * G + j];
                    if (M == 0) continue;
                    const double dt = t == srow && j == g ? 1.0 : 0.0;
                    const i64 c = t * L + p;
                    const double Tt = dbl(r.stdtotal)[t * kG + e];
                    acc += q * dbl(r.stdw)[t * G + j] * ((dt * y * Nh - P[c * kG + e]) * M - (dt * Nh - Q[c * G + j]) * Tt) / (M * M);
                }
                z[e] = acc;
                break;
            }
            case kRatioStdPost: {
                const i64 ey = (2 * v) * G + j, ex = (2 * v + 1) * G + j;
                double acc = 0;
                for (i64 t = 0; t < S; ++t) {
                    const double Xt = dbl(r.stdtotal)[t * kG + ex], Yt = dbl(r.stdtotal)[t * kG + ey];
                    if (Xt == 0) continue;
                    const double dt = t == srow && j == g ? 1.0 : 0.0;
                    const i64 c = t * L + p;
                    // The term of the ratio case above, taken within stratum t and multiplied by
                    // the stratum's standard weight for group j.
                    acc += q * dbl(r.stdw)[t * G + j] *
                           ((dt * y * Nh - P[c * kG + ey]) * Xt - (dt * x * Nh - P[c * kG + ex]) * Yt) / (Xt * Xt);
                }
                z[e] = acc;
                break;
            }
            default: break;
            }
        }
    }
}

// Adds one row to the sums behind the simple-random-sampling variances; pass2 calls it in the
// first stage alone, with the score it has just computed.
void svyside::srs(stagebuf& sb, const double* z, i64 g, double a) const {
    double* A = sb.srs1.data();
    // Means and ratios need one uncentred sum of a * z * z', from which svy_fix_var makes both
    // matrices.
    if (r.estkind != 1) {
        for (i64 i = 0; i < K; ++i) {
            const double ai = a * z[i];
            if (ai == 0) continue;
            for (i64 j = i; j < K; ++j) A[i * K + j] += ai * z[j];
        }
        return;
    }
    const i64 G = r.ngroup;
    const double* T = dbl(r.total);
    double* B = sb.srs2.data();
    for (i64 i = 0; i < K; ++i) {
        // This is wsum times the deviation of z from the weighted mean T / wsum. The extra factor
        // is taken out later, when svy_fix_var divides by wsum.
        const double ai = r.wsum * z[i] - T[i];
        for (i64 j = i; j < K; ++j) A[i * K + j] += a * ai * (r.wsum * z[j] - T[j]);
    }
    // The second matrix is about the groups, so a row in no group has no part in it.
    if (g < 0) return;
    const double W = dbl(r.sumwg)[g];
    for (i64 i = 0; i < K; ++i) {
        // The same deviation within group g, scaled by the group's weight sum. The total is
        // subtracted only from entries whose group, i % G, is the row's own.
        const double bi = W * z[i] - (i % G == g ? T[i] : 0.0);
        for (i64 j = i; j < K; ++j) B[i * K + j] += a * bi * (W * z[j] - (j % G == g ? T[j] : 0.0));
    }
}

// The score of coefficient j is the equation-level score of the row times its x value. Rows
// outside the subpopulation still get a defined z, as the callers use it without looking at v.
void robside::score(double* z, i64 i, i64 v) const {
    if (!r.haspost) {
        if (v < 1) {
            _svy_setvalues_len(z, K, 0.0);
            return;
        }
        for (i64 j = 0; j < K; ++j) {
            // The column of r.scores that coefficient j belongs to; a negative number means the
            // coefficient has none and its score is 0.
            const i64 e = r.coefeq[static_cast<std::size_t>(j)];
            z[j] = e < 0 ? 0.0 : el(r.scores, i, e) * el(r.xmat, i, j);
        }
        return;
    }
    const i64 p = idx0(el(r.poststrata, i, 0));
    const double Nh = dbl(r.postwt)[p];
    if (Nh == 0) {
        _svy_setvalues_len(z, K, 0.0);
        return;
    }
    // Scaled as in svyside::score: with dl = 1 the result is (size / Nh) times the deviation of
    // the row's score from its post-stratum mean.
    const double q = dbl(r.postsize)[p] / (Nh * Nh);
    const double dl = v != 0 ? 1.0 : 0.0;
    const double* P = dbl(r.posttotal) + p * K;
    for (i64 j = 0; j < K; ++j) {
        const i64 e = r.coefeq[static_cast<std::size_t>(j)];
        // The score and x value are not read when dl is 0; the row then contributes just the
        // post-stratum total with its sign turned.
        const double sx = e < 0 || dl == 0 ? 0.0 : el(r.scores, i, e) * el(r.xmat, i, j);
        z[j] = q * (dl * sx * Nh - P[j]);
    }
}

void robside::srs(stagebuf& sb, const double* z, i64 v, double a) const {
    const double* T = dbl(r.total);
    double* A = sb.srs1.data();
    double* B = sb.srs2.data();
    const double dl = v == 1 ? 1.0 : 0.0;
    for (i64 i = 0; i < K; ++i) {
        // ai is centred on the mean over the whole sample and bi on that over the subpopulation,
        // each still multiplied by its own weight sum. robust_fix_var divides by D1 and D2, which
        // carry those sums.
        const double ai = r.wsum * z[i] - T[i];
        const double bi = r.wsub * z[i] - dl * T[i];
        for (i64 j = i; j < K; ++j) {
            A[i * K + j] += a * ai * (r.wsum * z[j] - T[j]);
            B[i * K + j] += a * bi * (r.wsub * z[j] - dl * T[j]);
        }
    }
}

// ---------------------------------------------------------------- stages

// The design of stage s as the passes see it.
template <class R>
struct stagedesc {
    // The flags tell whether the stage has a strata column, a units column and an fpc column, and
    // whether it is the last. The record is held by reference.
    const R& r;
    int s;
    bool strat, unit, fpcs, last;
    const double* prev;  // unit numbers of the previous stage (null at stage 0 or Q = 1)
    i64 N;
    // Tells whether row i is in the stratum that holds row b. From the second stage on, a change
    // of the previous stage's unit also ends the stratum. Strata are found by comparing nearby
    // rows, so rows of one stratum must lie together.
    bool samestr(i64 b, i64 i) const {
        if (strat && el(r.strata, i, s) != el(r.strata, b, s)) return false;
        if (s > 0 && prev && prev[i] != prev[b]) return false;
        return true;
    }
    // b has to be the first row of the stratum: the test i == b is what starts a new unit when two
    // adjoining strata use the same unit number.
    bool unitstart(i64 b, i64 i) const { return i == b || el(r.units, i, s) != el(r.units, i - 1, s); }
    double fpcof(i64 i) const { return el(r.fpc, i, s); }
};

// One block's piece of a stratum: the rows of the stratum inside the block
// (a stratum crossing a block border has a piece in each block it touches).
struct stratpiece {
    i64 b = 0;           // first row of the piece
    bool cont = false;   // the stratum began in an earlier block
    double nh = 0;       // units that begin in the piece
    bool inside = false; // a row with a nonzero weight inside a group
    // Row count and weight sum of the piece, which end up in the counts of omitted rows when the
    // whole stratum is omitted.
    double rows = 0, w = 0;
    i64 uoff = 0;        // where its score total lies in the block's totals
};

// The pieces of one block, with their score totals (K each, when wanted).
struct alignas(kCacheLine) piecebuf {
    // One per block and reused by each stage; z is the scratch vector for the score of a row.
    int rc = 0;  // 3900 when the memory ran out
    std::vector<stratpiece, line_alloc<stratpiece>> p;
    linevec u, z;
};

// The strata of a stage: their rows, what the walk over them finds and,
// when wanted, their weighted score totals (K each, in stratum order).
struct stagestrata {
    // start[h], info[h] and the K numbers of u from h * K on belong to stratum h; start is
    // ascending, which the binary search in pass2 relies on. u stays empty when no totals were
    // wanted.
    std::vector<i64> start;
    std::vector<stratinfo> info;
    dvec u;
};

// The pieces of block [lo, hi): every row's stratum and unit starts counted
// where they are found, the score totals summed in row order within the
// piece.
template <class R, class Side>
void walk_rows(const stagedesc<R>& d, const Side& sd, bool needu, i64 lo, i64 hi, piecebuf& pb) {
    const i64 K = sd.K;
    pb.rc = 0;
    // The buffers are kept from one stage to the next, so the pieces and totals of the stage
    // before must go first.
    pb.p.clear();
    pb.u.clear();
    stratpiece* cur = nullptr;
    double* u = nullptr;
    for (i64 i = lo; i < hi; ++i) {
        // At i = lo this looks at the last row of the block before, which is a read and does not
        // depend on whether that block has been walked yet.
        const bool sstart = i == 0 || !d.samestr(i - 1, i);
        // A block always opens a piece at its first row. With a block of rows 300 to 600 and
        // strata that begin at 250 and 450, the pieces are 300 (cont = true) and 450 (cont =
        // false).
        if (sstart || i == lo) {
            stratpiece np;
            np.b = i;
            np.cont = !sstart;
            np.uoff = static_cast<i64>(pb.u.size());
            pb.p.push_back(np);
            // Both pointers are taken afresh after the vectors have grown, because growing may
            // move them. That is also why a piece stores the offset uoff and not an address.
            cur = &pb.p.back();
            if (needu) {
                pb.u.resize(pb.u.size() + static_cast<std::size_t>(K), 0.0);
                u = pb.u.data() + cur->uoff;
            }
        }
        const double a = sd.a(i);
        const i64 key = sd.key(i);
        if (d.unit) {
            // A unit is counted where it begins. One that runs over a block border compares equal
            // to the row before the border, so the later block does not count it again.
            if (sstart || el(d.r.units, i, d.s) != el(d.r.units, i - 1, d.s)) cur->nh += 1;
        } else {
            // Without units the rows themselves are the units, and the side decides how many a row
            // counts for.
            cur->nh += sd.rowunits(a, d.strat);
        }
        if (!cur->inside && sd.inside(key, a)) cur->inside = true;
        cur->rows += 1;
        cur->w += a;
        // A row that walkscored turns down has weight zero and would add nothing, so its score is
        // not computed.
        if (needu && sd.walkscored(a)) {
            sd.score(pb.z.data(), i, key);
            for (i64 j = 0; j < K; ++j) u[j] += a * pb.z[static_cast<std::size_t>(j)];
        }
    }
}

// walk_rows on one block, with 3900 in its rc when the memory runs out.
template <class R, class Side>
void walk_block(const stagedesc<R>& d, const Side& sd, bool needu, i64 lo, i64 hi, piecebuf& pb) {
    // The exception is stopped inside the block's own work and turned into a code, which
    // join_pieces reads once all blocks are done.
    try {
        walk_rows(d, sd, needu, lo, hi, pb);
    } catch (const std::bad_alloc&) {
        pb.rc = 3900;
    }
}

// The strata of a stage from the pieces of every block, joined in block
// order: 0 or a return code (460, or 3900 when the memory runs out).
template <class R, class Side>
int join_pieces(const stagedesc<R>& d, const Side& sd, bool needu, const std::vector<piecebuf>& pbs, stagestrata& st) {
    // Runs on the calling thread after all blocks are walked. Adding the pieces in block order
    // makes the sums the same whichever share walked which block.
    const i64 K = sd.K;
    for (const piecebuf& pb : pbs)
        if (pb.rc) return pb.rc;
    try {
        st.start.clear();
        st.info.clear();
        st.u.clear();
        for (const piecebuf& pb : pbs)
            for (const stratpiece& pc : pb.p) {
                // A continued piece is added to the stratum opened last, which is the one it
                // continues, since pieces come in row order. In the example with strata at 250 and
                // 450, the piece at 300 joins the stratum of 250.
                if (!pc.cont || st.info.empty()) {
                    st.start.push_back(pc.b);
                    st.info.emplace_back();
                    if (needu) st.u.resize(st.u.size() + static_cast<std::size_t>(K), 0.0);
                }
                stratinfo& si = st.info.back();
                si.nh += pc.nh;
                if (pc.inside) si.omitted = false;
                si.orows += pc.rows;
                si.ow += pc.w;
                if (needu) {
                    // Computed after the resize above, which may have moved the totals.
                    double* u = st.u.data() + (st.info.size() - 1) * static_cast<std::size_t>(K);
                    const double* v = pb.u.data() + pc.uoff;
                    for (i64 j = 0; j < K; ++j) u[j] += v[j];
                }
            }
    } catch (const std::bad_alloc&) {
        return 3900;
    }
    const std::size_t H = st.info.size();
    for (std::size_t h = 0; h < H; ++h) {
        stratinfo& si = st.info[h];
        // A stratum ends where the next begins, so this needs all starts to be known: starts 0,
        // 250 and 600 with N = 1000 give the ends 250, 600 and 1000.
        si.end = h + 1 < H ? st.start[h + 1] : d.N;
        if (!si.omitted) si.orows = si.ow = 0;
        if (d.fpcs) {
            // The sign is tested on the first row alone; the other rows are held to that value in
            // pass2.
            si.phi = d.fpcof(st.start[h]);
            if (si.phi < 0) return kRcFpcNegative;
        }
    }
    return 0;
}

// One block [start, end) of the stage pass over the strata st (rows of a
// stratum outside the block are read only to finish a unit that begins in
// it). centre0: the centre of a first stage without strata, else null.
template <class R, class Side>
void pass2(const stagedesc<R>& d, const Side& sd, const stagestrata& st, const double* centre0, bool polls, i64 start,
           i64 end, stagebuf& sb) {
    // Each stratum is worked on by every block it touches, but a unit is handled by the one block
    // in which it begins. So each unit enters the variance once, and stagefrac of a row is written
    // by one block.
    const R& r = d.r;
    const i64 K = sd.K;
    double* z = sb.z.data();
    double* u = sb.u.data();
    double* ub = sb.ubar.data();
    // Read further down only for a stratum with one unit in mode 3, a mode for which both
    // svy_passes and robust_passes run totalscore beforehand.
    const double* meanscore = r.meanscore ? dbl(r.meanscore) : nullptr;
    // Per row, the product of the sampling rates of the stages done so far; null when the record
    // has none, which then counts as 1.
    double* stagefrac = r.stagefrac ? dbl(r.stagefrac) : nullptr;
    // An empty block leaves before the search below, which needs a stratum at or before row start.
    if (start >= end) return;
    // Only the calling thread polls (polls is t == 0). The other blocks run on, and run_stages
    // returns the 1 afterwards.
    if (polls && svy_breakpoll()) {
        sb.rc = 1;
        return;
    }
    // The stratum that holds row start.
    std::size_t h = static_cast<std::size_t>(std::upper_bound(st.start.begin(), st.start.end(), start) - st.start.begin()) - 1;
    // h starts at the last stratum that begins at or before start: with strata at 0, 250 and 600
    // and start = 300, upper_bound gives position 2 and h is 1.
    for (; h < st.info.size() && st.start[h] < end; ++h) {
        const i64 b = st.start[h];
        const stratinfo& si = st.info[h];
        // True in the one block that holds the stratum's first row. Counts and marks are made
        // under it, so a stratum that crosses a border is counted once.
        const bool own = b >= start;
        const i64 send = si.end;
        // The fpc of every row of the stratum in the block against its
        // first row's.
        if (d.fpcs)
            for (i64 i = std::max(b, start), e = std::min(send, end); i < e; ++i)
                if (svy_differs(d.fpcof(i), si.phi)) {
                    sb.rc = kRcFpcNotConstant;
                    return;
                }
        const double nh = si.nh;
        // Such a stratum adds no variance in this stage: it is counted in ncert and skipped below,
        // with stagefrac left as it is.
        const bool certain = !si.omitted && d.fpcs && svy_fpc_certain(si.phi, nh);
        if (own) {
            if (si.omitted) {
                // Omitted strata are reported for the first stage only, though later stages skip
                // them as well. The marks are cleared for all rows of the stratum, including those
                // past this block.
                if (d.s == 0) {
                    sb.c += 1;
                    sb.d += si.orows;
                    sb.e += si.ow;
                    if (r.hasmark)
                        for (i64 i = b; i < send; ++i) sto(r.samplemark, i, 0.0);
                }
            } else {
                if (d.s == 0) {
                    sb.a += nh;
                    sb.b += 1;
                }
                sb.nstr += 1;
                if (certain)
                    sb.ncert += 1;
                else if (nh == 1) {
                    // single makes run_stages set the singleton flag; the count nsing is what
                    // update_var scales by in mode 2.
                    sb.single = 1;
                    sb.nsing += 1;
                }
            }
        }
        // Passes over strata that add nothing here. A single unit has no spread of its own, so it
        // is used only in mode 3, where the mean score serves as its centre.
        if (si.omitted || certain || (nh == 1 && r.singlemode != 3) || nh < 1) {
            // A single-unit stratum left out of this stage was still sampled
            // at its rate: the later stages of its unit enter with it.
            if (own && nh == 1 && !si.omitted && !certain && stagefrac && !d.last && d.unit && d.fpcs) {
                double rate = 0;
                if (svy_fpc_rate(si.phi, nh, &rate) == 0)
                    for (i64 i = b; i < send; ++i)
                        if (sd.rowkept(sd.key(i))) stagefrac[i] *= rate;
            }
            continue;
        }
        // The centre: the stratum mean of the unit totals, or the mean
        // score for a single unit.
        const double* su = st.u.empty() ? nullptr : st.u.data() + h * static_cast<std::size_t>(K);
        // The order of the tests matters: a single unit takes the mean score even when centre0 is
        // given, because its own total would give a deviation of zero. Otherwise a total of 100
        // over 4 units gives a centre of 25.
        if (nh == 1)
            for (i64 j = 0; j < K; ++j) ub[j] = meanscore[j];
        else if (centre0)
            for (i64 j = 0; j < K; ++j) ub[j] = centre0[j] / nh;
        else
            for (i64 j = 0; j < K; ++j) ub[j] = su[j] / nh;
        // The first unit of this stratum that begins in the block.
        i64 first = std::max(b, start);
        // Rows at the top of the block may belong to a unit that began earlier; they are stepped
        // over, since the earlier block reads past its end to finish that unit.
        const i64 lim = std::min(send, end);
        if (d.unit)
            while (first < lim && !d.unitstart(b, first)) ++first;
        // No unit of this stratum begins in the block, so there is nothing to add here.
        if (first >= lim) continue;
        double rate = 0;
        // Without fpc the rate stays 0 and the factor 1 - rate below is 1.
        if (d.fpcs)
            if (const int rc = svy_fpc_rate(si.phi, nh, &rate); rc) {
                sb.rc = rc;
                return;
            }
        // Must be read before the loop below multiplies the fractions by this stage's rate, as the
        // variance of a stage carries the rates of the earlier stages only.
        const double F = stagefrac ? stagefrac[first] : 1.0;
        // For svyside outside multmode, 4 units, an earlier fraction of 0.5 and a rate of 0.25
        // give 4/3 * 0.5 * 0.75 = 0.5.
        const double f = sd.mh(nh, b) * F * (1 - rate);
        // The last stage has none after it to use the fractions, so they are not updated there.
        const bool updfrac = stagefrac && !d.last && d.unit;
        if (d.unit) {
            i64 i = first;
            while (i < lim) {
                _svy_setvalues_len(u, K, 0.0);
                const i64 ustart = i;
                // Runs to the end of the stratum and not of the block, so that a unit which
                // crosses the border is summed whole. The test i == ustart lets the first row in,
                // which would otherwise end the loop at once.
                for (; i < send && (i == ustart || !d.unitstart(b, i)); ++i) {
                    const i64 key = sd.key(i);
                    if (!sd.rowkept(key)) continue;
                    // Placed before the weight test, so rows with weight zero get the rate too;
                    // the next stage may read its fraction from such a row.
                    if (updfrac) stagefrac[i] *= rate;
                    const double a = sd.a(i);
                    if (!sd.scored(a)) continue;
                    sd.score(z, i, key);
                    // The sampling sums belong to the design as a whole, so they are taken in the
                    // first stage and not again in the later ones.
                    if (d.s == 0 && r.wantsrs) sd.srs(sb, z, key, a);
                    for (i64 j = 0; j < K; ++j) u[j] += a * z[j];
                }
                // One outer product per unit, of the unit's weighted total less the stratum's
                // centre.
                addouter(u, ub, sb.vst.data(), K, f);
            }
        } else {
            // Each row is a unit of its own here, so no row past the block's border is needed.
            for (i64 i = first; i < lim; ++i) {
                const i64 key = sd.key(i);
                const double a = sd.a(i);
                if (!sd.rowkept(key) || !sd.rowisunit(a) || !sd.scored(a)) continue;
                sd.score(z, i, key);
                if (d.s == 0 && r.wantsrs) sd.srs(sb, z, key, a);
                // Fills u from z and returns the factor to use with it, which for frequency
                // weights includes the weight itself.
                const double fr = sd.rowfactor(a, f, z, u);
                addouter(u, ub, sb.vst.data(), K, fr);
            }
        }
    }
}

// Writes the unit numbers of stage s into next (every row, in row order
// over all strata).
template <class R>
void number_units(const stagedesc<R>& d, double* next) {
    // Starts at -1 so that the first row gets 0. The count runs on over the strata: strata 1, 1,
    // 1, 2 with units 1, 1, 2, 2 are numbered 0, 0, 1, 2, so unit 2 of the two strata stays apart
    // when the next stage compares these numbers in samestr.
    double n = -1;
    i64 b = 0;
    for (i64 i = 0; i < d.N; ++i) {
        if (i == 0 || !d.samestr(b, i)) {
            b = i;
            n += 1;
        } else if (d.unitstart(b, i)) {
            n += 1;
        }
        next[i] = n;
    }
}

// The stage update: vstage into vmat, scaled up for single-unit strata in
// mode 2 (upper triangle).
template <class R>
void update_var(const R& r, int s) {
    const i64 K = r.vmat->rows;
    // sig is the number of single-unit strata in the stage and H the number of strata that are not
    // certain.
    const double sig = dbl(r.nsingle)[s];
    const double H = dbl(r.nstrata)[s] - dbl(r.ncertain)[s];
    double m = 1;
    if (sig != 0 && r.singlemode == 2) {
        // With nothing but single-unit strata there is no variance to scale up, and H - sig would
        // be zero; the stage adds nothing.
        if (sig >= H) return;
        // The single-unit strata are given the average of the others: with H = 10 and sig = 2 the
        // sum over 8 strata is multiplied by 10 / 8 = 1.25.
        m = H / (H - sig);
    }
    double* V = dbl(r.vmat);
    const double* A = dbl(r.vstage);
    for (i64 i = 0; i < K; ++i)
        for (i64 j = i; j < K; ++j) V[i * K + j] += m * A[i * K + j];
}

// The variance stages of either built-in: 0 or a return code.
template <class R, class Side>
int run_stages(R& r, const Side& sd, const svyblocksdf& bl) {
    const i64 N = r.nrow, K = sd.K, Q = r.nstages;
    // The last stage that has a strata or units column, or -1 when the design has none, so that s
    // <= cs is false for every stage.
    const i64 cs = r.hasstrata ? r.strata->cols - 1 : -1;
    const i64 cu = r.hasunits ? r.units->cols - 1 : -1;
    // Sized once and reused by all stages, so after this point the partials of pass2 need no
    // memory.
    std::vector<stagebuf> bufs;
    if (const int rc = blockbufs(bufs, bl.nb, [&](stagebuf& sb) {
            sb.vst.assign(static_cast<std::size_t>(K * K), 0.0);
            if (r.wantsrs) {
                sb.srs1.assign(static_cast<std::size_t>(K * K), 0.0);
                sb.srs2.assign(static_cast<std::size_t>(K * K), 0.0);
            }
            sb.z.assign(static_cast<std::size_t>(K), 0.0);
            sb.u.assign(static_cast<std::size_t>(K), 0.0);
            sb.ubar.assign(static_cast<std::size_t>(K), 0.0);
        });
        rc)
        return rc;
    std::vector<piecebuf> pieces;
    if (const int rc = blockbufs(pieces, bl.nb, [&](piecebuf& pb) { pb.z.assign(static_cast<std::size_t>(K), 0.0); }); rc)
        return rc;
    stagestrata strata;
    double single = 0;
    double tot[5] = {0, 0, 0, 0, 0};
    dvec centre;
    for (int s = 0; s < Q; ++s) {
        const double* prev = nullptr;
        double* next = nullptr;
        // The two buffers trade places from stage to stage: stage 0 writes unitsnext, stage 1
        // reads it and writes unitsprev, stage 2 reads that. With a single stage there is nothing
        // to hand on and both stay null.
        if (Q > 1) {
            prev = dbl(s % 2 == 0 ? r.unitsprev : r.unitsnext);
            next = dbl(s % 2 == 0 ? r.unitsnext : r.unitsprev);
        }
        stagedesc<R> d{r, s, s <= cs, s <= cu, r.hasfpc && s < r.fpc->cols, s == Q - 1, s > 0 ? prev : nullptr, N};
        // Written before the walk but meant for the next stage; the current one compares rows by
        // prev, which is the other buffer.
        if (!d.last && d.unit && next) number_units(d, next);
        // The strata of the stage: the pieces of every block, joined in
        // block order. A first stage without strata is one stratum, whose
        // centre may come from the total score (no scores in the walk).
        const double* centre0 = nullptr;
        // needu follows from this: without a ready centre the walk has to sum the scores of each
        // stratum.
        if (s == 0 && !d.strat && sd.firststage_centre(centre)) centre0 = centre.data();
        const bool needu = centre0 == nullptr;
        // The stage takes two sweeps over the rows, because pass2 needs the unit count and centre
        // of a whole stratum, and these are known only when the pieces of all blocks are joined.
        run_blocks(bl, N, [&](int, i64 blk, i64 lo, i64 hi) { walk_block(d, sd, needu, lo, hi, pieces[static_cast<std::size_t>(blk)]); });
        if (const int rc = join_pieces(d, sd, needu, pieces, strata); rc) return rc;
        // Must come after the join, which sets nh, and before pass2, which uses it for the centre
        // and the multiplier.
        if (s == 0 && !d.strat && !strata.info.empty()) sd.firststage_fix(d, strata.info[0]);
        // srs1 and srs2 are not cleared here: they are filled and added up when s is 0 and not
        // looked at again.
        for (stagebuf& sb : bufs) {
            sb.rc = 0;
            _svy_setvalues_len(sb.vst.data(), K * K, 0.0);
            sb.nstr = sb.ncert = sb.nsing = sb.single = 0;
            sb.a = sb.b = sb.c = sb.d = sb.e = 0;
        }
        run_blocks(bl, N, [&](int t, i64 blk, i64 lo, i64 hi) {
            pass2(d, sd, strata, centre0, t == 0, lo, hi, bufs[static_cast<std::size_t>(blk)]);
        });
        // The code of the lowest-numbered block wins, whichever block failed first in time.
        for (const stagebuf& sb : bufs)
            if (sb.rc != 0) return static_cast<int>(sb.rc);
        if (svy_breakpoll()) return 1;
        double* vst = dbl(r.vstage);
        _svy_setvalues_len(vst, K * K, 0.0);
        for (const stagebuf& sb : bufs) {
            addupper(vst, sb.vst.data(), K);
            dbl(r.nstrata)[s] += sb.nstr;
            dbl(r.ncertain)[s] += sb.ncert;
            dbl(r.nsingle)[s] += sb.nsing;
            // Stays set over all later stages, unlike the per-stage counts above.
            if (sb.single != 0) single = 1;
            if (s == 0) {
                tot[0] += sb.a;
                tot[1] += sb.b;
                tot[2] += sb.c;
                tot[3] += sb.d;
                tot[4] += sb.e;
                if (r.wantsrs) {
                    addupper(dbl(r.vsrs), sb.srs1.data(), K);
                    if (sd.srs2kept()) addupper(dbl(r.vsrssub), sb.srs2.data(), K);
                }
            }
        }
        // In mode 0 one single-unit stratum makes the variance unusable, so from then on the
        // updates are dropped; svy_fix_var and robust_fix_var set the whole matrix to zero for
        // this case.
        if (!(r.singlemode == 0 && single != 0)) update_var(r, s);
    }
    r.nunits1 = static_cast<i64>(tot[0]);
    r.nstrata1 = static_cast<i64>(tot[1]);
    r.nomitstr = static_cast<i64>(tot[2]);
    r.nomit = tot[3];
    r.womit = tot[4];
    r.singleton = static_cast<i64>(single);
    return 0;
}

}  // namespace

namespace {

// The post-stratum sizes and weight sums (either built-in): 0, 464 or 465.
template <class R>
int postinit(R& r, const svyblocksdf& bl) {
    // Has to run before the first pass, which divides by postwt and uses postscale. Running out of
    // memory gives 3900 and a user break 1, as in the other passes.
    const i64 L = r.npost, N = r.nrow;
    struct alignas(kCacheLine) pbuf {
        // ones stays 1 as long as each weight of the block is exactly 1.
        double rc = 0, ones = 1;
        linevec wt, size;
    };
    std::vector<pbuf> pb;
    if (const int rc = blockbufs(pb, bl.nb, [&](pbuf& b) {
            b.wt.assign(static_cast<std::size_t>(L), 0.0);
            b.size.assign(static_cast<std::size_t>(L), 0.0);
        });
        rc)
        return rc;
    run_blocks(bl, N, [&](int, i64 blk, i64 lo, i64 hi) {
        pbuf& b = pb[static_cast<std::size_t>(blk)];
        for (i64 i = lo; i < hi; ++i) {
            const auto p = static_cast<std::size_t>(idx0(el(r.poststrata, i, 0)));
            const double n = el(r.poststrata, i, 1);
            if (n < 0) {
                b.rc = kRcPostNegative;
                // Leaves this block only; the other blocks finish, and the code is picked up
                // below.
                return;
            }
            // Zero stands for a size not yet set: the first nonzero size of a post-stratum in the
            // block is kept and the later rows are compared with it.
            if (b.size[p] != 0) {
                if (svy_differs(b.size[p], n)) {
                    b.rc = kRcPostNotConstant;
                    return;
                }
            } else {
                b.size[p] = n;
            }
            const double w = el(r.wt, i, 0);
            b.wt[p] += w;
            if (w != 1.0) b.ones = 0;
        }
    });
    for (const pbuf& b : pb)
        if (b.rc != 0) return static_cast<int>(b.rc);
    if (svy_breakpoll()) return 1;
    double* size = dbl(r.postsize);
    double* wt = dbl(r.postwt);
    bool ones = true;
    for (const pbuf& b : pb) {
        // The blocks have checked their own rows only, so the sizes are compared again between
        // blocks; a post-stratum a block never met has size 0 there and is passed over.
        for (i64 j = 0; j < L; ++j) {
            const double v = b.size[static_cast<std::size_t>(j)];
            if (v != 0) {
                if (size[j] == 0)
                    size[j] = v;
                else if (svy_differs(size[j], v))
                    return kRcPostNotConstant;
            }
            wt[j] += b.wt[static_cast<std::size_t>(j)];
        }
        if (b.ones == 0) ones = false;
    }
    // Without real weights the rows are scaled up to the population. Sizes 30 and 70 over N = 20
    // rows give postscale 100 / 20 = 5, and a post-stratum with 8 rows then has a weight sum of
    // 40.
    if (ones) {
        double tot = 0;
        for (i64 j = 0; j < L; ++j) tot += size[j];
        r.postscale = tot / static_cast<double>(N);
        for (i64 j = 0; j < L; ++j) wt[j] *= r.postscale;
    }
    return 0;
}

// The mean score over the sample into meanscore (either built-in).
template <class R, class Side>
int totalscore(R& r, const Side& sd, const svyblocksdf& bl, bool everyrow) {
    // Needs wsum from the first pass and, for the survey forms, the totals that the score function
    // reads.
    const i64 K = sd.K;
    std::vector<linevec> acc, zz;
    auto zeros = [K](linevec& v) { v.assign(static_cast<std::size_t>(K), 0.0); };
    if (const int rc = blockbufs(acc, bl.nb, zeros); rc) return rc;
    if (const int rc = blockbufs(zz, bl.nb, zeros); rc) return rc;
    run_blocks(bl, r.nrow, [&](int, i64 blk, i64 lo, i64 hi) {
        double* t = acc[static_cast<std::size_t>(blk)].data();
        double* z = zz[static_cast<std::size_t>(blk)].data();
        for (i64 i = lo; i < hi; ++i) {
            const double w = el(r.wt, i, 0);
            const double a = r.haspost ? w * r.postscale : w;
            // With everyrow a row of weight zero is scored as well. Its finite scores add nothing,
            // but a NaN still reaches the sum, since 0 * NaN is NaN.
            if (a == 0 && !everyrow) continue;
            sd.score(z, i, sd.key(i));
            for (i64 j = 0; j < K; ++j) t[j] += a * z[j];
        }
    });
    if (svy_breakpoll()) return 1;
    // The partials are added to what meanscore holds, so it must be zero on entry. A zero weight
    // sum gives a mean score of 0 and not a division by zero.
    double* m = dbl(r.meanscore);
    for (const linevec& t : acc)
        for (i64 j = 0; j < K; ++j) m[j] += t[static_cast<std::size_t>(j)];
    for (i64 j = 0; j < K; ++j) m[j] = r.wsum != 0 ? m[j] / r.wsum : 0.0;
    return 0;
}

// ---------------------------------------------------------------- _svy

int svy_pass1(svyinfodf& r, const svyblocksdf& bl) {
    const i64 N = r.nrow, G = r.ngroup, k = r.ny, kG = k * G, S = r.nstd, L = r.npost;
    // With both kinds of strata a cell is a pair of standard stratum and post-stratum; otherwise
    // posttotal and postwtg have one cell per post-stratum.
    const i64 cells = r.hasstd && r.haspost ? S * L : L;
    const bool plain = !r.hasstd && !r.haspost;
    struct alignas(kCacheLine) p1 {
        // wsum takes in all rows, wsub just those in a group; nsub and nzero split the rows in a
        // group by whether the weight is nonzero.
        double rc = 0, wsum = 0, nsub = 0, nzero = 0, wsub = 0;
        linevec total, nobsg, sumwg, stdtotal, stdsumw, stdw, posttotal, postwtg;
    };
    std::vector<p1> pb;
    if (const int rc = blockbufs(pb, bl.nb, [&](p1& b) {
            b.total.assign(static_cast<std::size_t>(kG), 0.0);
            b.nobsg.assign(static_cast<std::size_t>(G), 0.0);
            b.sumwg.assign(static_cast<std::size_t>(G), 0.0);
            if (r.hasstd) {
                b.stdtotal.assign(static_cast<std::size_t>(S * kG), 0.0);
                b.stdsumw.assign(static_cast<std::size_t>(S * G), 0.0);
                b.stdw.assign(static_cast<std::size_t>(S * G), 0.0);
            }
            if (r.haspost) {
                b.posttotal.assign(static_cast<std::size_t>(cells * kG), 0.0);
                b.postwtg.assign(static_cast<std::size_t>(cells * G), 0.0);
            }
        });
        rc)
        return rc;
    run_blocks(bl, N, [&](int, i64 blk, i64 lo, i64 hi) {
        p1& b = pb[static_cast<std::size_t>(blk)];
        for (i64 i = lo; i < hi; ++i) {
            const double w = el(r.wt, i, 0);
            const i64 g = idx0(el(r.group, i, 0));
            double F = w;
            i64 p = 0;
            if (r.haspost) {
                p = idx0(el(r.poststrata, i, 0));
                const double Nh = dbl(r.postwt)[p];
                // The weight adjusted so that each post-stratum sums to its size. With size 30,
                // postscale 5, Nh = 40 and w = 1, F is 30 * 5 / 40 = 3.75, and the 8 rows of that
                // post-stratum add up to 30.
                F = Nh != 0 ? dbl(r.postsize)[p] * r.postscale / Nh * w : 0.0;
            }
            // Comes before the group test on purpose: rows outside all groups count in the
            // sample's weight sum.
            b.wsum += F;
            if (g < 0) continue;
            if (w != 0) {
                b.nobsg[static_cast<std::size_t>(g)] += 1;
                b.nsub += 1;
            } else {
                b.nzero += 1;
            }
            // Without strata of either kind F equals w, so the row is finished here and the cell
            // arrays, which were never sized, are not touched.
            if (plain) {
                b.sumwg[static_cast<std::size_t>(g)] += w;
                b.wsub += w;
                for (i64 v = 0; v < k; ++v) b.total[static_cast<std::size_t>(v * G + g)] += w * el(r.ymat, i, v);
                continue;
            }
            i64 s = 0, c = p;
            if (r.hasstd) {
                s = idx0(el(r.std, i, 0));
                const double a = el(r.std, i, 1);
                if (a < 0) {
                    b.rc = kRcStdNegative;
                    return;
                }
                double& A = b.stdw[static_cast<std::size_t>(s * G + g)];
                // As with the post-stratum sizes, 0 means not yet set, and the standard weight
                // must be the same in all rows of the cell (s, g).
                if (A != 0) {
                    if (svy_differs(A, a)) {
                        b.rc = kRcStdNotConstant;
                        return;
                    }
                } else {
                    A = a;
                }
                b.stdsumw[static_cast<std::size_t>(s * G + g)] += F;
                // The standard stratum runs slowest, so with L = 4 post-strata, s = 2 and p = 1
                // give cell 9. The score functions use the same numbering.
                c = s * L + p;
            }
            // The post-stratum sums take the scaled weight without the adjustment, while the
            // totals below take F; the score functions multiply by size / Nh themselves.
            if (r.haspost) b.postwtg[static_cast<std::size_t>(c * G + g)] += w * r.postscale;
            b.sumwg[static_cast<std::size_t>(g)] += F;
            b.wsub += F;
            for (i64 v = 0; v < k; ++v) {
                const i64 e = v * G + g;
                const double y = el(r.ymat, i, v);
                b.total[static_cast<std::size_t>(e)] += F * y;
                if (r.haspost) b.posttotal[static_cast<std::size_t>(c * kG + e)] += r.postscale * w * y;
                if (r.hasstd) b.stdtotal[static_cast<std::size_t>(s * kG + e)] += F * y;
            }
        }
    });
    for (const p1& b : pb)
        if (b.rc != 0) return static_cast<int>(b.rc);
    if (svy_breakpoll()) return 1;
    for (const p1& b : pb) {
        // The results are added to the record, so its arrays and sums must start from zero.
        for (i64 j = 0; j < kG; ++j) dbl(r.total)[j] += b.total[static_cast<std::size_t>(j)];
        r.wsum += b.wsum;
        r.nsub += b.nsub;
        r.nzero += b.nzero;
        r.wsub += b.wsub;
        for (i64 g = 0; g < G; ++g) {
            dbl(r.nobsg)[g] += b.nobsg[static_cast<std::size_t>(g)];
            dbl(r.sumwg)[g] += b.sumwg[static_cast<std::size_t>(g)];
        }
        if (r.hasstd) {
            for (i64 j = 0; j < S * kG; ++j) dbl(r.stdtotal)[j] += b.stdtotal[static_cast<std::size_t>(j)];
            for (i64 j = 0; j < S * G; ++j) {
                dbl(r.stdsumw)[j] += b.stdsumw[static_cast<std::size_t>(j)];
                const double v = b.stdw[static_cast<std::size_t>(j)];
                double& A = dbl(r.stdw)[j];
                // A block that never met the cell holds 0 and is passed over; two blocks with
                // different standard weights give the same error as two rows would.
                if (v != 0) {
                    if (A == 0)
                        A = v;
                    else if (svy_differs(A, v))
                        return kRcStdNotConstant;
                }
            }
        }
        if (r.haspost) {
            for (i64 j = 0; j < cells * kG; ++j) dbl(r.posttotal)[j] += b.posttotal[static_cast<std::size_t>(j)];
            for (i64 j = 0; j < cells * G; ++j) dbl(r.postwtg)[j] += b.postwtg[static_cast<std::size_t>(j)];
        }
    }
    return 0;
}

int svy_stdrescale(svyinfodf& r) {
    const i64 S = r.nstd, G = r.ngroup;
    double* A = dbl(r.stdw);
    // The standard weights are made to sum to 1, here within each group: 2, 3 and 5 become 0.2,
    // 0.3 and 0.5. A group whose weights sum to zero gets 1 throughout.
    if (r.stdbygroup != 0) {
        for (i64 g = 0; g < G; ++g) {
            double d = 0;
            for (i64 s = 0; s < S; ++s) d += A[s * G + g];
            for (i64 s = 0; s < S; ++s) A[s * G + g] = d != 0 ? A[s * G + g] / d : 1.0;
        }
        return 0;
    }
    // Otherwise one sum over all strata and groups is used, so it is the whole table that adds up
    // to 1.
    double d = 0;
    for (i64 j = 0; j < S * G; ++j) d += A[j];
    if (svy_breakpoll()) return 1;
    for (i64 j = 0; j < S * G; ++j) A[j] = d != 0 ? A[j] / d : 1.0;
    return 0;
}

// The first pass fills only the first G entries, one per group. They are copied to each further
// variable so that entry v * G + g can be read directly, as svyside::score and svy_fix_b do for
// means; hence it runs before the variance part.
void svy_fix_N(svyinfodf& r) {
    const i64 G = r.ngroup;
    const i64 a = r.estkind == 3 ? r.ny / 2 : r.ny;
    double* st = dbl(r.status);
    double* nob = dbl(r.nobsg);
    double* sw = dbl(r.sumwg);
    for (i64 g = 0; g < G; ++g) {
        // A group without weight gets status 3, and svy_fix_var then zeroes its variances.
        if (sw[g] == 0) st[g] = 3;
        for (i64 b = 1; b < a; ++b) {
            nob[b * G + g] = nob[g];
            sw[b * G + g] = sw[g];
            st[b * G + g] = st[g];
        }
    }
}

void svy_fix_b(svyinfodf& r) {
    const i64 G = r.ngroup, kG = r.ny * G, K = r.nest;
    const double* T = dbl(r.total);
    double* b = dbl(r.bvec);
    double* st = dbl(r.status);
    for (i64 e = 0; e < K; ++e) {
        // Undoes the layout v * G + g: with 3 groups, entry 7 is group 1 of variable 2.
        const i64 g = e % G, v = e / G;
        if (r.estkind == 1) {
            b[e] = T[e];
        } else if (r.estkind == 2) {
            if (!r.hasstd) {
                const double W = dbl(r.sumwg)[e];
                b[e] = W != 0 ? T[e] / W : 0.0;
            } else {
                double acc = 0;
                for (i64 s = 0; s < r.nstd; ++s) {
                    const double M = dbl(r.stdsumw)[s * G + g];
                    // The standardized mean is the sum of the stratum means times their standard
                    // weights. Weights 0.4 and 0.6 with means 10 and 20 give 16; a stratum without
                    // weight in the group is left out.
                    if (M != 0) acc += dbl(r.stdw)[s * G + g] * dbl(r.stdtotal)[s * kG + e] / M;
                }
                b[e] = acc;
            }
        } else {
            const i64 ey = (2 * v) * G + g, ex = (2 * v + 1) * G + g;
            if (!r.hasstd) {
                b[e] = T[ex] != 0 ? T[ey] / T[ex] : 0.0;
                // Status 4 marks a zero denominator but does not replace a status set earlier. The
                // scores of such an entry were left at 0, so its variance is 0 as well.
                if (T[ex] == 0 && st[e] == 0) st[e] = 4;
            } else {
                double acc = 0;
                for (i64 s = 0; s < r.nstd; ++s) {
                    const double X = dbl(r.stdtotal)[s * kG + ex];
                    if (X != 0) acc += dbl(r.stdw)[s * G + g] * dbl(r.stdtotal)[s * kG + ey] / X;
                }
                b[e] = acc;
            }
        }
    }
}

void svy_fix_var(svyinfodf& r) {
    const i64 K = r.nest, G = r.ngroup;
    // The rows less one, without those that are in a group but have weight zero.
    const double D = static_cast<double>(r.nrow) - 1 - r.nzero;
    double* V = dbl(r.vmat);
    double* S1 = r.wantsrs ? dbl(r.vsrs) : nullptr;
    double* S2 = r.wantsrs ? dbl(r.vsrssub) : nullptr;
    const bool allzero = r.singlemode == 0 && r.singleton != 0;
    for (i64 i = 0; i < K; ++i) {
        const i64 g = i % G;
        // With two groups or more the count and weight sum are those of the estimate's own group,
        // otherwise those of the whole subsample.
        const double n = G >= 2 ? dbl(r.nobsg)[g] - 1 : r.nsub - 1;
        const double c = G >= 2 ? dbl(r.sumwg)[g] : r.wsub;
        const bool unusable = r.estkind == 1 ? n < 1 : n == 0;
        if (allzero || dbl(r.status)[i] != 0) {
            for (i64 j = 0; j <= i; ++j) {
                V[j * K + i] = 0;
                if (S1) S1[j * K + i] = S2[j * K + i] = 0;
            }
            continue;
        }
        // The passes filled the upper triangle only; this copies it to the lower one.
        for (i64 j = 0; j < i; ++j) V[i * K + j] = V[j * K + i];
        if (!S1) continue;
        for (i64 j = 0; j <= i; ++j) {
            if (r.estkind == 1) {
                S1[j * K + i] /= r.wsum * D;
                S2[j * K + i] = unusable ? 0.0 : S2[j * K + i] / (c * n);
            } else {
                // This line has to come before the next: it takes the raw sum in S1, which the
                // next line rescales in place.
                S2[j * K + i] = unusable ? 0.0 : c * S1[j * K + i] / n;
                S1[j * K + i] *= r.wsum / D;
            }
            S1[i * K + j] = S1[j * K + i];
            S2[i * K + j] = S2[j * K + i];
        }
    }
}

// ---------------------------------------------------------------- _robust

int robust_pass1(robinfodf& r, const svyblocksdf& bl) {
    const i64 N = r.nrow, K = r.ncoef, L = r.npost;
    struct alignas(kCacheLine) p1 {
        double wsum = 0, nsub = 0, wsub = 0;
        linevec total, posttotal;
    };
    std::vector<p1> pb;
    if (const int rc = blockbufs(pb, bl.nb, [&](p1& b) {
            // Without post-strata no totals are gathered in this pass, so the vectors stay empty.
            if (!r.haspost) return;
            b.total.assign(static_cast<std::size_t>(K), 0.0);
            b.posttotal.assign(static_cast<std::size_t>(L * K), 0.0);
        });
        rc)
        return rc;
    run_blocks(bl, N, [&](int, i64 blk, i64 lo, i64 hi) {
        p1& b = pb[static_cast<std::size_t>(blk)];
        for (i64 i = lo; i < hi; ++i) {
            const double w = el(r.wt, i, 0);
            // The value must still be positive once truncated, so 0.5 is not a member, and neither
            // is a NaN.
            const bool member = el(r.subpop, i, 0) > 0 && trunc64(el(r.subpop, i, 0)) > 0;
            if (!r.haspost) {
                b.wsum += w;
                if (member) {
                    if (w != 0) b.nsub += 1;
                    b.wsub += w;
                }
                continue;
            }
            const i64 p = idx0(el(r.poststrata, i, 0));
            const double Nh = dbl(r.postwt)[p];
            // The same adjusted weight as in svy_pass1; a post-stratum without weight gives 0.
            const double F = Nh != 0 ? dbl(r.postsize)[p] * r.postscale / Nh * w : 0.0;
            b.wsum += F;
            if (!member) continue;
            if (w != 0) b.nsub += 1;
            b.wsub += F;
            for (i64 j = 0; j < K; ++j) {
                const i64 e = r.coefeq[static_cast<std::size_t>(j)];
                const double sx = e < 0 ? 0.0 : el(r.scores, i, e) * el(r.xmat, i, j);
                b.total[static_cast<std::size_t>(j)] += F * sx;
                // Taken with the scaled but unadjusted weight, because robside::score applies size
                // / Nh itself.
                b.posttotal[static_cast<std::size_t>(p * K + j)] += r.postscale * w * sx;
            }
        }
    });
    if (svy_breakpoll()) return 1;
    for (const p1& b : pb) {
        r.wsum += b.wsum;
        r.nsub += b.nsub;
        r.wsub += b.wsub;
        if (r.haspost) {
            for (i64 j = 0; j < K; ++j) dbl(r.total)[j] += b.total[static_cast<std::size_t>(j)];
            for (i64 j = 0; j < L * K; ++j) dbl(r.posttotal)[j] += b.posttotal[static_cast<std::size_t>(j)];
        }
    }
    return 0;
}

void robust_fix_var(robinfodf& r) {
    const i64 K = r.ncoef;
    const double nf = static_cast<double>(r.nfreq);
    // Completes the small-sample factor. With nf = 101 and minus = 5 it is 100 / 96; where mh has
    // already given 101 / 100, the product is 101 / 96.
    double c = r.minus >= 2 ? (nf - 1) / (nf - static_cast<double>(r.minus)) : 1.0;
    double D1 = r.wsum * (nf - 1), D2 = r.wsub * (r.nsub - 1);
    // Brings the weights to a mean of 1 after the fact. Each unit total carries the weight once
    // and the outer product squares it, so the variance is divided by the square of the mean
    // weight wscale.
    if (r.wtype == 2) {
        const double s2 = r.wscale * r.wscale;
        D1 *= s2;
        D2 *= s2;
        c /= s2;
    }
    double* V = dbl(r.vmat);
    double* S1 = r.wantsrs ? dbl(r.vsrs) : nullptr;
    double* S2 = r.wantsrs ? dbl(r.vsrssub) : nullptr;
    // The stages stopped adding to the variance when the single unit turned up, so whatever was
    // gathered by then is discarded.
    if (r.singlemode == 0 && r.singleton != 0) {
        _svy_setvalues(r.vmat, 0.0);
        if (S1) {
            _svy_setvalues(r.vsrs, 0.0);
            _svy_setvalues(r.vsrssub, 0.0);
        }
        return;
    }
    for (i64 i = 0; i < K; ++i)
        for (i64 j = 0; j <= i; ++j) {
            V[j * K + i] *= c;
            V[i * K + j] = V[j * K + i];
            if (!S1) continue;
            S1[j * K + i] /= D1;
            // A subpopulation with fewer than two observations has no such variance; 0 is stored
            // and the division by D2 is avoided.
            S2[j * K + i] = r.nsub - 1 < 1 ? 0.0 : S2[j * K + i] / D2;
            S1[i * K + j] = S1[j * K + i];
            S2[i * K + j] = S2[j * K + i];
        }
}

}  // namespace

// ---------------------------------------------------------------- shared

std::int64_t _svy_maxid(const mobjdf* m, std::int32_t col) {
    // The largest of each block, then of the first row and the blocks: the
    // same value as one pass in row order (a first row that is no number
    // is never replaced).
    const i64 n = m->rows;
    // Row 0 is read before anything else, so the matrix must have at least one row.
    double mx = el(m, 0, col);
    if (std::isnan(mx)) return trunc64(mx);
    const smpblocksdf bl = smp_blocks(n);
    // Minus infinity loses against any number, and a NaN is never greater, so a block without
    // numbers cannot change the result.
    std::vector<double> part(static_cast<std::size_t>(bl.nb), -std::numeric_limits<double>::infinity());
    for_each_block_taken(bl.nb, smp_split(n, 4096).T, [&](int, i64 blk) {
        const smpsharedf o = smp_block(bl, blk, n);
        double b = -std::numeric_limits<double>::infinity();
        for (i64 i = o.lo; i < o.hi; ++i) {
            const double x = el(m, i, col);
            if (x > b) b = x;
        }
        part[static_cast<std::size_t>(blk)] = b;
    });
    for (const double b : part)
        if (b > mx) mx = b;
    return trunc64(mx);
}

void _svy_setvalues_len(double* v, std::int64_t n, double a) { std::fill(v, v + n, a); }
void _svy_setvalues(mobjdf* m, double a) { _svy_setvalues_len(dbl(m), kovaop::nel(m), a); }

svyblocksdf svy_blocks(std::int64_t n, std::size_t partial_bytes) {
    // The cap comes from the bytes each block's partials take, so wide problems get fewer blocks.
    // No thread count enters, which is what keeps the block borders and the rounding of the sums
    // the same on any machine setting.
    const i64 cap = smp_blocks_for(partial_bytes);
    const i64 c1 = std::max<i64>(1, static_cast<i64>(std::ceil(static_cast<double>(n) / 20 - 1)));
    const i64 c2 = std::max<i64>(1, static_cast<i64>(std::ceil(std::sqrt(static_cast<double>(n)))) - 1);
    // With n = 10000 and a cap above 99, c1 is 499 and c2 is 99, so nb = 99 and B = 10098 / 99 =
    // 102; the last line then gives 99 blocks of at most 102 rows. With n = 30, c1 is 1 and all
    // rows form one block.
    const i64 nb = std::min({cap, c1, c2});
    if (nb <= 1) return {1, n};
    const i64 B = (n + nb - 1) / nb;
    if (!(B > 20 && B > nb)) return {1, n};
    return {(n + B - 1) / B, B};
}

bool svy_breakpoll() {
    // The front end may have no such hook, so it is tested before the call; pending events are
    // handled first so that a break among them is seen at once.
    if (frontend().poll_events) frontend().poll_events();
    return breakpending();
}

// The order is fixed by what each step reads: post-stratum sizes, totals, standard weights, the
// spread of the group sums, then the variance. A nonzero code from any step ends the run and
// leaves the record partly filled.
int svy_passes(svyinfodf& r) {
    const i64 K = r.nest;
    // Three K x K matrices per block when the sampling variances are wanted, else one: with K = 10
    // that is 2400 or 800 bytes.
    const svyblocksdf bl = svy_blocks(r.nrow, static_cast<std::size_t>(K * K) * sizeof(double) * (r.wantsrs ? 3 : 1));
    if (r.haspost)
        if (const int rc = postinit(r, bl); rc) return rc;
    if (const int rc = svy_pass1(r, bl); rc) return rc;
    if (r.hasstd)
        if (const int rc = svy_stdrescale(r); rc) return rc;
    svy_fix_N(r);
    if (r.wantvar) {
        int kind = 0;
        // 0 plain, 1 post-strata, 2 standard strata, 3 both. Totals have no standardized form, so
        // for them just the post-strata decide.
        const int form = (r.haspost ? 1 : 0) + (r.hasstd ? 2 : 0);
        if (r.estkind == 1)
            kind = r.haspost ? kTotalPost : kTotal;
        else if (r.estkind == 2)
            kind = form == 0 ? kMean : form == 1 ? kMeanPost : form == 2 ? kMeanStd : kMeanStdPost;
        else
            kind = form == 0 ? kRatio : form == 1 ? kRatioPost : form == 2 ? kRatioStd : kRatioStdPost;
        const svyside sd{r, kind, K};
        // The mean score is needed in two cases: as the centre of single units in mode 3, and as
        // the source of the first-stage centre when there are no strata.
        if (r.singlemode == 3 || !r.hasstrata)
            if (const int rc = totalscore(r, sd, bl, false); rc) return rc;
        if (const int rc = run_stages(r, sd, bl); rc) return rc;
        svy_fix_var(r);
    }
    svy_fix_b(r);
    return 0;
}

// The same sequence as svy_passes, with nfreq and wscale settled between the first pass and the
// stages, which depend on them.
int robust_passes(robinfodf& r) {
    const i64 K = r.ncoef;
    const svyblocksdf bl = svy_blocks(r.nrow, static_cast<std::size_t>(K * K) * sizeof(double) * (r.wantsrs ? 3 : 1));
    if (r.haspost)
        if (const int rc = postinit(r, bl); rc) return rc;
    if (const int rc = robust_pass1(r, bl); rc) return rc;
    if (r.wtype == 1) {
        // With frequency weights the number of observations is the weight sum, cut to a whole
        // number. It must be set before run_stages, where firststage_fix takes it as the unit
        // count.
        r.nfreq = trunc64(r.wsum);
        r.nsub = static_cast<double>(trunc64(r.wsub));
    } else if (r.wtype == 2) {
        // The mean weight, by which robust_fix_var rescales at the end.
        r.wscale = r.wsum / static_cast<double>(r.nfreq);
    }
    if (r.wantvar) {
        const robside sd{r, K};
        if (r.singlemode == 3 || !r.hasstrata)
            if (const int rc = totalscore(r, sd, bl, true); rc) return rc;
        if (const int rc = run_stages(r, sd, bl); rc) return rc;
        robust_fix_var(r);
    }
    // Under frequency weights the omitted observations are counted by weight and not by row, so
    // the row count from run_stages is replaced.
    if (r.wtype == 1) r.nomit = static_cast<double>(trunc64(r.womit));
    return 0;
}

}  // namespace talvo
