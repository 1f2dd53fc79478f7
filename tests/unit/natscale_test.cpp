// Nice axis scales: the numeric scale against cases worked by hand through
// the interval choice, the penalty and the trimming, and the conversion of
// single dates between time units.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graph/natscale.h"
#include "engine/statfn/numutil.h"

namespace talvo {
namespace {

struct scalecase {
    double lo, hi;
    int n;
    int count;
    double min, max, step;
};

TEST(NatScale, HandWorkedScales) {
    const double dot = stmissing;
    const scalecase cases[] = {
        // 6 ticks of 20 cover 0..100 exactly (penalty 0.12, the least of the
        // trials 2..9).
        {0, 100, 5, 6, 0, 100, 20},
        {3, 97, 5, 6, 0, 100, 20},
        {100, 0, 5, 6, 0, 100, 20},  // ends swapped
        {0, 100, 0, 6, 0, 100, 20},  // n of 0 is 5
        {-10, -3, 5, 5, -10, -2, 2},
        // raising the lower end to .02 costs less than a sixth tick
        {.013, .087, 5, 5, .02, .1, .02},
        {3, 3, 5, 1, 3, 3, 0},
        {dot, 7, 5, 1, 7, 7, 0},
        {4, dot, 5, 1, 4, 4, 0},
        {dot, dot, 5, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        double mn = -1, mx = -1, st = -1;
        const int count = natscale2(c.n, &mn, &mx, &st, c.lo, c.hi);
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " n=" << c.n);
        EXPECT_EQ(count, c.count);
        EXPECT_NEAR(mn, c.min, 1e-12);
        EXPECT_NEAR(mx, c.max, 1e-12);
        EXPECT_NEAR(st, c.step, 1e-12);
    }
}

TEST(NatScale, TickCountIsCappedAt10000) {
    double mn = 0, mx = 0, st = 0;
    EXPECT_EQ(natscale2(20000, &mn, &mx, &st, 0, 1), natscale2(10000, &mn, &mx, &st, 0, 1));
    EXPECT_LE(natscale2(20000, &mn, &mx, &st, 0, 1), 10001);
}

TEST(NatScale, DirectCallersWithOneTick) {
    double mn = 0, mx = 1, st = -1;
    int n = 1;
    gdinatscale(&mn, &mx, &n, &st);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 1);
    double v[kTsMaxValues];
    EXPECT_EQ(gditsnatscale(&mn, &mx, &n, 'x', v), -1);
}

TEST(NatScale, DateConversions) {
    // Day 0 is 1 January 1960; month 1 starts on day 31, month 2 on day 60.
    EXPECT_EQ(convert_scalar_date(kTsMonthly, kTsDaily, 1), 31);
    EXPECT_EQ(convert_scalar_date(kTsDaily, kTsDaily, 45), 45);
    EXPECT_NEAR(convert_scalar_date(kTsDaily, kTsMonthly, 45), 1 + 14.0 / 29.0, 1e-12);
    EXPECT_EQ(convert_scalar_date(kTsDaily, kTsMonthly, 0), 0);
    // quarter 4 is the first of 1961; half-year 3 the second half of 1961
    EXPECT_EQ(convert_scalar_date(kTsQuarterly, kTsYearly, 4), 1961);
    EXPECT_EQ(convert_scalar_date(kTsHalfyearly, kTsYearly, 3), 1961.5);
    // a year goes to its first half-year's first day: 1961 is day 366
    EXPECT_EQ(convert_scalar_date(kTsYearly, kTsDaily, 1961), 366);
    // a finer unit from a coarser one is the whole period number
    EXPECT_EQ(convert_scalar_date(kTsQuarterly, kTsMonthly, 5), 15);
}

TEST(NatScale, TimeScales) {
    double v[kTsMaxValues];
    double mn = 0, mx = 0;
    // yearly with a step of at least one year: a regular step
    int n = tsnatscale2(5, &mn, &mx, kTsYearly, v, 1990, 2020);
    EXPECT_GE(v[0], 1);
    EXPECT_FALSE(v[1] < stmissing);
    EXPECT_EQ(mn, 1990);
    EXPECT_EQ(mx, 2020);
    EXPECT_EQ(n, 4);
    // daily with distinct ends: always a list, ascending, n values
    n = tsnatscale2(5, &mn, &mx, kTsDaily, v, 0, 100);
    ASSERT_GE(n, 2);
    for (int i = 1; i < n; ++i) EXPECT_LT(v[i - 1], v[i]);
    EXPECT_FALSE(v[n] < stmissing);
    EXPECT_EQ(v[0], mn);
    // equal ends: one tick, step 0
    n = tsnatscale2(5, &mn, &mx, kTsMonthly, v, 12, 12);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(mn, 12);
}

}  // namespace
}  // namespace talvo
