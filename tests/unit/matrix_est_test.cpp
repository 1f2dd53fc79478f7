// The estimation layer: the sample set-up (a table over if, in, exclusions
// and weights, the count errors, by, serial against parallel), the robust
// variance against statsmodels OLS covariances, the class and equation
// look-ups, and the coefficient tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/robust.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The tests compare this with ==, both alone and inside whole columns, so it has to be an ordinary
// double; a NaN would make each such check fail.
const double kDot = misval_code(0);

// Runs the sample set-up on a small in-memory dataset. A test adds variables, fills them with
// column(), calls setup() with the text of a command, and reads the resulting columns back with
// col().
class EstFixture : public testsup::DatasetTest {
protected:
    EstFixture() : DatasetTest(16 << 20) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        // With this flag set, setfa() lets samples of none or one observation through, so a value
        // left by another test would hide the codes 2000 and 2001.
        estsample.anysumok = 0;
    }
    void TearDown() override {
        estsample.anysumok = 0;
        // Some tests point this at results they post themselves; it goes back to 0 so that the
        // next test does not look up equations or coefficients that are gone.
        estres.lastest = 0;
        DatasetTest::TearDown();
    }
    // Observations count from 1 while the vector counts from 0, hence j + 1. The variable must
    // exist and the dataset must already have at least v.size() observations, so obs() comes
    // first.
    void column(const char* name, const std::vector<double>& v) {
        const int k = sysfindvar(name);
        for (std::size_t j = 0; j < v.size(); ++j) store(k, static_cast<std::int32_t>(j + 1), v[j]);
    }
    // Parses the variable list, qualifiers and weight of args, then runs setfa.
    int setup(const char* args, int mode, const char* e1 = nullptr, const char* e2 = nullptr,
              const char* e3 = nullptr) {
        // settok() is given a writable pointer, so the literal is copied. The copy is a member,
        // not a local, and therefore stays alive after setup() returns, when robustopts() asks for
        // the options of the same command.
        line_ = args;
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
        // parse() works from these permissions, so they are all set before it runs. All four
        // weight types are admitted here, which leaves the refusal of bad weight values to
        // setfa().
        prsperm.vable = perm_allowed;
        prsperm.ifable = perm_allowed;
        prsperm.oable = perm_allowed;
        prsperm.wgtable = perm_allowed;
        prsperm.wable = perm_notallowed;
        prsperm.wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;
        prsperm.opable = perm_allowed;
        // A syntax error ends the set-up here, so a nonzero result of setup() can come from
        // parse() as well as from setfa().
        if (const int rc = parse(); rc) return rc;
        // Variables are numbered from 1, so 0 can stand for "no exclusion variable".
        const auto num = [](const char* n) { return n ? sysfindvar(n) : 0; };
        // The callers that read the marker, list and weight columns afterwards pass mode 3; those
        // passing 0 look at the return code or use the sample without reading these columns.
        return setfa(0, mode, num(e1), num(e2), num(e3));
    }
    // Takes in every observation, also those outside the sample, so the result has dataset.nobs
    // entries and can be compared position by position.
    std::vector<double> col(std::int32_t v) {
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(talvo_data(v, j));
        return out;
    }

    std::string line_;
};

using V = std::vector<double>;

// One row of the table: e1 to e3 name exclusion variables, null for none. In list, 0 is out of the
// sample, 1 is in with y equal to 0, and 2 is in with another y. Rows with a nonzero rc leave the
// three vectors empty, since they are not compared.
struct SetfaCase {
    const char* what;
    const char* args;
    const char *e1, *e2, *e3;
    int rc;
    V marker, list, weight;
};

