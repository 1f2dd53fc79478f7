// The reduction before a likelihood fit (perfect-prediction rules,
// collinearity, counts and means), the posting of a fit, the Wald statistic
// tzero against R (tests/data/estimation/logit.csv), and the header of a
// likelihood table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using V = std::vector<double>;

// Ten observations: failures 1-4 and 10, successes 5-9.
const V kY = {0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
const V kX1 = {0.5, 1.2, -0.3, 2.0, 1.0, -0.5, 0.9, 2.2, 0.1, 0.7};
const V kD = {0, 0, 0, 0, 1, 0, 2, 0, 0, 0};      // nonzero only at successes 5 and 7
const V kXs = {1, 2, 3, 3, 3, 4, 5, 3, 6, 2};     // failures <= 3 <= successes, ties at 3
// The mirror image of kXs: failures lie at or above -3, successes at or below it, with the same
// four ties.
const V kXr = {-1, -2, -3, -3, -3, -4, -5, -3, -6, -2};
const V kDf = {0, 0, 0, 4, 0, 0, 0, 0, 0, 0};     // nonzero only at failure 4

// Ten observations that hold the model variables and the sample bookkeeping as columns of one
// dataset: 1 to 8 are the outcome and the regressors, 9 the sample marker, 10 the coded outcome,
// 11 the weight. The tests name variables by these one-based numbers, so the order of the names
// below must stay.
class Reduction : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble},
                                                   {"x1", kTypeDouble},
                                                   {"d", kTypeDouble},
                                                   {"xs", kTypeDouble},
                                                   {"xr", kTypeDouble},
                                                   {"x2", kTypeDouble},
                                                   {"df", kTypeDouble},
                                                   {"c", kTypeDouble},
                                                   {"m", kTypeByte},
                                                   {"o", kTypeLong},
                                                   {"w", kTypeDouble}}));
        ASSERT_NO_FATAL_FAILURE(obs(10));
        // Column 6, x2, gets the values of x1 again, which makes it the collinear candidate. The
        // order must match the first seven names above.
        const V* cols[] = {&kY, &kX1, &kD, &kXs, &kXr, &kX1, &kDf};
        for (int v = 0; v < 7; ++v)
            for (std::int32_t j = 1; j <= 10; ++j) store(v + 1, j, (*cols[v])[static_cast<std::size_t>(j - 1)]);
        for (std::int32_t j = 1; j <= 10; ++j) {
            // A column that is 5 everywhere is a multiple of the constant, so it is collinear only
            // in a model that has one.
            store(8, j, 5);
            bstore(9, j, 1);
            // The coded outcome is 2 for a success and 1 for a failure; the empty-sample case in
            // Failures stores 0.
            store(10, j, kY[static_cast<std::size_t>(j - 1)] != 0 ? 2 : 1);
            store(11, j, 1);
        }
        // The reduction gets the marker, the coded outcome and the weight through these global
        // slots rather than as arguments, so they must name the columns filled above.
        estsample.fastaccess0 = 9;
        estsample.fastaccess1 = 10;
        estsample.fastaccess2 = 11;
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = 10;
        wgt.weclause = 0;
        estval_clear();
    }
    // The slots, the variable list and the stored results are globals that outlive the fixture.
    // They are reset so that a later test does not meet column numbers of a dataset that is gone.
    void TearDown() override {
        estsample.fastaccess0 = estsample.fastaccess1 = estsample.fastaccess2 = 0;
        vlist.lnvar = 0;
        estval_clear();
        DatasetTest::TearDown();
    }
    // Makes vars the current variable list, dependent variable first. The list, its length and the
    // slot vector must agree, so they are set together; the reduction shortens the list, so a new
    // run needs a new call.
    static void list(std::initializer_list<std::int32_t> vars) {
        vlist.varlist_vr.assign(vars.begin(), vars.end());
        vlist.lnvar = static_cast<std::int32_t>(vlist.varlist_vr.size());
        vlist.varlist_rcp.assign(vlist.varlist_vr.size(), rcpslotdf{nullptr, 0});
    }
    // Copies the stored rule records; dmfind returns their number in n. An absent entry gives an
    // empty vector, which the cases take as no rule.
    static std::vector<rulesdf> rules() {
        int n = 0;
        void* p = dmfind("rules", kDmEstResult, &n);
        if (!p) return {};
        const auto* r = static_cast<const rulesdf*>(p);
        return std::vector<rulesdf>(r, r + n);
    }
};

