// _robust and _svy with the least-squares residual as score against R
// (tests/data/estimation/robust.csv, written by tests/oracles/estimation.R):
// the sandwich times N/(N - 1), the cluster sums times G/(G - 1), the survey
// form by PSU (with strata and a finite-population rate); their refusals;
// and _rmcoll.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Holds a 40-observation dataset on which the tests run whole command lines. The regression's
// coefficients and VCE live in shared estimation results, which _robust and _svy read and then
// replace, so a test calls fit() before each command that needs fresh estimates.
class RobustCmds : public testsup::CommandLoopTest {
protected:
    RobustCmds() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        // An ASSERT that fails inside the base SetUp returns from that function only; the wrapper
        // makes this one stop too.
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_est(b);
        register_stats(b);
        b.bind("capture", capture);
        const auto d = estref::fixture();
        const char* names[] = {"yc", "x1", "x2", "x3", "g", "s", "fpc"};
        // The order matters: variables are numbered from 1 as they are added, and the loop below
        // stores column v as variable v + 1.
        for (const char* n : names) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        // Added last, so it is variable 8, the number that fit() writes to.
        ASSERT_EQ(addvar("e", kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(40));
        for (std::int32_t j = 1; j <= 40; ++j)
            for (int v = 0; v < 7; ++v) store(v + 1, j, d.at(names[v])[static_cast<std::size_t>(j - 1)]);
        // Estimates are global state; clearing them keeps one test's results from satisfying a
        // command in the next.
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
    // Fits the regression and stores its residual in e.
    void fit() {
        // The residual is computed by hand from _b, whose columns follow the command line: x1, x2,
        // x3, then the constant in column 3.
        ASSERT_EQ(line("_regress yc x1 x2 x3"), 0);
        matdf b;
        ASSERT_NE(matset_f("_b", kDmEstResult, &b), nullptr);
        for (std::int32_t j = 1; j <= 40; ++j)
            store(8, j, at("yc", j) - matel(b, 0, 0) * at("x1", j) - matel(b, 0, 1) * at("x2", j) -
                            matel(b, 0, 2) * at("x3", j) - matel(b, 0, 3));
    }
};

TEST_F(RobustCmds, SandwichesMatchReference) {
    const auto ref = estref::table("robust.csv");
    // nclust is the expected N_clust, with 0 meaning it isn't checked. The second and third cases
    // share a table, because _svy with psu(g) alone must give the same matrix as _robust with
    // cluster(g).
    struct {
        const char* cmd;
        const char* table;
        int nclust;
    } cases[] = {
        {"_robust e", "hc", 0},
        {"_robust e, cluster(g)", "cl", 8},
        {"_svy e, psu(g)", "cl", 0},
        {"_svy e, psu(g) strata(s) fpc(fpc)", "st", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        // Refitted for every case, since the previous command left its own robust matrix in VCE.
        ASSERT_NO_FATAL_FAILURE(fit());
        ASSERT_EQ(line(c.cmd), 0) << printed();
        EXPECT_EQ(estres.lastest, kEstRegressRobust);
        matdf V;
        ASSERT_NE(matset_f("VCE", kDmEstResult, &V), nullptr);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Reference keys count from 1, so i = 0, j = 2 of the first case reads "hc_1_3".
                const double r = ref.at(std::string(c.table) + "_" + std::to_string(i + 1) + "_" + std::to_string(j + 1));
                // The tolerance is relative to the reference value, so a reference of exactly 0
                // would demand an exact match.
                EXPECT_NEAR(matel(V, i, j), r, 1e-10 * std::fabs(r)) << i << "," << j;
            }
        char buf[245];
        estval_use_vcetype(buf);
        EXPECT_STREQ(buf, "Robust");
        if (c.nclust) {
            EXPECT_EQ(estval_get_double("N_clust"), c.nclust);
        }
    }
}

TEST_F(RobustCmds, Refusals) {
    // The fpc cases differ in kind: a negative rate in one observation, a rate of .2 that
    // disagrees with the rest of its stratum (.1 or .25), and a rate of 3 everywhere.
    struct {
        const char* prep;  // run first (may be empty)
        const char* cmd;
        int rc;
    } cases[] = {
        {"", "_robust e", 301},
        {"replace fpc = -1 in 3", "_svy e, psu(g) strata(s) fpc(fpc)", 460},
        {"replace fpc = .2 in 3", "_svy e, psu(g) strata(s) fpc(fpc)", 461},
        {"replace fpc = 3", "_svy e, psu(g) strata(s) fpc(fpc)", 462},
        {"", "_robust e, bogus", 198},
        {"", "_robust e x1", 198},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        estval_clear();
        // 301 is the refusal when there are no estimates, so that case must skip the fit.
        if (c.rc != 301) {
            ASSERT_NO_FATAL_FAILURE(fit());
        }
        if (*c.prep) {
            ASSERT_EQ(line(c.prep), 0);
        }
        matdf V;
        std::vector<double> before;
        // Copies the 4 by 4 matrix row by row: i = 6 is row 1, column 2. With no estimates
        // matset_f returns null and the vector stays empty.
        if (matset_f("VCE", kDmEstResult, &V))
            for (int i = 0; i < 16; ++i) before.push_back(matel(V, i / 4, i % 4));
        EXPECT_EQ(line(c.cmd), c.rc);
        std::vector<double> after;
        if (matset_f("VCE", kDmEstResult, &V))
            for (int i = 0; i < 16; ++i) after.push_back(matel(V, i / 4, i % 4));
        // A refused command must leave VCE exactly as it was; in the 301 case this compares two
        // empty vectors.
        EXPECT_EQ(before, after);
        // The prep lines change the data itself, so each stratum gets a single valid rate again
        // before the next case.
        line("replace fpc = cond(s == 1, .1, .25)");
        printed();
    }
}

TEST_F(RobustCmds, Rmcoll) {
    ASSERT_EQ(line("generate double x4 = x1"), 0);
    // k is a multiple of the constant term, so it is dropped by default but kept under noconstant,
    // where nothing else spans it.
    ASSERT_EQ(line("generate double k = 2"), 0);
    struct {
        const char* cmd;
        const char* varlist;
        const char* notes;
    } cases[] = {
        {"_rmcoll x1 x4 x3", "x1 x3", "x4 dropped because of collinearity\n"},
        {"_rmcoll x1 k x2", "x1 x2", "k dropped because of collinearity\n"},
        {"_rmcoll x1 k x2, noconstant", "x1 k x2", ""},
        {"_rmcoll x1 x2 x3", "x1 x2 x3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(line(c.cmd), 0);
        // printed() returns the output since its last call, so an empty string means that no note
        // was shown.
        EXPECT_EQ(printed(), c.notes);
        const void* rv = dmfind0("varlist", kDmRMacro);
        // Stops the test before a null pointer reaches the string comparison.
        ASSERT_NE(rv, nullptr);
        EXPECT_STREQ(static_cast<const char*>(rv), c.varlist);
    }
    // No observation satisfies the condition, and an empty sample gives 2000.
    EXPECT_EQ(line("_rmcoll x1 if x1 > 100"), 2000);
    printed();
}

}  // namespace
}  // namespace talvo
