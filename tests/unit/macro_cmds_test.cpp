// The macro commands (definitions of every kind, drop, list, shift), the
// version and error commands and the string utilities, run as command lines
// through the dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/raise_error.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_cmd.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class MacroCmds : public testsup::MacroTest {
protected:
    MacroCmds() : MacroTest(1010) {}
    void SetUp() override {
        MacroTest::SetUp();
        saved_mvmodern_ = verstate.mvmodern;
        verstate.mvmodern = 1;
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_lang_macros(b);
        register_builtins_args(b);
        register_builtins_version(b);
        register_builtins_error(b);
    }
    void TearDown() override {
        reset_builtin_bindings();
        breakflags.stopflag.store(0);
        numfmtstate.talvo_dpc = 0;
        verstate.mvmodern = saved_mvmodern_;
        MacroTest::TearDown();
    }

    // Runs one command line; every scratch buffer must be back afterwards.
    int run(const std::string& line) { return testsup::run_selected(line); }
    std::string value(const char* name) { return value_or(name, "<undefined>"); }

    unsigned char saved_mvmodern_ = 0;
};

// --- definitions --------------------------------------------------------------------

TEST_F(MacroCmds, DefinitionTexts) {
    const std::string name31(31, 'n');
    const struct {
        const char* line;
        int rc;
        const char* stored;
        const char* value;  // null: undefined afterwards
    } cases[] = {
        {"local a \"a\" \"b\"", 0, "_a", "a\" \"b"},       // only the outer pair goes
        {"local a", 0, "_a", nullptr},                      // nothing after the name erases
        {"local a \"\"", 0, "_a", nullptr},                 // two quotes: the empty text
        {"local a \"", 198, "_a", nullptr},                 // a lone quote
        {"local a \"x", 198, "_a", nullptr},
        {"local a `\"x \"y\" z\"'", 0, "_a", "x \"y\" z"},
        {"local a `\"\"'", 0, "_a", nullptr},
        {"local a `\"'", 198, "_a", nullptr},               // the pairs would share a quote
        {"local a    x  y   ", 0, "_a", "x  y"},
        {"local a `x", 0, "_a", "`x"},
        {"global g 1", 0, "g", "1"},
        {"global _g 1", 198, "_g", nullptr},
        {"macro define _m 1", 0, "_m", "1"},                // the local m
        {"macro de g2 2", 0, "g2", "2"},
        {"macro d g3 2", 198, "g3", nullptr},
        {"local", 198, "_a", nullptr},
        {"local a.b 1", 198, "_a.b", nullptr},
        {"c_local c 1", 198, "_c", nullptr},                // no calling level at the keyboard
    };
    for (const auto& c : cases) {
        macerase("_a");
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        EXPECT_EQ(value(c.stored), c.value ? c.value : "<undefined>") << c.line;
    }
    EXPECT_EQ(run("local " + name31 + " x"), 0);
    EXPECT_EQ(value(("_" + name31).c_str()), "x");
    printed();
    EXPECT_EQ(run("local " + name31 + "n x"), 198);  // 33 characters stored
    EXPECT_EQ(printed().find(std::string("_") + name31 + "n invalid name"), 0u);
}

TEST_F(MacroCmds, TextsAreCutToTheMacroLength) {
    curcmd.macrolen = 50;
    const std::string fits(49, 'x');
    EXPECT_EQ(run("local a " + fits), 0);
    EXPECT_EQ(value("_a"), fits);
    EXPECT_EQ(run("local a \"" + fits + "yy\""), 0);
    EXPECT_EQ(value("_a"), fits);
}

TEST_F(MacroCmds, IncrementForms) {
    EXPECT_EQ(run("local i 4"), 0);
    EXPECT_EQ(run("local ++i"), 0);
    EXPECT_EQ(value("_i"), "5");
    EXPECT_EQ(run("local --i"), 0);
    EXPECT_EQ(run("local --i"), 0);
    EXPECT_EQ(value("_i"), "3");
    for (const char* bad : {"global ++i", "local ++i x", "local +-i", "local ++", "macro define ++_i", "c_local ++i"}) {
        EXPECT_EQ(run(bad), 198) << bad;
        EXPECT_EQ(value("_i"), "3") << bad;
    }
    EXPECT_EQ(run("local ++nosuch"), 111);
}

