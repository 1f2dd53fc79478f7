// Two-stage least squares against R (AER's ivreg with sandwich variances;
// tests/data/iv/iv.csv, written by tests/oracles/iv_huber.R): coefficients,
// the conventional, robust and clustered variances, the fit statistics,
// weights, and the same fit under one and four processors. The M-estimate
// sandwich of _huber with psi the least-squares residual against
// sandwich's HC0 and clustered variances (tests/data/iv/huber.csv). The
// analysis-of-variance finish anoreg2 on an unbalanced two-way design with
// interaction against aov and lm (tests/data/iv/anoreg.csv).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/anova/anoreg.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The order fixes the variable numbers used below: y is 1, x1 to x3 are 2 to 4 and w is 8. A
// variable that a test adds first becomes 11, the next 12.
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
        // Each test starts without estimates, so a failed command cannot be mistaken for a fit
        // left by an earlier test.
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
    // Copies an estimation matrix row by row, so that cell (i, j) is at i * cols + j. A matrix
    // that is not found gives an empty vector, which is why callers check the size before they
    // index.
    static std::vector<double> mat(const char* name) {
        matdf h;
        std::vector<double> v;
        if (!matset_f(name, kDmEstResult, &h)) return v;
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) v.push_back(matel(h, i, j));
        return v;
    }
};

// The tolerance is absolute for reference values up to 1 in size and relative above that: with tol
// 1e-9, r = 0.01 allows 1e-9 and r = 200 allows 2e-7. A NaN result fails, because its comparison
// is false.
bool near(double a, double r, double tol) { return std::fabs(a - r) <= tol * std::max(1.0, std::fabs(r)); }

TEST_F(RegressIV, MatchesR) {
    const auto ref = estref::table("iv.csv", "iv");
    // In these commands x3 stands in both lists and so is its own instrument, while x1 and x2 are
    // endogenous. The second case has just two excluded instruments for them, the others three.
    // The prefix selects the reference values of the case.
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
        // The constant, when there is one, is the last coefficient.
        const int k = cons ? 4 : 3;
        const auto b = mat("_b");
        const auto V = mat("VCE");
        ASSERT_EQ(static_cast<int>(b.size()), k);
        const regsumdf* r = est_regress();
        ASSERT_NE(r, nullptr);
        // e(V) is "VCE" times the mean squared error unless the variance is robust.
        const double scale = estres.lastest == kEstRegressRobust ? 1.0 : r->mse;
        for (int i = 0; i < k; ++i) {
            // Reference keys count from 1: the first coefficient of the first case is ov_b1, and
            // its covariance with the second is ov_V1_2.
            EXPECT_PRED3(near, b[i], ref.at(p + "_b" + std::to_string(i + 1)), 1e-9) << i;
            for (int j = 0; j < k; ++j)
                EXPECT_PRED3(near, V[i * k + j] * scale,
                             ref.at(p + "_V" + std::to_string(i + 1) + "_" + std::to_string(j + 1)), c.vtol)
                    << i << "," << j;
        }
        // Checked ahead of the skip below, so the residual degrees of freedom are compared under
        // aweights too.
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
            // Without a constant both are posted as missing. Values from stmissing upward count as
            // missing, hence the comparison instead of an equality.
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
    // The command names x3 before x1, yet x1 comes first. Code that reads _b by position must go
    // by these names and not by the order typed.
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
    // A result of 0 means the name was not posted: this fit leaves no log likelihoods.
    for (const char* s : {"ll", "ll_0"}) EXPECT_EQ(estval_find(s), 0) << s;
}

