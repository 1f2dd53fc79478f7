// The label command and label languages: the language limit, the in-use
// test of value-label tables across languages, a repaired or hand-edited
// language list, long texts, and the saved do-file's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/base/chars.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/labels/label_cmd.h"
#include "engine/data/labels/label_lang.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Drives the label command through its handler and checks the label languages and value-label
// tables it leaves behind. Commands go in through run, and their effects are read back from the
// return code, from the routed text that printed returns, and from the dataset, its
// characteristics and the label tables directly. The language list and the current language are
// characteristics of _dta, so a test can also write them by hand and see how the next query copes.
// SetUp gives a test one observation and one variable, x, to label.
class LabelCmd : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        line_.install();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        bystate.byvar = 0;
        dataset.nobs = 1;
        ASSERT_EQ(addvar("x", kTypeDouble), 0);
    }
    // Undoes SetUp in reverse, so the dataset is closed while the console line is still installed
    // and the stream routing goes last.
    void TearDown() override {
        testsup::close_dataset();
        line_.restore();
        RoutedStreamTest::TearDown();
    }
    int run(const std::string& args) { return testsup::run_handler(text_, labelcmd, args.c_str()); }

    testsup::console_line line_;
    std::string text_;
};

TEST_F(LabelCmd, HundredLanguagesAtMost) {
    // The language default counts towards the limit: with 99 new ones there are 100, and the next
    // request is refused. Each new language becomes the current one, which is why l99 is still
    // current after the refusal.
    for (int i = 1; i <= 99; ++i) ASSERT_EQ(run("language l" + std::to_string(i) + ", new"), 0) << i;
    printed();
    EXPECT_EQ(mll_languages().size(), 100u);
    EXPECT_EQ(run("language toomany, new"), 1000);
    EXPECT_EQ(printed(), "cannot create new language; too many languages\n");
    EXPECT_FALSE(mll_langexists("toomany"));
    EXPECT_EQ(mll_current(), "l99");
}

TEST_F(LabelCmd, TableInUseInAnotherLanguage) {
    ASSERT_EQ(run("define yn 1 yes"), 0);
    ASSERT_EQ(run("values x yn"), 0);
    EXPECT_TRUE(vallabinuse("yn"));
    ASSERT_EQ(run("language fr, new"), 0);
    // A new language starts with no table attached to x, so the live attachment alone no longer
    // shows that yn is in use.
    EXPECT_STREQ(dataset.lbllist[0], "");
    EXPECT_TRUE(vallabinuse("yn"));  // attached only in language default now
    EXPECT_FALSE(vallabinuse("other"));
    ASSERT_EQ(run("language default"), 0);
    EXPECT_STREQ(dataset.lbllist[0], "yn");
    // switching back leaves no characteristics of the current language
    EXPECT_EQ(stcharptr("x", "_lang_l_default"), nullptr);
}

TEST_F(LabelCmd, BrokenLanguageStateRepairsItself) {
    ASSERT_EQ(charsave("_dta", "_lang_list", "zz 9bad default aa"), 0);
    ASSERT_EQ(charsave("_dta", "_lang_c", "default"), 0);
    // The hand-written list is unsorted and holds a name that starts with a digit; 9bad is dropped
    // and the rest come back in order.
    EXPECT_EQ(mll_languages(), (std::vector<std::string>{"aa", "default", "zz"}));
    ASSERT_EQ(charsave("_dta", "_lang_c", "not valid!"), 0);
    EXPECT_EQ(mll_current(), "default");
    // An invalid current language costs the whole list: aa and zz are gone as well, and only
    // default remains.
    EXPECT_STREQ(stcharptr("_dta", "_lang_list"), "default");
    ASSERT_EQ(charsave("_dta", "_lang_list", ""), 0);
    EXPECT_EQ(mll_current(), "default");
    EXPECT_STREQ(stcharptr("_dta", "_lang_c"), "default");
}

TEST_F(LabelCmd, DeletingCurrentLanguageBringsTheOtherBack) {
    ASSERT_EQ(run("variable x \"in default\""), 0);
    ASSERT_EQ(run("language fr, new"), 0);
    ASSERT_EQ(run("variable x \"en fr\""), 0);
    printed();
    // Deleting the current language has to put another in its place, so the label x had in default
    // becomes the live one again and the text stored for fr goes.
    ASSERT_EQ(run("language fr, delete"), 0);
    EXPECT_EQ(printed(), "(language default now current language)\n");
    EXPECT_STREQ(ptrvarlab("x"), "in default");
    EXPECT_FALSE(mll_langexists("fr"));
    EXPECT_EQ(stcharptr("x", "_lang_v_fr"), nullptr);
}

TEST_F(LabelCmd, LongTextsAndCommaInsideQuotes) {
    const std::string big(40000, 'q');
    ASSERT_EQ(run("define big 1 \"" + big + "\""), 0);
    const vallabdf* t = vlfind("big");
    ASSERT_NE(t, nullptr);
    // The 40000 characters are cut to 32000 and define still returns 0, so an overlong text is
    // shortened, not refused.
    EXPECT_EQ(vlmaxlen(t), 32000);
    // Only the comma after the closing quote starts the options; the one inside the text belongs
    // to the label.
    ASSERT_EQ(run("define c 1 \"a, b\", add"), 0);
    char buf[40];
    ASSERT_EQ(vlfindval(vlfind("c"), buf, sizeof buf, 1.0), 0);
    EXPECT_STREQ(buf, "a, b");
    // a failed pair in the checking pass changes nothing
    EXPECT_EQ(run("define c 2 two 1.5 bad, add"), 198);
    // The pair 2 two was valid and stood before the bad 1.5, yet it was not added either.
    EXPECT_EQ(vlnmappings(vlfind("c")), 1);
}

TEST_F(LabelCmd, SavedFileRunsBackToTheSameTexts) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/labsaveXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/f";
    ASSERT_EQ(run("define yn 0 no"), 0);
    // The dollar sign and the left quote would start macro expansion when the do-file runs, so the
    // saved line carries a backslash before each.
    ASSERT_EQ(run("define t 1 \"costs in $US `q'\""), 0);
    ASSERT_EQ(run("save yn t using " + file), 0);
    std::ifstream in(file + ".do");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(),
              "label define yn 0 `\"no\"', modify\n"
              "label define t 1 `\"costs in \\$US \\`q'\"', modify\n");
    EXPECT_NE(run("save yn using " + file), 0);  // exists, no replace
    EXPECT_EQ(run("save yn using " + file + ", replace"), 0);
    // The file goes first because rmdir removes only an empty directory.
    std::remove((file + ".do").c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace talvo
