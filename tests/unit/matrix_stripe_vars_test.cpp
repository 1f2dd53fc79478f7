// Stripes and variable lists: names of a stripe (with time-series operators
// and "_cons") turned into parsed-list elements with recipes, into a
// caller's variable and recipe tables, and back into a stripe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double kDot = misval_code(0);

// Variables t (time), x and y; six yearly observations, tsset on t.
class StripeVars : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
        bystate.lastby = 1;
        smpprocs.smpprocs_avail = 1;
        smpprocs.bVarProcs = false;
        for (const char* n : {"t", "x", "y"}) ASSERT_EQ(addvar(n, kTypeDouble), 0) << n;
        dataset.i_nvar = dataset.nvar;
        dataset.nobs = 6;
        const double t[] = {1, 2, 3, 4, 5, 6}, x[] = {1, 4, 9, 16, 25, 36}, y[] = {2, 3, 5, 7, 11, 13};
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            store(1, j, t[j - 1]);
            store(2, j, x[j - 1]);
            store(3, j, y[j - 1]);
        }
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
        ASSERT_EQ(charsave("_dta", "_TStvar", "t"), 0);
        ASSERT_EQ(charsave("_dta", "_TSpanel", ""), 0);
        dataset.srtlist[0] = 1;
        dataset.srtlist[1] = 0;
        ASSERT_EQ(rcpxeqinit(), 0) << printed();
        vlist.lnvar = 0;
        rcpstore.recipeheap_next = 0;
    }
    void TearDown() override {
        rcpstore.recipeheap_next = 0;
        vlist.lnvar = 0;
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    static std::vector<mstripedf> stripe(const std::vector<const char*>& names) {
        std::vector<mstripedf> s(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(parse_mstripe(names[i], &s[i], 0), 0) << names[i];
        return s;
    }
    static std::vector<double> values(int elem) {
        std::vector<double> out;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) out.push_back(rtalvo_data(elem, j));
        return out;
    }
};

// Operated names become variables with recipes whose values are the operated
// series; "_cons" is variable 0; the list is appended to, and the stripe
// written back from it carries the canonical operators.
TEST_F(StripeVars, SysvarlistFromStripeWithOperators) {
    // An element already parsed stays first.
    vlist.lnvar = 1;
    vlist.varlist_vr.assign(1, 3);
    vlist.varlist_rcp.assign(1, rcpslotdf{nullptr, 3});
    const auto s = stripe({"L.x", "D2.y", "x", "eq1:F.x", "_cons", "L1D1.y"});
    ASSERT_EQ(sysvarlist_from_mstripe(s.data(), 6, 0, nullptr), 0) << printed();
    EXPECT_EQ(printed(), "");
    ASSERT_EQ(vlist.lnvar, 7);
    const std::vector<int> vars = {3, 2, 3, 2, 2, 0, 3};
    const std::vector<std::string> ops = {"", "L", "D2", "", "F", "", "LD"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(realvarlist(i), vars[static_cast<std::size_t>(i)]);
        EXPECT_EQ(std::string(rcpstr(realrcp(i), 0)), ops[static_cast<std::size_t>(i)]);
    }
    // Equal operators share one recipe of the store: L, D2, F, LD.
    EXPECT_EQ(rcpstore.recipeheap_next, 4);
    EXPECT_EQ(values(1), (std::vector<double>{kDot, 1, 4, 9, 16, 25}));         // L.x
    EXPECT_EQ(values(2), (std::vector<double>{kDot, kDot, 1, 0, 2, -2}));      // D2.y
    EXPECT_EQ(values(4), (std::vector<double>{4, 9, 16, 25, 36, kDot}));       // F.x
    EXPECT_EQ(values(6), (std::vector<double>{kDot, kDot, 1, 2, 2, 4}));       // L.D.y

    // Back into a stripe: elements 1..6 under equation "b", one past as _cons.
    std::vector<mstripedf> out(8);
    std::memset(out.data(), 0, out.size() * sizeof(mstripedf));
    ASSERT_EQ(sysvarlist_to_mstripe(out.data(), "b", 1, 7, 1), 0);
    char buf[200];
    ASSERT_EQ(string_from_mstripe(out.data() + 1, 7, 2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "b:L.x b:D2.y b:x b:F.x b:_cons b:LD.y b:_cons");
}

// Failed look-ups: the code comes back, nothing is printed, and the list
// keeps the elements appended before the failure.
TEST_F(StripeVars, SysvarlistFromStripeFailures) {
    struct {
        const char* bad;
        int rc;
    } cases[] = {
        {"zz", 111},       // no such variable
        {"xx.x", 198},     // not an operator
        {"D21.x", 198},    // difference order above 20
        {"L._cons", 111},  // the constant takes no operator
        {"X", 111},        // names are exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        vlist.lnvar = 0;
        rcpstore.recipeheap_next = 0;
        const auto s = stripe({"x", c.bad, "y"});
        EXPECT_EQ(sysvarlist_from_mstripe(s.data(), 3, 0, nullptr), c.rc);
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(vlist.lnvar, 1);
        EXPECT_EQ(vlist.varlist_vr[0], 2);
    }
    // Only the first n names are read.
    vlist.lnvar = 0;
    const auto s = stripe({"x", "zz"});
    EXPECT_EQ(sysvarlist_from_mstripe(s.data(), 1, 0, nullptr), 0);
    EXPECT_EQ(vlist.lnvar, 1);
}

// The caller's tables: one variable and one recipe per name, the flag set
// only when an operator occurs, the command's recipe store untouched; a
// failed name is reported.
TEST_F(StripeVars, VarlistFromStripeTables) {
    std::vector<recipedf> rcp;
    std::vector<std::int32_t> vars;
    int anyop = -1;
    auto s = stripe({"x", "_cons", "y"});
    ASSERT_EQ(varlist_from_mstripe(s.data(), 3, 0, 0, &rcp, 0, &vars, &anyop), 0);
    EXPECT_EQ(vars, (std::vector<std::int32_t>{2, 0, 3}));
    EXPECT_EQ(anyop, 0);
    ASSERT_EQ(rcp.size(), 3u);
    for (const auto& r : rcp) EXPECT_TRUE(rcptrivial(r));

    s = stripe({"S4.y", "L2.x", "_cons"});
    ASSERT_EQ(varlist_from_mstripe(s.data(), 3, 0, 0, &rcp, 0, &vars, &anyop), 0);
    EXPECT_EQ(vars, (std::vector<std::int32_t>{3, 2, 0}));
    EXPECT_EQ(anyop, 1);
    EXPECT_EQ(std::string(rcpstr(&rcp[0], 0)), "S4");
    EXPECT_EQ(std::string(rcpstr(&rcp[1], 0)), "L2");
    EXPECT_TRUE(rcptrivial(rcp[2]));
    EXPECT_EQ(rcpstore.recipeheap_next, 0);
    // Values through the caller's recipe: x two periods back.
    EXPECT_EQ(rcpxeq_smp(&rcp[1], 2, 3), 1);
    EXPECT_EQ(rcpxeq_smp(&rcp[1], 2, 2), kDot);

    s = stripe({"x", "nosuch"});
    EXPECT_EQ(varlist_from_mstripe(s.data(), 2, 0, 0, &rcp, 0, &vars, &anyop), 111);
    EXPECT_EQ(printed(), "variable nosuch not found\n");
    s = stripe({"D21.y"});
    EXPECT_EQ(varlist_from_mstripe(s.data(), 1, 0, 0, &rcp, 0, &vars, &anyop), 198);
    EXPECT_NE(printed(), "");
}

}  // namespace
}  // namespace talvo