TEST_F(MacroCmds, ExpressionValues) {
    EXPECT_EQ(run("local a = 1/3"), 0);
    EXPECT_EQ(value("_a"), ".3333333333333333");
    numfmtstate.talvo_dpc = 1;  // the stored text keeps the period
    EXPECT_EQ(run("local a = 1/4"), 0);
    EXPECT_EQ(value("_a"), ".25");
    numfmtstate.talvo_dpc = 0;
    EXPECT_EQ(run("local a = \"  x\" + \"y\""), 0);
    EXPECT_EQ(value("_a"), "xy");
    EXPECT_EQ(run("local a = -2"), 0);
    EXPECT_EQ(value("_a"), "-2");
    verstate.vernum = 210;  // before 2.2 numbers keep fewer digits
    EXPECT_EQ(run("local a = 1/3"), 0);
    EXPECT_EQ(value("_a"), ".33333333");
    verstate.vernum = 1010;
    EXPECT_EQ(run("local a = "), 198);
    EXPECT_EQ(value("_a"), ".33333333");
}

TEST_F(MacroCmds, ResultAndCallerKinds) {
    // c_local sets the local of the calling level.
    macstate.typelmac = typelmac_base + 1;
    EXPECT_EQ(run("c_local up 7"), 0);
    EXPECT_EQ(dmfind0("_up", typelmac_base) != nullptr, true);
    EXPECT_EQ(dmfind0("_up", macstate.typelmac) == nullptr, true);

    // The local forms of return, ereturn and sreturn: macgen kinds 4 to 6.
    const struct {
        int kind;
        int (*find)(const char*);
    } kinds[] = {{kMacReturn, myretval_find}, {kMacEreturn, estval_find}, {kMacSreturn, sretval_find}};
    for (const auto& k : kinds) {
        std::strcpy(curcmd.console, "name some text");
        settok(curcmd.console);
        EXPECT_EQ(macgen(k.kind), 0);
        ASSERT_EQ(k.find("name"), kFoundMacro) << k.kind;
        EXPECT_STREQ(retval_get_strptr(), "some text");
        std::strcpy(curcmd.console, "name");
        settok(curcmd.console);
        EXPECT_EQ(macgen(k.kind), 0);
        EXPECT_EQ(k.find("name"), kFoundNothing) << k.kind;
    }
}

// --- list ------------------------------------------------------------------------

TEST_F(MacroCmds, ListPrintsNamesAndValuesInOrder) {
    run("local a \"a\" \"b\"");
    run("global b 2");
    printed();
    EXPECT_EQ(run("macro list _a b"), 0);
    const std::string out = printed();
    const std::size_t a = out.find("_a:");
    const std::size_t b = out.find("b:", a + 3);
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_NE(out.find("a\" \"b", a), std::string::npos);
    EXPECT_LT(a, b);
    // dir lists everything, locals with their underscore.
    EXPECT_EQ(run("macro dir"), 0);
    const std::string all = printed();
    EXPECT_NE(all.find("_a:"), std::string::npos);
    EXPECT_NE(all.find("b:"), std::string::npos);
}

TEST_F(MacroCmds, ListChecksEveryNameBeforePrinting) {
    run("local a 1");
    printed();
    EXPECT_EQ(run("macro list _a nosuch"), 111);
    EXPECT_EQ(printed(), "global macro $nosuch not found\n");
    EXPECT_EQ(run("macro list _a _nosuch"), 111);
    EXPECT_EQ(printed(), "local macro `nosuch' not found\n");
    EXPECT_EQ(run("macro list _all _a"), 198);
    EXPECT_EQ(run("macro list a.b"), 198);
    breakflags.stopflag.store(1);
    EXPECT_EQ(run("macro list _a"), 1);
}

// --- drop ------------------------------------------------------------------------

