// Time-series operators: normalising operator texts (with the 64-bit lag
// sums), the recipe store and its limit, the time context and its errors,
// lags, leads and differences with gaps, panels and a period length, the
// search for the observation k periods away against a brute-force search,
// operated names, work variables, and the tsrevar command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/tsrevar_cmd.h"
#include "engine/lang/varlist.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Drives the operator code through global state: the dataset, its characteristics, the recipe
// store and the time context. The fixture builds a small dataset, and data() fills it, names the
// time and panel variables and reads the time context, which has to happen before a recipe can be
// evaluated over observations. recipe() turns text into a recipe, values() evaluates it over the
// observations, and tsrevar() runs the same machinery as a typed command. Expected messages are
// compared through printed(), which hands over what was written since the last call, so a test
// that provokes a message has to drain it before its next comparison.
const double kDot = misval_code(0);

// Variables t, x, p (doubles) and b (byte); output to a recorder.
class Tsops : public testsup::RoutedStreamTest {
protected:
    // The base class goes first because the dataset and the message checks rely on its recorder.
    // The variables are added in a fixed order, so t, x, p and b are numbers 1 to 4, and the tests
    // use those numbers directly.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        saved_macrolen_ = curcmd.macrolen;
        saved_conslen_ = curcmd.conslen;
        curcmd.macrolen = 33 * 5000 + 200;
        curcmd.conslen = 33 * 5000 + 216;
        breakflags.stopflag = 0;
        bystate.byvar = 0;
        bystate.lastby = 1;
        // One processor keeps tsrevar serial unless a test raises the number.
        smpprocs.smpprocs_avail = 1;
        smpprocs.bVarProcs = false;
        // Restarting the temporary-name counter is what lets a test expect the name __000000 for
        // the first variable made.
        tmpctr.tmpvctr = 0;
        for (const char* n : {"t", "x", "p"}) ASSERT_EQ(addvar(n, kTypeDouble), 0) << n;
        ASSERT_EQ(addvar("b", kTypeByte), 0);
        dataset.i_nvar = dataset.nvar;
    }
    // Undoes the global state a test may have changed, even when it stopped early at a failed
    // ASSERT. The store is emptied so that recipes of one test do not count towards the limit in
    // the next, and the base class goes last, mirroring SetUp.
    void TearDown() override {
        smpprocs.smpprocs_avail = 1;
        rcpstore.recipeheap_next = 0;
        vlist.lnvar = 0;
        dataset.nobs = 0;
        qfree_allocchar();
        testsup::close_dataset();
        curcmd.macrolen = saved_macrolen_;
        curcmd.conslen = saved_conslen_;
        RoutedStreamTest::TearDown();
    }

    // Fills t, x (and p when given) and sorts by (p,) t: the time context is
    // then read. Observations must already be in that order.
    void data(const std::vector<double>& t, const std::vector<double>& x, const std::vector<double>& p = {}) {
        // Assumes x, and p when given, are at least as long as t; the vectors count from 0 and
        // observations from 1, hence the j - 1.
        dataset.nobs = static_cast<std::int32_t>(t.size());
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            store(1, j, t[static_cast<std::size_t>(j - 1)]);
            store(2, j, x[static_cast<std::size_t>(j - 1)]);
            store(3, j, p.empty() ? 0.0 : p[static_cast<std::size_t>(j - 1)]);
        }
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
        // The characteristics and the sort list must be in place before rcpxeqinit() reads them.
        // An empty p clears the panel variable, so a second call in one test can go from panels to
        // a single series.
        ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
        ASSERT_EQ(charsave("_dta", "_TSpanel", p.empty() ? "" : "p"), 0);
        // The sort list holds variable numbers and ends at 0: {1, 0} for t alone, {3, 1, 0} for t
        // within p.
        dataset.srtlist[0] = p.empty() ? 1 : 3;
        dataset.srtlist[1] = p.empty() ? 0 : 1;
        dataset.srtlist[2] = 0;
        ASSERT_EQ(rcpxeqinit(), 0) << printed();
    }
    static recipedf recipe(const char* text) {
        recipedf r{};
        EXPECT_EQ(rcpnormalize(&r, text), 0) << text;
        return r;
    }
    // The operated values of x under text, by the serial and the parallel-safe
    // evaluators (which must agree).
    static std::vector<double> values(const char* text) {
        const recipedf r = recipe(text);
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            // Missing values are ordinary doubles that compare equal to themselves, not NaN, so
            // EXPECT_EQ works on them here and on whole vectors in the tests.
            const double a = rcpxeq(&r, 2, j);
            const double b = rcpxeq_smp(&r, 2, j);
            EXPECT_EQ(a, b) << text << " obs " << j;
            out.push_back(a);
        }
        return out;
    }
    // Runs "tsrevar <text>" as a command.
    int tsrevar(const std::string& text) {
        // The text is kept in a member because the tokenizer is given a pointer into it, and that
        // buffer has to outlive the call to settok() while revar() reads on.
        line_.assign(text.begin(), text.end());
        line_.push_back('\0');
        cmdinit();
        dataset.i_nvar = dataset.nvar;
        outlevs.c_outlev = 0;
        settok(line_.data());
        const int rc = revar();
        // Only a successful run moves i_nvar up to the new variable count; after an error it stays
        // where it was before the command.
        if (rc == 0) dataset.i_nvar = dataset.nvar;
        return rc;
    }
    static std::string rvarlist() {
        // A null pointer means the command left no r(varlist); a visible marker keeps that apart
        // from an empty list.
        const char* p = static_cast<const char*>(dmfind0("varlist", kDmRMacro));
        return p ? p : "<none>";
    }

    std::vector<char> line_;
    int saved_macrolen_ = 0, saved_conslen_ = 0;
};

