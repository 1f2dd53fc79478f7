// The per-observation pieces of the censored normal likelihood: the
// censoring categories and the tails of the censored contributions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/statfn/statfn.h"
#include "engine/stats/ml/tobit_cmd.h"

namespace talvo {
namespace {

TEST(TobitKernel, CategoriesOfLimits) {
    tobcensdf rec{};
    rec.lower = 0;
    rec.upper = 10;
    rec.llflag = rec.ulflag = 1;
    struct { double y; int cat; } cases[] = {{-1, 0}, {0, 0}, {0.5, 1}, {9.99, 1}, {10, 2}, {11, 2}};
    for (const auto& c : cases) EXPECT_EQ(tobcat(&rec, 1, c.y), c.cat) << c.y;
    // A value meeting both limits is left-censored: the lower test comes first.
    rec.upper = 0;
    EXPECT_EQ(tobcat(&rec, 1, 0), 0);
    EXPECT_EQ(tobcat(&rec, 1, 0.1), 2);
}

TEST(TobitKernel, TailsOfCensoredContributions) {
    double l = 0, F = 0, h = 0;
    int skip = 0;
    // Far on the side where the probability is 1: nothing is added.
    tobit_obs(0, 6.5, &l, &F, &h, &skip);
    EXPECT_EQ(skip, 1);
    tobit_obs(2, -6.5, &l, &F, &h, &skip);
    EXPECT_EQ(skip, 1);
    // Far in the opposite tail the Mills-ratio series stands in for ln Phi;
    // it agrees with the exact value near the switch and gives F and h of
    // the same form (h = -F(K + F)).
    for (const double K : {-10.0, -10.5, -12.0, -20.0}) {
        tobit_obs(0, K, &l, &F, &h, &skip);
        ASSERT_EQ(skip, 0);
        const double exact = std::log(std::erfc(-K / std::sqrt(2.0)) / 2);
        EXPECT_NEAR(l, exact, 1e-9 * std::fabs(exact)) << K;
        EXPECT_NEAR(h, -F * (K + F), 1e-12 * std::fabs(h)) << K;
        double l2 = 0, F2 = 0, h2 = 0;
        tobit_obs(2, -K, &l2, &F2, &h2, &skip);
        EXPECT_DOUBLE_EQ(l2, l) << K;
        EXPECT_DOUBLE_EQ(F2, -F) << K;
    }
    // Just inside the switch the exact form is used; F is phi/Phi.
    tobit_obs(0, -9.5, &l, &F, &h, &skip);
    const double phi = std::exp(-0.5 * 9.5 * 9.5) / std::sqrt(2 * M_PI);
    EXPECT_NEAR(F, phi / (std::erfc(9.5 / std::sqrt(2.0)) / 2), 1e-9 * F);
    // Uncensored: l = -(ln 2 pi + K^2)/2, F = -K, h = -1.
    tobit_obs(1, 0.7, &l, &F, &h, &skip);
    EXPECT_NEAR(l, -0.5 * (std::log(2 * M_PI) + 0.49), 1e-14);
    EXPECT_EQ(F, -0.7);
    EXPECT_EQ(h, -1);
}

}  // namespace
}  // namespace talvo
