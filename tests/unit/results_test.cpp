// Stored results: the fast arrays and their overflow into objects, lookup
// order and shadowing, the listings (name field, cut macros, named lists),
// the e() clearing of legacy names, the pending results of a simulated
// program level and their move into r(), return add, and the return and
// sreturn commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/return_cmd.h"
#include "engine/data/labels/label_cmd.h"
#include "engine/est/est_state.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

class Results : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        saved_typelmac_ = macstate.typelmac;
        saved_width_ = outpage.talvo_linewidth;
        con_.install();
        macstate.typelmac = typelmac_base;
        outpage.talvo_linewidth = 79;
        pgmrun.program_class = kClassN;
        cmdloop.procflg = 1;
        dminit();
        retval_zap();
        estval_clear();
        retarrays.local_estval_n = 0;
    }
    void TearDown() override {
        retval_zap();
        estval_clear();
        dmshutdown();
        reset_fcnsub_bindings();
        reset_return_hooks();
        pgmrun.program_class = kClassN;
        con_.restore();
        macstate.typelmac = saved_typelmac_;
        outpage.talvo_linewidth = saved_width_;
        RoutedStreamTest::TearDown();
    }

    // Runs a handler on the text after its command word; what it printed
    // goes to printed().
    int run(int (*handler)(), const std::string& rest) {
        std::memcpy(curcmd.console, rest.c_str(), rest.size() + 1);
        settok(curcmd.console);
        cmdinit();
        return handler();
    }
    int list(int family, const std::string& rest = "") {
        std::memcpy(curcmd.console, rest.c_str(), rest.size() + 1);
        settok(curcmd.console);
        return retval_parse_and_list(family);
    }
    Lines printed() {
        tmlflush(s);
        Lines out = r.lines();
        r.calls.clear();
        return out;
    }
    // The r() result as macro expansion gives it.
    std::string rtext(int family, const char* name) {
        char buf[256];
        gretval_find(family, name);
        retval_get_as_string(buf, sizeof buf);
        return buf;
    }
    // Enters program level `level` as an r-class program; leave() ends it.
    void enter(int level, unsigned char cls = kClassR) {
        macstate.typelmac = typelmac_base + level;
        pgmrun.program_class = cls;
    }
    void leave(int level, int rclass) {
        results_move_pending(level, rclass);
        macstate.typelmac = typelmac_base + level - 1;
        pgmrun.program_class = kClassN;
    }

    testsup::console_line con_;
    int saved_width_ = 0;
    std::int32_t saved_typelmac_ = 0;
};

std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST_F(Results, TwentyOneScalarsListInPostingOrder) {
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(retval_set_scalar(("a" + std::to_string(i)).c_str(), i), 0);
    EXPECT_EQ(retarrays.local_retval_n, 20);
    EXPECT_EQ(dmfind0("a21", kDmRScalar) != nullptr, true);
    EXPECT_EQ(dmfind0("a20", kDmRScalar), nullptr);
    EXPECT_EQ(retarrays.retval_flag, 3);

    ASSERT_EQ(list(kFamilyR), 0);
    Lines want{"", "scalars:"};
    for (int i = 1; i <= 21; ++i) {
        const std::string n = "a" + std::to_string(i);
        want.push_back(blanks(19 - n.size()) + "r(" + n + ") = " + std::to_string(i));
    }
    EXPECT_EQ(printed(), want);

    // Clearing empties both the array and the objects.
    retval_clear();
    EXPECT_EQ(retval_find("a1"), kFoundNothing);
    EXPECT_EQ(retval_find("a21"), kFoundNothing);
    ASSERT_EQ(list(kFamilyR), 0);
    EXPECT_TRUE(printed().empty());
}

