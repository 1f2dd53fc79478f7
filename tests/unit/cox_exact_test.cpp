// The exact partial likelihood's subset sums over the risk list, their
// failure on a list shorter than its count, and the record sort on input
// already in time order and on entries, exits and strata in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/stats/survival/cox_exact.h"
#include "engine/stats/survival/cox_lists.h"
#include "engine/stats/survival/cox_record.h"

namespace talvo {
namespace {

// A risk list of n members 0..n-1 (head 0).
coxprobdf listof(int n) {
    coxprobdf cp;
    cp.obs.resize(static_cast<std::size_t>(n));
    cp.poolnext.assign(static_cast<std::size_t>(n), -1);
    cp.poolprev.assign(static_cast<std::size_t>(n), -1);
    cp.poolclear();
    for (int i = n - 1; i >= 0; --i) cp.pooladd(i);
    return cp;
}

// Brute force: the sum over subsets of size D of the product of r, and its
// derivatives in the coefficient of covariates v (and w).
double esp(const std::vector<double>& r, const std::vector<double>& v, const std::vector<double>& w, int D, int order) {
    const int n = static_cast<int>(r.size());
    double s = 0;
    for (int m = 0; m < (1 << n); ++m) {
        if (__builtin_popcount(static_cast<unsigned>(m)) != D) continue;
        double p = 1, sv = 0, sw = 0;
        for (int i = 0; i < n; ++i)
            if (m & (1 << i)) {
                p *= r[static_cast<std::size_t>(i)];
                sv += v[static_cast<std::size_t>(i)];
                sw += w[static_cast<std::size_t>(i)];
            }
        s += order == 0 ? p : (order == 1 ? p * sv : p * sv * sw);
    }
    return s;
}

TEST(CoxExact, SubsetSumsAndDerivativesMatchEnumeration) {
    const std::vector<double> r = {1.3, .7, 2.1, .4, 1.0, .9};
    const std::vector<double> v = {.5, -1, .3, 2, 0, -.7}, w = {1, 0, 1, 1, 0, 1};
    std::vector<double> X;
    for (std::size_t i = 0; i < r.size(); ++i) {
        X.push_back(v[i]);
        X.push_back(w[i]);
    }
    const int n = static_cast<int>(r.size());
    const coxprobdf cp = listof(n);
    for (int D = 1; D < n; ++D) {
        double Q = 0, Qc = 0, Qcd = 0;
        ASSERT_EQ(exactp0(cp, n, D, r.data(), &Q), 0);
        ASSERT_EQ(exactp1(cp, n, D, r.data(), X.data(), 2, 0, &Qc), 0);
        ASSERT_EQ(exactp2(cp, n, D, r.data(), X.data(), 2, 0, 1, &Qcd), 0);
        EXPECT_NEAR(Q, esp(r, v, w, D, 0), 1e-12) << D;
        EXPECT_NEAR(Qc, esp(r, v, w, D, 1), 1e-12) << D;
        EXPECT_NEAR(Qcd, esp(r, v, w, D, 2), 1e-12) << D;
    }
}

TEST(CoxExact, ListShorterThanItsCountIsAnError) {
    const coxprobdf cp = listof(2);
    const std::vector<double> r = {1, 1}, X = {0, 0, 0, 0};
    double Q = 0;
    EXPECT_EQ(exactp0(cp, 3, 2, r.data(), &Q), 9377);
    EXPECT_EQ(exactp1(cp, 3, 2, r.data(), X.data(), 2, 0, &Q), 9378);
    EXPECT_EQ(exactp2(cp, 3, 2, r.data(), X.data(), 2, 0, 1, &Q), 9379);
}

TEST(CoxLists, SortOfAMillionRecordsInTimeOrder) {
    coxprobdf cp;
    const std::int32_t n = 1000000;
    cp.obs.resize(n);
    cp.t.resize(n);
    cp.code.resize(n);
    for (std::int32_t i = 0; i < n; ++i) {
        cp.obs[static_cast<std::size_t>(i)] = i + 1;
        cp.t[static_cast<std::size_t>(i)] = i / 3;  // ties in threes
        cp.code[static_cast<std::size_t>(i)] = i % 3 == 2 ? kCodeCens : kCodeFail;
    }
    std::vector<std::int32_t> rec(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) rec[static_cast<std::size_t>(i)] = -(i + 1);
    sort_records(cp, rec.data(), rec.data() + n);
    for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(rec[static_cast<std::size_t>(i)], -(i + 1));
    // Reversed input: failures still sort before the censoring of their time.
    for (std::int32_t i = 0; i < n; ++i) rec[static_cast<std::size_t>(i)] = -(n - i);
    sort_records(cp, rec.data(), rec.data() + n);
    for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(rec[static_cast<std::size_t>(i)], -(i + 1));
}

TEST(CoxLists, SortOfEntriesAndExitsByStratumTimeCodeObservation) {
    // Keys that tie at every level: two strata, times with negative values,
    // zero and minus zero, entries and exits at the same times, failures and
    // censorings; the records start in a scrambled order.
    coxprobdf cp;
    const std::int32_t n = 5000;
    for (std::int32_t i = 0; i < n; ++i) {
        cp.obs.push_back(3 * i + 1);
        const double t = static_cast<double>((i * 37) % 41 - 8) / 2;
        cp.t.push_back(t == 0 && i % 2 ? -0.0 : t);
        cp.t0.push_back(t - 1 - (i % 3));
        cp.code.push_back(i % 4 == 0 ? kCodeCens : kCodeFail);
        cp.stratum.push_back((i * 7) % 3 == 0 ? 1 : 0);
    }
    std::vector<std::int32_t> rec;
    for (std::int32_t i = 0; i < n; ++i) {
        rec.push_back(i + 1);
        rec.push_back(-(i + 1));
    }
    for (std::size_t k = 0; k < rec.size(); ++k) std::swap(rec[k], rec[(k * 7919) % rec.size()]);
    const auto key = [&](std::int32_t r) {
        const std::size_t i = static_cast<std::size_t>((r < 0 ? -r : r) - 1);
        const double t = r < 0 ? cp.t[i] : cp.t0[i];
        return std::make_tuple(cp.stratum[i], t == 0 ? 0.0 : t, r < 0 ? cp.code[i] : kCodeEntry, cp.obs[i]);
    };
    std::vector<std::int32_t> want = rec;
    std::sort(want.begin(), want.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
    sort_records(cp, rec.data(), rec.data() + rec.size());
    EXPECT_EQ(rec, want);
}

}  // namespace
}  // namespace talvo