TEST_F(Reduction, RulesAndCollinearity) {
    struct {
        const char* what;
        std::vector<std::int32_t> vars;  // y x1 and the candidate
        int model;
        int cons;
        int kind;             // of the one record; 0 none
        double value;
        int outcome;
        std::uint32_t count;  // observations that left
        const char* note;
        int model_after;
    } cases[] = {
        {"indicator at successes",
         {1, 2, 3},
         4,
         1,
         1,
         0,
         1,
         2,
         "note: d != 0 predicts success perfectly\n      d dropped and 2 obs not used\n",
         4},
        {"indicator at a failure", {1, 2, 7}, 3, 1, 1, 0, 0, 1, "note: df != 0 predicts failure perfectly\n", 3},
        {"separated with ties",
         {1, 2, 4},
         4,
         1,
         2,
         3,
         1,
         6,
         "note: xs > 3 predicts success perfectly\n      xs < 3 predicts failure perfectly\n      xs dropped and 6 obs "
         "not used\n",
         4},
        {"reversed",
         {1, 2, 5},
         3,
         1,
         3,
         -3,
         0,
         6,
         "note: xr > -3 predicts failure perfectly\n      xr < -3 predicts success perfectly\n      xr dropped and 6 "
         "obs not used\n",
         3},
        {"asis keeps the indicator", {1, 2, 3}, 22, 1, 0, 0, 0, 0, "", 4},
        {"identical regressors", {1, 2, 6}, 4, 1, 4, 0, 0, 0, "x2 dropped because of collinearity\n", 4},
        {"a constant regressor", {1, 2, 8}, 4, 1, 4, 0, 0, 0, "c dropped because of collinearity\n", 4},
        {"a constant regressor without a constant stays", {1, 2, 8}, 4, 0, 0, 0, 0, 0, "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reduction takes observations out of the sample, so both columns are rebuilt for each
        // case. Otherwise the six observations lost to xs would still be gone when xr is tried.
        for (std::int32_t j = 1; j <= 10; ++j) {
            bstore(9, j, 1);
            store(10, j, kY[static_cast<std::size_t>(j - 1)] != 0 ? 2 : 1);
        }
        list({c.vars[0], c.vars[1], c.vars[2]});
        mlprobdf ctx;
        mlinit(&ctx);
        ctx.model = c.model;
        ctx.cons = static_cast<unsigned char>(c.cons);
        ASSERT_EQ(qdvredux(1, &ctx, 1), 0);
        const std::string out = printed();
        // In the asis case 22 goes in and 4 comes out; the other cases keep their model number.
        EXPECT_EQ(ctx.model, c.model_after);
        const auto r = rules();
        // With no record expected, the full list and all ten observations must survive. This also
        // shows that records of the case before do not linger, since the loop itself does not
        // clear the results.
        if (c.kind == 0) {
            EXPECT_TRUE(r.empty());
            EXPECT_EQ(vlist.lnvar, 3);
            EXPECT_EQ(ctx.N, 10);
            EXPECT_EQ(out, "");
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].kind, c.kind);
        // For kinds 2 and 3 the value is the point where both outcomes occur, 3 for xs and -3 for
        // xr, and outcome is the one predicted above it. For kind 1 outcome is the one predicted
        // by a nonzero value.
        EXPECT_EQ(r[0].value, c.value);
        EXPECT_EQ(r[0].outcome, c.outcome);
        // For xs, observations 6, 7 and 9 lie above 3 and observations 1, 2 and 10 below it, so
        // six leave and the four ties stay.
        EXPECT_EQ(r[0].count, c.count);
        // Variable numbers start at 1, the name table at 0.
        EXPECT_STREQ(r[0].name, dataset.varlist[c.vars[2] - 1]);
        EXPECT_NE(out.find(c.note), std::string::npos) << out;
        EXPECT_EQ(vlist.lnvar, 2);                      // the candidate left the list
        EXPECT_EQ(vlist.varlist_vr[1], 2);
        EXPECT_EQ(ctx.N, 10 - static_cast<int>(c.count));
        // k counts x1 and the constant, while the two entries left in the list are y and x1.
        EXPECT_EQ(ctx.k, 2);
        EXPECT_EQ(ctx.collin, c.kind == 4 ? 1 : 0);
        // The marker column is counted as well as ctx.N, because the two must describe the same
        // sample: after the rule on d, eight ones remain.
        int inmarker = 0;
        for (std::int32_t j = 1; j <= 10; ++j) inmarker += talvo_data(9, j) == 1;
        EXPECT_EQ(inmarker, ctx.N);
        // e(rules) as posted.
        ASSERT_EQ(erulesmat(), 0);
        matdf h;
        ASSERT_NE(matset_f("rules", kDmEMatrix, &h), nullptr);
        // In the row of e(rules), column 0 holds the kind and column 3 the number of observations
        // that left.
        EXPECT_EQ(matel(h, 0, 0), c.kind);
        EXPECT_EQ(matel(h, 0, 3), c.count);
        // The replay lists the same notes.
        ASSERT_EQ(pr_rules(), 0);
        EXPECT_NE(printed().find(c.note), std::string::npos);
    }
}

