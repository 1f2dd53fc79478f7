// The macro store and the expansion of references in the command line: every
// reference form, escapes, increments, the limits that end in 920, the
// function-reference table and the hooks of the other forms.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class Macros : public testsup::MacroTest {
protected:
    Macros() : MacroTest(1010) {}
    void TearDown() override {
        reset_macro_hooks();
        reset_fcnsub_bindings();
        MacroTest::TearDown();
    }
    // Expands a line; the expanded line.
    std::string expand(const std::string& line, int* rc = nullptr) {
        std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
        const int r = macexp();
        if (rc) *rc = r;
        return curcmd.console;
    }
    std::string value(const char* name) { return value_or(name, "<undefined>"); }
};

TEST_F(Macros, ReferenceForms) {
    macresave("_i", "1");
    macresave("_a1", "ok");
    macresave("_1", "first");
    macresave("_2", "second");
    macresave("S_OS", "Unix");
    macresave("xy", "XY");
    macresave("_ref", "`i'");
    macresave("_a", "A!");
    macresave("g1", "G");
    struct Case {
        const char* line;
        const char* out;
    } cases[] = {
        {"`a`i''", "ok"},                   // the name is built from an inner reference
        {"[`i'] and [`none']", "[1] and []"},
        {"`i extra'", "1"},                 // text after the name is dropped
        {"`*'", "first second"},
        {"$_*", "first second"},
        {"$_i", "1"},                       // "$_" names a local macro
        {"$S_OS", "Unix"},
        {"${S_OS}x", "Unixx"},
        {"${S_OS junk}", "Unix"},           // text after the name in the braces is dropped
        {"${9}", ""},                       // no valid name: empty
        {"$S_OSx", ""},                     // the name runs on over letters
        {"$xy.", "XY."},
        {"$`i'", "$1"},                     // a reference right after "$" first
        {"${g`i'}", "G"},                   // references inside the braces first
        {"$ $1 $", "$ $1 $"},               // no name: left as typed
        {"`i", "`i"},                       // unclosed
        {"${S_OS", "${S_OS"},
        {"`\"a b\"'", "`\"a b\"'"},         // compound quotes are not a reference
        {"`\"`i'\"'", "`\"1\"'"},           // but what they hold is expanded
        {"`ref'", "1"},                     // a value is scanned again
        {"`macval(ref)'", "`i'"},           // macval's value is not
        {"`a`macval(i)''", "A!"},           // inside another reference macval is empty
        {"`gdi(x)'", "1"},
        {"`r(N)' `e(b)' `c(pwd)' `s(x)' `return(x)' `ferest()' `_gedi(x)'", "      "},
        {"`nosuchfcn(x)'", ""},
        {"`r(N'", ""},                      // no ")" before the close quote
        {"`x[note1]'", ""},
        {"`'", ""},
        {"`+'", ""},
    };
    for (const auto& c : cases) {
        int rc = -1;
        EXPECT_EQ(expand(c.line, &rc), c.out) << c.line;
        EXPECT_EQ(rc, 0) << c.line;
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(Macros, Escapes) {
    macresave("_i", "1");
    macresave("S_OS", "Unix");
    struct Case {
        int version;
        const char* line;
        const char* out;
    } cases[] = {
        {1010, "\\$S_OS", "$S_OS"},
        {1010, "\\`i'", "`i'"},
        {1010, "\\\\`i'", "\\1"},           // two backslashes before a reference: one stays
        {1010, "\\\\n", "\\\\n"},           // from version 9 on, otherwise both stay
        {1010, "a\\b", "a\\b"},
        {800, "\\\\n", "\\n"},               // before version 9 two always become one
        {800, "\\\\$S_OS", "\\Unix"},
    };
    for (const auto& c : cases) {
        verstate.vernum = static_cast<std::int16_t>(c.version);
        EXPECT_EQ(expand(c.line), c.out) << c.version << ": " << c.line;
    }
}

TEST_F(Macros, Increments) {
    macresave("_x", "5");
    EXPECT_EQ(expand("`x++'"), "5");
    EXPECT_EQ(value("_x"), "6");
    EXPECT_EQ(expand("`++x'"), "7");
    EXPECT_EQ(expand("`--x' `x--'"), "6 6");
    EXPECT_EQ(value("_x"), "5");
    macresave("_x", "9");
    EXPECT_EQ(expand("`++x'"), "10");  // a longer value is stored anew
    EXPECT_EQ(printed(), "");

    macresave("_x", "abc");
    EXPECT_EQ(expand("[`x++']"), "[]");
    EXPECT_EQ(printed(), "type mismatch\n");
    EXPECT_EQ(value("_x"), "abc");
    EXPECT_EQ(expand("[`++nosuch']"), "[]");
    EXPECT_EQ(printed(), "local macro `nosuch' not found\n");

    // Only the first 39 characters are read: 39 blanks, then the digit.
    macresave("_x", (std::string(39, ' ') + "5").c_str());
    EXPECT_EQ(expand("[`x++']"), "[]");
    EXPECT_EQ(printed(), "type mismatch\n");
    macresave("_x", (std::string(38, ' ') + "5").c_str());
    EXPECT_EQ(expand("[`x++']"), "[5]");

    char dest[40] = "";
    macresave("g", " 41 ");
    EXPECT_EQ(macincr("g", '+', dest, -1), 0);
    EXPECT_STREQ(dest, "41");
    EXPECT_EQ(value("g"), "42");
    EXPECT_EQ(macincr("nog", '+', nullptr, 1), 111);
    EXPECT_EQ(printed(), "global macro $nog not found\n");
}

TEST_F(Macros, RepeatedExpansionAtOnePositionStopsAt21) {
    // A chain of 20 expansions ends; a chain of 21 and a value naming itself do not.
    for (int i = 1; i <= 21; ++i) {
        const std::string name = "g" + std::to_string(i);
        macresave(name.c_str(), i < 20 ? ("$g" + std::to_string(i + 1)).c_str() : "end");
    }
    int rc = -1;
    EXPECT_EQ(expand("$g1", &rc), "end");
    EXPECT_EQ(rc, 0);
    macresave("g20", "$g21");
    expand("$g1", &rc);
    EXPECT_EQ(rc, 920);
    EXPECT_EQ(printed(), "too many macros\n");

    macresave("self", "$self");
    expand("x $self", &rc);
    EXPECT_EQ(rc, 920);
    EXPECT_EQ(printed(), "too many macros\n");
    // References at different positions are counted apart.
    EXPECT_EQ(expand("$g5 $g5", &rc), "end end");
    EXPECT_EQ(rc, 0);
}

TEST_F(Macros, LineReachingConslenIsRefused) {
    macresave("S_ADO", "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE");
    std::string line;
    for (int i = 0; i < 27000; ++i) line += "$S_ADO";
    ASSERT_LT(line.size(), static_cast<std::size_t>(curcmd.conslen));
    int rc = -1;
    const std::string out = expand(line, &rc);
    EXPECT_EQ(rc, 920);
    EXPECT_EQ(printed(), "too many macros\n");
    EXPECT_LT(out.size(), static_cast<std::size_t>(curcmd.conslen));
    // The substitution that would not fit left the rest as it was.
    EXPECT_EQ(out.substr(out.size() - 12), "$S_ADO$S_ADO");

    // An expanded line of conslen - 1 characters fits; one of conslen does not.
    macresave("one", "xxxxx");
    std::string fits(static_cast<std::size_t>(curcmd.conslen) - 6, 'a');
    fits += "$one";
    EXPECT_EQ(expand(fits, &rc).size(), static_cast<std::size_t>(curcmd.conslen) - 1);
    EXPECT_EQ(rc, 0);
    std::string over(static_cast<std::size_t>(curcmd.conslen) - 5, 'a');
    over += "$one";
    expand(over, &rc);
    EXPECT_EQ(rc, 920);
    EXPECT_EQ(printed(), "too many macros\n");
}

TEST_F(Macros, SkippedBlockAndOldStyleLines) {
    macresave("x", "v");
    macresave("_y", "w");
    cmdloop.procflg = 0;
    EXPECT_EQ(expand("$x"), "$x");
    cmdloop.procflg = 1;
    verstate.vernum = 310;
    EXPECT_EQ(expand("a%x b%_y `c"), "av bw c");
    EXPECT_EQ(expand("%x $x"), "%x v");  // a modern substitution: no old-style pass
    verstate.vernum = 320;
    EXPECT_EQ(expand("%x"), "%x");
    verstate.vernum = 310;
    macresave("loop", "%loop");
    int rc = -1;
    expand("%loop", &rc);
    EXPECT_EQ(rc, 920);
    EXPECT_EQ(printed(), "too many macros\n");
}

TEST_F(Macros, Store) {
    EXPECT_EQ(macresave("g", "text"), 0);
    int len = 0;
    ASSERT_NE(macfind("g", &len), nullptr);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(macresave("g", ""), 0);  // empty removes
    EXPECT_EQ(macfind("g", &len), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(macsave("g", ""), 0);  // does nothing
    EXPECT_EQ(macptr("g"), nullptr);
    EXPECT_EQ(macsave0("g"), 0);     // stored empty
    EXPECT_EQ(value("g"), "");

    // Local and global names of the same word are apart.
    macresave("_v", "local");
    macresave("v", "global");
    EXPECT_NE(dmfind0("_v", typelmac_base), nullptr);
    EXPECT_EQ(expand("`v' $v"), "local global");

    // A text taken from the macro itself.
    macresave("v", "abcdef");
    macresave("v", macptr("v") + 2);
    EXPECT_EQ(value("v"), "cdef");

    char buf[8];
    EXPECT_EQ(macuseshort("v", buf, 3), 3);
    EXPECT_STREQ(buf, "cd");
    EXPECT_EQ(macuseshort("none", buf, 3), 1);
    EXPECT_STREQ(buf, "");
    macuse("v", buf);
    EXPECT_STREQ(buf, "cdef");

    EXPECT_EQ(macresaveq("q", "a\"b"), 0);
    EXPECT_EQ(value("q"), "`\"a\"b\"'");

    // The calling level.
    EXPECT_EQ(macresave_c("_up", "x"), 198);
    EXPECT_EQ(printed(), "invalid syntax\n");
    macstate.typelmac = typelmac_base + 1;
    EXPECT_EQ(macresave_c("_up", "x"), 0);
    EXPECT_NE(dmfind0("_up", typelmac_base), nullptr);
    EXPECT_EQ(macptr("_up"), nullptr);

    // Names before version 7 are cut to 8 characters, underscore included.
    verstate.vernum = 600;
    macresave("_abcdefghij", "old");
    EXPECT_NE(dmfind0("_abcdefg", macstate.typelmac), nullptr);
    EXPECT_EQ(expand("`abcdefgxyz'"), "old");
}

TEST_F(Macros, MacnextListsGlobalsThenLocals) {
    macresave("g1", "a");
    macresave("g2", "b");
    macresave("_l1", "c");
    macstate.typelmac = typelmac_base + 1;
    macresave("_l2", "d");  // the current level's
    std::vector<std::string> names;
    char name[33];
    for (void* p = macnext(nullptr, name); p; p = macnext(p, name)) names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"g2", "g1", "_l2"}));
    macerase("g1");
    macerase("g2");
    names.clear();
    for (void* p = macnext(nullptr, name); p; p = macnext(p, name)) names.emplace_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"_l2"}));
}

