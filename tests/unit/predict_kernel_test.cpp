// The prediction kernels and the binary-model passes on several threads:
// the same estimates and predictions on one processor or four; the
// multinomial kernel on estimates written here (probabilities that add up
// to one, the base outcome's index 0, the standard error of a difference of
// equations); a break ends a prediction or a fit with nothing left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/ml/probit_cmd.h"
#include "engine/stats/regress/predict_cmd.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class PredictKernels : public testsup::CommandLoopTest {
protected:
    PredictKernels() : CommandLoopTest(64 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_est(b);
        register_stats(b);
        estval_clear();
    }
    void TearDown() override {
        breakflags.stopflag = 0;
        estval_clear();
        testsup::set_procs(1);
        CommandLoopTest::TearDown();
    }
    // n observations of x1, x2 and a 0/1 outcome y from a logistic index,
    // drawn by a fixed linear congruential sequence.
    void binary_data(std::int32_t n) {
        for (const char* v : {"y", "x1", "x2"}) ASSERT_EQ(addvar(v, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(n));
        std::uint64_t s = 12345;
        auto u = [&s] {
            s = s * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<double>(s >> 11) / 9007199254740992.0;
        };
        for (std::int32_t j = 1; j <= n; ++j) {
            const double x1 = 4 * u() - 2, x2 = 3 * u() - 1;
            const double p = 1 / (1 + std::exp(-(0.3 + 0.8 * x1 - 0.6 * x2)));
            store(1, j, u() < p ? 1 : 0);
            store(2, j, x1);
            store(3, j, x2);
        }
    }
    static std::vector<double> column(const char* name) {
        const int v = sysfindvar(name);
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(talvo_data(v, j));
        return out;
    }
    static std::vector<double> coefs() {
        matdf b;
        std::vector<double> out;
        if (!matset_f("_b", kDmEstResult, &b)) return out;
        for (std::int32_t c = 0; c < b.cols; ++c) out.push_back(matel(b, 0, c));
        return out;
    }
};

double rel(double a, double b) { return std::fabs(a - b) / (std::fabs(b) + 1); }

TEST_F(PredictKernels, SameResultsOnOneAndFourProcessors) {
    ASSERT_NO_FATAL_FAILURE(binary_data(100000));
    // The split of the passes: four shares of 25,000; 150 observations
    // under a varying team size stay on one thread.
    testsup::set_procs(4);
    EXPECT_EQ(smp_split(100000, 100).T, 4);
    EXPECT_EQ(smp_split(100000, 100).B, 25000);
    EXPECT_EQ(smp_split(150, 100).T, 1);
    for (const char* cmd : {"_logit", "_probit"}) {
        SCOPED_TRACE(cmd);
        std::vector<double> b[2], ll(2);
        std::vector<double> pred[2][3];
        const int procs[2] = {1, 4};
        for (int r = 0; r < 2; ++r) {
            testsup::set_procs(procs[r]);
            ASSERT_EQ(line(std::string(cmd) + " y x1 x2, tol(1e-12) nolog"), 0) << printed();
            b[r] = coefs();
            ll[static_cast<std::size_t>(r)] = estval_get_double("ll");
            const char* stats[3] = {"", ", xb", ", stdp"};
            for (int s = 0; s < 3; ++s) {
                const std::string v = std::string(cmd + 1, 2) + std::to_string(r) + std::to_string(s);
                ASSERT_EQ(line("_predict double " + v + stats[s]), 0) << printed();
                pred[r][s] = column(v.c_str());
            }
        }
        ASSERT_EQ(b[0].size(), 3u);
        ASSERT_EQ(b[1].size(), 3u);
        for (int c = 0; c < 3; ++c) EXPECT_LT(rel(b[1][c], b[0][c]), 1e-10);
        EXPECT_LT(rel(ll[1], ll[0]), 1e-10);
        for (int s = 0; s < 3; ++s)
            for (std::size_t j = 0; j < pred[0][s].size(); j += 997)
                EXPECT_LT(rel(pred[1][s][j], pred[0][s][j]), 1e-9) << s << " " << j;
        // The kernel itself stores the same values on one thread or four.
        const std::string q4 = std::string(cmd + 1, 2) + "q4", q1 = std::string(cmd + 1, 2) + "q1";
        ASSERT_EQ(line("_predict double " + q4 + ", stdp"), 0);
        testsup::set_procs(1);
        ASSERT_EQ(line("_predict double " + q1 + ", stdp"), 0);
        EXPECT_EQ(column(q4.c_str()), column(q1.c_str()));
    }
}

