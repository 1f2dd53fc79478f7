// The row orthonormalisation and the constraint transform of the
// multinomial logit: every beta = T z satisfies the constraints, pivots are
// chosen as the transform's rules say, and dependent rows are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/matrix/matrix_arith.h"
#include "engine/stats/ml/mlogit_lf.h"

namespace talvo {
namespace {

TEST(MatOrth, RowsBecomeOrthonormalAndBFollows) {
    // a = [[3, 4], [1, 0]]; b carries the same row operations.
    std::vector<double> a = {3, 4, 1, 0}, b = {5, 1};
    ASSERT_EQ(orthrows(a.data(), 2, 2, 2, b.data(), 1, 1), 0);
    EXPECT_NEAR(a[0], 0.6, 1e-15);
    EXPECT_NEAR(a[1], 0.8, 1e-15);
    EXPECT_NEAR(b[0], 1.0, 1e-15);
    // row 2: (1, 0) - 0.6 (0.6, 0.8) = (0.64, -0.48), norm 0.8
    EXPECT_NEAR(a[2], 0.8, 1e-15);
    EXPECT_NEAR(a[3], -0.6, 1e-15);
    EXPECT_NEAR(b[1], (1 - 0.6 * 1.0) / 0.8, 1e-15);
}

TEST(MatOrth, ZeroRowGivesItsNumberPlusTwo) {
    std::vector<double> a = {1, 2, 0, 1, 2, 4}, b = {0, 0, 0};
    EXPECT_EQ(orthrows(a.data(), 3, 2, 2, b.data(), 1, 1), 4);  // row 3 repeats row 1
    std::vector<double> z = {0, 0};
    EXPECT_EQ(orthrows(z.data(), 1, 2, 2, nullptr, 0, 0), 2);
}

// Constraint rows of K + 1 (coefficients, right-hand side).
struct cnscase {
    int K;
    std::vector<double> cns;
    std::vector<int> pivots;  // the pivot coefficient of each constraint
};

TEST(MlogitConstraints, TransformSatisfiesConstraints) {
    const std::vector<cnscase> cases = {
        // one _cons fixed at 0.5: that coefficient is its own pivot
        {6, {0, 0, 1, 0, 0, 0, 0.5}, {2}},
        // b0 = b3 and b1 + 2 b4 - b5 = 1
        {6, {1, 0, 0, -1, 0, 0, 0, /**/ 0, 1, 0, 0, 2, -1, 1}, {0, 1}},
        // the last coefficient of the last equation
        {4, {0, 0, 0, 2, -3}, {3}},
    };
    for (const cnscase& c : cases) {
        const int K = c.K, r = static_cast<int>(c.pivots.size());
        std::vector<double> b(static_cast<std::size_t>(K));
        for (int k = 0; k < K; ++k) b[static_cast<std::size_t>(k)] = 0.1 * (k + 1);
        const std::vector<double> start = b;
        mlcnsdf t;
        ASSERT_EQ(mlcns_setup(c.cns.data(), r, K, b.data(), &t), 0);
        EXPECT_EQ(t.nfree, K - r);
        for (int v = 0; v < r; ++v) EXPECT_EQ(t.map[static_cast<std::size_t>(c.pivots[static_cast<std::size_t>(v)])], v);
        // the free starting values move to the front in coefficient order
        int f = 0;
        for (int k = 0; k < K; ++k)
            if (t.map[static_cast<std::size_t>(k)] < 0) {
                EXPECT_EQ(t.map[static_cast<std::size_t>(k)], -(f + 1));
                EXPECT_EQ(b[static_cast<std::size_t>(f++)], start[static_cast<std::size_t>(k)]);
            }
        // any free values give coefficients that meet every constraint,
        // and the free coefficients themselves pass through
        const std::vector<double> a = {0.3, -1.2, 2.5, 0.7, -0.4};
        std::vector<double> beta(static_cast<std::size_t>(K));
        mlcns_full(t, a.data(), beta.data());
        for (int j = 0; j < r; ++j) {
            double s = 0;
            for (int k = 0; k < K; ++k) s += c.cns[static_cast<std::size_t>(j * (K + 1) + k)] * beta[static_cast<std::size_t>(k)];
            EXPECT_NEAR(s, c.cns[static_cast<std::size_t>(j * (K + 1) + K)], 1e-13);
        }
        for (int k = 0; k < K; ++k)
            if (const int m = t.map[static_cast<std::size_t>(k)]; m < 0) {
                EXPECT_NEAR(beta[static_cast<std::size_t>(k)], a[static_cast<std::size_t>(-m - 1)], 1e-14);
            }
    }
}

TEST(MlogitConstraints, FreeGradientAndVarianceFollowTheTransform) {
    // K = 3, b0 = b1: the free coefficients (b0, b2) with b1 = b0.
    const std::vector<double> cns = {1, -1, 0, 0};
    std::vector<double> b = {0, 0, 0};
    mlcnsdf t;
    ASSERT_EQ(mlcns_setup(cns.data(), 1, 3, b.data(), &t), 0);
    ASSERT_EQ(t.nfree, 2);
    // g and H in full space (upper triangle), in free space T1' g, T1' H T1
    const std::vector<double> g = {1, 2, 3}, H = {4, 1, 0.5, 0, 3, 0.25, 0, 0, 2};
    std::vector<double> gf(2), Hf(4);
    mlcns_free(t, g.data(), H.data(), 3, gf.data(), Hf.data(), 2);
    EXPECT_NEAR(gf[0], 3, 1e-14);   // g0 + g1
    EXPECT_NEAR(gf[1], 3, 1e-14);   // g2
    EXPECT_NEAR(Hf[0], 4 + 2 * 1 + 3, 1e-14);
    EXPECT_NEAR(Hf[1], 0.5 + 0.25, 1e-14);
    EXPECT_NEAR(Hf[2], Hf[1], 1e-14);
    EXPECT_NEAR(Hf[3], 2, 1e-14);
    // the variance of (b0, b2) spreads to b1 = b0
    const std::vector<double> Va = {2, 0.5, 0.5, 1};
    std::vector<double> V(9);
    mlcns_var(t, Va.data(), 2, V.data(), 3);
    const std::vector<double> want = {2, 2, 0.5, 2, 2, 0.5, 0.5, 0.5, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(V[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-14);
}

TEST(MlogitConstraints, DependentRowsAreRefused) {
    const std::vector<std::vector<double>> cases = {
        // the same coefficient twice: a zero row after orthonormalising
        {0, 1, 0, 0, 0, 1, 0, 1},
        // the second row's only coefficient above 1e-4 (the first) is
        // already the first row's pivot: it gets no pivot of its own
        {2e-4, 1, 1, 0, 1, -1e-4, -1e-4, 0},
    };
    for (const std::vector<double>& cns : cases) {
        std::vector<double> b = {0, 0, 0};
        mlcnsdf t;
        EXPECT_EQ(mlcns_setup(cns.data(), 2, 3, b.data(), &t), 412);
    }
}

}  // namespace
}  // namespace talvo