// The score is the residual times the weight, with the weights scaled to sum to the 400
// observations. If they summed to 800, each would count half.
TEST_F(RegressIV, ScoresWithoutRobustAreTheResiduals) {
    ASSERT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3) [aw=w], score(sc)"), 0);
    printed();
    const auto b = mat("_b");
    const std::int32_t sc = sysfindvar("sc");
    ASSERT_GT(sc, 0);
    double msum = 0;
    for (std::int32_t j = 1; j <= 400; ++j) msum += talvo_data(8, j);
    const double wnorm = 400 / msum;
    // A stride of 37 takes 11 observations spread over the data, from 1 to 371.
    for (std::int32_t j = 1; j <= 400; j += 37) {
        // The residual uses the observed x1 and x2, not their first-stage predictions.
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
    // The run on one processor sets the reference, and the run on four is compared with it. The
    // tolerance is not zero, because splitting the data changes the order of the floating-point
    // additions and so the last digits.
    for (int procs : {1, 4}) {
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = procs;
        ASSERT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3), cluster(g)"), 0);
        printed();
        std::vector<double> got = mat("_b");
        for (double v : mat("VCE")) got.push_back(v);
        got.push_back(estval_get_double("rss"));
        if (first.empty()) {
            first = got;
            continue;
        }
        // Fatal, because the loop below indexes both vectors by the size of the new one.
        ASSERT_EQ(got.size(), first.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_PRED3(near, got[i], first[i], 1e-12) << i;
    }
    // The processor counts are global and outlast the fixture's estimates, so they are set to one
    // again for what runs next.
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
}

// Each case first fits by least squares, stores the residuals in e and then runs _huber, which
// works from the fit that is current. The weight clause goes to both commands so that they
// describe the same weighted sample.
TEST_F(RegressIV, HuberMatchesR) {
    const auto ref = estref::table("huber.csv", "iv");
    ASSERT_EQ(addvar("e", kTypeDouble), 0);
    ASSERT_EQ(addvar("one", kTypeDouble), 0);
    struct {
        const char* wclause;
        const char* opts;
        const char* pre;
        const char* note;
    } cases[] = {
        {"", "", "hc0", ""},
        {"", ", group(g)", "cl", "Grouping variable: g\n"},
        // g2 is not sorted: each run of equal values is a cluster.
        {"", ", group(g2)", "run", "Grouping variable: g2\n"},
        {" [fw=w]", "", "fw", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pre));
        ASSERT_EQ(line(std::string("_regress y x1 x2") + c.wclause), 0);
        // The regression's output is taken away here, so that the text examined after _huber
        // begins with what _huber itself prints.
        printed();
        const auto b = mat("_b");
        for (std::int32_t j = 1; j <= 400; ++j) {
            // Variable 11 is e and 12 is one, as they were added after the ten columns. The
            // residual is recomputed in each case because the weights change the coefficients.
            store(11, j, talvo_data(1, j) - b[0] * talvo_data(2, j) - b[1] * talvo_data(3, j) - b[2]);
            store(12, j, 1.0);
        }
        ASSERT_EQ(line(std::string("_huber e one") + c.wclause + c.opts), 0);
        // This asks whether the output starts with the note; an empty note matches whatever was
        // printed.
        EXPECT_EQ(printed().rfind(c.note, 0), 0u);
        // Equal to the last bit: _huber replaces the variance and leaves the coefficients alone.
        EXPECT_EQ(mat("_b"), b);
        EXPECT_EQ(estres.lastest, 12);
        ASSERT_NE(est_regress(), nullptr);
        // With a mean squared error of 1, VCE is already the full variance, so below it is
        // compared without the scaling that MatchesR applies to conventional fits.
        EXPECT_EQ(est_regress()->mse, 1.0);
        char buf[245];
        estuseshort("cmd", buf, sizeof buf);
        EXPECT_STREQ(buf, "_huber");
        const auto V = mat("VCE");
        ASSERT_EQ(V.size(), 9u);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_PRED3(near, V[i * 3 + j], ref.at(std::string(c.pre) + "_V" + std::to_string(i + 1) + "_" + std::to_string(j + 1)),
                             1e-9)
                    << i << "," << j;
    }
}

