// Engine tests of the option declarations, the syntax compiler, the parse
// engine's element descriptions and the sample markers (the texts marksample
// builds, the by-group information, and equal results of the serial and
// parallel loops).
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/mark.h"
#include "engine/lang/optspec.h"
#include "engine/lang/parse_cmd.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/syntax_cmd.h"
#include "engine/lang/tokenizer.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The tests drive engine globals directly, so SetUp and TearDown both reset what a test may
// change, such as the processor counts and the macro level. Text for the engine goes through
// line_, because the tokenizer reads the string in place and the text has to stay alive until the
// test has finished reading tokens.
class ParseSyntax : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        con_.install();
        macstate.typelmac = typelmac_base;
        // A fatal assertion inside a helper leaves only that helper; the wrapper makes SetUp stop
        // as well, so no later step works on a dataset that failed to open.
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        setvernum(1010);
        bystate.byvar = 0;
        pgmrun.runprog = 0;
        procs(1);
    }
    // Undoes SetUp from the inside out: the engine state is cleared while the dataset is still
    // open, then the dataset closes, then the console line is restored, and the base class comes
    // last.
    void TearDown() override {
        procs(1);
        syntaxrun.anystate = anythingdf{};
        ifin.ifclause = wgt.weclause = 0;
        dataset.nobs = 0;
        testsup::close_dataset();
        qfree_allocchar();
        macstate.typelmac = typelmac_base;
        con_.restore();
        RoutedStreamTest::TearDown();
    }
    // Sets the available and the in-use count together, so 1 selects the serial loops and 2 the
    // parallel ones. TearDown calls it with 1 so that a parallel pass does not carry over into the
    // next test.
    static void procs(int n) {
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = n;
        smpprocs.bVarProcs = false;
    }
    // Asks for more room only when n reaches maxobs. With maxobs 800 and n 1000 the request is
    // 1000 - 800 + 1 = 201, one more than the plain difference, and it is computed in 64 bits. The
    // assertion returns from this helper alone, so callers need ASSERT_NO_FATAL_FAILURE.
    void obs(std::int32_t n) {
        if (n >= dataset.maxobs) {
            ASSERT_EQ(repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1), 0);
        }
        dataset.nobs = n;
    }
    int run(int (*handler)(), const char* args) {
        line_ = args;
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
        const int rc = handler();
        dataset.nvar = dataset.i_nvar;
        return rc;
    }
    // The engine stores a local macro under its name with an underscore in front, so local("if")
    // looks up _if. A null result becomes the text <undefined>, which lets one string comparison
    // cover both a missing macro and a wrong one.
    static std::string local(const char* name) {
        const char* p = macptr((std::string("_") + name).c_str());
        return p ? p : "<undefined>";
    }
    // Adds the same underscore as local(), so a name that itself starts with one ends up with two:
    // "_byindex" is stored as "__byindex".
    static void setlocal(const char* name, const char* text) {
        ASSERT_EQ(macresave((std::string("_") + name).c_str(), text), 0);
    }
    // Returns the compiler's code only; the results are left in local macros or in
    // syntaxrun.anystate, where the tests look for them.
    int compile(const char* description) {
        line_ = description;
        settok(line_.data());
        return parsesyntax();
    }

    std::string line_;
    testsup::console_line con_;
};

// --- option declarations ------------------------------------------------------------

TEST_F(ParseSyntax, SetlenTakesTheCapitalsAsTheMinimum) {
    struct row {
        const char* declared;
        const char* name;
        int min;
    };
    // The minimum is the length of the leading run of capitals, with a leading underscore counted
    // in: _ABc gives 3. Later capitals stay as written, so ABcD becomes abcD with minimum 2. A
    // name without capitals must be typed in full, so detail gives 6.
    const row rows[] = {{"DETail", "detail", 3}, {"detail", "detail", 6}, {"XLabel", "xlabel", 2},
                        {"_ABc", "_abc", 3},     {"ABcD", "abcD", 2},     {"BY", "by", 2}};
    for (const row& r : rows) {
        prsoptdf op{};
        std::strcpy(op.name, r.declared);
        ASSERT_EQ(setlen(op), 0) << r.declared;
        EXPECT_STREQ(op.name, r.name) << r.declared;
        EXPECT_EQ(op.minabbr, r.min) << r.declared;
    }
    prsoptdf empty{};
    EXPECT_EQ(setlen(empty), 197);
}