// With y = 0 1 0 1 1 0 and x1 missing in observation 2, the first row drops that observation from
// all three columns and the list becomes 1 0 1 2 2 1. Without a weight, the weight column repeats
// the marker.
TEST_F(EstFixture, SampleSetupTable) {
    const double m = kDot;
    const std::vector<SetfaCase> cases = {
        {"missing regressor out; list 1 where y is 0",
         "y x1",
         nullptr,
         nullptr,
         nullptr,
         0,
         {1, 0, 1, 1, 1, 1},
         {1, 0, 1, 2, 2, 1},
         {1, 0, 1, 1, 1, 1}},
        {"in range",
         "y x1 in 3/5",
         nullptr,
         nullptr,
         nullptr,
         0,
         {0, 0, 1, 1, 1, 0},
         {0, 0, 1, 2, 2, 0},
         {0, 0, 1, 1, 1, 0}},
        {"if",
         "y x1 if y==1",
         nullptr,
         nullptr,
         nullptr,
         0,
         {0, 0, 0, 1, 1, 0},
         {0, 0, 0, 2, 2, 0},
         {0, 0, 0, 1, 1, 0}},
        {"excl1, excl3 missing and excl2 empty string out",
         "y",
         "e1",
         "s",
         "e3",
         0,
         {1, 1, 0, 0, 0, 1},
         {1, 2, 0, 0, 0, 1},
         {1, 1, 0, 0, 0, 1}},
        {"missing and zero aweights out",
         "y [aweight=w]",
         nullptr,
         nullptr,
         nullptr,
         0,
         {1, 1, 0, 0, 1, 1},
         {1, 2, 0, 0, 2, 1},
         {1, 2, 0, 0, 5, 3}},
        {"negative aweight refused", "y [aweight=nw]", nullptr, nullptr, nullptr, 402, {}, {}, {}},
        {"negative iweights kept, zero out",
         "y [iweight=iw]",
         nullptr,
         nullptr,
         nullptr,
         0,
         {1, 1, 0, 1, 1, 1},
         {1, 2, 0, 2, 2, 1},
         {1, -2, 0, 1, 1, 1}},
        {"noninteger fweight", "y [fweight=fw]", nullptr, nullptr, nullptr, 401, {}, {}, {}},
        {"no observations", "y if y==2", nullptr, nullptr, nullptr, 2000, {}, {}, {}},
        {"one observation", "y in 1/1", nullptr, nullptr, nullptr, 2001, {}, {}, {}},
    };
    (void)m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new dataset, so the same names can be added again and no column of the
        // previous set-up is left to be read by mistake. SetUp() has already opened one, hence the
        // close first.
        testsup::close_dataset();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble},
                                                   {"x1", kTypeDouble},
                                                   {"e1", kTypeDouble},
                                                   {"s", 5},
                                                   {"e3", kTypeDouble},
                                                   {"w", kTypeDouble},
                                                   {"iw", kTypeDouble},
                                                   {"fw", kTypeDouble},
                                                   {"nw", kTypeDouble}}));
        ASSERT_NO_FATAL_FAILURE(obs(6));
        column("y", {0, 1, 0, 1, 1, 0});
        column("x1", {1, kDot, 3, 4, 5, 6});
        // The exclusion columns fail in different observations, e1 in 3 and e3 in 5, so a check
        // that is skipped shows up at its own place in the marker.
        column("e1", {1, 1, kDot, 1, 1, 1});
        const char* sv[] = {"a", "a", "a", "", "a", "a"};
        for (int j = 0; j < 6; ++j) sstore(sysfindvar("s"), j + 1, sv[j]);
        column("e3", {1, 1, 1, 1, kDot, 1});
        // Each weight column carries its own defect: w is missing in 3 and zero in 4, nw is
        // negative in 4, iw has a negative in 2 and a zero in 3, and fw is 2.5 in 3. Kept weights
        // are expected unscaled, so w gives 1 2 0 0 5 3.
        column("w", {1, 2, kDot, 0, 5, 3});
        column("nw", {1, 2, 1, -1, 1, 1});
        column("iw", {1, -2, 0, 1, 1, 1});
        column("fw", {1, 2, 2.5, 1, 1, 1});
        // Reading the output also empties it, so the messages compared below come from setup()
        // alone.
        printed();
        EXPECT_EQ(setup(c.args, 3, c.e1, c.e2, c.e3), c.rc);
        // The three column numbers are read only after a success; a refused set-up need not have
        // made the columns.
        if (c.rc == 0) {
            EXPECT_EQ(col(estsample.fastaccess0), c.marker);
            EXPECT_EQ(col(estsample.fastaccess1), c.list);
            EXPECT_EQ(col(estsample.fastaccess2), c.weight);
        }
        if (c.rc == 2000) { EXPECT_EQ(printed(), "no observations\n"); }
        if (c.rc == 2001) { EXPECT_EQ(printed(), "insufficient observations\n"); }
        if (c.rc == 401) { EXPECT_EQ(printed(), "may not use noninteger frequency weights\n"); }
    }
}