TEST_F(Reduction, CountsAndMeans) {
    // The rule on d removes successes 5 and 7: N1 3, N0 5, mean of x1 over the rest.
    list({1, 2, 3});
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.model = 4;
    ctx.cons = 1;
    // The last argument 0 silences the notes; the rule on d is applied all the same.
    ASSERT_EQ(qdvredux(1, &ctx, 0), 0);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(ctx.N1, 3);
    EXPECT_EQ(ctx.N0, 5);
    EXPECT_NEAR(ctx.ymean, 3.0 / 8, 1e-15);
    double s = 0;
    // These are zero-based rows, so observations 5 and 7 are the missing 4 and 6. The eight values
    // add up to 5.9, a mean of 0.7375.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 7u, 8u, 9u}) s += kX1[i];
    matdf mns;
    ASSERT_NE(matset_f("mns", kDmEstResult, &mns), nullptr);
    // The means cover the surviving regressors alone: d has left, and neither y nor the constant
    // gets a column.
    EXPECT_EQ(mns.cols, 1);
    EXPECT_NEAR(matel(mns, 0, 0), s / 8, 1e-15);
    // Under fweights N is the weight sum.
    for (std::int32_t j = 1; j <= 10; ++j) store(11, j, 2);
    // The first run took observations 5 and 7 out, so the sample is rebuilt. With ten observations
    // of weight 2, N is 20 and N1 is 5 * 2 = 10.
    for (std::int32_t j = 1; j <= 10; ++j) {
        bstore(9, j, 1);
        store(10, j, kY[static_cast<std::size_t>(j - 1)] != 0 ? 2 : 1);
    }
    wgt.weclause = 1;
    wgt.wgttype = wgt_fweight;
    list({1, 2});
    mlinit(&ctx);
    ctx.model = 4;
    ctx.cons = 1;
    ASSERT_EQ(qdvredux(1, &ctx, 0), 0);
    EXPECT_EQ(ctx.N, 20);
    EXPECT_EQ(ctx.N1, 10);
    EXPECT_EQ(ctx.weighted, 1);
    EXPECT_EQ(ctx.nonfw, 0);
    wgt.weclause = 0;
}

TEST_F(Reduction, Failures) {
    mlprobdf ctx;
    // matsize - 2 below the list length.
    list({1, 2, 3});
    mlinit(&ctx);
    ctx.model = 4;
    ctx.cons = 1;
    const std::int32_t saved = memlimits.matsize;
    // A limit of 4 leaves room for 4 - 2 = 2 variables and the list has 3. The check below is an
    // EXPECT, so the limit is restored even if it fails.
    memlimits.matsize = 4;
    EXPECT_EQ(qdvredux(1, &ctx, 1), 908);
    memlimits.matsize = saved;
    // Nothing left: no regressor and no constant.
    list({1, 3});
    mlinit(&ctx);
    ctx.model = 4;
    // The perfect-prediction rule removes d, and without a constant no coefficient remains to be
    // fitted.
    ctx.cons = 0;
    EXPECT_EQ(qdvredux(1, &ctx, 1), 102);
    // No observations.
    for (std::int32_t j = 1; j <= 10; ++j) {
        bstore(9, j, 0);
        store(10, j, 0);
    }
    list({1, 2});
    mlinit(&ctx);
    ctx.model = 3;
    ctx.cons = 1;
    EXPECT_EQ(qdvredux(1, &ctx, 1), -2000);
    // The reduction reports an empty sample as a negative code, which ret2000 turns into the
    // return code 2000.
    EXPECT_EQ(ret2000(-2000), 2000);
    printed();
}