TEST_F(Macros, KillusClearsResults) {
    ASSERT_EQ(retval_set_scalar("N", 3), 0);
    macstate.usresult[4] = 2;
    killus();
    double v = 0;
    EXPECT_FALSE(retval_get_scalar("N", &v));
    for (double r : macstate.usresult) EXPECT_EQ(r, misval);
}

TEST_F(Macros, FunctionReferenceTable) {
    bind_fcnsub("c", [](const char* arg, char* dest, std::size_t size) {
        std::snprintf(dest, size, "c of [%s]", arg);
    });
    EXPECT_EQ(expand("`c(  cur date  )'"), "c of [cur date]");
    EXPECT_THROW(bind_fcnsub("c", nullptr), std::logic_error);
    EXPECT_THROW(bind_fcnsub("macval", nullptr), std::logic_error);
    EXPECT_THROW(bind_fcnsub("nosuch", nullptr), std::logic_error);
    reset_fcnsub_bindings();
    EXPECT_EQ(expand("`c(x)'"), "");

    // The decimal comma is off while a function runs.
    numfmtstate.talvo_dpc = 1;
    bind_fcnsub("r", [](const char*, char* dest, std::size_t) { std::strcpy(dest, numfmtstate.talvo_dpc ? "on" : "off"); });
    EXPECT_EQ(expand("`r(x)'"), "off");
    EXPECT_EQ(numfmtstate.talvo_dpc, 1);
    numfmtstate.talvo_dpc = 0;

    // e(b) and e(V) say "matrix" when the posted matrices exist.
    bind_fcnsub("e", [](const char*, char* dest, std::size_t) { dest[0] = '\0'; });
    EXPECT_EQ(expand("[`e(b)']"), "[]");
    const double b = 1;
    ASSERT_NE(dmsave("_b", kDmEstResult, 0, &b, sizeof b), nullptr);
    EXPECT_EQ(expand("[`e(b)'][`e(V)']"), "[matrix][]");
}