TEST_F(MacroCmds, DropPatternsAndSystemGlobals) {
    const char* system[] = {"S_ADO", "S_FLAVOR", "S_OS", "S_OSDTL", "S_MACH", "S_level", "S_MODE",
                            "S_TVB", "S_SHELL", "S_XSHELL", "S_XSHELL2", "S_CONSOLE", "S_TalvoLX", "S_TalvoPX"};
    const auto define_all = [&] {
        for (const char* g : system) macresave(g, "v");
        macresave("S_x", "1");
        macresave("Sx", "1");
        macresave("other", "1");
        macresave("_loc", "1");
    };
    define_all();
    EXPECT_EQ(run("macro drop S_*"), 0);
    for (const char* g : system) EXPECT_NE(macptr(g), nullptr) << g;
    EXPECT_EQ(macptr("S_x"), nullptr);
    EXPECT_NE(macptr("Sx"), nullptr);

    EXPECT_EQ(run("macro drop S*"), 0);
    for (const char* g : system) EXPECT_EQ(macptr(g), nullptr) << g;
    EXPECT_EQ(macptr("Sx"), nullptr);
    EXPECT_NE(macptr("other"), nullptr);

    define_all();
    EXPECT_EQ(run("macro drop _all"), 0);
    for (const char* g : system) EXPECT_NE(macptr(g), nullptr) << g;
    EXPECT_NE(macptr("S_x"), nullptr);  // every global beginning with S_ stays
    EXPECT_EQ(macptr("Sx"), nullptr);
    EXPECT_EQ(macptr("other"), nullptr);
    EXPECT_EQ(macptr("_loc"), nullptr);
}

TEST_F(MacroCmds, DropChecksEveryWordFirst) {
    macresave("a", "1");
    macresave("_b", "1");
    EXPECT_EQ(run("macro drop a 1b"), 198);
    EXPECT_NE(macptr("a"), nullptr);
    EXPECT_EQ(run("macro drop a nomatch* _b"), 0);
    EXPECT_EQ(macptr("a"), nullptr);
    EXPECT_EQ(macptr("_b"), nullptr);
    EXPECT_EQ(run("macro drop undefined"), 0);
    EXPECT_EQ(run("macro drop *"), 198);
}

// --- shift -----------------------------------------------------------------------

TEST_F(MacroCmds, ShiftRenumbersTheLocals) {
    const auto set = [](std::initializer_list<const char*> vals) {
        int i = 1;
        for (const char* v : vals) macresave(("_" + std::to_string(i++)).c_str(), v);
    };
    set({"a", "b", "c", "d", "e"});
    EXPECT_EQ(run("macro shift 2"), 0);
    EXPECT_EQ(value("_1") + value("_2") + value("_3"), "cde");
    EXPECT_EQ(value("_4"), "<undefined>");
    EXPECT_EQ(run("macro s"), 0);
    EXPECT_EQ(value("_1") + value("_2"), "de");
    EXPECT_EQ(run("macro shift 0"), 0);
    EXPECT_EQ(value("_1"), "d");
    // A gap stops the renumbering.
    macresave("_2", "");
    macresave("_5", "five");
    EXPECT_EQ(run("macro shift 1000000000"), 0);
    EXPECT_EQ(value("_1"), "<undefined>");
    EXPECT_EQ(value("_5"), "five");
    for (const char* bad : {"macro shift -1", "macro shift x", "macro shift 1 2", "macro shift 1.5"})
        EXPECT_EQ(run(bad), 198) << bad;
    set({"a", "b"});
    breakflags.stopflag.store(1);
    EXPECT_EQ(run("macro shift"), 1);
    EXPECT_EQ(value("_1"), "a");
}

// --- version -----------------------------------------------------------------------

TEST_F(MacroCmds, VersionNumbers) {
    const struct {
        const char* arg;
        int rc;
        int vernum;
    } cases[] = {
        {"9", 0, 900},   {"9.2", 0, 920},  {"10.05", 0, 1005}, {"10.1", 0, 1010}, {"1", 0, 100},
        {"9.123", 198, 1010}, {"123", 198, 1010}, {"9.", 198, 1010}, {".5", 198, 1010},
        {"x", 198, 1010}, {"11", 9, 1010}, {"0.5", 9, 1010}, {"10.11", 9, 1010},
    };
    for (const auto& c : cases) {
        verstate.vernum = 1010;
        EXPECT_EQ(run(std::string("version ") + c.arg), c.rc) << c.arg;
        EXPECT_EQ(verstate.vernum, c.vernum) << c.arg;
    }
    verstate.vernum = 700;
    EXPECT_EQ(run("version 8"), 0);
    EXPECT_EQ(verstate.mvmodern, 1);
    EXPECT_EQ(run("version 7"), 0);
    EXPECT_EQ(verstate.mvmodern, 0);
}

