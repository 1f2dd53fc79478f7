// The signed inverse Mills ratio (reference values from R: dnorm/pnorm), the division of panels among threads and
// the thread-count rule of the random-intercept evaluators.
#include <gtest/gtest.h>
#include <cmath>
#include <omp.h>

#include <vector>

#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_quad.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

TEST(ReMillsRatio, ValuesAndTails) {
    const struct {
        int q;
        double z, want, tol;
    } cases[] = {
        {1, 0, 0.7978845608028654, 1e-15},  {-1, 0, -0.7978845608028654, 1e-15},
        {1, -30, 30.033259667434663, 1e-9}, {1, -40, 40.02496884720729, 1e-14},
        {-1, 40, -40.02496884720729, 1e-14}, {1, 2, 0.05524786267898997, 1e-12},
        {-1, 2, -2.373215532822841, 1e-12},
    };
    for (const auto& c : cases) EXPECT_NEAR(millsratio(c.q, c.z), c.want, c.tol * std::fabs(c.want)) << c.q << " " << c.z;
    for (double z = -45; z <= 45; z += 0.37) EXPECT_DOUBLE_EQ(millsratio(-1, z), -millsratio(1, -z)) << z;
    // both sides of the switch to the tail series agree closely
    EXPECT_NEAR(millsratio(1, -30.0000001), millsratio(1, -29.9999999), 1e-6);
}

std::vector<grpinfodf> panels_of(const std::vector<int>& len) {
    std::vector<grpinfodf> p;
    int a = 1;
    for (int l : len) {
        p.push_back({a, a + l - 1});
        a += l;
    }
    return p;
}

TEST(RePanelRuns, Workload) {
    const struct {
        std::vector<int> len;
        int threads;
        std::vector<int> start, end;
    } cases[] = {
        {{5, 1, 1, 1, 1, 1}, 2, {0, 1}, {1, 6}},
        {{1, 1, 1, 1, 10}, 3, {0, 3, 4}, {3, 4, 5}},
        {{2, 2, 2, 2}, 4, {0, 1, 2, 3}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::vector<int> s, e;
        const auto p = panels_of(c.len);
        ASSERT_EQ(computeworkload(c.threads, p, static_cast<std::int32_t>(p.size()), &s, &e), 0);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
    std::vector<int> s, e;
    EXPECT_EQ(computeworkload(3, panels_of({1, 1}), 2, &s, &e), -1);
}

TEST(RePanelRuns, ThreadCount) {
    testsup::value_guard<std::int32_t> ga(smpprocs.smpprocs_avail);
    testsup::value_guard<bool> gv(smpprocs.bVarProcs);
    const struct {
        int avail;
        bool var;
        int npanels, want;
    } cases[] = {{4, false, 16, 1}, {4, false, 17, 4}, {4, true, 10, 3}, {1, false, 1000, 1}, {2, false, 50, 2}};
    for (const auto& c : cases) {
        smpprocs.smpprocs_avail = c.avail;
        smpprocs.bVarProcs = c.var;
        EXPECT_EQ(panel_threads(c.npanels), c.want) << c.avail << " " << c.npanels;
    }
}

// A region granted fewer threads than asked still evaluates every block.
TEST(RePanelRuns, TeamOfOneDoesEveryBlock) {
    std::vector<double> part(40, 0.0);
    const int saved = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
#pragma omp parallel num_threads(2)
    {
#pragma omp single
        for_each_block(40, 4, [&](int, std::int64_t b) { part[static_cast<std::size_t>(b)] = static_cast<double>(b + 1); });
    }
    omp_set_max_active_levels(saved);
    double s = 0;
    for (double x : part) s += x;
    EXPECT_EQ(s, 820.0);
}

}  // namespace
}  // namespace talvo