TEST_F(Results, LookupOrderAndGetters) {
    // A scalar shadows a macro of the same name, in the array and as an object.
    ASSERT_EQ(retval_set_local("x", "text"), 0);
    ASSERT_EQ(retval_set_scalar("x", 1.5), 0);
    EXPECT_EQ(retval_find("x"), kFoundScalar);
    EXPECT_EQ(rtext(kFamilyR, "x"), "1.5");
    retval_erase("x");  // the array slot only
    EXPECT_EQ(retval_find("x"), kFoundMacro);
    EXPECT_STREQ(retval_get_strptr(), "text");
    EXPECT_EQ(rtext(kFamilyR, "x"), "text");

    // An empty text stores nothing and leaves an older value alone.
    ASSERT_EQ(retval_set_local("x", ""), 0);
    EXPECT_EQ(rtext(kFamilyR, "x"), "text");
    ASSERT_EQ(retval_set_local("empty", ""), 0);
    EXPECT_EQ(retval_find("empty"), kFoundNothing);
    EXPECT_EQ(rtext(kFamilyR, "empty"), "");

    // Erasing a slot moves the later slots down.
    retval_clear();
    for (const char* n : {"p", "q", "t"}) retval_set_scalar(n, n[0]);
    retval_erase("q");
    EXPECT_EQ(retarrays.local_retval_n, 2);
    EXPECT_STREQ(retarrays.local_retval_name[1], "t");
    retval_reset_scalar("t", 9);
    double v = 0;
    EXPECT_TRUE(retval_get_scalar("t", &v));
    EXPECT_EQ(v, 9);

    // A macro read as a number.
    retval_set_local("num", " 12.5 ");
    retval_set_local("word", "abc");
    retval_find("num");
    EXPECT_EQ(retval_get_as_double_any(&v), 0);
    EXPECT_EQ(v, 12.5);
    retval_find("word");
    EXPECT_EQ(retval_get_as_double_any(&v), 1);
    EXPECT_GT(retval_get_as_double(), 1e300);  // not a scalar: missing

    // Unknown families find nothing.
    EXPECT_EQ(gretval_find(7, "t"), kFoundNothing);
    EXPECT_EQ(retfound.retval_found_class, kFoundClassNone);
}

TEST_F(Results, RefusedObjectsGive950) {
    // The store refuses a name longer than 32 characters, as it refuses
    // memory it cannot get: the setters pass 950 on.
    const std::string longname(40, 'n');
    EXPECT_EQ(retval_set_local(longname.c_str(), "x"), 950);
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(retval_set_scalar(("a" + std::to_string(i)).c_str(), i), 0);
    EXPECT_EQ(retval_set_scalar(longname.c_str(), 21), 950);
    EXPECT_EQ(estval_set_local(longname.c_str(), "x"), 950);
    EXPECT_EQ(sretval_reset_local(longname.c_str(), "x"), 950);
    enter(1);
    EXPECT_EQ(myretval_reset_scalar(longname.c_str(), 1), 950);
    EXPECT_EQ(myretval_reset_local(longname.c_str(), "x"), 950);
    leave(1, 1);
}

TEST_F(Results, InternalToDynamicKeepsSlotOrder) {
    for (const char* n : {"a", "b", "c"}) retval_set_scalar(n, 1);
    ASSERT_EQ(retval_internal_to_dynamic(), 0);
    EXPECT_EQ(retarrays.local_retval_n, 0);
    char buf[64];
    ASSERT_EQ(retvals_dir(kFamilyR, 1, buf), 0);
    EXPECT_STREQ(buf, "c b a");  // objects are listed newest first
}

TEST_F(Results, NameFieldAndMacroCut) {
    const std::string n17 = "abcdefghijklmnopq", n18 = n17 + "r";
    retval_set_scalar(n17.c_str(), 1);
    retval_set_scalar(n18.c_str(), 2);
    const std::string room(79 - 29, 'm');  // exactly fits
    retval_set_local("fits", room.c_str());
    retval_set_local("long", (room + "X").c_str());
    ASSERT_EQ(list(kFamilyR), 0);
    const Lines want{
        "",
        "scalars:",
        "  r(" + n17 + ") = 1",
        "  r(" + n17,
        "    r)" + blanks(17) + "= 2",
        "",
        "macros:",
        blanks(15) + "r(long) : \"" + std::string(49, 'm') + "..\"",
        blanks(15) + "r(fits) : \"" + room + "\"",
    };
    EXPECT_EQ(printed(), want);

    // Listed by name the macro is shown whole.
    ASSERT_EQ(list(kFamilyR, "long"), 0);
    EXPECT_EQ(printed(), Lines{"local r(long)     : \"" + room + "X\""});

    // The room is held within 10 and 246.
    outpage.talvo_linewidth = 20;
    ASSERT_EQ(list(kFamilyR, "_all"), 0);
    const Lines narrow = printed();
    EXPECT_NE(std::find(narrow.begin(), narrow.end(), blanks(15) + "r(fits) : \"mmmmmmmmm..\""), narrow.end());
}