TEST_F(EstFixture, CountChecksAndByGroups) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble}}));
    ASSERT_NO_FATAL_FAILURE(obs(3));
    column("y", {1, 2, 3});
    // The flag lets both thin samples pass: "in 1/1" keeps one observation and "y > 5" keeps none,
    // yet both return 0.
    estsample.anysumok = 1;
    EXPECT_EQ(setup("y in 1/1", 0), 0);
    EXPECT_EQ(setup("y if y > 5", 0), 0);
    estsample.anysumok = 0;
    // A negative code is turned into 2000, while 2001 comes back as it is.
    EXPECT_EQ(ret2000(-3), 2000);
    EXPECT_EQ(ret2000(2001), 2001);
    // Under by, the two count codes become 0, so a thin group does not end the command; another
    // error such as 198 still comes through.
    bystate.byvar = 1;
    EXPECT_EQ(ret2000(2000), 0);
    EXPECT_EQ(ret2000(2001), 0);
    EXPECT_EQ(ret2000(198), 198);
    // bystate is global, so the flag is put back before other tests run.
    bystate.byvar = 0;
}

TEST_F(EstFixture, SerialAndParallelSetupsAgree) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble}, {"x", kTypeDouble}, {"w", kTypeDouble}}));
    // y repeats every 3 rows, x every 11 * 17 = 187 and w every 5 * 13 = 65. Together they repeat
    // only after 36465 rows, so no stretch of the 5000 is a copy of another and a part handled at
    // the wrong offset would show.
    const int n = 5000;
    ASSERT_NO_FATAL_FAILURE(obs(n));
    V y, x, w;
    for (int j = 0; j < n; ++j) {
        y.push_back(j % 3 == 0 ? 0 : 1);
        x.push_back(j % 17 == 0 ? kDot : (j * 7) % 11);
        w.push_back(j % 13 == 0 ? 0 : 1 + j % 5);
    }
    column("y", y);
    column("x", x);
    column("w", w);
    ASSERT_EQ(setup("y x if x > 2 [aweight=w]", 3), 0);
    // These are copies of the values, taken before the second set-up, because that one assigns the
    // fastaccess columns anew.
    const V m1 = col(estsample.fastaccess0), l1 = col(estsample.fastaccess1), w1 = col(estsample.fastaccess2);
    procs(2);
    ASSERT_EQ(setup("y x if x > 2 [aweight=w]", 3), 0);
    EXPECT_EQ(col(estsample.fastaccess0), m1);
    EXPECT_EQ(col(estsample.fastaccess1), l1);
    EXPECT_EQ(col(estsample.fastaccess2), w1);
}