TEST_F(Macros, ExpressionReferences) {
    // The evaluator's number goes through the "%18.0g" text without blanks.
    macrohooks().evalexp = [](const char* text, double* num, char* str) {
        if (std::strcmp(text, "2+2") == 0) { *num = 4; return 0; }
        if (std::strcmp(text, "1/3") == 0) { *num = 1.0 / 3; return 0; }
        if (std::strcmp(text, "\"a\"+\"b\"") == 0) { std::strcpy(str, "ab"); return 1; }
        return -1;
    };
    EXPECT_EQ(expand("`=2+2'"), "4");
    EXPECT_EQ(expand("`=1/3'"), ".3333333333333333");
    EXPECT_EQ(expand("`=\"a\"+\"b\"'"), "ab");
    EXPECT_EQ(expand("[`=bad']"), "[]");
    reset_macro_hooks();
    // The default takes a single number or string.
    EXPECT_EQ(expand("`= 5 ' `=\"s\"' [`=x']"), "5 s []");
}

TEST_F(Macros, NumberTextOfIncrementsAndExpressions) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {5, "5"},
        {-0.5, "-.5"},
        {0.5, ".5"},
        {-0.0, "0"},
        {1.0 / 3, ".3333333333333333"},
        {123456789012.0, "123456789012"},
        {1e-5, ".00001"},
        {1e-7, "1.00000000000e-07"},
        {1e20, "1.00000000000e+20"},
        {-2.5e-300, "-2.5000000000e-300"},
        {9999999999999999.0, "1.00000000000e+16"},
    };
    for (const auto& c : cases) {
        char buf[64];
        macrohooks().numtext(c.v, buf);
        EXPECT_STREQ(buf, c.text) << c.v;
    }
    char buf[64];
    macrohooks().numtext(0x1p1023, buf);
    EXPECT_STREQ(buf, ".");
}