// The canonical order is net lag, then difference, then seasonal differences by rising length.
// Lags and leads cancel: L2F is 2 - 1 = 1, so L, and LF is 0, so empty. Differences add, so D15D6
// is 21 and over the limit of 20. D0 vanishes but S0 is kept. For failing rows the canonical
// column is not compared.
TEST_F(Tsops, Normalising) {
    struct Case {
        const char* text;
        int rc;
        const char* canonical;
        const char* message;
    } cases[] = {
        {"L", 0, "L", ""},
        {"L1", 0, "L", ""},
        {"l", 0, "L", ""},
        {"L2F", 0, "L", ""},
        {"LF", 0, "", ""},
        {"F", 0, "F", ""},
        {"L-1", 0, "F", ""},
        {"DL2", 0, "L2D", ""},
        {"L.D.", 0, "LD", ""},
        {"s12S4", 0, "S4S12", ""},
        {"S0", 0, "S0", ""},
        {"D0", 0, "", ""},
        {"D20", 0, "D20", ""},
        {"F2147483647", 0, "F2147483647", ""},
        {"L1000000D20S100S200", 0, "L1000000D20S100S200", ""},
        {"D21", 198, "", "D21:  operator invalid:  D20 is maximum allowed difference\n"},
        {"D15D6", 198, "", "D15D6:  operator invalid:  D20 is maximum allowed difference\n"},
        {"X", 198, "", "X:  operator invalid\n"},
        {"L2x", 198, "", "L2x:  operator invalid\n"},
        {"D-1", 198, "", "D-1:  operator invalid\n"},
        {"S-2", 198, "", "S-2:  operator invalid\n"},
        {"L2147483648", 198, "", "L2147483648:  operator invalid\n"},
        // The lag sums in 64 bits: a net lag beyond the 32-bit range is refused.
        {"L2000000000L2000000000", 198, "", "L2000000000L2000000000:  operator invalid\n"},
        {"F2000000000F2000000000", 198, "", "F2000000000F2000000000:  operator invalid\n"},
        {"L2000000000F2000000000L5", 0, "L5", ""},
        {"SSSSSSSSS", 1000, "", "SSSSSSSSS:  operator too long\n"},
        {"L1000000D20S100S2000", 1000, "", "L1000000D20S100S2000:  operator too long\n"},
        {"L10000000000000000000000000000", 198, "", "L10000000000000000000000000000\noperator invalid\n"},
    };
    // Two different limits give 1000. L1000000D20S100S200 is 19 characters and passes while one
    // more digit fails, yet nine S fail at only nine characters, so the number of seasonal terms
    // is bounded as well. For the net lag it is the sum that counts: 2000000000 - 2000000000 + 5
    // is accepted as 5, while 4000000000 is refused.
    for (const auto& c : cases) {
        recipedf r{};
        EXPECT_EQ(rcpnormalize(&r, c.text), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_STREQ(rcpstr(&r, 0), c.canonical) << c.text;
        }
        EXPECT_EQ(printed(), c.message) << c.text;
    }
    // Equality is on the meaning, not the spelling: D1L1L1 and L2D both have lag 2 and one
    // difference.
    const recipedf a = recipe("L2D"), b = recipe("D1L1L1"), c = recipe("L2");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_STREQ(rcpstr(&a, 1), "L2D.");
    EXPECT_STREQ(rcpstr(nullptr, 1), "");
    // The canonical text reads back as the same recipe.
    for (const char* t : {"S0S3", "F7D2S4S4", "L2147483647"}) {
        const recipedf r1 = recipe(t);
        // The second argument of rcpstr() asks for the closing dot, so this also shows that the
        // normaliser accepts text ending in one.
        const recipedf r2 = recipe(rcpstr(&r1, 1));
        EXPECT_TRUE(r1 == r2) << t;
    }
    // While a system program runs nothing is printed and any error is 1.
    datastate.sysflag = 1;
    recipedf r{};
    // The same texts gave 198 and 1000 above; with sysflag set the particular code is lost.
    EXPECT_EQ(rcpnormalize(&r, "D21"), 1);
    EXPECT_EQ(rcpnormalize(&r, "SSSSSSSSS"), 1);
    // Reset before the test ends, since neither TearDown nor a later check here would clear it.
    datastate.sysflag = 0;
    EXPECT_EQ(printed(), "");
}

