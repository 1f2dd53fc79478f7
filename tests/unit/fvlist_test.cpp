// Factor-variable lists and levels: the terms and plain list the reader
// builds, base preferences, ranges past the sample marker, level counting
// over many distinct sorted levels, and records that stay valid while many
// other named objects are created between reading a list and using it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/fvlevels.h"
#include "engine/data/labels/label_cmd.h"
#include "engine/est/est_sample.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/parser.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Runs the factor-variable commands on a small in-memory dataset and checks the records they
// leave. A test adds columns with num, passes a command line to a handler through run, then looks
// at the record from fv_last or fv_current, at the plain list in vlist, or at the returned
// scalars. The dataset, the vlist and the command settings are globals, so SetUp builds them in a
// fixed order and TearDown undoes them in reverse, dropping the list records while the dataset is
// still open.
class FvList : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        line_.install();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(64 << 20));
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
    }
    void TearDown() override {
        fv_cleanup();
        testsup::close_dataset();
        line_.restore();
        RoutedStreamTest::TearDown();
    }
    // The first column added fixes the number of observations, so later columns in a test are
    // given the same length. Observations are numbered from 1, and dataset.nvar is the number of
    // the variable just appended, which makes it the target of each store.
    void num(const char* name, const std::vector<double>& xs) {
        if (dataset.nobs == 0) dataset.nobs = static_cast<std::int32_t>(xs.size());
        ASSERT_EQ(addvar(name, kTypeDouble), 0);
        for (std::size_t j = 0; j < xs.size(); ++j) store(dataset.nvar, static_cast<std::int32_t>(j + 1), xs[j]);
    }
    int run(int (*h)(), const char* args) { return testsup::run_handler(text_, h, args); }
    // The plain list holds variable numbers that start at 1, while the name table starts at 0,
    // hence the minus one.
    std::vector<std::string> plain() const {
        std::vector<std::string> out;
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) out.emplace_back(dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(k)] - 1]);
        return out;
    }
    // A missing scalar is recorded as a failure under its name and yields -1, so the test goes on
    // to its other checks.
    static double r(const char* name) {
        double v = -1;
        EXPECT_TRUE(retval_get_scalar(name, &v)) << name;
        return v;
    }

    testsup::console_line line_;
    std::string text_;
};

TEST_F(FvList, InteractionAndFactorShareThePlainList) {
    num("a", {1, 2});
    num("b", {1, 2});
    num("c", {1, 2});
    ASSERT_EQ(run(testfv, "i(a*b c a)"), 0);
    fvtocdf* toc = fv_last();
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->state, 2);
    EXPECT_EQ(toc->nterms, 3);
    EXPECT_EQ(toc->ninteractions, 1);
    EXPECT_EQ(toc->nfactors, 2);
    EXPECT_EQ(toc->term(0).kind, fvkind_interaction);
    EXPECT_EQ(toc->term(1).kind, fvkind_factor);
    // The variable a occurs both in the interaction and as a factor, yet it enters the plain list
    // once, at its first place.
    EXPECT_EQ(plain(), (std::vector<std::string>{"a", "b", "c"}));
    // two factor terms of one variable each get their own information
    EXPECT_NE(toc->term(1).info, toc->term(2).info);
}

TEST_F(FvList, RepeatedVariablesAndContinuousMembers) {
    num("a", {1, 2});
    num("x", {1, 2});
    ASSERT_EQ(run(testfv, "x x i(a*c(x))"), 0);
    fvtocdf* toc = fv_last();
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->nvars, 2);
    EXPECT_EQ(toc->ninteractions, 1);
    // x is in the plain list for both standalone terms, not again for the member
    EXPECT_EQ(plain(), (std::vector<std::string>{"x", "x", "a"}));
    // copies of one variable entry share its mean record
    EXPECT_EQ(toc->term(0).info, toc->term(1).info);
    // An empty factor list is accepted: it gives a record with no terms, not an error and not a
    // null record.
    ASSERT_EQ(run(testfv, "i()"), 0);
    EXPECT_EQ(fv_last()->nterms, 0);
}