// OLS of y on x1, x2 and a constant (12 observations, 4 clusters): the
// covariances statsmodels gives for cov_type HC1, HC2, HC3 and cluster.
struct RobustFixture : EstFixture {
    // Must run once per test and before scores(), since resid and lev are appended to. y is added
    // first because the sums below read it as variable 1.
    void build() {
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars(
            {{"y", kTypeDouble}, {"x1", kTypeDouble}, {"x2", kTypeDouble}, {"g", kTypeDouble}, {"sc", kTypeDouble}}));
        ASSERT_NO_FATAL_FAILURE(obs(12));
        column("y", {3, 5, 4, 8, 7, 9, 12, 10, 11, 15, 14, 18});
        column("x1", {1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 9});
        column("x2", {2, 1, 4, 3, 5, 2, 6, 4, 7, 5, 3, 8});
        column("g", {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4});
        ASSERT_EQ(setup("y x1 x2", 0), 0);
        // (X'X)^-1 by the sweep, the coefficients, residuals and leverages.
        const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
        // The engine's matrices have rows of matsize elements, so (a, b) sits at a * ms + b and
        // only the upper left 3 by 3 block is used.
        xtx.assign(ms * ms, 0.0);
        // The 0 marks the constant, for which xv() gives 1. The last row of X'X therefore holds
        // plain sums: 57 for x1 and 12 for the constant itself.
        const int xs[3] = {sysfindvar("x1"), sysfindvar("x2"), 0};
        auto xv = [&](int a, int j) { return xs[a] ? talvo_data(xs[a], j) : 1.0; };
        std::vector<double> xty(3, 0.0);
        for (int j = 1; j <= 12; ++j)
            for (int a = 0; a < 3; ++a) {
                xty[static_cast<std::size_t>(a)] += xv(a, j) * talvo_data(1, j);
                for (int b = 0; b < 3; ++b) xtx[static_cast<std::size_t>(a) * ms + static_cast<std::size_t>(b)] += xv(a, j) * xv(b, j);
            }
        // Inverts rows 0 to 2 in place, so the sums must be complete before it, and from here on
        // xtx holds the inverse that beta, the leverages and robust() need.
        ASSERT_EQ(matrin(xtx.data(), 0, 2, -1), 0);
        double beta[3] = {0, 0, 0};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) beta[a] += xtx[static_cast<std::size_t>(a) * ms + static_cast<std::size_t>(b)] * xty[static_cast<std::size_t>(b)];
        for (int j = 1; j <= 12; ++j) {
            double fit = 0, h = 0;
            for (int a = 0; a < 3; ++a) {
                fit += beta[a] * xv(a, j);
                // The leverage is x (X'X)^-1 x' for the row. Over the 12 rows the leverages add up
                // to 3, the number of coefficients.
                for (int b = 0; b < 3; ++b) h += xv(a, j) * xtx[static_cast<std::size_t>(a) * ms + static_cast<std::size_t>(b)] * xv(b, j);
            }
            resid.push_back(talvo_data(1, j) - fit);
            lev.push_back(h);
        }
    }
    // The variance uses squared scores, so dividing e by sqrt(1 - h) gives the e^2 / (1 - h) of
    // HC2, and dividing by 1 - h gives the square of that divisor for HC3. With e = 3 and h = 0.25
    // the scores are 3.46 and 4. The column sc is overwritten, so this goes before the robust()
    // call it serves.
    void scores(int kind) {  // 1 plain, 2 HC2, 3 HC3
        for (int j = 1; j <= 12; ++j) {
            const double e = resid[static_cast<std::size_t>(j - 1)], h = lev[static_cast<std::size_t>(j - 1)];
            store(sysfindvar("sc"), j, kind == 2 ? e / std::sqrt(1 - h) : kind == 3 ? e / (1 - h) : e);
        }
    }
    // resetrobust() has to come before the assignments, as r starts out uninitialized. With 12
    // observations, rank 3 leaves 9 degrees of freedom.
    robdf request() {
        robdf r;
        resetrobust(&r);
        r.scorevar = sysfindvar("sc");
        r.robust = 1;
        r.rank = 3;
        return r;
    }
    // The two matrices are laid out differently: element (1, 2) is v[ms + 2] but ref[5]. The
    // tolerance is relative, so a reference of zero would demand an exact match.
    void expect_v(const std::vector<double>& v, const std::vector<double>& ref) {
        const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const double want = ref[static_cast<std::size_t>(a * 3 + b)];
                EXPECT_NEAR(v[static_cast<std::size_t>(a) * ms + static_cast<std::size_t>(b)], want, 1e-10 * std::fabs(want))
                    << a << "," << b;
            }
    }
    std::vector<double> xtx, resid, lev;
};