TEST_F(Tsops, StoreSharesRecipesUpToTheLimit) {
    rcpslotdf slot{};
    rcpstore.recipeheap_next = 0;
    const recipedf l1 = recipe("L"), l1b = recipe("L1"), d = recipe("D");
    ASSERT_EQ(rcpinsert(&slot, &l1), 0);
    // Comparing addresses shows sharing: equal recipes must end up as one stored entry, and a slot
    // simply points at it.
    const void* first = slot.recipe;
    ASSERT_EQ(rcpinsert(&slot, &l1b), 0);
    EXPECT_EQ(slot.recipe, first);
    ASSERT_EQ(rcpinsert(&slot, &d), 0);
    EXPECT_NE(slot.recipe, first);
    const recipedf trivial = recipe("LF");
    ASSERT_EQ(rcpinsert(&slot, &trivial), 0);
    // A recipe that does nothing is stored as a null pointer and takes no entry, so the count is
    // still 2 for L and D.
    EXPECT_EQ(slot.recipe, nullptr);
    EXPECT_EQ(rcpstore.recipeheap_next, 2);

    // Lags 3 to 100 are 98 recipes that differ from each other and from L and D, which brings the
    // store to exactly 100. The lag is set directly, without going through text.
    for (int k = 3; k <= 100; ++k) {
        recipedf r{};
        r.lag = k;
        ASSERT_EQ(rcpinsert(&slot, &r), 0) << k;
    }
    EXPECT_EQ(rcpstore.recipeheap_next, 100);
    recipedf more{};
    more.lag = 101;
    EXPECT_EQ(rcpinsert(&slot, &more), 1000);
    EXPECT_EQ(printed(), "too many time-series operators\n");
    EXPECT_EQ(rcpstore.recipeheap_next, 100);
    recipedf again{};
    again.lag = 50;  // an equal recipe is still found
    // The search for an equal recipe has to come before the check for room; otherwise a full store
    // would refuse operators it already holds.
    EXPECT_EQ(rcpinsert(&slot, &again), 0);
}