TEST_F(Results, NamedListing) {
    retval_set_scalar("k", 0);
    retval_set_scalar("size_ptr", 4);
    retval_set_scalar("longername", -1.25);
    retval_set_local("m", "hi");
    ASSERT_EQ(list(kFamilyR, "k size_ptr longername m"), 0);
    EXPECT_EQ(printed(), (Lines{"scalar r(k)        =  0", "scalar r(size_ptr) =  4",
                                "scalar r(longername)=  -1.25", "local r(m)        : \"hi\""}));

    struct Case {
        const char* names;
        int rc;
        Lines out;
    } cases[] = {
        {"k nosuch m", 111, {"r(nosuch) not found"}},  // checked before anything is listed
        {"k 1bad", 198, {"1bad invalid name"}},
        {"_all k", 198, {"invalid syntax"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list(kFamilyR, c.names), c.rc) << c.names;
        EXPECT_EQ(printed(), c.out) << c.names;
    }
    EXPECT_EQ(list(kFamilyS, "k"), 111);
    EXPECT_EQ(printed(), Lines{"s(k) not found"});
}

TEST_F(Results, EstimationResults) {
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(estval_set_scalar(("e" + std::to_string(i)).c_str(), i), 0);
    EXPECT_EQ(retarrays.local_estval_n, 20);
    EXPECT_NE(dmfind0("e21", kDmEScalar), nullptr);
    EXPECT_EQ(estval_get_double("e21"), 21);
    EXPECT_GT(estval_get_double("nosuch"), 1e300);

    // Kept twice: the e() result first, the global macro when e() has none.
    ASSERT_EQ(estval_save_vcetype("Robust"), 0);
    ASSERT_EQ(estval_save_N_clust(12), 0);
    EXPECT_STREQ(macptr("S_E_vce"), "Robust");
    EXPECT_STREQ(macptr("S_E_cn"), "12");
    char buf[245];
    estval_use_vcetype(buf);
    EXPECT_STREQ(buf, "Robust");
    estval_use_N_clust(buf);
    EXPECT_STREQ(buf, "12");
    estval_erase("vcetype");
    macresave("S_E_vce", "global");
    estval_use_vcetype(buf);
    EXPECT_STREQ(buf, "global");
    estval_erase_N_clust();
    estval_use_N_clust(buf);
    EXPECT_STREQ(buf, "");
    estval_use_prefix(buf);
    EXPECT_STREQ(buf, "");
    estval_set_local("cmd", "regress");
    estuseshort("cmd", buf, 4);
    EXPECT_STREQ(buf, "reg");

    // Posted coefficients and variance come first among the matrix names.
    double zero = 0;
    dmsave("_b", kDmEstResult, 0, &zero, sizeof zero);
    dmsave("VCE", kDmEstResult, 0, &zero, sizeof zero);
    dmsave("M", kDmEMatrix, 0, &zero, sizeof zero);
    ASSERT_EQ(retvals_dir(kFamilyE, 3, buf), 0);
    EXPECT_STREQ(buf, "b V M");
    ASSERT_EQ(retvals_dir(kFamilyE, 4, buf), 0);
    EXPECT_STREQ(buf, "");  // no estimation sample

    // Partial clears.
    estres.lastest = 3;
    estval_partial_clear_for_post();
    EXPECT_EQ(estres.lastest, 0);
    EXPECT_EQ(dmfind0("_b", kDmEstResult), nullptr);
    EXPECT_EQ(estval_find("cmd"), kFoundMacro);
    estval_partial_clear_for_huber();
    EXPECT_EQ(estval_find("cmd"), kFoundNothing);
    EXPECT_EQ(estval_find("e1"), kFoundNothing);
    EXPECT_EQ(estval_find("M"), kFoundMatrix);
}

TEST_F(Results, EstvalClearRemovesLegacyNames) {
    double one = 1;
    for (const char* n : {"S_E_x", "S_Ex", "other"}) {
        macresave(n, "v");
        dmsave(n, kDmScalar, 0, &one, sizeof one);
        dmsave(n, kDmMatrix, 0, &one, sizeof one);
        dmsave(n, kDmMatrixRowNames, 0, &one, sizeof one);
        dmsave(n, kDmMatrixColNames, 0, &one, sizeof one);
    }
    estval_set_local("cmd", "x");
    estres.lastest = 4;
    estval_clear();
    EXPECT_EQ(estres.lastest, 0);
    EXPECT_EQ(estval_find("cmd"), kFoundNothing);
    for (int type : {kDmGlobalMacro, kDmScalar, kDmMatrix, kDmMatrixRowNames, kDmMatrixColNames}) {
        EXPECT_EQ(dmfind0("S_E_x", type), nullptr) << type;
        EXPECT_NE(dmfind0("S_Ex", type), nullptr) << type;
        EXPECT_NE(dmfind0("other", type), nullptr) << type;
    }
}

TEST_F(Results, SResults) {
    ASSERT_EQ(sretval_reset_local("a", "one"), 0);
    ASSERT_EQ(sretval_reset_local("a", "two"), 0);
    EXPECT_EQ(rtext(kFamilyS, "a"), "two");
    int n = 0;
    for (void* p = dmnext(nullptr, nullptr, kDmSMacro, nullptr); p; p = dmnext(p, nullptr, kDmSMacro, nullptr)) ++n;
    EXPECT_EQ(n, 1);
    ASSERT_EQ(sretval_reset_local("a", ""), 0);
    EXPECT_EQ(sretval_find("a"), kFoundNothing);
}

TEST_F(Results, RClassLevelMovesPendingIntoR) {
    retval_set_scalar("N", 10);  // left by the caller's last command
    enter(1);
    ASSERT_EQ(myretval_reset_scalar("s", 4), 0);
    ASSERT_EQ(myretval_reset_local("m", "hi"), 0);
    // Pending results are not r(): the program still reads its commands' r().
    EXPECT_EQ(retval_find("s"), kFoundNothing);
    EXPECT_EQ(rtext(kFamilyR, "N"), "10");
    EXPECT_EQ(rtext(kFamilyPending, "s"), "4");
    leave(1, 1);

    EXPECT_EQ(retarrays.retval_flag, 2);
    EXPECT_EQ(rtext(kFamilyR, "s"), "4");
    EXPECT_EQ(rtext(kFamilyR, "m"), "hi");
    EXPECT_EQ(retval_find("N"), kFoundNothing);
    ASSERT_EQ(list(kFamilyR), 0);
    EXPECT_EQ(printed(), (Lines{"", "scalars:", blanks(18) + "r(s) = 4", "", "macros:",
                                blanks(18) + "r(m) : \"hi\""}));

    // A later command that clears r() removes the moved objects.
    retval_clear();
    EXPECT_EQ(retval_find("s"), kFoundNothing);
}

TEST_F(Results, LevelEndByClass) {
    // An r-class program that returns nothing leaves r() empty.
    retval_set_scalar("N", 10);
    enter(1);
    leave(1, 1);
    EXPECT_EQ(retarrays.retval_flag, 0);
    EXPECT_EQ(retval_find("N"), kFoundNothing);

    // Any other class leaves r() alone, and nothing pending survives the level.
    retval_set_scalar("N", 10);
    enter(1, kClassN);
    myretval_reset_scalar("stray", 1);
    leave(1, 0);
    EXPECT_EQ(rtext(kFamilyR, "N"), "10");
    enter(1);
    EXPECT_EQ(myretval_find("stray"), kFoundNothing);
    leave(1, 1);

    // Levels keep their own pending results.
    enter(1);
    myretval_reset_scalar("outer", 1);
    enter(2);
    myretval_reset_scalar("inner", 2);
    EXPECT_EQ(myretval_find("outer"), kFoundNothing);
    leave(2, 1);
    EXPECT_EQ(rtext(kFamilyR, "inner"), "2");
    EXPECT_EQ(myretval_find("outer"), kFoundScalar);
    leave(1, 1);
    EXPECT_EQ(rtext(kFamilyR, "outer"), "1");
    EXPECT_EQ(retval_find("inner"), kFoundNothing);
}

TEST_F(Results, PendingMatricesMoveWithTheirNames) {
    const int lev = 1;
    enter(lev);
    double one = 1;
    dmsave("A", dm_pend_matrix_type(lev), 0, &one, sizeof one);
    dmsave("A", dm_pend_matrix_rownames_type(lev), 0, &one, sizeof one);
    dmsave("A", dm_pend_matrix_colnames_type(lev), 0, &one, sizeof one);
    dmsave("lost", dm_pend_matrix_rownames_type(lev), 0, &one, sizeof one);  // no matrix
    leave(lev, 1);
    EXPECT_EQ(retarrays.retval_flag, 2);
    EXPECT_NE(dmfind0("A", kDmRMatrix), nullptr);
    EXPECT_NE(dmfind0("A", kDmRMatrixRowNames), nullptr);
    EXPECT_NE(dmfind0("A", kDmRMatrixColNames), nullptr);
    EXPECT_EQ(dmfind0("lost", kDmRMatrixRowNames), nullptr);
    EXPECT_EQ(dmchains.dm_dtyp[dm_pend_matrix_rownames_type(lev)], nullptr);
    EXPECT_EQ(rtext(kFamilyR, "A"), "matrix");
    retval_erase("A");
    EXPECT_EQ(dmfind0("A", kDmRMatrixColNames), nullptr);
}

TEST_F(Results, ReturnAddCopiesRIntoPending) {
    enter(1);
    myretval_reset_local("x", "mine");
    myretval_reset_local("z", "old");
    retval_set_scalar("x", 1);  // an array slot: the pending x wins
    retval_set_scalar("y", 2);
    retval_set_local("z", "new");  // an object: replaces the pending z
    ASSERT_EQ(myretval_add(), 0);
    EXPECT_EQ(retarrays.retval_flag, 0);
    EXPECT_EQ(retval_find("y"), kFoundNothing);
    EXPECT_EQ(rtext(kFamilyPending, "x"), "mine");
    EXPECT_EQ(rtext(kFamilyPending, "y"), "2");
    EXPECT_EQ(rtext(kFamilyPending, "z"), "new");
    int nz = 0;
    for (void* p = dmfind0("z", dm_pend_macro_type(1)); p; p = dmnamenext(p, dm_pend_macro_type(1))) ++nz;
    EXPECT_EQ(nz, 1);
    leave(1, 1);
    EXPECT_EQ(rtext(kFamilyR, "y"), "2");
}

TEST_F(Results, NameLists) {
    for (const char* n : {"a", "b"}) retval_set_scalar(n, 1);
    retval_set_local("m1", "x");
    retval_set_local("m2", "y");
    char buf[64];
    struct Case {
        int family, kind;
        const char* want;
    } cases[] = {
        {kFamilyR, 1, "a b"}, {kFamilyR, 2, "m2 m1"}, {kFamilyR, 3, ""}, {kFamilyR, 4, ""},
        {kFamilyS, 1, ""},    {kFamilyPending, 1, ""}, {kFamilyR, 9, ""},
    };
    for (const auto& c : cases) {
        std::strcpy(buf, "junk");
        EXPECT_EQ(retvals_dir(c.family, c.kind, buf), 0);
        EXPECT_STREQ(buf, c.want) << c.family << " " << c.kind;
    }
    // A list that would reach the macro length limit.
    curcmd.macrolen = 5;
    EXPECT_EQ(retvals_dir(kFamilyR, 1, buf), 0);  // "a b": 3 bytes
    curcmd.macrolen = 3;
    EXPECT_EQ(retvals_dir(kFamilyR, 1, buf), 1000);
}

TEST_F(Results, MacroExpansionReferences) {
    register_fcnsub_results();
    retval_set_scalar("k", 0.5);
    estval_set_local("cmd", "reg");
    sretval_reset_local("a", "sv");
    enter(1);
    myretval_reset_scalar("p", 3);
    const std::string line = "`r(k)' `e(cmd)' `s(a)' `return(p)' `r(none)'";
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    ASSERT_EQ(macexp(), 0);
    EXPECT_STREQ(curcmd.console, ".5 reg sv 3 ");
    leave(1, 0);
}

TEST_F(Results, ReturnCommand) {
    struct Case {
        const char* rest;
        int rc;
        Lines out;
    } keyboard[] = {
        {"scalar x = 1", 151, {"non r-class program may not set r()"}},
        {"local m hi", 151, {"non r-class program may not set r()"}},
        {"add", 151, {"non r-class program may not set r()"}},
        {"drop", 151, {"non r-class program may not set r()"}},
        {"l", 198, {"invalid syntax"}},
        {"", 198, {"invalid syntax"}},
        {"lis", 0, {}},
        {"dir", 9999, {}},
        {"dir x", 101, {"x not allowed"}},
        {"clear", 0, {}},
        {"clear x", 101, {"x not allowed"}},
    };
    for (const auto& c : keyboard) {
        EXPECT_EQ(run(retcmd, c.rest), c.rc) << c.rest;
        EXPECT_EQ(printed(), c.out) << c.rest;
    }
    struct Case2 {
        const char* rest;
        int rc;
        Lines out;
    } sret[] = {
        {"local a b", 153, {"non s-class program may not set s()"}},
        {"drop", 153, {"non s-class program may not set s()"}},
        {"clear", 0, {}},
        {"clear now", 101, {"now not allowed"}},
        {"li", 0, {}},
        {"x", 198, {"invalid syntax"}},
    };
    for (const auto& c : sret) {
        EXPECT_EQ(run(sretcmd, c.rest), c.rc) << c.rest;
        EXPECT_EQ(printed(), c.out) << c.rest;
    }
}

TEST_F(Results, ReturnInsideAnRClassProgram) {
    retval_set_scalar("N", 7);  // r() of the program's last command
    enter(1);
    ASSERT_EQ(run(retcmd, "scalar s = 2+2"), 0);
    ASSERT_EQ(run(retcmd, "local m \"hi\""), 0);
    ASSERT_EQ(run(retcmd, "local q `\"a \"b\"\"'"), 0);
    ASSERT_EQ(run(retcmd, "local plain  two words  "), 0);
    ASSERT_EQ(run(retcmd, "local e = 3*2"), 0);
    // list shows r() of the last command, not what was returned
    ASSERT_EQ(run(retcmd, "li"), 0);
    EXPECT_EQ(printed(), (Lines{"", "scalars:", blanks(18) + "r(N) = 7"}));
    EXPECT_EQ(rtext(kFamilyPending, "q"), "a \"b\"");
    EXPECT_EQ(rtext(kFamilyPending, "plain"), "two words");
    EXPECT_EQ(rtext(kFamilyPending, "e"), "6");

    // A local replaces a pending scalar of the name; an empty value removes it.
    ASSERT_EQ(run(retcmd, "local s \"x\""), 0);
    EXPECT_EQ(myretval_find("s"), kFoundMacro);
    ASSERT_EQ(run(retcmd, "loc s"), 0);
    EXPECT_EQ(myretval_find("s"), kFoundNothing);
    ASSERT_EQ(run(retcmd, "sca s = 2+2"), 0);

    struct Case {
        const char* rest;
        int rc;
        Lines out;
    } errors[] = {
        {"scalar", 198, {"invalid syntax"}},
        {"scalar 1x = 1", 198, {"1x invalid name"}},
        {"scalar y", 100, {"=exp required"}},
        {"matrix a = b", 111, {"matrix b not found"}},
        {"add x", 198, {"invalid syntax"}},
        {"drop", 9999, {}},
    };
    for (const auto& c : errors) {
        EXPECT_EQ(run(retcmd, c.rest), c.rc) << c.rest;
        EXPECT_EQ(printed(), c.out) << c.rest;
    }
    leave(1, 1);
    EXPECT_EQ(rtext(kFamilyR, "s"), "4");
    EXPECT_EQ(rtext(kFamilyR, "m"), "hi");
    EXPECT_EQ(retval_find("N"), kFoundNothing);

    // sreturn in an s-class program writes s() at once.
    enter(1, kClassS);
    ASSERT_EQ(run(sretcmd, "local a \"b c\""), 0);
    EXPECT_EQ(rtext(kFamilyS, "a"), "b c");
    EXPECT_EQ(run(sretcmd, "drop"), 9999);
    leave(1, 0);
    EXPECT_EQ(rtext(kFamilyS, "a"), "b c");
}

// A result the store cannot keep fails the command that posted it, even
// when the command itself pays no heed; capture keeps the code in _rc and
// answers 0 itself.
class ResultStoreFull : public testsup::CommandLoopTest {
protected:
    ResultStoreFull() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_builtins_label(b);
        b.bind("capture", capture);
    }
    void TearDown() override {
        dm_refuse_new_nodes(false);
        CommandLoopTest::TearDown();
    }
};

TEST_F(ResultStoreFull, LostResultFailsTheCommand) {
    ASSERT_EQ(line("_label language"), 0);
    dm_refuse_new_nodes(true);
    EXPECT_EQ(line("_label language"), 950);
    EXPECT_EQ(line("capture _label language"), 0);
    EXPECT_EQ(cmdloop.captrc, 950);
    dm_refuse_new_nodes(false);
    EXPECT_EQ(line("_label language"), 0);
}

}  // namespace
}  // namespace talvo