TEST_F(RobustFixture, SandwichMatchesStatsmodels) {
    ASSERT_NO_FATAL_FAILURE(build());
    std::vector<double> work(static_cast<std::size_t>(memlimits.matsize));
    struct {
        const char* what;
        int scorekind, hc, cluster;
        std::vector<double> ref;
    } cases[] = {
        {"HC1", 1, 0, 0, {0.03961016952698506, -0.038269183427238986, -0.02543705280555426, -0.038269183427238986,
                          0.056556376974737373, -0.038196083878775239, -0.02543705280555426, -0.038196083878775239,
                          0.35600153770857518}},
        {"HC2", 2, 1, 0, {0.047005645138777814, -0.045355752457012045, -0.023448190329201816, -0.045355752457012039,
                          0.06400425525809518, -0.042465614843585721, -0.023448190329201826, -0.042465614843585714,
                          0.35116262857153446}},
        {"HC3", 3, 1, 0, {0.08053264636356651, -0.077692409498724621, -0.027796436075971941, -0.077692409498724621,
                          0.1035040454970905, -0.065546773457044336, -0.027796436075971941, -0.065546773457044336,
                          0.47279883817827373}},
        {"cluster", 1, 0, 1, {0.029640362681085143, -0.043178253504304182, 0.037402984255078313, -0.043178253504304188,
                              0.074732753087258061, -0.11380740050703912, 0.037402984255078327, -0.11380740050703912,
                              0.34925881228895006}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored results are read after each case, so none may be left from the case before.
        estval_clear();
        scores(c.scorekind);
        robdf r = request();
        // The leverage correction of HC2 and HC3 is already in the scores and takes no further
        // factor, whereas HC1 scales by N / (N - K) = 12 / 9; this flag tells robust() which of
        // the two applies.
        r.hcflag = static_cast<unsigned char>(c.hc);
        if (c.cluster) {
            r.clustvar = sysfindvar("g");
            // For clusters statsmodels scales by G / (G - 1) times (N - 1) / (N - K), here 4/3 *
            // 11/9 = 44/27, so the regression factor is requested too.
            r.regfactor = 1;
        }
        // robust() replaces the inverse in v by the variance, so it gets a copy and xtx stays
        // usable for the next case.
        std::vector<double> v = xtx;
        ASSERT_EQ(robust(&r, v.data(), work.data()), 0);
        expect_v(v, c.ref);
        char buf[245];
        estval_use_vcetype(buf);
        EXPECT_STREQ(buf, "Robust");
        // With clusters the degrees of freedom are the clusters less one, 4 - 1 = 3; otherwise
        // they are 12 - 3 = 9.
        EXPECT_EQ(estval_get_double("df_r"), c.cluster ? 3 : 9);
        estval_use_clustvar(buf);
        EXPECT_STREQ(buf, c.cluster ? "g" : "");
        if (c.cluster) { EXPECT_EQ(estval_get_double("N_clust"), 4); }
    }
}

TEST_F(RobustFixture, DegenerateFactorsStoreMissingOrZero) {
    ASSERT_NO_FATAL_FAILURE(build());
    std::vector<double> work(static_cast<std::size_t>(memlimits.matsize));
    scores(1);
    // One cluster: G/(G - 1) is infinite, so the variance is missing.
    store(sysfindvar("g"), 1, 1);
    // All twelve observations fall in cluster 7. robust() still returns 0 here: a factor that
    // cannot be computed shows in the variance, not in the return code.
    for (int j = 1; j <= 12; ++j) store(sysfindvar("g"), j, 7);
    robdf r = request();
    r.clustvar = sysfindvar("g");
    std::vector<double> v = xtx;
    ASSERT_EQ(robust(&r, v.data(), work.data()), 0);
    EXPECT_EQ(v[0], kDot);
    // N = rank.
    r = request();
    // N - rank is 12 - 12 = 0, the divisor of the small-sample factor, so the result is missing as
    // with one cluster.
    r.rank = 12;
    v = xtx;
    ASSERT_EQ(robust(&r, v.data(), work.data()), 0);
    EXPECT_EQ(v[0], kDot);
    // Leverage one: q = 0.
    r = request();
    // Here the factor itself is zero, so the variance comes out as 0 and not as missing.
    r.lev1 = 1;
    v = xtx;
    ASSERT_EQ(robust(&r, v.data(), work.data()), 0);
    EXPECT_EQ(v[0], 0);
}

TEST_F(EstFixture, RobustOptions) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble}, {"x", kTypeDouble}, {"g", kTypeDouble},
                                               {"w", kTypeDouble}}));
    ASSERT_NO_FATAL_FAILURE(obs(4));
    column("y", {1, 2, 3, 5});
    column("x", {1, 3, 2, 4});
    column("g", {1, 1, 2, 2});
    column("w", {1, 2, 1, 2});
    robdf r;
    // cluster() implies robust.
    ASSERT_EQ(setup("y x, cluster(g)", 0), 0);
    // Reset before each robustopts() call, or the robust and cluster settings of one command would
    // carry over to the next.
    resetrobust(&r);
    ASSERT_EQ(robustopts(&r, 2, 1, 2, nullptr), 0);
    EXPECT_EQ(r.clustvar, sysfindvar("g"));
    EXPECT_EQ(r.robust, 1);
    // pweights: robust, then handled as aweights; score() makes the variable.
    ASSERT_EQ(setup("y x [pweight=w], score(s1)", 0), 0);
    resetrobust(&r);
    ASSERT_EQ(robustopts(&r, 2, 1, 2, nullptr), 0);
    EXPECT_EQ(r.robust, 1);
    EXPECT_EQ(r.pweights, 1);
    // robustopts() changes the global weight type, so only r.pweights still tells that the command
    // gave pweights.
    EXPECT_EQ(wgt.wgttype, wgt_aweight);
    // Checked first, because two failed look-ups could otherwise compare equal in the next line.
    ASSERT_GT(sysfindvar("s1"), 0);
    EXPECT_EQ(r.scorevar, sysfindvar("s1"));
    // The new variable is there for every observation but holds only missing values at this point;
    // no scores have been computed.
    EXPECT_EQ(col(r.scorevar), (V{kDot, kDot, kDot, kDot}));
    // Nothing asked: no robust variance.
    ASSERT_EQ(setup("y x", 0), 0);
    resetrobust(&r);
    ASSERT_EQ(robustopts(&r, 2, 1, 2, nullptr), 0);
    EXPECT_EQ(r.robust, 0);
    EXPECT_EQ(r.k, 1);
    // norobust with pweights.
    ASSERT_EQ(setup("y x [pweight=w], norobust", 0), 0);
    resetrobust(&r);
    printed();
    EXPECT_EQ(robustopts(&r, 2, 1, 2, nullptr), 403);
    EXPECT_EQ(printed(), "may not specify norobust with pweights\n");
}

