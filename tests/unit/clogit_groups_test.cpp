// The kernels of the conditional logistic likelihood: ln C(n, k), one
// group's likelihood by the subset recursion, its scores, and the split of
// the groups into pieces of about equal cost.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/stats/ml/clogit_groups.h"

namespace talvo {
namespace {

TEST(ClogitGroups, LogcombMatchesLogBinomial) {
    const int cases[][2] = {{2, 1}, {5, 2}, {8, 4}, {10, 9}, {30, 15}, {200, 3}, {1000, 500}};
    for (const auto& c : cases) {
        const double want = std::lgamma(c[0] + 1.0) - std::lgamma(c[1] + 1.0) - std::lgamma(c[0] - c[1] + 1.0);
        EXPECT_NEAR(logcomb(c[0], c[1]), want, 1e-9 * std::fabs(want)) << c[0] << " " << c[1];
    }
}

// A group of 4 with 2 positives (the last two) and its exponentials set by
// the offset alone: the denominator is the sum of the six pairwise products.
TEST(ClogitGroups, TwoPositivesOfFourSumThePairs) {
    clrundf R;
    R.p = 0;
    R.hasoff = true;
    R.off = {0.3, -0.2, 0.7, 0.1};
    R.pos = {0, 0, 1, 1};
    R.obs = {1, 2, 3, 4};
    R.groups.push_back(clgrpdf{0, 4, 2, 1.0});
    std::vector<double> e(4);
    for (int i = 0; i < 4; ++i) e[static_cast<std::size_t>(i)] = std::exp(R.off[static_cast<std::size_t>(i)]);
    double pairs = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) pairs += e[static_cast<std::size_t>(i)] * e[static_cast<std::size_t>(j)];
    double f = 0;
    std::vector<double> work, sc(4);
    clgroup_eval(R, R.groups[0], nullptr, 0, &f, nullptr, nullptr, 0, work, sc.data());
    EXPECT_NEAR(f, -std::log(e[2] * e[3] / pairs), 1e-14);
    // the score: [positive] - P(in the chosen pair); they sum to 0
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        double pin = 0;
        for (int j = 0; j < 4; ++j)
            if (j != i) pin += e[static_cast<std::size_t>(i)] * e[static_cast<std::size_t>(j)] / pairs;
        EXPECT_NEAR(sc[static_cast<std::size_t>(i)], R.pos[static_cast<std::size_t>(i)] - pin, 1e-14);
        sum += sc[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(sum, 0, 1e-14);
}

std::vector<clgrpdf> table(const std::vector<std::pair<int, int>>& nk) {
    std::vector<clgrpdf> t;
    std::size_t at = 0;
    for (const auto& [n, k] : nk) {
        t.push_back(clgrpdf{at, at + static_cast<std::size_t>(n), k, 1.0});
        at += static_cast<std::size_t>(n);
    }
    return t;
}

TEST(ClogitGroups, WorkloadSplits) {
    struct wcase {
        int p;
        std::vector<std::pair<int, int>> nk;
        std::vector<int> want;
    };
    const std::vector<wcase> cases = {
        // identical groups: ceil(G/p) each, the last the rest
        {3, {{4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}}, {3, 3, 1}},
        // an overflowing C(n, k) forces the equal split
        {2, {{5, 1}, {2000, 1000}, {3, 1}, {6, 2}}, {2, 2}},
        // greedy on cost: C(10,5) = 252 alone reaches the target (270/2)
        {2, {{10, 5}, {3, 1}, {4, 2}, {5, 1}, {4, 1}}, {1, 4}},
        // costs 2, 3, 10, 3, 2 (target 20/3): the third piece keeps one group
        {3, {{2, 1}, {3, 1}, {5, 2}, {3, 1}, {2, 1}}, {3, 1, 1}},
    };
    for (const wcase& c : cases) {
        std::vector<int> per;
        ASSERT_EQ(computeworkload(c.p, &per, table(c.nk)), 0);
        EXPECT_EQ(per, c.want);
    }
    std::vector<int> per;
    EXPECT_EQ(computeworkload(4, &per, table({{2, 1}, {3, 1}})), -1);
}

}  // namespace
}  // namespace talvo
