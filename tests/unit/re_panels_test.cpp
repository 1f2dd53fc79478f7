// The signed inverse Mills ratio (reference values from R: dnorm/pnorm), the division of panels among threads, the
// thread-count rule of the random-intercept evaluators, and the serial and threaded forms of the evaluators and of
// the adaptive step giving the same sums.
#include <gtest/gtest.h>
#include <cmath>
#include <omp.h>

#include <vector>

#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_eval.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

TEST(ReMillsRatio, ValuesAndTails) {
    const struct {
        int q;
        // The tolerance is relative, since the check multiplies it by |want|: 1e-9 at q = 1, z =
        // -30 allows a difference of about 3e-8.
        double z, want, tol;
    } cases[] = {
        {1, 0, 0.7978845608028654, 1e-15},  {-1, 0, -0.7978845608028654, 1e-15},
        {1, -30, 30.033259667434663, 1e-9}, {1, -40, 40.02496884720729, 1e-14},
        {-1, 40, -40.02496884720729, 1e-14}, {1, 2, 0.05524786267898997, 1e-12},
        {-1, 2, -2.373215532822841, 1e-12},
    };
    for (const auto& c : cases) EXPECT_NEAR(millsratio(c.q, c.z), c.want, c.tol * std::fabs(c.want)) << c.q << " " << c.z;
    // Reflection ties the two signs together over the whole range: (1, -40) gives 40.02 and (-1,
    // 40) gives -40.02. A change to one sign's branch alone shows up here even between the
    // tabulated points.
    for (double z = -45; z <= 45; z += 0.37) EXPECT_DOUBLE_EQ(millsratio(-1, z), -millsratio(1, -z)) << z;
    // both sides of the switch to the tail series agree closely
    EXPECT_NEAR(millsratio(1, -30.0000001), millsratio(1, -29.9999999), 1e-6);
}

// Turns panel lengths into adjoining observation ranges, 1-based with the last observation
// included: lengths {2, 3} become {1, 2} and {3, 5}.
std::vector<grpinfodf> panels_of(const std::vector<int>& len) {
    std::vector<grpinfodf> p;
    int a = 1;
    for (int l : len) {
        p.push_back({a, a + l - 1});
        a += l;
    }
    return p;
}

// Thread t takes the panels from start[t] up to but not including end[t], counted from 0. The
// split weighs observations, not panels: lengths 5, 1, 1, 1, 1, 1 on two threads give the long
// panel to one and the five short ones to the other, 5 observations each. In the second case the
// blocks hold 3, 1 and 10 observations, so the middle thread still gets a panel.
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
    // Two panels cannot occupy three threads, and the function reports this with -1 rather than
    // handing out an empty block.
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
    // With four processors the switch from one thread to all four falls between 16 and 17 panels.
    // With bVarProcs set, too few panels for the full team give a smaller team instead: 10 panels
    // run on 3 threads.
    for (const auto& c : cases) {
        smpprocs.smpprocs_avail = c.avail;
        smpprocs.bVarProcs = c.var;
        EXPECT_EQ(panel_threads(c.npanels), c.want) << c.avail << " " << c.npanels;
    }
}

// A region granted fewer threads than asked still evaluates every block.
TEST(RePanelRuns, TeamOfOneDoesEveryBlock) {
    // One element for each block, so blocks run by different threads never write to the same
    // place.
    std::vector<double> part(40, 0.0);
    const int saved = omp_get_max_active_levels();
    // With a single active level allowed, the parallel region opened inside the outer one gets a
    // team of one, although four threads are asked for.
    omp_set_max_active_levels(1);
#pragma omp parallel num_threads(2)
    {
#pragma omp single
        for_each_block(40, 4, [&](int, std::int64_t b) { part[static_cast<std::size_t>(b)] = static_cast<double>(b + 1); });
    }
    // The limit outlasts the test unless it is put back, and would hold down nested regions in
    // later tests.
    omp_set_max_active_levels(saved);
    double s = 0;
    for (double x : part) s += x;
    // The sum is 1 + 2 + ... + 40 = 40 * 41 / 2. These whole numbers are exact in a double, and a
    // skipped block b would lower the sum by b + 1.
    EXPECT_EQ(s, 820.0);
}

// Three panels (of 1, 4 and 6 observations) with weights, log-scale offsets,
// a missing binary outcome and every interval-regression type, and the work
// variables of the serial forms.
class ReForms : public testsup::DatasetTest {
protected:
    static constexpr std::int32_t n = 11;
    std::int32_t y, yc, ylo, yhi, ct, x1, x2, xb, w, lf, sums[3], sgn, nodes;
    const std::vector<grpinfodf> panels{{1, 1}, {2, 5}, {6, 11}};