TEST(MatrixEstState, ClassOfEveryCode) {
    // The index is the code, so the order matters. Several codes share a class: 1, 11 and 12 give
    // 1, and 19 and 24 give 7.
    const int want[26] = {0, 1, 2, 3, 3, 3, 3, 0, 3, 3, 4, 1, 1, 3, 3, 5, 0, 0, 6, 7, 8, 0, 0, 3, 7, 9};
    for (int code = 0; code <= 25; ++code) EXPECT_EQ(leclass_of(code), want[code]) << code;
}

TEST_F(EstFixture, EquationLookups) {
    // Three equations named by "colnames"; outcome values 1 3 7.
    mstripedf* s = make_mstripe("colnames", kDmEstNames, 4);
    ASSERT_NE(s, nullptr);
    // Equation a has two columns, so the four columns make three equations and b is number 1, not
    // 2.
    put_simple_mstripe(s, 0, "a", nullptr, "x");
    put_simple_mstripe(s, 1, "a", nullptr, "_cons");
    put_simple_mstripe(s, 2, "b", nullptr, "_cons");
    put_simple_mstripe(s, 3, "c", nullptr, "_cons");
    const double bv[3] = {1, 3, 7};
    const std::int32_t saved = curcmd.dynmattype;
    // vecstor() takes the type of what it stores from curcmd, which is global, so the old value is
    // saved and put back.
    curcmd.dynmattype = kDmEstResult;
    ASSERT_NE(vecstor("_bv", bv, 0, 2), nullptr);
    curcmd.dynmattype = saved;
    estres.lastest = kEstPostedEq;
    const struct {
        const char* text;
        int eq;
    } cases[] = {{"#1", 0}, {"#3", 2}, {"#4", -1}, {"#0", -1}, {"b", 1}, {"c", 2},
                 {"3", 1},  {"7", 32767}, {"5", -1}, {"nosuch", -1}};
    // "#" with a number is a position from 1, so "#3" gives 2, while "#0" and "#4" are out of
    // range. A bare number is looked up among the outcome values 1 3 7, so "3" gives 1 and "5"
    // gives -1.
    for (const auto& c : cases) EXPECT_EQ(getereqno(c.text), c.eq) << c.text;
    EXPECT_EQ(veqno(1), "b");
}

