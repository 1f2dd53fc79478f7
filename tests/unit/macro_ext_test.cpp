// Built-in command names, and the extended macro functions and list
// functions run as macro definitions: directory listings over a fixture
// directory, results bounded by the macro length, scalar listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/macro/macro_lists.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_cmd.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks how built-in command names resolve under different version settings, then runs extended
// macro functions through whole command lines and reads back what they store. The fixtures bind
// the command tables before a test and undo that afterwards; a test then passes a "local r : ..."
// line to run(), checks the return code and reads the result as "_r", the stored name of local r.
// Lists without a fixed order are compared as multisets. Limits are tested by lowering
// curcmd.macrolen after the input macros are set, and printed() hands over the messages written
// since its last call.
TEST(BuiltinNames, AbbreviationsAndVersions) {
    // This test has no fixture to restore the version, so it is saved here and put back at the
    // end.
    const std::int16_t saved = verstate.vernum;
    const struct {
        const char* word;
        int ver;
        const char* full;  // null: not a built-in
    } cases[] = {
        {"g", 1000, "generate"},    {"gen", 1000, "generate"}, {"generate", 1000, "generate"},
        {"genx", 1000, nullptr},    {"su", 1000, "summarize"}, {"s", 1000, nullptr},
        {"est", 700, "estimates"},  {"est", 1000, nullptr},    {"_est", 800, "_estimates"},
        {"_est", 700, nullptr},     {"cp", 600, "cp"},         {"cp", 500, nullptr},
        {"predict", 500, "predict"}, {"predict", 600, nullptr}, {"di", 1000, "display"},
        {"di_g", 1000, "di_g"},     {"unabcmd", 1000, "unabcmd"}, {"unab", 1000, nullptr},
        {"Generate", 1000, nullptr},
    };
    for (const auto& c : cases) {
        verstate.vernum = static_cast<std::int16_t>(c.ver);
        const char* got = findbuiltin(c.word);
        // The found name is streamed only when the null expectation fails, so it is not null at
        // that point.
        if (c.full)
            EXPECT_STREQ(got, c.full) << c.word << " at " << c.ver;
        else
            EXPECT_EQ(got, nullptr) << c.word << " at " << c.ver << " gave " << got;
    }
    // Set explicitly so the lookups below do not depend on which row the table ends with.
    verstate.vernum = 1000;
    EXPECT_EQ(findbyablebuiltin("regress"), nullptr);
    EXPECT_STREQ(findbyablebuiltin("_regress"), "_regress");
    EXPECT_EQ(findbyablebuiltin("_reg"), nullptr);  // shorter than its minimum
    EXPECT_STREQ(findbyablebuiltin("sum"), "summarize");
    // "di" resolves to display at this same version in the table above, so null here means the
    // command exists but is refused by this lookup.
    EXPECT_EQ(findbyablebuiltin("display"), nullptr);
    verstate.vernum = saved;
}

class MacroExt : public testsup::MacroTest {
protected:
    MacroExt() : MacroTest(1000) {}
    void SetUp() override {
        MacroTest::SetUp();
        // A copy taken before the register calls, so TearDown puts back the hooks as they were
        // before any of them ran.
        saved_hooks_ = macrohooks();
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_lang_macros(b);
        register_builtins_args(b);
        register_builtins_version(b);
        register_builtins_error(b);
        register_builtins_macro_ext(b);
        reset_macro_regex_cache();
    }
    // Undoes this class's own setup first and leaves the base class for last, the reverse of
    // SetUp.
    void TearDown() override {
        reset_macro_regex_cache();
        macrohooks() = saved_hooks_;
        reset_builtin_bindings();
        MacroTest::TearDown();
    }
    int run(const std::string& line) { return testsup::run_selected(line); }
    // An undefined macro and an empty one both read as "" here; tests that must tell them apart
    // store "previous" first.
    std::string value(const char* name) { return value_or(name, ""); }
    // The elements of the result r as a set (directory order is not fixed).
    std::multiset<std::string> elements() {
        // A multiset rather than a set, so a name listed twice by mistake makes the comparison
        // fail.
        std::multiset<std::string> out;
        for (const auto& e : setxmac(value("_r").c_str())) out.insert(quoted(e));
        return out;
    }
    // Puts back the quotes that parsing took off, so expectations also check which quoting was
    // chosen: q"x.txt with quote 2 becomes `"q"x.txt"', while a.txt with quote 1 becomes "a.txt".
    static std::string quoted(const xmacelem& e) {
        return e.quote == 2 ? "`\"" + e.text + "\"'" : e.quote == 1 ? "\"" + e.text + "\"" : e.text;
    }