TEST_F(Tsops, TimeContextErrors) {
    dataset.nobs = 2;
    struct Case {
        const char* tvar;
        const char* panel;
        const char* delta;
        std::int16_t sort0, sort1;
        int rc;
        const char* message;
    } cases[] = {
        {"", "", "", 1, 0, 111, "time variable not set\n"},
        {"t", "", "", 1, 0, 0, ""},
        {"t", "", "", 0, 0, 5, "not sorted\n"},
        {"t", "", "", 3, 1, 5, "not sorted\n"},
        {"t", "p", "", 1, 0, 5, "not sorted\n"},
        {"t", "p", "", 3, 1, 0, ""},
        {"t", "", "0", 1, 0, 459, "characteristic _dta[_TSdelta] invalid\n"},
        {"t", "", "-1", 1, 0, 459, "characteristic _dta[_TSdelta] invalid\n"},
        {"t", "", "week", 1, 0, 459, "characteristic _dta[_TSdelta] invalid\n"},
        {"t", "", "7", 1, 0, 0, ""},
        {"zz", "", "", 1, 0, 111, "variable zz not found\n"},
    };
    // The sort order must begin with t, or with p and then t when there is a panel. Sorting by p
    // and t fails without a panel variable, because t is then not the first key. A period length
    // must be a number above 0.
    for (const auto& c : cases) {
        charsave("_dta", "_TStvar", c.tvar);
        charsave("_dta", "_TSpanel", c.panel);
        charsave("_dta", "_TSdelta", c.delta);
        dataset.srtlist[0] = c.sort0;
        dataset.srtlist[1] = c.sort1;
        dataset.srtlist[2] = 0;
        EXPECT_EQ(rcpxeqinit(), c.rc) << c.tvar << "/" << c.panel << "/" << c.delta;
        EXPECT_EQ(printed(), c.message) << c.tvar << "/" << c.panel << "/" << c.delta;
    }
    // On success the context is set; a failure leaves it cleared.
    charsave("_dta", "_TStvar", "t");
    charsave("_dta", "_TSdelta", "7");
    dataset.srtlist[0] = 1;
    // The panel variable and the second sort key are still empty from the last row of the table,
    // so only the time variable, the period length and the first key had to be set again.
    ASSERT_EQ(rcpxeqinit(), 0);
    EXPECT_EQ(rcpctx.rcp_tvar, 1);
    EXPECT_EQ(rcpctx.rcp_ivar, 0);
    EXPECT_EQ(rcpctx.rcp_delta, 7.0);
    charsave("_dta", "_TStvar", "zz");
    EXPECT_EQ(rcpxeqinit(), 111);
    // Clearing matters because the previous call had succeeded: the old time variable must not
    // remain in use after an error.
    EXPECT_EQ(rcpctx.rcp_tvar, 0);
    printed();
}

TEST_F(Tsops, LagsLeadsAndDifferences) {
    // t = 1 2 3 5 (a gap before 5), x = 10 20 30 40.
    data({1, 2, 3, 5}, {10, 20, 30, 40});
    struct Case {
        const char* ops;
        std::vector<double> want;
    } cases[] = {
        {"L", {kDot, 10, 20, kDot}},
        {"F", {20, 30, kDot, kDot}},
        {"L2", {kDot, kDot, 10, 30}},
        {"F2", {30, kDot, 40, kDot}},
        {"D", {kDot, 10, 10, kDot}},
        {"D2", {kDot, kDot, 0, kDot}},
        {"LD", {kDot, kDot, 10, kDot}},
        {"S2", {kDot, kDot, 20, 10}},
        {"SS2", {kDot, kDot, kDot, kDot}},
        {"F3", {kDot, 40, kDot, kDot}},
        {"L2147483647", {kDot, kDot, kDot, kDot}},
        {"F2147483647", {kDot, kDot, kDot, kDot}},
    };
    // Lags go by time, not by position. At t = 5, L looks for t = 4 and finds nothing, while L2
    // finds t = 3 and gives 30. D2 and S2 differ: at t = 3, D2 is 30 - 2*20 + 10 = 0 and S2 is 30
    // - 10 = 20.
    for (const auto& c : cases) EXPECT_EQ(values(c.ops), c.want) << c.ops;
    // Missing values inside a difference give `.`, a plain value keeps its code.
    store(2, 2, misval_code(3));
    // Observation 2 is now missing itself, observation 3 needs it, and observations 1 and 4 have
    // no predecessor in time, so nothing is left.
    EXPECT_EQ(values("D"), (std::vector<double>{kDot, kDot, kDot, kDot}));
    const recipedf l = recipe("L");
    EXPECT_EQ(rcpxeq(&l, 2, 3), misval_code(3));
    // A null recipe means no operator and returns the stored value; this is the form the store
    // gives to an operator text such as LF.
    EXPECT_EQ(rcpxeq(nullptr, 2, 4), 40);
}

TEST_F(Tsops, PanelsAndPeriodLength) {
    data({1, 2, 1, 2, 4}, {10, 20, 30, 40, 50}, {1, 1, 2, 2, 2});
    // Observation 3 has t = 1 in panel 2. The observation just before it belongs to panel 1, so
    // the result is missing and not 20.
    EXPECT_EQ(values("L"), (std::vector<double>{kDot, 10, kDot, 30, kDot}));
    EXPECT_EQ(values("F"), (std::vector<double>{20, kDot, 40, kDot, kDot}));
    EXPECT_EQ(values("L2"), (std::vector<double>{kDot, kDot, kDot, kDot, 40}));

    // Set before data(), because the period length is read when the time context is set up there.
    ASSERT_EQ(charsave("_dta", "_TSdelta", "7"), 0);
    data({0, 7, 14, 28}, {10, 20, 30, 40});
    // One period is now 7 units of t. At t = 28, L looks for 21, which is absent, and L2 looks for
    // 28 - 14 = 14 and gives 30.
    EXPECT_EQ(values("L"), (std::vector<double>{kDot, 10, 20, kDot}));
    EXPECT_EQ(values("L2"), (std::vector<double>{kDot, kDot, 10, 30}));
}

