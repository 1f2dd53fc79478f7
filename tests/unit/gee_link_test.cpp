// The per-observation steps of generalized estimating equations: means and
// their derivatives by link (values by hand and from R's pnorm/dnorm), the
// divergence checks, the variance functions and the words' codes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/stats/panel/gee_link.h"

namespace talvo {
namespace {

TEST(GeeLink, MeansAndDerivatives) {
    const struct {
        const char* link;
        int family;
        double k, Q, eta, N, mu, dmu;
    } cases[] = {
        {"ident", 4, 0, 0, 1.5, 1, 1.5, 1},
        {"log", 1, 0, 0, std::log(3.0), 1, 3, 3},
        {"logit", 2, 0, 0, 0, 4, 2, 1},
        {"probit", 2, 0, 0, 1, 2, 1.6826894921370859, 0.48394144903828673},
        {"cloglog", 2, 0, 0, 0, 1, 0.63212055882855767, 0.36787944117144233},
        {"recip", 3, 0, 0, 2, 1, 0.5, -0.25},
        {"nbinom", 5, 2, 0, std::log(0.5), 1, 2, 4},
        {"power", 1, 0, 0.5, 3, 1, 9, 6},
        {"power", 1, 0, 0, std::log(3.0), 1, 3, 3},  // Q = 0 is the log link
        {"opower", 2, 0, 1, 1, 3, 2, 1.0 / 3},
        {"opower", 2, 0, 0, 0, 4, 2, 1},  // Q = 0 is the logit link
    };
    for (const auto& c : cases) {
        geelinkdf L;
        L.link = gee_linkcode(c.link);
        L.family = c.family;
        L.k = c.k;
        L.Q = c.Q;
        double mu = 0, dmu = 0, s = 0;
        ASSERT_TRUE(gee_link(L, c.eta, c.N, true, &mu, &dmu, &s)) << c.link;
        EXPECT_NEAR(mu, c.mu, 1e-14 * (1 + std::fabs(c.mu))) << c.link << " " << c.Q;
        EXPECT_NEAR(dmu, c.dmu, 1e-14 * (1 + std::fabs(c.dmu))) << c.link << " " << c.Q;
    }
}

TEST(GeeLink, DivergenceAndScores) {
    geelinkdf L;
    L.link = gee_linkcode("log");
    L.family = gee_famcode("poiss");
    double mu = 0, dmu = 0, s = 0;
    EXPECT_FALSE(gee_link(L, 800, 1, false, &mu, &dmu, nullptr));
    EXPECT_TRUE(gee_link(L, 700, 1, false, &mu, &dmu, nullptr));
    // the power link at Q = 0 also needs mu/N: a zero denominator diverges
    L.link = gee_linkcode("power");
    EXPECT_FALSE(gee_link(L, 0, 0, false, &mu, &dmu, nullptr));
    L.link = gee_linkcode("probit");
    L.family = gee_famcode("binom");
    ASSERT_TRUE(gee_link(L, 0, 1, true, &mu, &dmu, &s));
    EXPECT_NEAR(s, 1.5957691216057308, 1e-14);
}

TEST(GeeLink, VariancesAndWords) {
    geelinkdf L;
    L.family = gee_famcode("binom");
    EXPECT_DOUBLE_EQ(gee_variance(L, 0, 3), 3 * 1e-24);
    EXPECT_DOUBLE_EQ(gee_variance(L, 3, 3), 3 * 1e-24);
    EXPECT_DOUBLE_EQ(gee_variance(L, 1, 4), 0.75);
    L.family = gee_famcode("nbinom");
    L.k = 2;
    EXPECT_DOUBLE_EQ(gee_variance(L, 2, 1), 4);
    L.family = gee_famcode("igauss");
    EXPECT_DOUBLE_EQ(gee_variance(L, 2, 1), 8);
    L.family = gee_famcode("gauss");
    EXPECT_EQ(gee_variance(L, 7, 1), 1);
    EXPECT_EQ(gee_famcode("gaussian"), 0);
    EXPECT_EQ(gee_linkcode("identity"), kGeeIdentity);
    EXPECT_EQ(gee_linkcode("logi"), kGeeIdentity);
    EXPECT_EQ(gee_corrcode("exchan"), 2);
    EXPECT_EQ(gee_corrcode("exchangeable"), 0);
}

}  // namespace
}  // namespace talvo