TEST_F(MacroCmds, VersionsThatCannotRun) {
    EXPECT_EQ(run("version 11"), 9);
    std::string out = printed();
    EXPECT_EQ(out.find("this is version 10.1 of Talvo; it cannot run version 11.0 programs\n"), 0u);
    EXPECT_NE(out.find("You can purchase the latest version of Talvo by visiting"), std::string::npos);
    EXPECT_EQ(out.find("A free update"), std::string::npos);

    EXPECT_EQ(run("version 10.2"), 9);
    out = printed();
    EXPECT_EQ(out.find("this is version 10.1 of Talvo; it cannot run version 10.2 programs\n"), 0u);
    EXPECT_NE(out.find("A free update to version 10.2 is available"), std::string::npos);
    EXPECT_EQ(out.find("purchase"), std::string::npos);
}

TEST_F(MacroCmds, VersionForOneCommand) {
    verstate.vernum = 900;
    EXPECT_EQ(run("version 7: version"), 0);
    EXPECT_EQ(printed(), "version 7.0\n");
    EXPECT_EQ(verstate.vernum, 900);
    EXPECT_EQ(verstate.mvmodern, 1);
    // The version comes back also when the command fails.
    EXPECT_EQ(run("version 7: macro nosuch"), 198);
    EXPECT_EQ(printed(), "invalid syntax\n");
    EXPECT_EQ(verstate.vernum, 900);
    EXPECT_EQ(run("version 7, missing: version"), 0);
    EXPECT_EQ(printed(), "version 7.0 (with modern treatment of missing values)\n");
    EXPECT_EQ(run("version 7: "), 0);  // no command at all
    EXPECT_EQ(run("version 9, born(nonsense)"), 198);
    EXPECT_EQ(printed(), "\"nonsense\" invalid date\n");
    EXPECT_EQ(verstate.vernum, 900);
    // version without an argument leaves it in the numbered results.
    EXPECT_EQ(run("version"), 0);
    EXPECT_EQ(macstate.usresult[1], 9.0);
}

// --- error --------------------------------------------------------------------------

TEST_F(MacroCmds, ErrorRaisesCodesWithTheirMessages) {
    const struct {
        const char* arg;
        int rc;
        const char* text;
    } cases[] = {
        {"0", 0, ""},
        {"0.4", 0, ""},
        {"111", 111, "invalid syntax\n"},
        {"110.6", 111, "invalid syntax\n"},
        {"106", 106, "type mismatch\n"},
        {"170", 170, "unable to chdir\n"},
        {"950", 950, "insufficient memory\n"},
        {"-5", 100000, ""},
        {"1e10", 100000, ""},
        {"100*2+9", 209, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("error ") + c.arg), c.rc) << c.arg;
        const std::string out = printed();
        if (c.text) {
            EXPECT_EQ(out, c.text) << c.arg;
        }
    }
    EXPECT_EQ(run("error"), 197);
    EXPECT_EQ(run("error \"x\""), 197);
    EXPECT_EQ(extended_error(602), 602);
    EXPECT_NE(printed(), "");
}

// --- string utilities -------------------------------------------------------------

TEST(StringUtilities, PluralWords) {
    char out[64];
    const struct {
        long n;
        const char* word;
        const char* rule;
        const char* want;
    } cases[] = {
        {1, "box", "+es", "box"},       {-1, "box", "+es", "box"},    {2, "box", "+es", "boxes"},
        {0, "variable", nullptr, "variables"}, {3, "entries", "-ies", "entr"}, {3, "box", "-ies", "box"},
        {2, "child", "children", "children"},
    };
    for (const auto& c : cases) EXPECT_STREQ(pluralstr(out, c.n, c.word, c.rule), c.want) << c.word;
    std::strcpy(out, "obs");
    EXPECT_STREQ(pluralstr(out, 5, out, "+."), "obs.");  // the word in the out buffer
    EXPECT_STREQ(pluralstrz(out, "unit", nullptr, 1.5), "units");
}

TEST(StringUtilities, Trimming) {
    char a[] = "  a b \t ";
    EXPECT_STREQ(trimblnk(a), "a b \t");
    char b[] = " \t\r\na b \t\n";
    EXPECT_STREQ(trimws(b), "a b");
    EXPECT_STREQ(skipblnk("\t x"), "\t x");
    EXPECT_STREQ(skipws("\t x"), "x");
    char blank[] = "   ";
    EXPECT_STREQ(trimblnk(blank), "");
}

}  // namespace
}  // namespace talvo