TEST_F(ParseSyntax, DeclarationsReadIntoTheTable) {
    // prseop takes its input from the local macro options, and the entries land in the table in
    // the order they are declared, so the indexes below follow this text.
    setlocal("options", "noHEADer Level(+integer) noise(real 1) LIST(numlist max=3 >=0 <5) "
                        "BY(varname numeric ts) Names(namelist min=2 max=3 local) Title(str asis) *");
    prsopttabdf tab;
    ASSERT_EQ(prseop(tab), 0);
    EXPECT_EQ(local("options"), "<undefined>");  // erased as read
    ASSERT_EQ(tab.n, 8);
    EXPECT_STREQ(tab.op[0].name, "header");
    // For an on/off option the leading "no" is cut from the name and number becomes 1.
    EXPECT_EQ(tab.op[0].number, 1);
    EXPECT_EQ(tab.op[0].kind, ok_flag);
    EXPECT_EQ(tab.op[1].kind, ok_integer);
    EXPECT_EQ(tab.op[1].required, 1);
    // The plus sign makes the option required; with no default to hold, number carries the marker
    // instead.
    EXPECT_EQ(tab.op[1].number, kIntRequiredMarker);
    EXPECT_STREQ(tab.op[2].name, "noise");  // a typed option keeps its "no"
    EXPECT_EQ(tab.op[2].realval, 1.0);
    EXPECT_EQ(tab.op[3].most, 3);
    // realval has two uses: for the real option above it is the default, 1, and for a numlist it
    // is the lower bound. Here >=0 <5 gives realval 0 and upper 5.
    EXPECT_EQ(tab.op[3].realval, 0.0);
    EXPECT_EQ(tab.op[3].upper, 5.0);
    EXPECT_EQ(tab.op[3].flags, 8 | 0x100);
    // A varname is held as a variable list of at most one.
    EXPECT_EQ(tab.op[4].most, 1);
    EXPECT_EQ(tab.op[4].flags, 1);
    EXPECT_EQ(tab.op[4].asis, 1);
    // For a namelist, number holds the minimum, so min=2 max=3 gives number 2 and most 3.
    EXPECT_EQ(tab.op[5].number, 2);
    EXPECT_EQ(tab.op[5].most, 3);
    EXPECT_EQ(tab.op[5].flags, 1);
    EXPECT_EQ(tab.op[6].asis, 1);
    EXPECT_EQ(tab.op[7].kind, ok_rest);
}

TEST_F(ParseSyntax, MalformedDeclarationsGive197) {
    // Each declaration stands alone in the macro, so the 197 can come only from that entry.
    const char* bad[] = {"A(foo)",          "A(integer x)",      "A(real .)",      "A(integer 1",
                         "A(numlist asc descending)", "A(varlist min=0)", "A(name max=2 min=3)",
                         "A(numlist max=1601)", "no",           "A(varlist bogus)"};
    for (const char* d : bad) {
        setlocal("options", d);
        prsopttabdf tab;
        EXPECT_EQ(prseop(tab), 197) << d;
    }
    std::string seventy;
    // The names o0 to o69 give exactly 70 options, the most the table takes; adding o70 as the
    // 71st turns success into 197. The macro is set again before the second read because prseop
    // erases it.
    for (int k = 0; k < 70; ++k) seventy += "o" + std::to_string(k) + " ";
    setlocal("options", seventy.c_str());
    prsopttabdf tab;
    EXPECT_EQ(prseop(tab), 0);
    EXPECT_EQ(tab.n, 70);
    setlocal("options", (seventy + "o70").c_str());
    EXPECT_EQ(prseop(tab), 197);
}

// --- the syntax compiler -------------------------------------------------------------