// The if clause makes _huber leave out observations that the regression used, so the processors
// also have to agree when rows are skipped within their shares of the data.
TEST_F(RegressIV, HuberProcessorsAgree) {
    ASSERT_EQ(addvar("e", kTypeDouble), 0);
    ASSERT_EQ(addvar("one", kTypeDouble), 0);
    std::vector<double> first;
    for (int procs : {1, 4}) {
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = procs;
        // Refitted in each round, since _huber replaces the current estimates and would otherwise
        // start from its own.
        ASSERT_EQ(line("_regress y x1 x2 [fw=w]"), 0);
        const auto b = mat("_b");
        for (std::int32_t j = 1; j <= 400; ++j) {
            store(11, j, talvo_data(1, j) - b[0] * talvo_data(2, j) - b[1] * talvo_data(3, j) - b[2]);
            store(12, j, 1.0);
        }
        ASSERT_EQ(line("_huber e one [fw=w] if x3 > 0"), 0);
        printed();
        const auto V = mat("VCE");
        if (first.empty()) {
            first = V;
            continue;
        }
        ASSERT_EQ(V.size(), first.size());
        for (std::size_t i = 0; i < V.size(); ++i) EXPECT_PRED3(near, V[i], first[i], 1e-12) << i;
    }
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
}

TEST_F(RegressIV, SizeChecksAndSumOfTheSample) {
    // y, three regressors, three excluded instruments and the constant
    // need matsize 9; at 8 nothing is fitted and the earlier results stay.
    ASSERT_EQ(line("_regress y x1 x2"), 0);
    printed();
    const int saved = memlimits.matsize;
    memlimits.matsize = 8;
    EXPECT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3)"), 908);
    printed();
    // Three coefficients, for x1, x2 and the constant, belong to the earlier fit; the refused
    // model would have left four.
    EXPECT_EQ(mat("_b").size(), 3u);
    memlimits.matsize = 9;
    EXPECT_EQ(line("_regress y x1 x2 x3 (x3 z1 z2 z3)"), 0);
    printed();
    // Put back before the second half, which fits again.
    memlimits.matsize = saved;
    // _huber sums y over the observations it uses: a missing y outside
    // them leaves the sum finite.
    ASSERT_EQ(addvar("e", kTypeDouble), 0);
    ASSERT_EQ(addvar("one", kTypeDouble), 0);
    ASSERT_EQ(line("_regress y x1 x2"), 0);
    printed();
    double sumy = 0;
    for (std::int32_t j = 1; j <= 400; ++j) {
        // The missing e takes observation 5 out of the sample that _huber uses.
        store(11, j, j == 5 ? stmissing : 0.5);
        store(12, j, 1.0);
        if (j != 5) sumy += talvo_data(1, j);
    }
    // Stored only after the regression, so that fit still used this y. If _huber added up y before
    // testing e, the missing value would enter its sum.
    store(1, 5, stmissing);
    ASSERT_EQ(line("_huber e one"), 0);
    printed();
    ASSERT_NE(est_regress(), nullptr);
    // The expected sum covers the 399 other observations, and the tolerance is relative to its
    // size.
    EXPECT_NEAR(est_regress()->sumy, sumy, 1e-9 * std::fabs(sumy));
}

