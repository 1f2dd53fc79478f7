// Two-stage least squares against R (AER's ivreg with sandwich variances;
// tests/data/iv/iv.csv, written by tests/oracles/iv_huber.R): coefficients,
// the conventional, robust and clustered variances, the fit statistics,
// weights, and the same fit under one and four processors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/processors.h"
#include "engine/core/register.h"
#include "engine/core/results.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/matrix/matrix_store.h"
#include "engine/matrix/mstripe.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const char* const kCols[] = {"y", "x1", "x2", "x3", "z1", "z2", "z3", "w", "g", "g2"};

class RegressIV : public testsup::CommandLoopTest {
protected:
    RegressIV() : CommandLoopTest(32 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_est(b);
        register_stats(b);
        b.bind("capture", capture);
        const auto d = estref::fixture("iv/fixture.csv");
        for (const char* n : kCols) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(400));
        for (std::int32_t j = 1; j <= 400; ++j)
            for (int v = 0; v < 10; ++v) store(v + 1, j, d.at(kCols[v])[static_cast<std::size_t>(j - 1)]);
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
    static std::vector<double> mat(const char* name) {
        matdf h;
        std::vector<double> v;
        if (!matset_f(name, kDmEstResult, &h)) return v;
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) v.push_back(matel(h, i, j));
        return v;
    }
};

bool near(double a, double r, double tol) { return std::fabs(a - r) <= tol * std::max(1.0, std::fabs(r)); }

TEST_F(RegressIV, MatchesR) {
    const auto ref = estref::table("iv.csv", "iv");
    struct {
        const char* cmd;
        const char* pre;
        bool stats;  // the fit statistics are comparable (not under aweights)
        double vtol;
    } cases[] = {
        {"_regress y x1 x2 x3 (x3 z1 z2 z3)", "ov", true, 1e-9},
        {"_regress y x1 x2 x3 (x3 z1 z2)", "ji", true, 1e-9},
        {"_regress y x1 x2 x3 (x3 z1 z2 z3), noconstant", "nc", true, 1e-9},
        {"_regress y x1 x2 x3 (x3 z1 z2 z3) [aw=w]", "aw", false, 1e-9},
        {"_regress y x1 x2 x3 (x3 z1 z2 z3) [fw=w]", "fw", true, 1e-9},
        {"_regress y x1 x2 x3 (x3 z1 z2 z3), robust", "rb", true, 1e-8},
        {"_regress y x1 x2 x3 (x3 z1 z2 z3), cluster(g)", "cl", true, 1e-8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(line(c.cmd), 0) << printed();
        printed();
        const std::string p = c.pre;
        const bool cons = p != "nc";
        const int k = cons ? 4 : 3;
        const auto b = mat("_b");
        const auto V = mat("VCE");
        ASSERT_EQ(static_cast<int>(b.size()), k);
        const regsumdf* r = est_regress();
        ASSERT_NE(r, nullptr);
        // e(V) is "VCE" times the mean squared error unless the variance is robust.
        const double scale = estres.lastest == kEstRegressRobust ? 1.0 : r->mse;
        for (int i = 0; i < k; ++i) {
            EXPECT_PRED3(near, b[i], ref.at(p + "_b" + std::to_string(i + 1)), 1e-9) << i;
            for (int j = 0; j < k; ++j)
                EXPECT_PRED3(near, V[i * k + j] * scale,
                             ref.at(p + "_V" + std::to_string(i + 1) + "_" + std::to_string(j + 1)), c.vtol)
                    << i << "," << j;
        }
        EXPECT_EQ(estval_get_double("df_r"), ref.at(p + "_df_r"));
        if (!c.stats) continue;
        EXPECT_EQ(estval_get_double("N"), ref.at(p + "_N"));
        EXPECT_EQ(estval_get_double("df_m"), ref.at(p + "_df_m"));
        EXPECT_PRED3(near, estval_get_double("rmse"), ref.at(p + "_rmse"), 1e-9);
        EXPECT_PRED3(near, estval_get_double("rss"), ref.at(p + "_rss"), 1e-9);
        if (cons) {
            EXPECT_PRED3(near, estval_get_double("F"), ref.at(p + "_F"), c.vtol);
            EXPECT_PRED3(near, estval_get_double("r2"), ref.at(p + "_r2"), 1e-9);
            EXPECT_PRED3(near, estval_get_double("r2_a"), ref.at(p + "_r2_a"), 1e-9);
        } else {
            EXPECT_GE(estval_get_double("r2"), stmissing);
            EXPECT_GE(estval_get_double("F"), stmissing);
        }
    }
}

TEST_F(RegressIV, PostsTheModelAndOrdersColumns) {
    // x3 among the instruments is exogenous and follows the endogenous x1.
    ASSERT_EQ(line("_regress y x3 x1 (z1 z2 x3)"), 0);
    printed();
    int n = 0;
    const auto* cn = static_cast<const mstripedf*>(dmfind("colnames", kDmEstNames, &n));
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(get_sinames_mstripe(cn, n), (std::vector<std::string>{"x1", "x3", "_cons"}));
    char buf[245];
    struct {
        const char* name;
        const char* text;
    } locals[] = {{"model", "iv"}, {"predict", "regriv_p"}, {"cmd", "regress"}, {"estat_cmd", ""}};
    for (const auto& l : locals) {
        estuseshort(l.name, buf, sizeof buf);
        EXPECT_STREQ(buf, l.text) << l.name;
    }
    for (const char* s : {"ll", "ll_0"}) EXPECT_EQ(estval_find(s), 0) << s;
}

TEST_F(RegressIV, ScoresWithoutRobustAreTheResiduals) {
    ASSERT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3) [aw=w], score(sc)"), 0);
    printed();
    const auto b = mat("_b");
    const std::int32_t sc = sysfindvar("sc");
    ASSERT_GT(sc, 0);
    double msum = 0;
    for (std::int32_t j = 1; j <= 400; ++j) msum += talvo_data(8, j);
    const double wnorm = 400 / msum;
    for (std::int32_t j = 1; j <= 400; j += 37) {
        const double e = talvo_data(1, j) - b[0] * talvo_data(2, j) - b[1] * talvo_data(3, j) -
                         b[2] * talvo_data(4, j) - b[3];
        EXPECT_NEAR(talvo_data(sc, j), e * talvo_data(8, j) * wnorm, 1e-10) << j;
    }
    char buf[245];
    estuseshort("scorevars", buf, sizeof buf);
    EXPECT_STREQ(buf, "sc");
}

TEST_F(RegressIV, ProcessorsAgree) {
    std::vector<double> first;
    for (int procs : {1, 4}) {
        smpprocs_avail = smpprocs_inuse = procs;
        ASSERT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3), cluster(g)"), 0);
        printed();
        std::vector<double> got = mat("_b");
        for (double v : mat("VCE")) got.push_back(v);
        got.push_back(estval_get_double("rss"));
        if (first.empty()) {
            first = got;
            continue;
        }
        ASSERT_EQ(got.size(), first.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_PRED3(near, got[i], first[i], 1e-12) << i;
    }
    smpprocs_avail = smpprocs_inuse = 1;
}

}  // namespace
}  // namespace talvo