    // A new variable is the last one, so its index is the variable count right after addvar.
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    static std::int32_t mk(const char* name, unsigned char type = kTypeDouble) {
        EXPECT_EQ(addvar(name, type), 0) << name;
        return dataset.nvar;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(obs(n));
        y = mk("y"), yc = mk("yc"), ylo = mk("ylo"), yhi = mk("yhi"), ct = mk("ct"), x1 = mk("x1"), x2 = mk("x2");
        xb = mk("xb"), w = mk("w"), lf = mk("lf");
        // The address difference is the element's index, which gives the names s0, s1 and s2.
        for (std::int32_t& v : sums) v = mk(("s" + std::to_string(&v - sums)).c_str());
        sgn = mk("sg", kTypeLong), nodes = mk("nd");
        // The missing outcome is at observation 4, inside the second panel, so that panel also has
        // usable observations.
        const double ys[n] = {1, 0, 1, stmissing, 0, 1, 1, 0, 0, 1, 0};
        const double cts[n] = {1, 2, 3, 4, 1.7, 0, 1, 3, 2, 1, 4};
        for (std::int32_t j = 1; j <= n; ++j) {
            const double a = std::sin(1.3 * j), c = std::cos(0.7 * j);
            store(y, j, ys[j - 1]);
            store(yc, j, (j * 7) % 5);
            store(ylo, j, a + 0.2);
            // The upper limit lies 0.5 to 1 above the lower one, as c * c is between 0 and 1, so
            // no interval is empty or reversed.
            store(yhi, j, a + 0.2 + 0.5 * (1 + c * c));
            store(ct, j, cts[j - 1]);
            store(x1, j, a);
            store(x2, j, c);
            // These are the first three coefficients that model() puts in b; change both together,
            // or xb no longer is the linear prediction at b.
            store(xb, j, 0.4 * a - 0.3 * c + 0.2);
            // The weight and the offset are constant within a panel: they change only at
            // observations 2 and 6, where panels begin.
            store(w, j, j == 1 ? 2 : j < 6 ? 0.5 : 1);
            store(lf, j, j == 1 ? -1 : j < 6 ? -3 : -4.5);
        }
    }
    // The record keeps a pointer into *b, so the caller's vector must outlive it and must not be
    // resized. K is 4, or 5 for interval regression with its two ancillary parameters. The third
    // regressor is 0 and not a variable; its coefficient is the constant 0.2.
    xtevaldf model(int fam, std::vector<double>* b) const {
        xtevaldf ev;
        ev.family = fam;
        ev.v = 3;
        ev.nanc = fam == kReIntreg ? 2 : 1;
        ev.K = ev.v + ev.nanc;
        ev.xvars = {x1, x2, 0};
        ev.y1 = fam == kRePoisson ? yc : fam == kReIntreg ? ylo : y;
        ev.y2 = yhi;
        ev.cvar = ct;
        ev.wvar = w;
        ev.logfvar = lf;
        ev.xbvar = xb;
        EXPECT_EQ(gh_rule(8, &ev.x, &ev.w), 0);
        *b = fam == kReIntreg ? std::vector<double>{.4, -.3, .2, 1.1, .8} : std::vector<double>{.4, -.3, .2, .3};
        ev.b = b->data();
        return ev;
    }
};

// Both forms of every family, ordinary and adaptive, give the same log
// likelihood, gradient and negative Hessian to the bit; the serial form
// writes only the upper triangle of the leading K x K block at its own row
// stride. Both adaptive steps give the same scale and location.
TEST_F(ReForms, SerialAndThreadedGiveTheSameSums) {
    // Wider than the largest K, which is 5, so each row has cells beyond the block that must stay
    // untouched.
    constexpr std::size_t ld = 9;
    for (const int fam : {kReProbit, kReLogit, kReCloglog, kRePoisson, kReIntreg}) {
        std::vector<double> b;
        const xtevaldf ev = model(fam, &b);
        const std::size_t K = static_cast<std::size_t>(ev.K);
        // The sign variable is derived from the outcome, which differs by family, so it is filled
        // anew for each.
        re_fill_sign(ev.y1, sgn, 1, n);
        for (const int adapt : {0, 1}) {
            SCOPED_TRACE("family " + std::to_string(fam) + " adapt " + std::to_string(adapt));
            repaneldf pm;
            revarpaneldf pv;
            std::copy(std::begin(sums), std::end(sums), pv.sumvar);
            pv.signvar = sgn;
            pv.nodevar = nodes;
            double lm = 0, lv = 0;
            // The totals start at zero here and grow over the three panels. Hv starts at -7 so
            // that a stray write shows; only the cells that are summed into are then zeroed.
            std::vector<double> gm(K, 0.0), gv(K, 0.0), Hm(K * K, 0.0), Hv(K * ld, -7.0);
            for (std::size_t j = 0; j < K; ++j)
                for (std::size_t k = j; k < K; ++k) Hv[j * ld + k] = 0;
            std::int32_t lfm = lf, lfv = lf;
            for (const grpinfodf& P : panels) {
                pm.load(ev, P.first, P.last, lf);
                pv.load(ev, P.first, P.last, lf);
                double sm = 1, hm = 0, sv = 1, hv = 0;
                if (adapt) {
                    ASSERT_EQ(adaphermite2_mp(ev, pm, &lfm, &sm, &hm), 0);
                    ASSERT_EQ(adaphermite2_mp(ev, pv, &lfv, &sv, &hv), 0);
                    EXPECT_EQ(sm, sv);
                    EXPECT_EQ(hm, hv);
                    // The scale must have left its starting value of 1, or the agreement above
                    // would prove nothing.
                    EXPECT_NE(sm, 1.0);
                }
                ASSERT_EQ(re_panel_eval(ev, pm, adapt, sm, hm, 1, &lm, gm.data(), Hm.data()), 0);
                ASSERT_EQ(re_panel_eval(ev, pv, adapt, sv, hv, 1, &lv, gv.data(), Hv.data(), ld), 0);
            }
            EXPECT_LT(lm, 0);
            EXPECT_EQ(lm, lv);
            EXPECT_EQ(gm, gv);
            for (std::size_t j = 0; j < K; ++j)
                for (std::size_t k = 0; k < ld; ++k) {
                    if (k >= j && k < K) {
                        // Without this, two cells that neither form had written would pass as
                        // equal zeros.
                        EXPECT_NE(Hm[j * K + k], 0) << j << " " << k;
                        EXPECT_EQ(Hm[j * K + k], Hv[j * ld + k]) << j << " " << k;
                    } else {
                        // For K = 4, row 1 must keep its -7 in column 0 and in columns 4 to 8.
                        EXPECT_EQ(Hv[j * ld + k], -7.0) << j << " " << k;
                    }
                }
        }
    }
}

}  // namespace
}  // namespace talvo