TEST_F(Reduction, ClearingKeepsStartValues) {
    const double b[2] = {1, 2};
    const std::int32_t saved = curcmd.dynmattype;
    // vecstor files the vector under the type held in curcmd.dynmattype, so the type is switched
    // for this one call and then put back.
    curcmd.dynmattype = kDmEstResult;
    ASSERT_NE(vecstor("_b", b, 0, 1), nullptr);
    curcmd.dynmattype = saved;
    ASSERT_EQ(estval_set_scalar("N", 5), 0);
    estres.lastest = 4;
    list({1, 2});
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.model = 4;
    ctx.cons = 1;
    ASSERT_EQ(qdvredux(1, &ctx, 0), 0);
    EXPECT_EQ(estres.lastest, 0);
    // An absent scalar reads as a missing value, and missing values lie at or above
    // misval_code(0), hence the comparison by order.
    EXPECT_GE(estval_get_double("N"), misval_code(0));
    matdf h;
    // _b can hold start values for the coming fit, so it must survive the clearing that removes N.
    EXPECT_NE(matset_f("_b", kDmEstResult, &h), nullptr);
}

class Posting : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        wgt.weclause = 0;
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        DatasetTest::TearDown();
    }
};

// Without a given chi2, ml_post derives it as 2 * (ll - ll_0): -21.8 against -27.5 gives 11.4,
// with a pseudo R2 of 1 - 21.8 / 27.5, about 0.207. A given chi2 is stored unchanged, and the wald
// flag decides chi2type.
TEST_F(Posting, MlPost) {
    const double dot = misval_code(0);
    struct {
        const char* what;
        int wald;
        double df_r, ll_0, ll, chi2;
        double e_chi2, e_r2p, e_ll0, e_F;  // dot: not posted
        const char* chi2type;
    } cases[] = {
        {"likelihood ratio", 0, -1, -27.5, -21.8, dot, 2 * (-21.8 + 27.5), 1 - (-21.8 / -27.5), -27.5, dot, "LR"},
        {"Wald value given", 1, -1, -27.5, -21.8, 7.5, 7.5, 1 - (-21.8 / -27.5), -27.5, dot, "Wald"},
        {"no ll_0", 1, -1, dot, -21.8, 7.5, 7.5, dot, dot, dot, "Wald"},
        {"no ll_0 and no Wald value", 0, -1, dot, -21.8, dot, dot, dot, dot, dot, "LR"},
        {"ll_0 of 0", 0, -1, 0, -1.5, dot, -3, dot, 0, dot, "LR"},
        // residual df (tobit's t table) beside the same likelihood-ratio chi2: no F
        {"residual df", 0, 30, -27.5, -21.8, dot, 2 * (-21.8 + 27.5), 1 - (-21.8 / -27.5), -27.5, dot, "LR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a statistic that a case leaves out would be read back from the case
        // before.
        estval_clear();
        ASSERT_EQ(ml_post(c.wald, 40, 2, c.df_r, 0, c.ll_0, c.ll, c.chi2), 0);
        EXPECT_EQ(estval_get_double("N"), 40);
        EXPECT_EQ(estval_get_double("df_m"), 2);
        EXPECT_EQ(estval_get_double("ll"), c.ll);
        // A missing expectation is met by any missing code, so it is tested by order; a number
        // must agree within 1e-14.
        const auto eq = [](double got, double want) {
            if (want >= misval_code(0))
                EXPECT_GE(got, misval_code(0));
            else
                EXPECT_NEAR(got, want, 1e-14);
        };
        eq(estval_get_double("chi2"), c.e_chi2);
        // An ll_0 of 0 is a value, not a missing one: chi2 is 2 * (-1.5 - 0) = -3, but the pseudo
        // R2 would divide by zero and is not posted.
        eq(estval_get_double("r2_p"), c.e_r2p);
        eq(estval_get_double("ll_0"), c.e_ll0);
        eq(estval_get_double("F"), c.e_F);
        // A negative df_r means that there are no residual degrees of freedom to post.
        eq(estval_get_double("df_r"), c.df_r >= 0 ? c.df_r : dot);
        char type[245];
        estuseshort("chi2type", type, sizeof type);
        EXPECT_STREQ(type, c.chi2type);
    }
    // Replaces the test of the fit already posted: df_m goes from 2 to 3 and chi2 becomes 9.25.
    ASSERT_EQ(ml_repost_chi2(1, 3, 9.25), 0);
    EXPECT_EQ(estval_get_double("chi2"), 9.25);
    EXPECT_EQ(estval_get_double("df_m"), 3);
}

TEST_F(Posting, TzeroMatchesReference) {
    const auto ref = estref::table("logit.csv");
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    const double b[3] = {ref.at("b_x1"), ref.at("b_x2"), ref.at("b_cons")};
    V v(ms * ms, 0.0);
    // Rows are matsize apart, not 3, so element (i, j) sits at i * ms + j; a packed 3 by 3 array
    // would be read at wrong places.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i * ms + j] = ref.at("V_" + std::to_string(i + 1) + "_" + std::to_string(j + 1));
    double df = 0, chi2 = 0;
    // Positions kept out of the joint test, followed by -1. Position 2 is the constant, which
    // leaves the two slopes and df 2.
    const int cons[2] = {2, -1};
    tzero(&df, &chi2, -1, 3, cons, b, v.data());
    EXPECT_EQ(df, 2);
    EXPECT_NEAR(chi2, ref.at("wald_x1x2"), 1e-10 * ref.at("wald_x1x2"));
    tzerocons(&df, &chi2, 2, 3, -1, b, v.data());
    EXPECT_NEAR(chi2, ref.at("wald_x1x2"), 1e-10 * ref.at("wald_x1x2"));
    // x1 repeated: the dependent restriction is dropped and df lowered.
    const double b2[4] = {b[0], b[0], b[1], b[2]};
    // Positions 0 and 1 both map to x1, so the first two rows and columns of v2 are equal and the
    // variance of the three slopes is singular. The statistic must still be that of the two
    // distinct slopes.
    const int src[4] = {0, 0, 1, 2};
    V v2(ms * ms, 0.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) v2[i * ms + j] = v[static_cast<std::size_t>(src[i]) * ms + static_cast<std::size_t>(src[j])];
    const int cons2[2] = {3, -1};
    tzero(&df, &chi2, -1, 4, cons2, b2, v2.data());
    EXPECT_EQ(df, 2);
    EXPECT_NEAR(chi2, ref.at("wald_x1x2"), 1e-8 * ref.at("wald_x1x2"));
}

TEST_F(Posting, LikelihoodHeader) {
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.N = 40;
    ctx.ll = -21.857588056954643;
    // ctx is given only N and ll, so the test and the pseudo R2 in the header come from the
    // results posted here, and this call must come first. 2 * (-21.8576 + 27.5256) prints as
    // 11.34, and 1 - 21.8576 / 27.5256 as 0.2059.
    ASSERT_EQ(ml_post(0, 40, 2, -1, 0, -27.525552548543541, ctx.ll, misval_code(0)), 0);
    ASSERT_EQ(oo_ml1(&ctx, "Logistic regression"), 0);
    ASSERT_EQ(oo_ml2(&ctx), 0);
    const std::string lls = est_fmt_trim("%10.0g", ctx.ll);
    // The right-hand column starts after 50 characters. The label takes 17 and the number
    // lls.size(), so the blanks fill the rest for any width of the number.
    const std::string left = "Log likelihood = " + lls + std::string(50 - 17 - lls.size(), ' ');
    const std::string want = std::string("\n") +
                             "Logistic regression                               Number of obs   =         40\n" +
                             "                                                  LR chi2(2)      =      11.34\n" +
                             "                                                  Prob > chi2     =     0.0035\n" +
                             left + "Pseudo R2       =     0.2059\n\n";
    EXPECT_EQ(printed(), want);
    // Not converged: the note follows.
    ctx.stop = 3;
    // Stop code 3 is the iteration limit. The exact match above has already shown that the initial
    // code prints no note.
    ASSERT_EQ(oo_ml2(&ctx), 0);
    EXPECT_NE(printed().find("convergence not achieved"), std::string::npos);
}

}  // namespace
}  // namespace talvo
