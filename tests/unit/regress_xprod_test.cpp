// Cross-product accumulation: the block split, the compensated step, the
// choice of path (serial, by observations, by rows), the same matrix and
// minima and maxima on every path, zero terms, the normalised aweights, the
// size check, and _regress giving the same coefficients and variance on one
// and on four processors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/output.h"
#include "engine/statfn/accum.h"
#include "engine/stats/regress/accum_xprod.h"
#include "engine/stats/regress/regress_cmd.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// What the probe handler accumulates.
struct probe_state {
    // Nonzero asks for sums about the means, zero for raw sums: for 1, 2, 3 that is 2 against 14.
    unsigned char dev = 0;
    unsigned char minmax = 1;
    // A matsize by matsize matrix stored by rows. Row and column 0 belong to the constant and term
    // i of the varlist has index i, so element (i, j) is at i * matsize + j.
    std::vector<double> M;
    // Indexed by term from 1, like M; entry 0 belongs to no term.
    std::vector<float> mn, mx;
    int nobs = 0;
    double wmean = 0;  // mean weight over the sample, taken while the work variables exist
} g_probe;

// Parses "varlist [weight] [if]", sets up the sample and accumulates.
int probe() {
    prsperm.vable = perm_allowed;
    prsperm.wgtable = perm_allowed;
    prsperm.wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;
    // Each preparation step returns a nonzero code on failure, which ends the probe at once and
    // leaves g_probe as the previous run filled it.
    if (const int rc = parse(); rc) return rc;
    findscal(wgt_aweight, 1);
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = dclestcmd(); rc) return rc;
    std::int32_t n = 0;
    if (const int rc = setfa_mp(1, 3, 0, 0, 0, &n); rc) return rc;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    // Filled with -7 rather than 0, so an element the builder fails to write cannot pass for a
    // computed zero, as in the row of the all-zero variable.
    g_probe.M.assign(ms * ms, -7.0);
    g_probe.mn.assign(ms, 0.0f);
    g_probe.mx.assign(ms, 0.0f);
    // The code is kept and returned only at the end, so the weight mean below is computed even
    // when the builder refuses the size.
    const int rc = buildraw_mp(&g_probe.nobs, g_probe.M.data(), g_probe.mn.data(), g_probe.mx.data(),
                               g_probe.minmax, 1, g_probe.dev, n);
    double s = 0;
    int c = 0;
    // fastaccess1 marks the rows in the sample and fastaccess2 holds their weights. An empty
    // sample gives a mean of 0 instead of a division by zero.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (idata(estsample.fastaccess1, j) != 0) {
            s += talvo_data(estsample.fastaccess2, j);
            ++c;
        }
    g_probe.wmean = c > 0 ? s / c : 0;
    return rc;
}

