// _LOWESS (handler lowess): the locally weighted running line (or, with
// mean, running mean) of y on x over a window of neighbouring ranks in the
// order of x, with tricube weights unless noweight, stored at every sample
// observation into a lowess() variable. Nothing is printed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/smoothers.h"

namespace talvo {

// Smooths y at each position of the x-sorted sample from the positions at most k ranks away, by
// the intercept of a local line or by a local mean. lowess parses the command, builds the sorted
// copy, turns bwidth() into k and hands both to lowesswrk_smp, which shares the positions out
// among threads. The smoothers only read that copy, and each position writes to its own
// observation, so no two threads store to the same one.
double kern_tricube(double z) {
    if (ismissing(z)) return stmissing;
    const double a = std::fabs(z);
    // The negated comparison also sends a NaN that gets this far to 0.
    if (!(a < 1)) return 0.0;
    const double u = 1 - a * a * a;
    // The factor scales all weights alike, so it cancels in the ratios both smoothers return.
    return 0.864197530864197 * u * u * u;
}

namespace {

constexpr int kLowessD = 50;

inline int brk() { return breakcode(); }

// The sample sorted by x (ties by observation number): x, y and the
// observation of every position 0..n-1.
struct lowessdatadf {
    std::vector<double> x, y;
    std::vector<std::int32_t> obs;
};

inline double finite_or_missing(double v) { return std::isfinite(v) && v < stmissing ? v : stmissing; }

// The window lo..hi (0-based) of position d and the weight of position i.
struct lowesswindf {
    std::int64_t lo, hi;
    double x0, delta;
};

lowesswindf window(const lowessdatadf& s, std::int64_t d, std::int64_t k) {
    const auto n = static_cast<std::int64_t>(s.x.size());
    // The window is cut off at the ends, not shifted: with n = 10 and k = 2, position 0 gets 0..2
    // and position 5 gets 3..7.
    lowesswindf w{std::max<std::int64_t>(0, d - k), std::min(d + k, n - 1), s.x[static_cast<std::size_t>(d)], 0};
    // Since x is sorted, the farthest point is at one end of the window. Stretching the distance
    // slightly puts that point at about 0.9999 in the kernel, so it keeps a tiny positive weight
    // instead of 0.
    w.delta = std::max(s.x[static_cast<std::size_t>(w.hi)] - w.x0, w.x0 - s.x[static_cast<std::size_t>(w.lo)]) * 1.0001;
    return w;
}

double lowess_line_u(const lowessdatadf& s, std::int64_t d, std::int64_t k, bool weighted) {
    const lowesswindf w = window(s, d, k);
    if (w.lo == w.hi) return stmissing;
    double Sw = 0, Sz = 0, Szz = 0, Sy = 0, Szy = 0;
    for (std::int64_t i = w.lo; i <= w.hi; ++i) {
        // Centring on x0 makes the fitted intercept the smoothed value itself. For x = 1, 2, 3 and
        // y = 2, 4, 6 at x0 = 2 with equal weights: Sw = 3, Sz = 0, Szz = 2, Sy = 12, Szy = 4,
        // giving 24 / 6 = 4.
        const double z = s.x[static_cast<std::size_t>(i)] - w.x0;
        const double wt = weighted ? kern_tricube(z / w.delta) : 1.0;
        const double y = s.y[static_cast<std::size_t>(i)];
        Sw += wt;
        Sz += wt * z;
        Szz += wt * z * z;
        Sy += wt * y;
        Szy += wt * z * y;
    }
    // All x of the window equal: 0/0, stored as missing.
    return finite_or_missing((Sy * Szz - Szy * Sz) / (Szz * Sw - Sz * Sz));
}

double lowess_mean_u(const lowessdatadf& s, std::int64_t d, std::int64_t k, bool weighted) {
    const lowesswindf w = window(s, d, k);
    if (w.lo == w.hi) return s.y[static_cast<std::size_t>(w.lo)];
    // Tied x throughout the window make delta 0; equal weights then avoid 0/0 and give the plain
    // mean.
    const bool equal = !weighted || w.delta < 1e-30;
    double Sw = 0, Sy = 0;
    for (std::int64_t i = w.lo; i <= w.hi; ++i) {
        const double wt = equal ? 1.0 : kern_tricube((s.x[static_cast<std::size_t>(i)] - w.x0) / w.delta);
        Sw += wt;
        Sy += wt * s.y[static_cast<std::size_t>(i)];
    }
    return finite_or_missing(Sy / Sw);
}

int lowesswrk_smp(const lowessdatadf& s, std::int32_t out, std::int64_t k, bool weighted, bool mean) {
    const auto n = static_cast<std::int64_t>(s.x.size());
    const smpsplitdf sp = smp_split(n, kLowessD);
    for_each_share(sp, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t d = lo; d < hi; ++d) {
            if (brk()) return;
            const double v = mean ? lowess_mean_u(s, d, k, weighted) : lowess_line_u(s, d, k, weighted);
            store(out, s.obs[static_cast<std::size_t>(d)], v);
        }
    });
    return brk();
}

}  // namespace