    macro_hooks saved_hooks_{};
};

// A fixture directory: three regular files (one with a double quote in its
// name), two directories and a named pipe.
class MacroDir : public MacroExt {
protected:
    void SetUp() override {
        MacroExt::SetUp();
        // mkdtemp overwrites the X characters in place, so the template must be a writable array.
        char tmpl[] = "/tmp/macdirXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* f : {"a.txt", "b.txt", "q\"x.txt", "c.dta"}) std::fclose(std::fopen((dir_ + "/" + f).c_str(), "w"));
        std::filesystem::create_directory(dir_ + "/sub1");
        // The directory and the pipe also end in .txt, so a listing that filtered by pattern alone
        // would return them among the files.
        std::filesystem::create_directory(dir_ + "/sub2.txt");
        ASSERT_EQ(mkfifo((dir_ + "/pipe.txt").c_str(), 0600), 0);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        MacroExt::TearDown();
    }
    std::string dir_;
};

TEST_F(MacroDir, ListsOnlyTheKindAskedThatMatches) {
    using S = std::multiset<std::string>;
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" files \"*.txt\""), 0);
    EXPECT_EQ(elements(), (S{"\"a.txt\"", "\"b.txt\"", "`\"q\"x.txt\"'"}));
    // "*" must not bring in the "." and ".." entries.
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" dir \"*\""), 0);
    EXPECT_EQ(elements(), (S{"\"sub1\"", "\"sub2.txt\""}));
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" other \"*\""), 0);
    EXPECT_EQ(elements(), (S{"\"pipe.txt\""}));
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" files \"?.dta\", respectcase"), 0);
    EXPECT_EQ(value("_r"), "\"c.dta\"");
    // No match is a success with an empty result, unlike the empty pattern below, which is a
    // syntax error.
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" files \"*.none\""), 0);
    EXPECT_EQ(value("_r"), "");
    // The kind must be spelled out: "fil" is not taken as "files".
    EXPECT_EQ(run("local r : dir \"" + dir_ + "\" fil \"*\""), 198);
    EXPECT_EQ(run("local r : dir \"" + dir_ + "\" files \"\""), 198);
    printed();
}

TEST_F(MacroDir, TooManyFilenames) {
    // "a.txt" "b.txt" `"q"x.txt"' needs 7 + 1 + 7 + 1 + 11 = 27 characters.
    run("local r previous");
    curcmd.macrolen = 27;  // the whole list would reach the macro length
    EXPECT_EQ(run("local r : dir \"" + dir_ + "\" files \"*.txt\""), 134);
    EXPECT_EQ(printed(), "too many filenames\n");
    EXPECT_EQ(value("_r"), "previous");  // nothing stored
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" files \"*.txt\", nofail"), 0);
    EXPECT_EQ(printed(), "");
    const auto got = elements();
    // Which two names remain depends on directory order, so only the count is checked. Any two
    // need at most 7 + 1 + 11 = 19 characters, and the third always brings the list to 27, which
    // is refused.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_LT(value("_r").size(), 27u);
    curcmd.macrolen = 28;
    ASSERT_EQ(run("local r : dir \"" + dir_ + "\" files \"*.txt\""), 0);
    EXPECT_EQ(elements().size(), 3u);
}

TEST_F(MacroExt, RegexReplaceOfEmptyMatchesEnds) {
    // A count of -1 replaces every match. The empty match before each letter gives one "-", then
    // the letter is copied so the scan moves on; no further "-" is added at the end of the string.
    ASSERT_EQ(run("local r : regexr \"abc\" \"x*\" \"-\" -1"), 0);
    EXPECT_EQ(value("_r"), "-a-b-c");
    ASSERT_EQ(run("local r : regexr \"aaa\" \"^a\" \"x\" -1"), 0);
    EXPECT_EQ(value("_r"), "xaa");  // "^" holds only at the start of the string
    ASSERT_EQ(run("local r : regexr \"a1b22c\" \"[0-9]+\" \"#\" 1"), 0);
    EXPECT_EQ(value("_r"), "a#b22c");
    // A result that would pass the macro length stops with 136 instead.
    curcmd.macrolen = 12;
    // The full result, "-a-b-c-d-e-f-g-h", has 16 characters; the next line's has 2 + 10 + 5 = 17.
    // Both pass the limit of 12.
    EXPECT_EQ(run("local r : regexr \"abcdefgh\" \"x*\" \"-\" -1"), 136);
    EXPECT_EQ(run("local r : regexr \"abcdefgh\" \"c\" \"0123456789\""), 136);
    // 2 + 3 + 5 = 10 characters, which fits.
    ASSERT_EQ(run("local r : regexr \"abcdefgh\" \"c\" \"012\""), 0);
    EXPECT_EQ(value("_r"), "ab012defgh");
    printed();
}