// findtime against a linear search, on panels with random gaps, for lags
// and leads short and long, and for shifts far outside the data.
TEST_F(Tsops, FindTimeAgreesWithLinearSearch) {
    // A fixed seed keeps the panels the same from run to run, so a failing observation and shift
    // can be reproduced.
    std::mt19937 rng(20240611);
    std::vector<double> t, x, p;
    for (int panel = 1; panel <= 7; ++panel) {
        double now = static_cast<double>(rng() % 5);
        const int len = 1 + static_cast<int>(rng() % 60);
        for (int k = 0; k < len; ++k) {
            t.push_back(now);
            x.push_back(static_cast<double>(t.size()));
            p.push_back(panel);
            // The step is at least 1 and one time in four may be up to 5. Times thus rise strictly
            // within a panel, so at most one observation matches and the linear search has a
            // unique answer.
            now += 1 + (rng() % 4 == 0 ? rng() % 5 : 0);
        }
    }
    data(t, x, p);
    // A positive k looks back and a negative one ahead. The wanted time is t - k without scaling,
    // which is right for a period length of 1. No match gives 0, which cannot be an observation
    // number.
    const auto linear = [&](std::int32_t obs, std::int64_t k) -> std::int32_t {
        const double want = talvo_data(1, obs) - static_cast<double>(k);
        for (std::int32_t j = 1; j <= dataset.nobs; ++j)
            if (talvo_data(3, j) == talvo_data(3, obs) && talvo_data(1, j) == want) return j;
        return 0;
    };
    const std::int64_t shifts[] = {1, -1, 2, -2, 3, -3, 5, -5, 17, -17, 60, -60, 1000, -1000,
                                   2147483647, -2147483647};
    for (std::int32_t obs = 1; obs <= dataset.nobs; ++obs) {
        for (const std::int64_t k : shifts) {
            EXPECT_EQ(findtime(obs, k), linear(obs, k)) << "obs " << obs << " k " << k;
            EXPECT_EQ(findtime_smp(obs, k), linear(obs, k)) << "obs " << obs << " k " << k;
        }
    }
    // A shift of 0 finds the observation itself. Observation 5 exists because each of the seven
    // panels has at least one.
    EXPECT_EQ(findtime(5, 0), 5);
}

TEST_F(Tsops, FindingOperatedNames) {
    data({1, 2}, {1, 2});
    recipedf r{};
    int v = 0;
    struct Case {
        const char* text;
        int rc;
        int var;
        const char* ops;
        const char* message;
    } cases[] = {
        {"L2D.x", 0, 2, "L2D", ""},
        {"l.x", 0, 2, "L", ""},
        {"F.nosuch", 0, 5, "F", ""},  // an absent name is nvar + 1
        {"D21.x", 198, 2, "", "D21:  operator invalid:  D20 is maximum allowed difference\n"},
        {"L.1x", 198, 0, "", "1x invalid name\n"},
    };
    // The variable number is checked on errors too. D21.x still yields 2, so the name is looked up
    // although the operator is refused, and L.1x yields 0, so a value from an earlier row does not
    // linger.
    for (const auto& c : cases) {
        EXPECT_EQ(rcpfindvar(&r, &v, c.text), c.rc) << c.text;
        EXPECT_EQ(v, c.var) << c.text;
        if (c.rc == 0) {
            EXPECT_STREQ(rcpstr(&r, 0), c.ops) << c.text;
        }
        EXPECT_EQ(printed(), c.message) << c.text;
    }
    // These 240 lags would add up to a plain L240, so the refusal is for the length of the text as
    // typed, not for its canonical form.
    const std::string longop(240, 'L');
    EXPECT_EQ(rcpfindvar(&r, &v, (longop + ".x").c_str()), 1000);
    printed();

    // The system form differs in two ways: an absent name is error 111 instead of nvar + 1, and
    // nothing is printed for any of these failures.
    EXPECT_EQ(sysrcpfindvar(&r, &v, "L.x"), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "L.nosuch"), 111);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "L.t2"), 111);
    EXPECT_EQ(sysrcpfindvar(&r, &v, "Q.x"), 198);
    EXPECT_EQ(sysrcpfindvar(&r, &v, (longop + ".x").c_str()), 1000);
    EXPECT_EQ(printed(), "");

    // 19 characters and the closing zero are enough for the longest canonical text accepted in the
    // Normalising test.
    char op[20], name[33];
    // gdp is not in the dataset: this function only splits and checks the text, and does not look
    // the variable up.
    EXPECT_EQ(rcpparsevar(op, name, "D1L1L1.gdp"), 0);
    EXPECT_STREQ(op, "L2D");
    EXPECT_STREQ(name, "gdp");
    EXPECT_EQ(rcpparsevar(op, name, "L.9x"), 198);
    printed();
}