TEST_F(FvList, BasePreferences) {
    num("a", {1, 5});
    // Value 5 gets the text "good", and the next line ties that label to the first variable, a.
    // Without the tie the cases that name a base by its text could not find level 5.
    ASSERT_EQ(run(labelcmd, "define lab 5 good"), 0);
    std::strcpy(dataset.lbllist[0], "lab");
    // The columns are the list, the return code, and the kind and level of the base. Kind 0 is no
    // preference, 1 the most frequent level, 2 a given level and 3 no base. A level is filled in
    // only for kind 2, and a(3) is accepted although the data hold just 1 and 5, so reading does
    // not check the level against the data.
    struct Case {
        const char* list;
        int rc, basepref, baseidx;
    } cases[] = {
        {"i(a(3))", 0, 2, 3},
        {"i(a(\"good\"))", 0, 2, 5},
        {"i(a(good))", 0, 2, 5},
        {"i(a(freq))", 0, 1, 0},
        {"i(a(none))", 0, 3, 0},
        {"i(a)", 0, 0, 0},
        {"i(a(#3))", 198, 0, 0},
        {"i(a(bad))", 111, 0, 0},
        {"i(a", 198, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_EQ(run(testfv, c.list), c.rc);
        if (c.rc != 0) {
            EXPECT_EQ(fv_last(), nullptr);  // a failed read leaves nothing behind
            continue;
        }
        fvtocdf* toc = fv_last();
        ASSERT_EQ(toc->nterms, 1);
        const fvfactorinfodf& f = toc->factorinfo[static_cast<std::size_t>(toc->term(0).info)];
        EXPECT_EQ(f.basepref, c.basepref);
        EXPECT_EQ(f.baseidx, c.baseidx);
    }
}

TEST_F(FvList, RangeSkipsSampleMarker) {
    num("x1", {1});
    num("x2", {1});
    // The flag is raised only while the marker variable is added and is lowered again before x3,
    // an ordinary variable.
    datastate.sysflag = 1;
    ASSERT_EQ(addvar("(e)", kTypeByte), 0);
    datastate.sysflag = 0;
    num("x3", {1});
    // The range covers four variables in dataset order, x1, x2, (e) and x3, and the marker between
    // them must not come out. Written backwards, the range is refused.
    ASSERT_EQ(run(testfv, "x1-x3"), 0);
    EXPECT_EQ(plain(), (std::vector<std::string>{"x1", "x2", "x3"}));
    EXPECT_EQ(fv_last()->nvars, 3);
    EXPECT_EQ(run(testfv, "x3-x1"), 111);
}

TEST_F(FvList, ManySortedLevelsCountedQuickly) {
    constexpr int n = 100000;
    std::vector<double> id(n);
    // The values rise from 1 to n with no repeats, so level k is the value k and holds exactly one
    // observation. Its share is therefore 1/n.
    for (int i = 0; i < n; ++i) id[static_cast<std::size_t>(i)] = i + 1;
    num("id", id);
    outlevs.s_outlev = 2;  // as quietly: the report is not printed
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(run(fvdescribe, "i(id)"), 0);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r("term1_nlevels"), n);
    EXPECT_EQ(r("term1_level1"), 1);
    EXPECT_EQ(r("term1_level100000"), n);
    EXPECT_DOUBLE_EQ(r("term1_mean77"), 1.0 / n);
    // The limit is deliberately wide: it is there to catch counting whose cost grows with the
    // square of the number of levels, not to measure speed.
    EXPECT_LT(secs, 20.0);
}

TEST_F(FvList, InteractionLevelsWeightedByContinuousMember) {
    num("a", {1, 2, 1, 2});
    num("b", {1, 1, 2, 2});
    num("x", {10, 20, 30, 40});
    outlevs.s_outlev = 2;
    ASSERT_EQ(run(fvdescribe, "i(a*c(x) a*b)"), 0);
    EXPECT_EQ(r("term1_nlevels"), 2);
    EXPECT_DOUBLE_EQ(r("term1_mean1"), 40.0 / 4);  // level a=1: 10 + 30
    // Level a=2 sums 20 + 40 and divides by all four observations, not by the two in the level.
    EXPECT_DOUBLE_EQ(r("term1_mean2"), 60.0 / 4);
    EXPECT_EQ(r("term2_nlevels"), 4);
    // The four a*b cells hold one observation each, so each share is 1/4.
    EXPECT_DOUBLE_EQ(r("term2_mean3"), 0.25);
}