TEST_F(ParseSyntax, CompiledDescriptions) {
    // Only elements named in the description get a macro, so the six others must stay undefined.
    ASSERT_EQ(compile("[, DETail]"), 0);
    EXPECT_EQ(local("options"), "DETail ");
    for (const char* e : {"varlist", "in", "if", "exp", "weight", "using"}) EXPECT_EQ(local(e), "<undefined>") << e;

    // An element outside brackets is required and one inside is optional. A slash adds noprefix,
    // and varname turns into a varlist with max(1). Among the options the plus marks the required
    // ones: A becomes A+ and Level(integer 95) becomes Level(+integer 95), while the bracketed B
    // stays unmarked.
    ASSERT_EQ(compile("varname(numeric ts) [if/] in [aw fw/] using/ , A Level(integer 95) [B(string)]"), 0);
    EXPECT_EQ(local("varlist"), "required ex max(1) numeric ts");
    EXPECT_EQ(local("if"), "opt noprefix");
    EXPECT_EQ(local("in"), "required");
    EXPECT_EQ(local("weight"), " aw fw noprefix");
    EXPECT_EQ(local("using"), "required noprefix");
    EXPECT_EQ(local("options"), "A+ Level(+integer 95) B(string) ");

    ASSERT_EQ(compile("[newvarlist(default=none min=2 generate)] [=/exp]"), 0);
    EXPECT_EQ(local("varlist"), "opt new none min(2) generate");
    EXPECT_EQ(local("exp"), "opt noprefix");
    // The compile before this one stored options, so a description without a comma has to clear
    // the old macro as well as write none.
    EXPECT_EQ(local("options"), "<undefined>");

    // A namelist description goes into syntaxrun.anystate, not into a macro. The id text becomes
    // the word used in messages, and name=mods becomes the macro name with its underscore, _mods.
    ASSERT_EQ(compile("[namelist(min=2 max=3 local id=\"model name\" name=mods)]"), 0);
    EXPECT_EQ(syntaxrun.anystate.kind, 2);
    EXPECT_EQ(syntaxrun.anystate.required, 0);
    EXPECT_EQ(syntaxrun.anystate.least, 2);
    EXPECT_EQ(syntaxrun.anystate.most, 3);
    EXPECT_EQ(syntaxrun.anystate.local, 1);
    EXPECT_STREQ(syntaxrun.anystate.word, "model name");
    EXPECT_STREQ(syntaxrun.anystate.macro, "_mods");
}

TEST_F(ParseSyntax, MalformedDescriptionsGive197AndStoreNothing) {
    const char* bad[] = {"varlist(foo)",      "[varlist",        "if if",           "[=exp] [fw]",
                         "[fw] [aw]",         "[fw fweight]",    "[, [A]]",         "[, A",
                         "A",                 ", A(integer",     "anything(min=2)", "name(equalok)",
                         "namelist(min=3 max=2)", "varlist(default)", "varlist(min)",
                         "varlist(numeric numeric numeric numeric numeric numeric numeric numeric numeric)"};
    for (const char* d : bad) {
        // The preset value shows that a failed compile neither writes nor erases: an early store
        // for varlist(foo), or a clearing of old macros before the check, would change it.
        setlocal("varlist", "untouched");
        EXPECT_EQ(compile(d), 197) << d;
        EXPECT_EQ(local("varlist"), "untouched") << d;
    }
}

// --- element descriptions of the engine ----------------------------------------------

TEST_F(ParseSyntax, GetmacReadsTheVocabulary) {
    // Shortened words such as req, gen and num are accepted. The macro is used up by the read, so
    // it must be set again before each call.
    setlocal("varlist", "req new ts gen min(2) max(5) noprefix none num");
    prselemdf d;
    ASSERT_EQ(getmac("varlist", d), 0);
    EXPECT_EQ(local("varlist"), "<undefined>");
    EXPECT_EQ(d.status, perm_required);
    EXPECT_EQ(d.existing, 0);
    EXPECT_EQ(d.ts, 1);
    EXPECT_EQ(d.generate, 1);
    EXPECT_EQ(d.min, 2);
    EXPECT_EQ(d.max, 5);
    EXPECT_EQ(d.prefix, 0);
    EXPECT_EQ(d.none, 1);
    EXPECT_EQ(d.typ, 1);

    setlocal("weight", "pw aweight iw");
    ASSERT_EQ(getmac("weight", d), 0);
    EXPECT_EQ(d.wgtallow, wgt_pweight | wgt_aweight | wgt_iweight);
    // The first weight type listed becomes the default, here pw, although aweight and iw are
    // allowed too.
    EXPECT_EQ(d.wgtdefault, wgt_pweight);

    // An undefined macro is no error but means that the element is not allowed. The struct is
    // reused from the calls above, so getmac also has to overwrite the old status.
    ASSERT_EQ(getmac("nosuch", d), 0);
    EXPECT_EQ(d.status, perm_notallowed);

    // The fourth text is well formed word by word and fails only because its minimum, 4, exceeds
    // its maximum, 3. The macro is erased on failure too.
    for (const char* bad : {"bogus", "min(x)", "max 3", "min(4) max(3)", "min(2"}) {
        setlocal("varlist", bad);
        EXPECT_EQ(getmac("varlist", d), 197) << bad;
        EXPECT_EQ(local("varlist"), "<undefined>") << bad;
    }
}

// --- marksample's texts ----------------------------------------------------------------