TEST_F(Tsops, DisplayFormsAndTypes) {
    const recipedf d = recipe("D"), l = recipe("L"), s = recipe("S4");
    struct TypeCase {
        unsigned char type;
        const recipedf* r;
        unsigned char want;
    } types[] = {
        {kTypeByte, &d, kTypeFloat}, {kTypeInt, &s, kTypeFloat},   {kTypeLong, &d, kTypeDouble},
        {kTypeLong, &l, kTypeLong},  {kTypeFloat, &d, kTypeFloat}, {kTypeByte, nullptr, kTypeByte},
    };
    // A lag copies values and keeps the type, as does a null recipe. A difference computes new
    // ones, so byte and int become float, and long becomes double because a float cannot hold
    // every long exactly.
    for (const auto& c : types) EXPECT_EQ(rcptype(c.type, c.r), c.want) << int(c.type);

    const recipedf l2d = recipe("L2D");
    EXPECT_STREQ(rcpvarname(&l2d, 2), "L2D.x");
    EXPECT_STREQ(rcpvarname(nullptr, 2), "x");

    ASSERT_EQ(addvar("averyveryverylongvariablename", kTypeFloat), 0);
    struct AbCase {
        const char* name;
        int width;
        const char* want;
    } abs[] = {
        {".x", 12, "x"},
        {"x", 12, "x"},
        {"D1L1L1.x", 12, "L2D.x"},
        {"LF.x", 12, "x"},
    };
    for (const auto& c : abs) EXPECT_STREQ(tsabvar(c.name, c.width), c.want) << c.name;
    const std::string ab8 = abvar("averyveryverylongvariablename", 8);
    // The operator and its dot take 4 of the 12 columns, which leaves 8 for the name; the result
    // must therefore match abvar() at width 8.
    EXPECT_EQ(tsabvar("L2D.averyveryverylongvariablename", 12), "L2D." + ab8);
    // Operators that leave little room give way to the variable.
    const std::string cut = tsabvar("L1000000D20S100S200.averyveryverylongvariablename", 12);
    // The operators with their dot are 20 characters, more than the whole width, so they have to
    // be shortened too. Only the width and the presence of the dot are fixed here.
    EXPECT_LE(cut.size(), 12u);
    EXPECT_NE(cut.find('.'), std::string::npos);
    const std::string bad = tsabvar("Q123456789012345678901234.x", 32);
    // The text would fit into 32 columns but is still cut: an operator that cannot be read keeps
    // its first 18 characters, and an extra dot marks the cut.
    EXPECT_EQ(bad, "Q12345678901234567..x");
}

TEST_F(Tsops, WorkVariablesForOperatedElements) {
    data({1, 2, 3, 5}, {10, 20, 30, 40});
    line_ = {'L', '.', 'x', ' ', 'D', '.', 'b', ' ', 'x', '\0'};
    cmdinit();
    // The parser accepts operators in a variable list only when the command permits them.
    prsperm.parinfo.tsable = perm_allowed;
    settok(line_.data());
    ASSERT_EQ(parse(), 0) << printed();
    ASSERT_EQ(vlist.lnvar, 3);
    EXPECT_STREQ(realopvarname(0), "L.x");
    EXPECT_STREQ(realopvarname(1), "D.b");
    EXPECT_STREQ(realopvarname(2), "x");
    // Elements count from 0 and observations from 1. At observation 2 the lagged element gives 10
    // and the plain one 20, before any work variable exists.
    EXPECT_EQ(rtalvo_data(0, 2), 10);
    EXPECT_EQ(rtalvo_data(2, 2), 20);
    const std::int32_t before = dataset.nvar;
    ASSERT_EQ(rcpfixvarlist(), 0);
    // Two of the three elements have an operator, so two variables are added; the plain x keeps
    // its own number.
    EXPECT_EQ(dataset.nvar, before + 2);
    const int w0 = vlist.varlist_vr[0], w1 = vlist.varlist_vr[1];
    EXPECT_EQ(w0, before + 1);
    EXPECT_EQ(dataset.typlist[w1 - 1], kTypeFloat);  // a difference of a byte
    EXPECT_EQ(realvarlist(0), 2);            // the source stays reachable
    EXPECT_EQ(vlist.varlist_vr[2], 2);
    for (std::int32_t j = 1; j <= 4; ++j) EXPECT_EQ(talvo_data(w0, j), (std::vector<double>{kDot, 10, 20, kDot})[j - 1]);
}