TEST_F(EstFixture, DivarstubAbbreviatesAndAligns) {
    outlevs.c_outlev = 1;
    // Of the 14 columns two go to the blank and the bar, leaving 12 for the name. "weight" gets
    // six blanks in front; the 21-letter name keeps its first ten letters, a "~" and its last
    // letter.
    divarstub("weight", 14);
    divarstub("averyveryverylongname", 14);
    spout21("\n");
    EXPECT_EQ(printed(), "      weight |averyveryv~e |\n");
}

// A regression record with k = 2 (x and _cons) posted with "_b" and "VCE".
void post_regress(double bx, double vx, double bc, double vc, unsigned char hascons) {
    // Removes the results of an earlier post, as one test posts three times.
    estval_clear();
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEstResult;
    const double b[2] = {bx, bc};
    vecstor("_b", b, 0, 1);
    std::vector<double> v(static_cast<std::size_t>(memlimits.matsize) * 2, 0.0);
    v[0] = vx;
    // This is element (1, 1), as rows are matsize long; the covariance of the two coefficients
    // stays 0.
    v[static_cast<std::size_t>(memlimits.matsize) + 1] = vc;
    symatstor("VCE", v.data(), 0, 1);
    curcmd.dynmattype = saved;
    mstripedf* s = make_mstripe("colnames", kDmEstNames, 2);
    put_simple_mstripe(s, 0, nullptr, nullptr, "x");
    put_simple_mstripe(s, 1, nullptr, nullptr, "_cons");
    regsumdf r{};
    // The table multiplies the posted variances by this before taking the root, so a variance of 1
    // shows as a standard error of 2.
    r.mse = 4;
    r.N = 10;
    r.df_r = 8;
    r.df_m = 1;
    std::strcpy(r.depvar, "y");
    r.hascons = hascons;
    r.hascons_model = 1;
    dmsave("regress", kDmEstResult, 2, &r, sizeof r);
    estres.lastest = kEstRegress;
}

TEST_F(EstFixture, RegressionTableDroppedAndHascons) {
    // x has both coefficient and variance 0, which the table shows as dropped. The constant gives
    // 5 / sqrt(4 * 1) = 2.50.
    post_regress(0, 0, 5, 1, 0);
    ASSERT_EQ(reg3(0, 0, nullptr, 0), 0);
    const std::string t = printed();
    EXPECT_NE(t.find("           x |  (dropped)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("       _cons |          5          2     2.50"), std::string::npos) << t;

    // The constant is again 0 with variance 0, but with hascons set its row is left out altogether
    // instead of being shown as dropped.
    post_regress(2, 1, 0, 0, 1);
    ASSERT_EQ(reg3(0, 0, nullptr, 0), 0);
    std::string u = printed();
    EXPECT_EQ(u.find("_cons"), std::string::npos) << u;
    EXPECT_EQ(u.find("hascons false"), std::string::npos) << u;

    // Now the constant has an estimate of its own although hascons was given, so its row comes
    // back together with the note.
    post_regress(2, 1, 3, 1, 1);
    ASSERT_EQ(reg3(0, 0, nullptr, 0), 0);
    u = printed();
    EXPECT_NE(u.find("_cons"), std::string::npos) << u;
    EXPECT_NE(u.find("(note: hascons false)\n"), std::string::npos) << u;
    estval_clear();
}

}  // namespace
}  // namespace talvo