// A command that reads a list, then fills the named-object store with many
// macros (so other objects are created and removed around the list's
// records), then computes the list's levels.
int read_then_many_macros() {
    prsperm.vable = perm_required;
    prsperm.parinfo.fvable = perm_required;
    prsperm.parinfo.tsable = perm_allowed;
    prsperm.wgtable = perm_allowed;
    prsperm.wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;
    // The list's records are made here, before the macros, and are next used after the loop.
    if (const int rc = parse(); rc != 0) return rc;
    const std::string text(200, 'm');
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "fvmac" + std::to_string(i);
        if (macsave(name.c_str(), text.c_str()) != 0) return 950;
        // Every third macro is erased at once, so removals are mixed with insertions: 6667 of the
        // 20000 go and 13333 stay in the store.
        if (i % 3 == 0) macerase(name.c_str());
    }
    wgtdflt(wgt_fweight);
    if (const int rc = fv_parinfo_fixrcp(); rc != 0) return rc;
    if (const int rc = setfa(0, 0, 0, 0, 0); rc != 0) return ret2000(rc);
    fvstate.use_fv = 1;
    return fv_parinfo_setinfo();
}

TEST_F(FvList, RecordsSurviveManyObjectsBetweenReadAndUse) {
    num("a", {3, 1, 3, 2});
    num("x", {1, 2, 3, 4});
    ASSERT_EQ(run(read_then_many_macros, "i(a a*c(x)) x"), 0);
    fvtocdf* toc = fv_current();
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->state, 4);
    EXPECT_EQ(toc->nobs, 4);
    const fvfactorinfodf& f = toc->factorinfo[static_cast<std::size_t>(toc->term(0).info)];
    // Levels come out sorted although the data run 3, 1, 3, 2. Value 3 occurs twice in four
    // observations, which gives the last share of .5.
    EXPECT_EQ(f.levels, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(f.means, (std::vector<double>{.25, .25, .5}));
    EXPECT_DOUBLE_EQ(toc->varinfo[static_cast<std::size_t>(toc->term(2).info)].mean, 2.5);
    // Macros outlive the dataset, so they are removed here; a third of these names are already
    // gone, and the result is not checked.
    for (int i = 0; i < 20000; ++i) macerase(("fvmac" + std::to_string(i)).c_str());
}

TEST_F(FvList, DropAndAccessorsOfImplicitVariables) {
    num("x", {1, 2, 3});
    num("y", {2, 4, 6});
    outlevs.s_outlev = 2;
    ASSERT_EQ(run(fvdescribe, "x y, implicit"), 0);
    fvtocdf* toc = fv_current();
    ASSERT_NE(toc, nullptr);
    // The state tells how far a list has come: 2 after testfv has read it, 4 after
    // fv_parinfo_setinfo, and 5 here with the implicit option.
    EXPECT_EQ(toc->state, 5);
    EXPECT_EQ(toc->nivars, 2);
    EXPECT_DOUBLE_EQ(fv_mean(*toc, 1), 4.0);
    EXPECT_DOUBLE_EQ(fv_sum(*toc, 1), 12.0);
    EXPECT_EQ(fv_drop(*toc, 2), 0);  // one past the active ones: nothing
    EXPECT_EQ(toc->ndropped, 0);
    EXPECT_EQ(fv_drop(*toc, 3), 198);
    EXPECT_EQ(fv_drop(*toc, 0), 0);
    EXPECT_EQ(toc->ndropped, 1);
    EXPECT_DOUBLE_EQ(fv_mean(*toc, 0), 4.0);  // y moved to the front
    // Dropping shifts the active variables but not the terms: slot 0 now answers for y, while term
    // 0 is still x and is marked omitted.
    EXPECT_EQ(toc->term(0).omit, 1);
    ASSERT_EQ(run(fvdescribe, "i(x), implicit"), 1);
}

}  // namespace
}  // namespace talvo