// A break seen by a pass (the handlers run here without the command loop,
// which clears the flag before a command).
TEST_F(PredictKernels, BreakLeavesNothing) {
    ASSERT_NO_FATAL_FAILURE(binary_data(500));
    ASSERT_EQ(line("_logit y x1 x2, nolog"), 0);
    const std::int32_t before = dataset.nvar;
    std::string cmdline;
    for (int procs : {1, 4}) {
        testsup::set_procs(procs);
        breakflags.stopflag = 1;
        EXPECT_EQ(testsup::run_command(cmdline, predict, "z"), 1);
        breakflags.stopflag = 0;
        EXPECT_EQ(dataset.nvar, before);
        EXPECT_EQ(sysfindvar("z"), 0);
        estval_clear();
        breakflags.stopflag = 1;
        EXPECT_EQ(testsup::run_command(cmdline, +[] { return probit(1); }, "y x1 x2, nolog"), 1);
        breakflags.stopflag = 0;
        EXPECT_EQ(estres.lastest, 0);
        EXPECT_EQ(dmfind0("_b", kDmEstResult), nullptr);
        ASSERT_EQ(line("_logit y x1 x2, nolog"), 0);
    }
}

// A multinomial model of outcomes 1, 2 and 3 (the base) on x, posted here:
// equation i has coefficients (b_i1, b_i2) on x and the constant.
TEST_F(PredictKernels, MultinomialKernel) {
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    ASSERT_NO_FATAL_FAILURE(testsup::set_obs(6));
    for (std::int32_t j = 1; j <= 6; ++j) store(1, j, j - 3.5);
    store(1, 6, misval_code(0));
    const double B[2][2] = {{0.5, -0.2}, {-0.3, 0.4}};
    const double Vf[4][4] = {{0.4, 0.1, 0.05, 0.02}, {0.1, 0.3, 0.01, 0.03},
                             {0.05, 0.01, 0.2, 0.04}, {0.02, 0.03, 0.04, 0.1}};
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> a(ms * ms, 0.0);
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEstResult;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) a[static_cast<std::size_t>(r) * ms + static_cast<std::size_t>(c)] = B[r][c];
    ASSERT_NE(gmatstor("_b", a.data(), 2, 2), nullptr);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[static_cast<std::size_t>(r) * ms + static_cast<std::size_t>(c)] = Vf[r][c];
    ASSERT_NE(symatstor("VCE", a.data(), 0, 3), nullptr);
    const double bv[3] = {1, 2, 3};
    ASSERT_NE(vecstor("_bv", bv, 0, 2), nullptr);
    curcmd.dynmattype = saved;
    mstripedf* s = make_mstripe("colnames", kDmEstNames, 2);
    ASSERT_NE(s, nullptr);
    put_simple_mstripe(s, 0, nullptr, nullptr, "x");
    put_simple_mstripe(s, 1, nullptr, nullptr, "_cons");
    estres.lastest = 10;
    for (const char* cmd : {"_predict double p1", "_predict double p2, outcome(#2)", "_predict double p3, outcome(3)",
                            "_predict double i2, xb outcome(2)", "_predict double i3, xb outcome(3)",
                            "_predict double d12, stddp outcome(#1, #2)", "_predict double d21, stddp outcome(#2, #1)",
                            "_predict double d13, stddp outcome(#1, 3)", "_predict double d22, stddp outcome(2, 2)"})
        ASSERT_EQ(line(cmd), 0) << cmd << printed();
    auto quad = [&Vf](const double* q) {
        double h = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) h += q[r] * Vf[r][c] * q[c];
        return std::sqrt(h);
    };
    for (std::int32_t j = 1; j <= 5; ++j) {
        SCOPED_TRACE(j);
        const double x = j - 3.5;
        const double e1 = std::exp(B[0][0] * x + B[0][1]), e2 = std::exp(B[1][0] * x + B[1][1]);
        const double den = 1 + e1 + e2;
        EXPECT_NEAR(at("p1", j), e1 / den, 1e-15);
        EXPECT_NEAR(at("p2", j), e2 / den, 1e-15);
        EXPECT_NEAR(at("p3", j), 1 / den, 1e-15);
        EXPECT_NEAR(at("p1", j) + at("p2", j) + at("p3", j), 1, 1e-15);
        EXPECT_NEAR(at("i2", j), B[1][0] * x + B[1][1], 1e-15);
        EXPECT_EQ(at("i3", j), 0);
        const double q12[4] = {x, 1, -x, -1}, q1[4] = {x, 1, 0, 0};
        EXPECT_NEAR(at("d12", j), quad(q12), 1e-14);
        EXPECT_EQ(at("d21", j), at("d12", j));
        EXPECT_NEAR(at("d13", j), quad(q1), 1e-14);
        EXPECT_EQ(at("d22", j), 0);
    }
    for (const char* v : {"p1", "p2", "p3", "i2", "i3", "d12", "d13", "d22"}) EXPECT_GE(at(v, 6), misval_code(0)) << v;
}