TEST_F(MacroExt, ListResultsBoundedByMacroLength) {
    run("local a aaaa bbbb cccc");
    run("local b dddd eeee");
    run("local c eeee dddd cccc bbbb aaaa");
    curcmd.macrolen = 19;  // results hold at most 18 characters
    // The union has five words of four letters and four blanks, 24 characters, so it is refused
    // with an error.
    EXPECT_EQ(run("local r : list a | b"), 920);
    EXPECT_EQ(printed(), "extended macro function list:  resulting macro too long\n");
    EXPECT_EQ(run("local r : list a - b"), 0);  // fits
    EXPECT_EQ(value("_r"), "aaaa bbbb cccc");
    // The sorted list would also need 24 characters, but sort returns 0 and keeps whole words
    // only: three take 14, and a fourth would make 19, one more than fits.
    ASSERT_EQ(run("local r : list sort c"), 0);  // silently shortened
    EXPECT_EQ(value("_r"), "aaaa bbbb cccc");
}

TEST_F(MacroExt, AllScalarsByKind) {
    const double one = 1;
    ASSERT_EQ(sclrsv("n1", &one), 0);
    ASSERT_EQ(sclrsv("n2", &one), 0);
    ASSERT_EQ(ssclrsv("s1", "text"), 0);
    using S = std::multiset<std::string>;
    ASSERT_EQ(run("local r : all numeric scalars"), 0);
    EXPECT_EQ(elements(), (S{"n1", "n2"}));
    ASSERT_EQ(run("local r : all string scalars"), 0);
    EXPECT_EQ(elements(), (S{"s1"}));
    ASSERT_EQ(run("local r : all scalars \"*1\""), 0);
    EXPECT_EQ(elements(), (S{"n1", "s1"}));
    // The pattern is accepted only in quotes, as in the "*1" case above.
    EXPECT_EQ(run("local r : all scalars n*"), 198);
    // The same line that succeeded above is a syntax error under this version setting.
    verstate.vernum = 800;
    EXPECT_EQ(run("local r : all numeric scalars"), 198);
    printed();
}

TEST_F(MacroExt, ValueLabelTexts) {
    ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeByte}, {"y", kTypeByte}}));
    // The return value is the code given to the text, counting from 1; the rows below rely on yes
    // being 1 and no being 2. The two trailing blanks count for maxlength, which is 5, although
    // the looked-up text is "yes".
    ASSERT_EQ(vladdcode("yn", "yes  "), 1);
    ASSERT_EQ(vladdcode("yn", "no"), 2);
    // Attaches the label to the first variable, x, only; y stays without one, so "(y) 2" gives
    // back the number.
    stccpy(dataset.lbllist[0], "yn", kVarNameSize);
    // A null result means the command must fail and leave the macro as it was.
    const struct {
        const char* args;
        int rc;
        const char* result;
    } cases[] = {
        {"yn 1", 0, "yes"},          // trailing blanks removed
        {"yn 1 2", 0, "ye"},         // cut to the maximum length
        {"yn 1 0", 0, ""},
        {"yn 3", 0, "3"},            // not labelled: the value as typed
        {"yn 3.50", 0, "3.50"},
        {"yn 3, strict", 0, ""},
        {"yn 2, s", 0, "no"},
        {"yn .", 0, "."},
        {"yn .b", 0, ".b"},
        {"yn maxlength", 0, "5"},
        {"nolab maxlength", 0, "0"},
        {"(x) 2", 0, "no"},
        {"(y) 2", 0, "2"},           // no label attached
        {"yn abc", 198, nullptr},
        {"yn", 198, nullptr},
        {"yn 1 -1", 198, nullptr},
        {"yn maxlength 3", 101, nullptr},
        {"yn 1, bogus", 198, nullptr},
        {"(x 2", 198, nullptr},
        {"(nosuch) 2", 111, nullptr},
    };
    for (const auto& c : cases) {
        // Reset for every row, so a stored empty result, as for "yn 1 0", can be told from a
        // failed command that stored nothing.
        run("local r previous");
        EXPECT_EQ(run(std::string("local r : label ") + c.args), c.rc) << c.args;
        EXPECT_EQ(value("_r"), c.result ? c.result : "previous") << c.args;
    }
    printed();
    testsup::close_dataset();
}

}  // namespace
}  // namespace talvo