TEST_F(ParseSyntax, MarksampleBuildsMarkAndMarkoutTexts) {
    std::string out;
    setlocal("if", "x>2");
    setlocal("varlist", "x y");
    // The third argument adds zeroweight, and a false fourth argument adds noby; with false and
    // true neither appears and the comma is dropped as well.
    ASSERT_EQ(loadmac1(out, "__000007", false, true), 0);
    EXPECT_EQ(out, "__000007 if x>2");
    ASSERT_EQ(loadmac2(out, "__000007", false), 0);
    EXPECT_EQ(out, "__000007 x y");

    // The stored texts may or may not carry their keyword or equals sign. "x>2" and "if x>2" both
    // give a single if, "5/9" gets its in, and "= w" is used as it stands while a bare "w" gets
    // the sign.
    setlocal("if", "if x>2");
    setlocal("in", "5/9");
    setlocal("weight", "fweight");
    setlocal("exp", "= w");
    ASSERT_EQ(loadmac1(out, "__000007", true, false), 0);
    EXPECT_EQ(out, "__000007 [fweight= w] if x>2 in 5/9, zeroweight noby");
    setlocal("exp", "w");
    ASSERT_EQ(loadmac1(out, "__000007", false, false), 0);
    // The two blanks after the comma are expected: the place of zeroweight is left empty and noby
    // brings its own blank.
    EXPECT_EQ(out, "__000007 [fweight=w] if x>2 in 5/9,  noby");
    ASSERT_EQ(loadmac2(out, "__000007", true), 0);
    EXPECT_EQ(out, "__000007 x y, strok");

    // The text without options, "__000007 [fweight=w] if x>2 in 5/9", has 34 characters and cannot
    // fit in 30.
    curcmd.macrolen = 30;  // the text would reach the macro length
    EXPECT_EQ(loadmac1(out, "__000007", false, true), 198);
}

TEST_F(ParseSyntax, ByInformationChecks) {
    // The checks run in order: the macro must exist, the variable it names must exist, and that
    // variable must be a long. The first two failures give 111, while an int variable gives 197.
    std::int32_t v = 0, g = 0;
    EXPECT_EQ(getbyinfo(v, g), 111);
    EXPECT_NE(printed().find("local macro `_byindex' not found"), std::string::npos);
    setlocal("_byindex", "bi");
    EXPECT_EQ(getbyinfo(v, g), 111);
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"bi", kTypeInt}}));
    EXPECT_EQ(getbyinfo(v, g), 197);
    EXPECT_NE(printed().find("does not contain a long"), std::string::npos);
}

// --- serial and parallel loops -----------------------------------------------------------

TEST_F(ParseSyntax, ParallelLoopsMatchTheSerialOnes) {
    ASSERT_NO_FATAL_FAILURE(obs(1000));
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"g", kTypeLong}, {"x", kTypeDouble}, {"m1", kTypeByte},
                                               {"m2", kTypeByte}}));
    const std::int32_t g = sysfindvar("g"), x = sysfindvar("x"), m1 = sysfindvar("m1"), m2 = sysfindvar("m2");
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        // Groups are runs of 300: observations 1 to 300 are group 1, 301 to 600 group 2, 601 to
        // 900 group 3, and the last 100 group 4.
        istore(g, j, 1 + (j - 1) / 300);
        // Since 101 is prime, x is missing exactly at the multiples of 101, such as 303, 404 and
        // 505 inside group 2. The other values spread over 0 to 1008.
        store(x, j, (j * 37) % 101 == 0 ? misval : (j * 7919) % 1009);
    }
    // On a machine with one processor both passes run serially, and the comparison then holds
    // trivially.
    const int two = omp_get_num_procs() >= 2 ? 2 : 1;
    std::string first[2];
    std::int32_t f[2] = {}, l[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        procs(pass == 0 ? 1 : two);
        const std::int32_t m = pass == 0 ? m1 : m2;
        line_ = "if x > 100 in 3/990";
        cmdinit();
        // Permissions are set after cmdinit, which puts back the defaults. This line has no
        // variable list; the markout line below needs one, with the mark variable first.
        prsperm.vable = perm_notallowed;
        settok(line_.data());
        ASSERT_EQ(parse(), 0);
        ASSERT_EQ(markcmd_smp(m, false, g, 2), 0);
        // One flag for each observation in the parsed range: 3/990 gives 990 - 3 + 1 = 988.
        std::vector<unsigned char> flags(static_cast<std::size_t>(ifin.nobs2 - ifin.nobs1 + 1));
        ASSERT_EQ(markin_smp(g, 3, flags.data(), f[pass], l[pass]), 0);
        line_ = pass == 0 ? "m1 x" : "m2 x";
        cmdinit();
        prsperm.vable = perm_required;
        settok(line_.data());
        ASSERT_EQ(parse(), 0);
        ASSERT_EQ(markout_smp(false), 0);
        // One digit for each observation puts the whole mark variable in a string, so one
        // comparison covers all 1000. Position 0 is observation 1.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) first[pass] += static_cast<char>('0' + bdata(m, j));
    }
    EXPECT_EQ(first[0], first[1]);
    EXPECT_EQ(first[0].find('1'), 300u);  // group 2 starts at observation 301
    EXPECT_EQ(f[0], f[1]);
    EXPECT_EQ(l[0], l[1]);
    EXPECT_GE(f[0], 601);
    EXPECT_LE(l[0], 900);
}


