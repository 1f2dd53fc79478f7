// The natural cubic spline of the serset smoothers: through two knots it is
// the straight line (the older scatter drawer relies on it); through more it
// passes every knot with zero second derivative at both ends.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graph/serset_smooth.h"

namespace talvo {
namespace {

double at(const splinecoefs& s, const std::vector<double>& y, std::size_t j, double t) {
    return ((s.d[j] * t + s.c[j]) * t + s.b[j]) * t + y[j];
}

TEST(SersetSpline, TwoKnotsGiveTheLine) {
    const std::vector<double> x{1, 3}, y{2, 8};
    const splinecoefs s = cubnatspline(x, y);
    ASSERT_EQ(s.b.size(), 1u);
    EXPECT_DOUBLE_EQ(s.b[0], 3);
    EXPECT_DOUBLE_EQ(s.c[0], 0);
    EXPECT_DOUBLE_EQ(s.d[0], 0);
    EXPECT_TRUE(cubnatspline({1}, {1}).b.empty());
}

TEST(SersetSpline, UnevenKnotsAreMetWithNaturalEnds) {
    const std::vector<double> x{0, 0.5, 2, 2.25, 4}, y{1, -1, 3, 2.5, 0};
    const splinecoefs s = cubnatspline(x, y);
    for (std::size_t j = 0; j + 1 < x.size(); ++j) {
        const double h = x[j + 1] - x[j];
        EXPECT_NEAR(at(s, y, j, h), y[j + 1], 1e-12) << j;
        if (j + 2 < x.size()) {
            // first and second derivatives continuous at the inner knot
            EXPECT_NEAR(s.b[j] + 2 * s.c[j] * h + 3 * s.d[j] * h * h, s.b[j + 1], 1e-12) << j;
            EXPECT_NEAR(s.c[j] + 3 * s.d[j] * h, s.c[j + 1], 1e-12) << j;
        }
    }
    EXPECT_EQ(s.c.front(), 0);
    const double hl = x[4] - x[3];
    EXPECT_NEAR(s.c[3] + 3 * s.d[3] * hl, 0, 1e-12);
}

}  // namespace
}  // namespace talvo