int lowess() {
    if (const int rc = parse({.opable = perm_allowed}); rc) return rc;
    if (!vlist.vrange || vlist.lnvar < 2) return error(102);
    if (vlist.lnvar > 2) return error(103);
    const std::int32_t yv = vlist.varlist_vr[0], xv = vlist.varlist_vr[1];
    for (std::int32_t v : {yv, xv})
        if (isstrtype(dataset.typlist[v - 1])) return numvar_expected(dataset.varlist[v - 1]);
    if (const int rc = setfa(0, 3, 0, 0, 0); rc) return ret2000(rc);
    const std::int32_t marker = estsample.fastaccess0;
    int out[2] = {0, 0};
    if (findvlist("lowess", 3, out, 2) != 1 || isstrtype(dataset.typlist[out[0] - 1])) return invalid("lowess()");
    double b = 0;
    if (findoptv("bwidth", 2, &b, 1, 0) != 1 || !(b > 0)) return invalid("bwidth()");
    const bool weighted = findopt("weight", 1, 1) == 1;
    const bool mean = findopt("mean", 1, 0) == 1;
    if (const int rc = chkopt(); rc) return rc;
    const std::int32_t res = out[0];

    lowessdatadf s;
    try {
        // The loop covers the whole dataset, not just the range, so observations outside the
        // sample get missing rather than keep old contents.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (j % 4096 == 0 && brk()) return brk();
            if (j < ifin.nobs1 || j > ifin.nobs2 || talvo_data(marker, j) == 0) {
                store(res, j, stmissing);
                continue;
            }
            s.obs.push_back(j);
        }
        // The ranks by x, ties in observation order.
        std::stable_sort(s.obs.begin(), s.obs.end(),
                         [&](std::int32_t a, std::int32_t c) { return talvo_data(xv, a) < talvo_data(xv, c); });
        s.x.reserve(s.obs.size());
        s.y.reserve(s.obs.size());
        for (std::int32_t o : s.obs) {
            s.x.push_back(talvo_data(xv, o));
            s.y.push_back(talvo_data(yv, o));
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    const auto n = static_cast<double>(s.obs.size());
    // k is the half width in ranks: n = 10 and bwidth(0.8) give (8 - 0.5) / 2 = 3.75, cut to 3, so
    // a full window has 7 positions. With k = 0 the line is missing everywhere and the mean
    // returns y itself.
    const auto k = static_cast<std::int64_t>(std::trunc((n * b - 0.5) / 2));
    return lowesswrk_smp(s, res, std::max<std::int64_t>(k, 0), weighted, mean);
}

void register_builtins_lowess(builtin_binder& b) { b.bind("lowess", lowess); }

}  // namespace talvo