// --- the anything and name-list readers ------------------------------------------------

TEST_F(ParseSyntax, AnythingStopsAndFails) {
    struct row {
        const char* text;
        int rc;
        const char* stored;  // the macro, or the message
        const char* rest;    // what the engine reads next
    };
    // A comma inside parentheses does not end the text, so "a (b, c) , opt" stops at the second
    // comma. The subscript in x[1] is kept, but [pw=w] is left for the engine, as are the equals
    // sign and if.
    const row rows[] = {
        {"a (b, c) , opt", 0, "a (b, c)", ", opt"},
        {"x[1] y [pw=w]", 0, "x[1] y", "[pw=w]"},
        {"f(x) = 2 if z", 0, "f(x)", "= 2 if z"},
        {"  ", 100, "something required", ""},
        {"\"abc", 198, "invalid something: quotes do not match", ""},
        {"(a]", 198, "invalid something: ( closed by ]", ""},
        {"[a)", 198, "invalid something: [ closed by )", ""},
        {"(a", 198, "invalid something: unmatched open parenthesis or bracket", ""},
        {"a)", 198, "invalid something: unmatched close parenthesis or bracket", ""},
    };
    for (const row& r : rows) {
        syntaxrun.anystate = anythingdf{};
        syntaxrun.anystate.kind = 1;
        // The limit is set high so that these short texts cannot fail on their count.
        syntaxrun.anystate.most = memlimits.maxmaxvar;
        // A macro left from an earlier row would break the check that a failing row stores
        // nothing.
        macerase("_anything");
        line_ = r.text;
        settok(line_.data());
        ASSERT_EQ(doanything(), r.rc) << r.text;
        if (r.rc == 0) {
            EXPECT_EQ(local("anything"), r.stored) << r.text;
            EXPECT_STREQ(peektok_chr(), r.rest) << r.text;
        } else {
            EXPECT_NE(printed().find(r.stored), std::string::npos) << r.text;
            EXPECT_EQ(local("anything"), "<undefined>") << r.text;
        }
    }
    syntaxrun.anystate = anythingdf{};
    syntaxrun.anystate.kind = 1;
    // With both switches on, the equals sign, if and in no longer end the text; only the comma
    // outside brackets does.
    syntaxrun.anystate.equalok = syntaxrun.anystate.everything = 1;
    line_ = "a = b if c in d , e";
    settok(line_.data());
    ASSERT_EQ(doanything(), 0);
    EXPECT_EQ(local("anything"), "a = b if c in d");
}

TEST_F(ParseSyntax, NameListCounts) {
    syntaxrun.anystate = anythingdf{};
    syntaxrun.anystate.kind = 2;
    syntaxrun.anystate.least = 2;
    syntaxrun.anystate.most = 3;
    // donamelist is called without the syntax compiler, so the message word and the macro name are
    // filled in by hand.
    std::snprintf(syntaxrun.anystate.word, sizeof syntaxrun.anystate.word, "namelist");
    std::snprintf(syntaxrun.anystate.macro, sizeof syntaxrun.anystate.macro, "_namelist");
    struct row {
        const char* text;
        int rc;
        const char* result;
    };
    // With least 2 and most 3, one name gives 102 and four give 103, while no name at all gives
    // 100 and not 102. Reading also stops at if, which stays unread.
    const row rows[] = {{"a b if x", 0, "a b"},
                        {"a", 102, "namelist:  too few specified"},
                        {"a b c d", 103, "namelist:  too many specified"},
                        {"", 100, "namelist required"},
                        {"a 1b", 198, "1b invalid name"}};
    for (const row& r : rows) {
        macerase("_namelist");
        line_ = r.text;
        settok(line_.data());
        ASSERT_EQ(donamelist(), r.rc) << r.text;
        if (r.rc == 0) {
            EXPECT_EQ(local("namelist"), r.result);
            EXPECT_STREQ(peektok_chr(), "if x");
        } else {
            EXPECT_NE(printed().find(r.result), std::string::npos) << r.text << " | " << printed();
        }
    }
}

}  // namespace
}  // namespace talvo