// The first seven rows must be refused and the last accepted: a fit with instruments can be
// followed by _huber, a robust one cannot. The depname argument has 33 characters and the eform
// argument 10. An empty text means that no wording is checked.
TEST_F(RegressIV, HuberRefusals) {
    ASSERT_EQ(addvar("e", kTypeDouble), 0);
    ASSERT_EQ(addvar("one", kTypeDouble), 0);
    struct {
        const char* fit;
        const char* cmd;
        int rc;
        const char* text;
    } cases[] = {
        {"_regress y x1 x2", "_huber", 950, ""},
        {"_regress y x1 x2, robust", "_huber e one", 301, "last estimates not found\n"},
        {"_regress y x1 x2", "_huber e", 102, "too few variables specified\n"},
        {"_regress y x1 x2", "_huber e one x1", 103, "too many variables specified\n"},
        {"_regress y x1 x2", "_huber e one, eform(abcdefghij)", 198, ""},
        {"_regress y x1 x2", "_huber e one, depname(abcdefghijabcdefghijabcdefghijabc)", 198, ""},
        {"_regress y x1 x2", "_huber e one, bogus", 198, ""},
        {"_regress y x1 x2 (x1 z1 z2)", "_huber e one", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        ASSERT_EQ(line(c.fit), 0);
        printed();
        // Kept so that a refused command can be shown to leave the earlier variance in place.
        const auto V = mat("VCE");
        EXPECT_EQ(line(c.cmd), c.rc);
        const std::string out = printed();
        if (c.text && *c.text) { EXPECT_NE(out.find(c.text), std::string::npos) << out; }
        if (c.rc == 950) { EXPECT_EQ(out, "r(950);\n"); }  // no message of its own
        // Only refusals are compared; the accepted command is expected to store a variance of its
        // own.
        if (c.rc) { EXPECT_EQ(mat("VCE"), V); }
    }
}

// Stores what the analysis-of-variance caller leaves for anoreg2: the
// swept cross products of the design X (rows of k columns) and y.
void store_design(const std::vector<std::vector<double>>& X, const std::vector<double>& y, double q_shift = 0) {
    // The column count comes from the first row, so X needs at least one row and rows of equal
    // length.
    const int k = static_cast<int>(X[0].size());
    // A is laid out with matsize as its row length and only its leading k by k block is filled, so
    // k must not exceed matsize.
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> A(ms * ms, 0.0), xty(static_cast<std::size_t>(k), 0.0);
    regsumdf rec{};
    for (std::size_t i = 0; i < X.size(); ++i) {
        rec.sumy += y[i];
        rec.sumy2 += y[i] * y[i];
        for (int a = 0; a < k; ++a) {
            xty[static_cast<std::size_t>(a)] += X[i][static_cast<std::size_t>(a)] * y[i];
            for (int c = 0; c < k; ++c) A[a * ms + c] += X[i][static_cast<std::size_t>(a)] * X[i][static_cast<std::size_t>(c)];
        }
    }
    // Changes the raw sum of squares of y but not the cross products, which lets a test push the
    // residual sum of squares slightly below zero.
    rec.sumy2 += q_shift;
    rec.N = static_cast<double>(X.size());
    rec.minus1 = -1;
    rec.hascons_model = 1;
    // Pivots in column order, so that a column dependent on earlier ones is
    // the one dropped, as R's least squares does.
    std::vector<int> order(static_cast<std::size_t>(k) + 1, -1);
    // The entry after the k column numbers keeps its -1.
    for (int j = 0; j < k; ++j) order[static_cast<std::size_t>(j)] = j;
    // Until this call A holds X'X; the sweep works in place, and the result is what is stored as
    // VCE.
    ASSERT_EQ(matrinf(A.data(), 0, k - 1, order.data(), -1), 0);
    // Has to come before the three stores below, or it would wipe them. Their ASSERTs only leave
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    estval_clear();
    ASSERT_NE(dmsave("regress", kDmEstResult, k, &rec, sizeof rec), nullptr);
    ASSERT_NE(vecstor("xTy", xty.data(), 0, k - 1), nullptr);
    ASSERT_NE(symatstor("VCE", A.data(), 0, k - 1), nullptr);
}

// A row has 1 + 3 + 2 + 6 = 12 columns: the constant, the levels of a, the levels of b and their
// products. With a = 2 and b = 1 it reads 1, 0 1 0, 1 0, 0 0 1 0 0 0.
TEST_F(RegressIV, AnovaFinishMatchesR) {
    const auto d = estref::fixture("iv/anofix.csv");
    const auto ref = estref::table("anoreg.csv", "iv");
    std::vector<std::vector<double>> X;
    for (std::size_t i = 0; i < d.at("y").size(); ++i) {
        const double a = d.at("a")[i], b = d.at("b")[i];
        std::vector<double> row{1};
        for (int l = 1; l <= 3; ++l) row.push_back(a == l);
        for (int l = 1; l <= 2; ++l) row.push_back(b == l);
        for (int l = 1; l <= 3; ++l)
            for (int m = 1; m <= 2; ++m) row.push_back(a == l && b == m);
        X.push_back(row);
    }
    ASSERT_NO_FATAL_FAILURE(store_design(X, d.at("y")));
    ASSERT_EQ(anoreg2(0), 0);
    for (const char* s : {"mss", "rss", "df_m", "df_r", "F", "r2", "r2_a", "rmse", "ll", "ll_0"})
        EXPECT_PRED3(near, estval_get_double(s), ref.at(s), 1e-10) << s;
    const auto b = mat("_b");
    // Dropped columns keep their place, so there are 12 coefficients although the columns depend
    // on one another.
    ASSERT_EQ(b.size(), 12u);
    for (int j = 0; j < 12; ++j) EXPECT_PRED3(near, b[static_cast<std::size_t>(j)], ref.at("b" + std::to_string(j + 1)), 1e-10) << j;
    char buf[245];
    estuseshort("estat_cmd", buf, sizeof buf);
    EXPECT_STREQ(buf, "anova_estat");
    // The shift lands on the first coefficient only.
    ASSERT_NO_FATAL_FAILURE(store_design(X, d.at("y")));
    ASSERT_EQ(anoreg2(2.5), 0);
    const auto bs = mat("_b");
    // The first coefficient is the constant, so 2.5 moves the level of the fit and leaves the
    // effects as they were.
    EXPECT_NEAR(bs[0], b[0] + 2.5, 1e-12);
    EXPECT_EQ(bs[1], b[1]);
}

// Small designs worked out by hand, where a sum of squares or a degree of freedom reaches zero and
// a quotient or logarithm would have no value.
TEST_F(RegressIV, AnovaFinishEdgeDesigns) {
    const std::vector<double> y{1, 2, 4, 7};
    // Only the constant: no model degrees of freedom, F missing, R-squared 0.
    ASSERT_NO_FATAL_FAILURE(store_design({{1}, {1}, {1}, {1}}, y));
    ASSERT_EQ(anoreg2(0), 0);
    EXPECT_EQ(estval_get_double("df_m"), 0);
    EXPECT_GE(estval_get_double("F"), stmissing);
    EXPECT_EQ(estval_get_double("r2"), 0);
    // Saturated: every observation its own cell, so no residual.
    ASSERT_NO_FATAL_FAILURE(store_design({{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}}, y));
    ASSERT_EQ(anoreg2(0), 0);
    EXPECT_EQ(estval_get_double("rss"), 0);
    EXPECT_EQ(estval_get_double("rmse"), 0);
    EXPECT_GE(estval_get_double("F"), stmissing);
    // The log likelihood needs the logarithm of the residual sum of squares, which is zero here,
    // so none is posted.
    EXPECT_EQ(estval_find("ll"), 0);
    // A residual sum of squares that rounds below zero is posted as 0, the
    // model sum of squares as the total.
    const std::vector<double> yl{3, 5, 7, 9};  // exactly 1 + 2x
    ASSERT_NO_FATAL_FAILURE(store_design({{1, 1}, {1, 2}, {1, 3}, {1, 4}}, yl, -1e-9));
    ASSERT_EQ(anoreg2(0), 0);
    EXPECT_EQ(estval_get_double("rss"), 0);
    // The mean is 6, so the total is 9 + 1 + 1 + 9 = 20, less the shift of 1e-9. The residual sum
    // comes out near -1e-9 and is posted as 0, which leaves the whole total to the model.
    EXPECT_NEAR(estval_get_double("mss"), 20 - 1e-9, 1e-9);
}

}  // namespace
}  // namespace talvo
