// computemeasures: the measure of each selected observation against one
// comparison observation, the observations split over threads.
#include "engine/stats/cluster/cluster_compmeas.h"

#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

namespace {

// The negated test also rejects NaN, which fails both comparisons.
bool in01(const double* v, int p) {
    for (int q = 0; q < p; ++q)
        if (!(v[q] >= 0 && v[q] <= 1)) return false;
    return true;
}

// The similarity or dissimilarity of x (the comparison observation) and y.
double measure_of(int code, const double* x, const double* y, int p, double L, bool px, bool py) {
    if (meas_binary(code)) {
        // Builds the fourfold table as sums of products, so proportions work like 0/1 values.
        // Values 0.75 and 0.5 add 0.375 to a and b and 0.125 to c and d; each variable adds 1 in
        // total. Without the proportion flag any nonzero value counts as 1.
        double a = 0, b = 0, c = 0, d = 0;
        for (int q = 0; q < p; ++q) {
            const double u = px ? x[q] : (x[q] != 0 ? 1.0 : 0.0);
            const double v = py ? y[q] : (y[q] != 0 ? 1.0 : 0.0);
            a += u * v;
            b += u * (1 - v);
            c += (1 - u) * v;
            d += (1 - u) * (1 - v);
        }
        return binary_sim(code, a, b, c, d, static_cast<double>(p));
    }
    if (code == kMeasCorrelation || code == kMeasAngle) return cont_sim(code, x, y, p);
    return pair_dissim(code, x, y, p, L, nullptr);
}

}  // namespace

// Fills newvar, which must already exist, with one measure per selected observation.
int compmeas(std::int32_t newvar, std::int32_t compare, int code, bool propcompares, bool propvars, double L) {
    if (compare < 1 || compare > dataset.nobs) return errmsgline("invalid compare()", 198);
    const std::vector<std::int32_t> obs = cluster_selected();
    if (breakpending()) return obsbreak();
    // Everything starts as missing, so unselected observations, and those not reached after an
    // error or a break, stay missing.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(newvar, j, stmissing);
    const int p = vlist.lnvar;
    // The comparison row is fetched on its own, so it need not belong to the selected
    // observations.
    const std::vector<std::int32_t> one{compare};
    const std::vector<double> x = cluster_values(one);
    const std::vector<double> Y = cluster_values(obs);
    const std::int64_t n = static_cast<std::int64_t>(obs.size());
    if (propcompares && !in01(x.data(), p))
        return errmsgline("comparison observation values must be between 0 and 1 inclusive", 198);
    if (propvars)
        for (std::int64_t i = 0; i < n; ++i)
            if (!in01(&Y[static_cast<std::size_t>(i * p)], p))
                return errmsgline("values must be between 0 and 1 inclusive", 198);
    if ((code == kMeasL || code == kMeasLpower) && L < 1) return errmsgline("L() argument must be >= 1", 198);
    // An unknown measure code returns 9388 without printing a message here.
    if (code < 1 || code > 23) return 9388;
    const smpsplitdf s = smp_split(n, 50);
    for_each_share(s, n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            // A break ends just this share; the other shares notice it themselves, and the final
            // obsbreak reports it.
            if (breakpending()) return;
            store(newvar, obs[static_cast<std::size_t>(i)],
                  measure_of(code, x.data(), &Y[static_cast<std::size_t>(i * p)], p, L, propcompares, propvars));
        }
    });
    return obsbreak();
}

}  // namespace talvo