// The note on completely determined observations: with asis a regressor
// nonzero only at three successes leaves them at an index beyond 18; one
// such failure is named in the singular.
TEST_F(PredictKernels, CompletelyDeterminedNotes) {
    const double y[] = {0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0};
    const double x[] = {0.3, 1.2, -0.7, 0.1, 0.9, 0.4, -0.2, -1.1, 0.6, 0.8, 1.5, -0.4, 0.2, -0.6};
    for (const char* v : {"y", "x", "d", "f"}) ASSERT_EQ(addvar(v, kTypeDouble), 0);
    ASSERT_NO_FATAL_FAILURE(testsup::set_obs(14));
    for (std::int32_t j = 1; j <= 14; ++j) {
        store(1, j, y[j - 1]);
        store(2, j, x[j - 1]);
        store(3, j, j == 2 || j == 5 || j == 9 ? 1 : 0);
        store(4, j, j == 8 ? 1 : 0);
    }
    struct {
        const char* cmd;
        const char* note;
        double cds, cdf;
    } cases[] = {
        {"_logit y x d, asis nolog", "Note: 0 failures and 3 successes completely determined.", 3, 0},
        {"_probit y x d, asis nolog", "Note: 0 failures and 3 successes completely determined.", 3, 0},
        {"_logit y x f, asis nolog", "Note: 1 failure and 0 successes completely determined.", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        printed();
        ASSERT_EQ(line(c.cmd), 0) << printed();
        const std::string out = printed();
        EXPECT_NE(out.find(std::string(c.note) + "\n"), std::string::npos) << out;
        EXPECT_EQ(estval_get_double("N_cds"), c.cds);
        EXPECT_EQ(estval_get_double("N_cdf"), c.cdf);
    }
    // Without asis the rule takes the three successes out instead.
    ASSERT_EQ(line("_logit y x d, nolog"), 0);
    EXPECT_EQ(estval_get_double("N"), 11);
    EXPECT_EQ(estval_get_double("N_cds"), 0);
}

}  // namespace
}  // namespace talvo
