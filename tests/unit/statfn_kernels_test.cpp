// The incomplete beta and gamma ratio kernels' error reports and tails, the
// gamma functions at shapes beyond the reference tables, the guards of the
// searches and mixture sums, and the purity of the functions under threads.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/toms.h"

namespace talvo {
namespace {

TEST(StatfnKernels, ErrorReports) {
    double w, w1, ans, qans;
    int ierr;
    bratio(0, 3, 0, 1, w, w1, ierr);
    EXPECT_EQ(ierr, 6);
    bratio(2, 3, .3, .7000001, w, w1, ierr);
    EXPECT_EQ(ierr, 5);
    bratio(0, 3, .4, .6, w, w1, ierr);  // a = 0: all the mass at 0
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(w1, 0);
    const struct {
        double a, b, x;
        int ierr;
    } bad[] = {{-1, 2, .5, 1}, {0, 0, .5, 2}, {2, 2, 1.5, 3}};
    for (const auto& c : bad) {
        bratio(c.a, c.b, c.x, 1 - c.x, w, w1, ierr);
        EXPECT_EQ(ierr, c.ierr) << c.a << " " << c.b << " " << c.x;
    }
    bratio(2, 0, 1, 0, w, w1, ierr);
    EXPECT_EQ(ierr, 7);
    gratio(0, 0, ans, qans, 0);
    EXPECT_EQ(ans, 2);
    gratio(-1, 1, ans, qans, 0);
    EXPECT_EQ(ans, 2);
}

TEST(StatfnKernels, BothTailsKeepRelativeAccuracy) {
    // I_0.001(50, 2) = x^50 (51 - 50 x) by the closed form for b = 2.
    double w, w1;
    int ierr;
    bratio(50, 2, .001, .999, w, w1, ierr);
    ASSERT_EQ(ierr, 0);
    const double exact = std::pow(.001, 50) * (51 - 50 * .001);
    EXPECT_NEAR(w / exact, 1, 1e-13);
    EXPECT_EQ(w + w1, 1);
    // Q(1, x) = exp(-x) far into the upper tail.
    double p, q;
    gratio(1, 600, p, q, 0);
    EXPECT_NEAR(q / std::exp(-600.0), 1, 1e-13);
}

// Above the shapes of the reference tables: P(a, a) = 1/2 + 1/(3 sqrt(2 pi a)) + O(1/a).
TEST(StatfnKernels, GammaMedianAtLargeShapes) {
    for (double a : {1e8, 1e10, 1e12, 1e14, 1e16}) {
        const double expect = 0.5 + 1 / (3 * std::sqrt(2 * M_PI * a));
        EXPECT_NEAR(gammap2(a, a), expect, 10 / a + 1e-13) << a;
        EXPECT_NEAR(gammap2(a, a) + gammaptail2(a, a), 1, 1e-15) << a;
    }
}

// The inverses at the edge of their brackets and domains (see the notes in
// the routines): the gamma bracket capped at 1e17, the earlier noncentral
// inverse bounded in steps, a moment series that would cancel.
TEST(StatfnKernels, SearchGuards) {
    EXPECT_EQ(invgammaptail2(1e17, .4999), stmissing);  // the root lies above 1e17
    EXPECT_GT(invgammaptail2(1e16, .4999), 1e16);
    // _invnchi2_old: the quantile lies far above the bracket's end 1440; the
    // search stops and returns the better end.
    EXPECT_EQ(invnchi(200, 1000, 1 - 1e-12), 1440);
    EXPECT_EQ(eabsk(2.5, .3, 1), stmissing);  // cancellation: no wrong value
    EXPECT_NEAR(eabsk(2.5, 1, 1), 2.5 + 2 * normald(2.5) - 5 * stnormal(-2.5), 1e-11);
}

TEST(StatfnKernels, BreakStopsSearchesAndSums) {
    breakflags.stopflag.store(1);
    const double v[] = {invttail2(10, .01), invgammap2(3, .2), invnchi2(4, 2, .5), nibeta(2, 3, 50, .5),
                        E1overkHyp(100, 30, 20), invnibeta(2, 3, 4, .5)};
    breakflags.stopflag.store(0);
    for (double x : v) EXPECT_EQ(x, stmissing);
    EXPECT_LT(invttail2(10, .01), stmissing);
}

// The same values on one thread and on four.
TEST(StatfnKernels, PureUnderThreads) {
    const int n = 1000000;
    std::vector<double> u(n), z(n);
    for (int i = 0; i < n; ++i) {
        u[i] = (i + .5) / n;
        z[i] = -9 + 18.0 * i / n;
    }
    auto run = [&](int threads, std::vector<double>& a, std::vector<double>& b) {
        a.assign(n, 0);
        b.assign(n, 0);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 997)
        for (int i = 0; i < n; ++i) {
            if (i % 50 == 0) a[i] = invttail2(10, u[i]);  // the slow inverse on a sample
            b[i] = stnormal(z[i]);
        }
    };
    std::vector<double> a1, b1, a4, b4;
    run(1, a1, b1);
    run(4, a4, b4);
    EXPECT_EQ(a1, a4);
    EXPECT_EQ(b1, b4);
}

}  // namespace
}  // namespace talvo