TEST_F(Macros, ExtendedFunctionsClassesAndCharacteristics) {
    // The extended function reads its arguments with the tokenizer, under
    // the permissions of a new command; the caller's position is kept.
    macrohooks().macexfcn = [](char* dest) {
        std::string words;
        for (char* t = gettok(prsestd); *t; t = gettok(prsestd)) words += std::string("<") + t + ">";
        std::snprintf(dest, static_cast<std::size_t>(curcmd.macrolen), "%s v%d o%d", words.c_str(), prsperm.vable, prsperm.opable);
        return 0;
    };
    prsperm.vable = perm_notallowed;
    prsperm.opable = perm_allowed;
    EXPECT_EQ(expand("`:word count a b'"), "<word><count><a><b> v0 o3");
    EXPECT_EQ(prsperm.vable, perm_notallowed);
    EXPECT_EQ(prsperm.opable, perm_allowed);
    macrohooks().macexfcn = [](char* dest) { std::strcpy(dest, "lost"); return 198; };
    EXPECT_EQ(expand("[`:bad']"), "[]");

    macrohooks().cls_xpand = [](const char* ref) -> const char* { return std::strcmp(ref, "obj.x") == 0 ? "42" : nullptr; };
    EXPECT_EQ(expand("`.obj.x' [`.no']"), "42 []");
    EXPECT_EQ(expand("`macval(.obj.x)'"), "42");

    macrohooks().charload = [](const char* owner, const char* name, char* dest) {
        std::snprintf(dest, static_cast<std::size_t>(curcmd.macrolen), "%s/%s", owner, name);
    };
    EXPECT_EQ(expand("`_dta[ note1 ]' `price[note0]' [`x[open'] "), "_dta/note1 price/note0 [] ");
}

TEST_F(Macros, DateAndTime) {
    const std::string date = expand("$S_DATE");
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_EQ(date[2], ' ');
    const std::string time = expand("$S_TIME");
    ASSERT_EQ(time.size(), 8u) << time;
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    macresave("S_DATE", "stored");  // never looked up in the store
    EXPECT_NE(expand("$S_DATE"), "stored");
}

}  // namespace
}  // namespace talvo