class RegXprod : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
        curcmd.dynmattype = 5;
        procs(1, false);
    }
    // Tests change the processor count and matsize in global state, so both are put back here,
    // even after a failed assertion has ended a test early.
    void TearDown() override {
        breakflags.stopflag.store(0);
        procs(1, false);
        memlimits.matsize = 400;
        DatasetTest::TearDown();
    }
    // Also puts the current count back to 1, so a count chosen by an earlier command does not
    // carry into the next.
    static void procs(int n, bool var) {
        testsup::set_procs(n);
        smpprocs.smpprocs_cur = 1;
        smpprocs.bVarProcs = var;
    }
    // Takes the handler as a parameter, so the same route drives both probe and regress.
    int run(int (*handler)(), const char* args) {
        curcmd.dynmattype = 5;
        const int rc = testsup::run_command(line_, handler, args);
        printed();
        return rc;
    }
    // nv double variables v1.. over n observations: smooth values with an
    // offset, v2 zero everywhere, v3 a 0/1 indicator, w positive weights.
    void fill(int nv, std::int32_t n) {
        for (int k = 1; k <= nv; ++k) ASSERT_EQ(addvar(("v" + std::to_string(k)).c_str(), kTypeDouble), 0);
        ASSERT_EQ(addvar("w", kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(obs(n));
        for (std::int32_t j = 1; j <= n; ++j) {
            for (int k = 1; k <= nv; ++k) {
                // For v1 this is 10 plus a wave of amplitude 2, so values fall between 8 and about
                // 12, and a condition such as v1 > 9.5 keeps some rows and drops others.
                double v = 10.0 * k + std::sin(j * (0.37 + 0.11 * k) + k) * (1 + k % 7) + 1e-3 * ((j * k) % 11);
                if (k == 2) v = 0;
                if (k == 3) v = j % 3 == 0 ? 1 : 0;
                store(k, j, v);
            }
            // The weight sits in the column after the last v and cycles through whole numbers from
            // 1 to 5, so it is valid as a frequency weight too.
            store(nv + 1, j, 1 + (j * 7) % 5);
        }
    }
    std::string line_;
};

TEST(RegXprodSplit, BlockSplitOfRows) {
    struct tcase {
        int n, procs;
        bool var;
        int flag, blk, cur;
    };
    // With 301 rows and 8 processors the block is ceil(301 / 16) = 19, which leaves 301 - 285 = 16
    // rows for the sixteenth. With 2 processors it is ceil(301 / 4) = 76, and the fourth block has
    // 73.
    const tcase cases[] = {
        {301, 8, true, 1, 19, 8},   // 15 * 19 = 285 < 301
        {301, 2, true, 1, 76, 2},   // 3 * 76 = 228 < 301
        {301, 2, false, 1, 76, 2},
        {10, 8, true, 0, 1, 1},     // no block ceil(10/(2p)) exceeds 5
        {10, 8, false, 0, 1, 1},
        {10, 2, false, 0, 1, 1},
        {10, 1, false, 0, 1, 1},
    };
    // These tests have no fixture to restore the globals. The loop uses EXPECT rather than ASSERT,
    // so a mismatch still reaches the lines that put them back.
    const int saved_avail = smpprocs.smpprocs_avail, saved_cur = smpprocs.smpprocs_cur;
    const bool saved_var = smpprocs.bVarProcs;
    for (const tcase& c : cases) {
        smpprocs.smpprocs_avail = c.procs;
        smpprocs.bVarProcs = c.var;
        // Starts from values no case expects, so an output left unset is noticed.
        int blk = -1, flag = -1;
        EXPECT_EQ(get_curprocs2(c.n, 5, &blk, &flag), c.flag) << c.n << " " << c.procs;
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(blk, c.blk) << c.n << " " << c.procs;
        EXPECT_EQ(smpprocs.smpprocs_cur, c.cur) << c.n << " " << c.procs;
    }
    smpprocs.smpprocs_avail = saved_avail;
    smpprocs.smpprocs_cur = saved_cur;
    smpprocs.bVarProcs = saved_var;
}

// Near 1e16 doubles are 2 apart, so adding 1 leaves the sum unchanged. Both ones are lost from s,
// which ends at 0, and are collected in e, which ends at 2; s + e is the exact total.
TEST(RegXprodSplit, CompensatedStepRecoversTheLostOnes) {
    double s = 0, e = 0;
    for (double x : {1e16, 1.0, 1.0, -1e16}) {
        // accumerr() needs the sum from before the addition as well as the new one, so it is
        // copied first.
        const double old = s;
        s = old + x;
        accumerr(&e, &s, &old, x);
    }
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(e, 2.0);
}

TEST_F(RegXprod, PathChosenByObservationsAndTerms) {
    ASSERT_NO_FATAL_FAILURE(fill(301, 400));
    struct tcase {
        int procs;
        const char* args;
        xprod_path path;
    };
    // The cases sit on both sides of each limit: on four processors 80 rows stay serial and 81 do
    // not, and 300 terms are split by observations but 301 by rows. One processor is serial even
    // with 301 terms.
    const tcase cases[] = {
        {1, "v1 v3 in 1/400", xprod_path::serial},
        {4, "v1 v3 in 1/80", xprod_path::serial},    // block 20
        {4, "v1 v3 in 1/81", xprod_path::by_obs},    // block 21
        {4, "v1-v300 in 1/400", xprod_path::by_obs},
        {4, "v1-v301 in 1/400", xprod_path::by_rows},
        {1, "v1-v301 in 1/400", xprod_path::serial},
    };
    for (const tcase& c : cases) {
        procs(c.procs, false);
        // Cleared before each run, so a path left by the previous case cannot satisfy the check.
        accumlast.xprod_last_path = xprod_path::none;
        ASSERT_EQ(run(probe, c.args), 0) << c.args;
        EXPECT_EQ(accumlast.xprod_last_path, c.path) << c.args;
    }
}

// Every path gives the same matrix, the same minima and maxima, a zero row
// and column for the zero term, and weights averaging 1 under aweights.
TEST_F(RegXprod, SameMatrixOnEveryPath) {
    ASSERT_NO_FATAL_FAILURE(fill(301, 400));
    const char* lists[] = {"v1-v5", "v1-v301"};
    const char* wgts[] = {"", " [aw=w]", " [fw=w]", " [iw=w]"};
    for (const char* vl : lists)
        for (const char* wg : wgts)
            for (unsigned char dev : {0, 1}) {
                // The condition leaves gaps in the sample, so the paths must also agree on which
                // rows to skip.
                const std::string args = std::string(vl) + wg + " if v1 > 9.5";
                const std::string what = args + (dev ? " dev" : " raw");
                g_probe.dev = dev;
                // A copy of the results, needed because the next probe overwrites g_probe.
                struct got {
                    std::vector<double> M;
                    std::vector<float> mn, mx;
                    int n;
                    xprod_path path;
                };
                std::vector<got> res;
                // The order matters: res[0] is the serial reference and res[1] the parallel result
                // compared with it.
                for (int p : {1, 4}) {
                    procs(p, false);
                    ASSERT_EQ(run(probe, args.c_str()), 0) << what;
                    res.push_back({g_probe.M, g_probe.mn, g_probe.mx, g_probe.nobs, accumlast.xprod_last_path});
                    if (std::string(wg) == " [aw=w]") {
                        EXPECT_NEAR(g_probe.wmean, 1.0, 1e-12) << what << " p=" << p;
                    }
                }
                EXPECT_EQ(res[0].path, xprod_path::serial);
                EXPECT_NE(res[1].path, xprod_path::serial) << what;
                EXPECT_EQ(res[0].n, res[1].n) << what;
                // Taken from the last parsed varlist; it is the same for both runs, which share
                // their arguments.
                const int V = vlist.lnvar;
                const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
                double worst = 0;
                for (int i = 0; i <= V; ++i)
                    for (int j = 0; j <= V; ++j) {
                        const double a = res[0].M[i * ms + j], b = res[1].M[i * ms + j];
                        EXPECT_EQ(a, res[0].M[j * ms + i]);
                        // Term 2 is the all-zero variable. Its products with every term must be
                        // exactly 0, and its entries must match between the paths without any
                        // tolerance.
                        if (i == 2 || j == 2) {
                            if (i != 0 && j != 0) { EXPECT_EQ(a, 0.0) << what << " " << i << "," << j; }
                            EXPECT_EQ(b, a) << what << " " << i << "," << j;
                        }
                        // Dividing by the element alone would magnify rounding when a cross
                        // product nearly cancels. With diagonals 4 and 9 and an element of 0.001
                        // the scale is 6.001. It can be 0 for the zero term, hence the guards
                        // below.
                        const double scale = std::sqrt(std::fabs(res[0].M[i * ms + i] * res[0].M[j * ms + j])) + std::fabs(a);
                        if (scale > 0 && std::fabs(a - b) / scale > 1e-12) ADD_FAILURE() << what << " at " << i << "," << j << ": " << a << " vs " << b;
                        if (scale > 0) worst = std::max(worst, std::fabs(a - b) / scale);
                    }
                EXPECT_LT(worst, 1e-12) << what;
                for (int i = 1; i <= V; ++i) {
                    // Exact equality is right here: a minimum or maximum is one of the observed
                    // values, so the order of the rows adds no rounding.
                    EXPECT_EQ(res[0].mn[i], res[1].mn[i]) << what << " " << i;
                    EXPECT_EQ(res[0].mx[i], res[1].mx[i]) << what << " " << i;
                }
                EXPECT_EQ(res[0].mx[2], 0.0f);
            }
}

TEST_F(RegXprod, MeansAndSumsAboutTheMeans) {
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    ASSERT_NO_FATAL_FAILURE(obs(3));
    for (std::int32_t j = 1; j <= 3; ++j) store(1, j, j);
    g_probe.dev = 1;
    ASSERT_EQ(run(probe, "x"), 0);
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    EXPECT_EQ(g_probe.M[0], 3.0);
    EXPECT_EQ(g_probe.M[1], 6.0);        // row 0 keeps the sums
    // The raw sum of squares is 14 and the sum is 6, so the result is 14 - 6 * 6 / 3 = 2.
    EXPECT_EQ(g_probe.M[ms + 1], 2.0);   // about the mean
    g_probe.dev = 0;
    ASSERT_EQ(run(probe, "x"), 0);
    EXPECT_EQ(g_probe.M[ms + 1], 14.0);
    EXPECT_EQ(g_probe.mn[1], 1.0f);
    EXPECT_EQ(g_probe.mx[1], 3.0f);
}

// A column near 1e12 (v4) and the same column shifted to 0 exactly (v5)
// give the same sums about the means on every path: the rounding of the
// large mean is corrected.
TEST_F(RegXprod, CentredSumsOfALargeMeanOnEveryPath) {
    ASSERT_NO_FATAL_FAILURE(fill(301, 400));
    for (std::int32_t j = 1; j <= 400; ++j) {
        // The step of 0.5 after row 200 gives the two halves different means, so blocks joined by
        // observations must account for the difference between their means.
        store(4, j, 1e12 + std::fmod(j * 0.37, 1.0) + (j > 200 ? 0.5 : 0.0));
        // Computed from the stored v4, not from the formula: doubles near 1e12 are about 0.00012
        // apart, so v4 has already rounded the fraction. The subtraction is exact, and the columns
        // differ by a constant only.
        store(5, j, talvo_data(4, j) - 1e12);
    }
    g_probe.dev = 1;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    struct tcase {
        int procs;
        const char* args;
        xprod_path path;
    };
    const tcase cases[] = {{1, "v1-v5", xprod_path::serial},
                           {4, "v1-v5", xprod_path::by_obs},
                           {4, "v1-v301", xprod_path::by_rows},
                           {4, "v1-v5 [aw=w]", xprod_path::by_obs}};
    for (const tcase& c : cases) {
        procs(c.procs, false);
        ASSERT_EQ(run(probe, c.args), 0) << c.args;
        EXPECT_EQ(accumlast.xprod_last_path, c.path) << c.args;
        const std::vector<double>& M = g_probe.M;
        // Compares two elements of the same matrix, with the small column's value as the reference
        // and a relative bound of 1e-12.
        auto near = [&](std::size_t a, std::size_t b, const char* what) {
            EXPECT_NEAR(M[a], M[b], 1e-12 * std::fabs(M[b])) << c.args << " " << what;
        };
        near(4 * ms + 4, 5 * ms + 5, "variance");
        near(4 * ms + 1, 5 * ms + 1, "cross product");
        near(4 * ms + 3, 5 * ms + 3, "cross product with the indicator");
        // Shifting a column does not change its deviations, so the cross product of v4 and v5
        // equals the sum of squares of v5.
        near(5 * ms + 4, 5 * ms + 5, "the two columns");
    }
}

TEST_F(RegXprod, TermsBeyondMatsizeRefused) {
    ASSERT_NO_FATAL_FAILURE(fill(6, 20));
    // Lowered only after the data exist. Five variables and the constant make 6 and are refused;
    // three variables and the constant make 4 and fit. TearDown restores the limit.
    memlimits.matsize = 5;
    EXPECT_EQ(run(regress, "v1 v3 v4 v5 v6"), 908);
    EXPECT_EQ(run(regress, "v1 v3 v4"), 0);
    EXPECT_EQ(run(probe, "v1 v3 v4 v5 v6"), 908);  // V + 1 > matsize in the builder
}

// 120000 observations: too many for the binary128 re-solution of small
// fits, so the double accumulation and the split residual passes are used.
TEST_F(RegXprod, RegressSameOnOneAndFourProcessors) {
    ASSERT_NO_FATAL_FAILURE(fill(6, 120000));
    const char* cases[] = {"v1 v3 v4 v5", "v1 v3 v4 v5 [aw=w]", "v1 v3 v4 v5, robust", "v1 v3 v4 v5, hc3",
                           "v1 v3 v4 v5 [fw=w]", "v1 v3 v4 v5, cluster(v3)"};
    for (const char* c : cases) {
        // Index 0 is the run on one processor and index 1 the run on four.
        std::vector<std::vector<double>> b, V;
        for (int p : {1, 4}) {
            procs(p, false);
            ASSERT_EQ(run(regress, c), 0) << c;
            matdf hb, hv;
            ASSERT_TRUE(matset_f("_b", 5, &hb));
            ASSERT_TRUE(matset_f("VCE", 5, &hv));
            std::vector<double> bb, vv;
            for (int i = 0; i < hb.cols; ++i) bb.push_back(matel(hb, 0, i));
            for (int i = 0; i < hv.rows; ++i)
                for (int j = 0; j < hv.rows; ++j) vv.push_back(matel(hv, i, j));
            b.push_back(bb);
            V.push_back(vv);
        }
        // Asserted before the loop below, which indexes both vectors by the size of the first.
        ASSERT_EQ(b[0].size(), b[1].size());
        for (std::size_t i = 0; i < b[0].size(); ++i)
            EXPECT_NEAR(b[0][i], b[1][i], 1e-12 * std::fabs(b[0][i]) + 1e-300) << c << " b" << i;
        // The variances are compared as stored, without the MSE factor, because both runs of a
        // command keep them in the same form.
        for (std::size_t i = 0; i < V[0].size(); ++i)
            EXPECT_NEAR(V[0][i], V[1][i], 1e-12 * std::fabs(V[0][i]) + 1e-300) << c << " V" << i;
    }
}

}  // namespace
}  // namespace talvo