// Operated variables inside expressions: compiled once, evaluated per
// observation through the recipe; such programs never run in parallel.
TEST_F(Tsops, OperatedVariablesInExpressions) {
    data({1, 2, 3, 5}, {10, 20, 30, 40});
    exppgmdf pgm{};
    // Compiles into the shared program and evaluates it for each observation. A compile error
    // returns an empty vector, which cannot be mistaken for a column of missing values.
    const auto column = [&](const char* text) {
        std::vector<double> out;
        line_.assign(text, text + std::strlen(text) + 1);
        settok(line_.data());
        initialize_compexp_xeq();
        if (compexp(&pgm, 3, 0, 0) != 0) return out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(xeq(&pgm, j));
        return out;
    };
    EXPECT_EQ(column("L.x"), (std::vector<double>{kDot, 10, 20, kDot}));
    EXPECT_EQ(pgm.parallelok, 0);
    // At t = 2 the sum is 30 + (20 - 10) = 40. Elsewhere at least one of the terms is missing, and
    // that makes the sum missing.
    EXPECT_EQ(column("F.x + D.x"), (std::vector<double>{kDot, 40, kDot, kDot}));
    // The operators cancel, so the expression reads x itself and has no gaps.
    EXPECT_EQ(column("LF.x"), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(column("Q.x"), std::vector<double>{});
    EXPECT_EQ(printed(), "Q:  operator invalid\n");
}

// The sequence of the time-series check, as commands.
TEST_F(Tsops, TsrevarCommand) {
    // The data are stored by hand because data() would set the time variable, and the first
    // command must run without one.
    charsave("_dta", "_TStvar", "");
    dataset.nobs = 4;
    for (std::int32_t j = 1; j <= 4; ++j) {
        store(1, j, (std::vector<double>{1, 2, 3, 5})[j - 1]);
        store(2, j, 10.0 * j);
    }
    dataset.srtlist[0] = 1;
    dataset.srtlist[1] = 0;
    EXPECT_EQ(tsrevar("L.x"), 111);
    EXPECT_EQ(printed(), "time variable not set\n");

    ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
    EXPECT_EQ(tsrevar("D21.x"), 198);
    EXPECT_EQ(printed(), "D21:  operator invalid:  D20 is maximum allowed difference\n");

    ASSERT_EQ(tsrevar("L.x"), 0);
    const std::string first = rvarlist();
    EXPECT_EQ(first, "__000000");
    const int v = dataset.nvar;
    EXPECT_STREQ(dataset.varlist[v - 1], "__000000");
    for (std::int32_t j = 1; j <= 4; ++j) EXPECT_EQ(talvo_data(v, j), (std::vector<double>{kDot, 10, 20, kDot})[j - 1]);
    // The characteristic on the new variable records which operated variable it holds. The next
    // call for L.x finds it there and returns the same variable instead of making another.
    EXPECT_STREQ(stcharptr("__000000", "tsrevar"), "L.x");
    ASSERT_EQ(tsrevar("L.x"), 0);
    EXPECT_EQ(rvarlist(), first);  // reused
    EXPECT_EQ(dataset.nvar, v);
    ASSERT_EQ(tsrevar("L.x t D.x, list"), 0);
    // With list, the result names the source variables, each once, and nothing is computed. x is
    // typed first, yet t comes first in the result.
    EXPECT_EQ(rvarlist(), "t x");
    ASSERT_EQ(tsrevar("t L.x"), 0);
    EXPECT_EQ(rvarlist(), "t __000000");
    EXPECT_EQ(tsrevar("L.x, list substitute"), 198);
    EXPECT_EQ(tsrevar(", list sub"), 198);
    ASSERT_EQ(tsrevar(""), 0);
    EXPECT_EQ(rvarlist(), "<none>");
    printed();

    ASSERT_EQ(charsave("_dta", "_TSpanel", "p"), 0);
    // The data are sorted by t alone, which no longer suffices once a panel variable is named.
    EXPECT_EQ(tsrevar("L.x"), 5);
    EXPECT_EQ(printed(), "not sorted\n");
    ASSERT_EQ(charsave("_dta", "_TSpanel", ""), 0);
    ASSERT_EQ(charsave("_dta", "_TSdelta", "0"), 0);
    EXPECT_EQ(tsrevar("L.x"), 459);
    EXPECT_EQ(printed(), "characteristic _dta[_TSdelta] invalid\n");
    // A valid period length is put back, or the commands below would all stop with 459.
    ASSERT_EQ(charsave("_dta", "_TSdelta", "1"), 0);

    // Refused operators; nothing is made.
    const std::int32_t made = dataset.nvar;
    struct Bad {
        const char* line;
        int rc;
        const char* message;
    } bad[] = {
        {"L2000000000L2000000000.x", 198, "L2000000000L2000000000:  operator invalid\n"},
        {"Q.x", 198, "Q:  operator invalid\n"},
        {"SSSSSSSSS.x", 1000, "SSSSSSSSS:  operator too long\n"},
        {"L(1/100).x F.x", 1000, "too many time-series operators\n"},
        {"L.x, list substitute", 198, "invalid syntax\n"},
    };
    // L(1/100) stands for 100 different lags, which is as many recipes as the store holds, so the
    // F after it is the one refused.
    for (const auto& c : bad) {
        EXPECT_EQ(tsrevar(c.line), c.rc) << c.line;
        EXPECT_EQ(printed(), c.message) << c.line;
    }
    EXPECT_EQ(dataset.nvar, made);

    // in: observations outside the range are `.`; a break forgets the marks.
    ASSERT_EQ(tsrevar("F.x in 2/3"), 0);
    const int f = dataset.nvar;
    EXPECT_EQ(rvarlist(), dataset.varlist[f - 1]);
    // Observation 1 would have been 20 without the range, so its missing value comes from the in
    // qualifier. Observation 3 is inside the range but has no t = 4 to read.
    for (std::int32_t j = 1; j <= 4; ++j) EXPECT_EQ(talvo_data(f, j), (std::vector<double>{kDot, 30, kDot, kDot})[j - 1]);
    // Cleared again right after the command, because a flag left set would interrupt whatever runs
    // next.
    breakflags.stopflag = 1;
    EXPECT_EQ(tsrevar("D.x"), 1);
    breakflags.stopflag = 0;
    EXPECT_EQ(stcharptr(dataset.varlist[dataset.nvar - 1], "tsrevar"), nullptr);
}

// tsrevar computes in blocks on several threads; the values equal the
// serial ones.
TEST_F(Tsops, TsrevarParallelEqualsSerial) {
    std::vector<double> t, x, p;
    for (int k = 0; k < 5000; ++k) {
        p.push_back(1 + k / 1000);
        // Times within a panel are whole numbers, except that each k divisible by 7 is moved up by
        // a half. A lag from t = 9 looks for 7, but 7.5 is stored there, so gaps are spread over
        // all blocks.
        t.push_back(k % 1000 + (k % 7 == 0 ? 0.5 : 0));
        x.push_back(std::fmod(k * 7919.0, 1009.0) / 1009.0);
    }
    data(t, x, p);
    ASSERT_EQ(tsrevar("L2D.x"), 0);
    const int serial = dataset.nvar;
    // Raised only after the serial variable has been made, so that the two runs differ in the
    // number of processors.
    smpprocs.smpprocs_avail = 4;
    ASSERT_EQ(charsave(dataset.varlist[serial - 1], "tsrevar", ""), 0);  // force a new variable
    ASSERT_EQ(tsrevar("L2D.x"), 0);
    const int parallel = dataset.nvar;
    // Without a second variable the loop would compare a column with itself and prove nothing.
    ASSERT_EQ(parallel, serial + 1);
    int missing = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        EXPECT_EQ(talvo_data(serial, j), talvo_data(parallel, j)) << j;
        // Missing codes sort above all numbers, with `.` the lowest of them, so >= counts each
        // kind.
        missing += talvo_data(parallel, j) >= kDot;
    }
    // Both kinds of result must occur; a column of only missing values would agree trivially.
    EXPECT_GT(missing, 0);
    EXPECT_LT(missing, dataset.nobs);
}

}  // namespace
}  // namespace talvo
