// Options and option finders: collecting options after the comma, each
// finder's present / absent / wrongly written answers, and the report of
// options nobody took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Variables price, prices and make; output routed to a recorder.
class Options : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        // Saved before the first assertion: gtest runs TearDown even when SetUp fails fatally, and
        // TearDown writes this value back.
        saved_macrolen_ = curcmd.macrolen;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
        datastate.talvo_varabbrev = 1;
        // The order fixes the variable numbers that the variable-list test expects: price 1,
        // prices 2, make 3.
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"price", kTypeFloat}, {"prices", kTypeFloat}, {"make", 8}}));
    }
    void TearDown() override {
        testsup::close_dataset();
        curcmd.macrolen = saved_macrolen_;
        RoutedStreamTest::TearDown();
    }

    // Collects the options of line (which starts at the comma); the return
    // code of the collection.
    int collect(const char* text) {
        // The text is kept in a member because the tokenizer works on these bytes and a test may
        // call gettok after collect has returned. The next collect replaces them.
        line_ = text;
        cmdinit();
        prsperm.opable = perm_allowed;
        outlevs.c_outlev = 0;
        settok(line_.data());
        return parse_ifinopts();
    }
    // Each call returns only what was printed since the one before, so a test can also call it
    // just to discard output.
    std::string messages() { return printed(); }

    std::string line_;
    int saved_macrolen_ = 0;
};

TEST_F(Options, BareOptionAndItsNegation) {
    ASSERT_EQ(collect(", d nod"), 0);
    ASSERT_EQ(optl.noptn, 2);
    // findopt answers 1 for the option, 0 for its negation and the last argument when neither is
    // there. Each call takes one option out of the list, and lastio gives its position counted
    // from 1, or 0 when nothing was found.
    EXPECT_EQ(findopt("detail", 1, 5), 1);  // d
    EXPECT_EQ(optl.lastio, 1);
    EXPECT_EQ(findopt("detail", 1, 5), 0);  // nod: "no" + d reaches the minimum of 3
    EXPECT_EQ(optl.lastio, 2);
    EXPECT_EQ(findopt("detail", 1, 5), 5);  // nothing left
    EXPECT_EQ(optl.lastio, 0);
    EXPECT_EQ(chkopt(), 0);

    // Abbreviation rule: at least the minimum, never longer than the word.
    ASSERT_EQ(collect(", de det details"), 0);
    // Only det qualifies: de is shorter than the minimum of 3 and details is longer than the word.
    // The second search therefore returns its default, and chkopt names de, the first of the two
    // still left.
    EXPECT_EQ(findopt("detail", 3, 0), 1);
    EXPECT_EQ(optl.lastio, 2);
    EXPECT_EQ(findopt("detail", 3, 0), 0);
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(messages(), "option de not allowed\n");

    // Case: exact by default, ignored by the _lc forms.
    ASSERT_EQ(collect(", DETail"), 0);
    // The failed search leaves the option untaken, so findopt_lc can still find it.
    EXPECT_EQ(findopt("detail", 3, 0), 0);
    EXPECT_EQ(findopt_lc("detail", 3, 0), 1);
}

TEST_F(Options, ChkoptReportsTheFirstOptionLeft) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {", detail(3)", "option detail() incorrectly specified\n"},  // bare option given an argument
        {", foo", "option foo not allowed\n"},
        {", foo(1 2)", "option foo() not allowed\n"},
        {", detail bar(x) foo", "option bar() not allowed\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(collect(c.line), 0) << c.line;
        // The result is ignored; the call matters for what it leaves behind. It takes a bare
        // detail, and it flags detail(3), which turns the report from "not allowed" into
        // "incorrectly specified". In the last case detail is gone and bar is reported ahead of
        // foo.
        findopt("detail", 1, 0);
        EXPECT_EQ(chkopt(), 198) << c.line;
        EXPECT_EQ(messages(), c.message) << c.line;
    }

    // resetopt lets the options be searched (and reported) again.
    ASSERT_EQ(collect(", detail"), 0);
    EXPECT_EQ(findopt("detail", 1, 0), 1);
    EXPECT_EQ(chkopt(), 0);
    resetopt();
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(messages(), "option detail not allowed\n");
}

TEST_F(Options, Collecting) {
    std::string many = ",";
    // Builds o0 to o69, exactly the 70 options that fit; o70 is the 71st and makes the collection
    // fail.
    for (int i = 0; i < 70; ++i) many += " o" + std::to_string(i);
    EXPECT_EQ(collect(many.c_str()), 0);
    EXPECT_EQ(optl.noptn, 70);
    many += " o70";
    EXPECT_EQ(collect(many.c_str()), 1003);
    EXPECT_EQ(messages(), "too many options\n");

    // Arguments nest and skip quoted text whole.
    ASSERT_EQ(collect(", a(f(x) \"y)\" `\"z ) \"q\" \"') b"), 0);
    // Neither the parenthesis in "y)" nor the one inside the compound quotes closes the argument
    // of a, so b is seen as the second option. optlist counts from 0.
    EXPECT_EQ(optl.noptn, 2);
    EXPECT_EQ(optl.optlist[1][0], 'b');
    // The open quote swallows the closing parenthesis, so the quote is what gets reported. In
    // a(b(c) the one parenthesis closes only the inner level, which gives 100 instead.
    EXPECT_EQ(collect(", a(\"b)"), 198);
    EXPECT_EQ(messages(), "unmatched quote\n");
    EXPECT_EQ(collect(", a(b(c)"), 100);
    EXPECT_EQ(messages(), ") required\n");

    // A further comma list is appended.
    ASSERT_EQ(collect(", a,, b"), 0);
    EXPECT_EQ(optl.noptn, 2);
}

TEST_F(Options, IntegerArgument) {
    ASSERT_EQ(collect(", n(2.5) m(12) k(1,2) j(-3) big(3e9)"), 0);
    // The default comes back for a fraction, for two numbers, for a value beyond the int range
    // (3e9 is above 2147483647) and for an absent option alike. The caller learns of a bad
    // argument from chkopt, which names n(), the first of them.
    EXPECT_EQ(findopta("n", 1, 7), 7);
    EXPECT_EQ(optl.optavbl[0], 2);  // flagged incorrectly specified
    EXPECT_EQ(findopta("m", 1, 7), 12);
    EXPECT_EQ(findopta("k", 1, 7), 7);
    EXPECT_EQ(findopta("j", 1, 7), -3);
    EXPECT_EQ(findopta("big", 1, 7), 7);
    EXPECT_EQ(findopta("absent", 1, 7), 7);
    EXPECT_EQ(optl.lastio, 0);
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(messages(), "option n() incorrectly specified\n");
}

TEST_F(Options, NumberListArguments) {
    double v[5] = {};
    ASSERT_EQ(collect(", ci(90 95,99) lv(1/10) mv(. 1) om(.) old(1, 2.5)"), 0);
    // The result is the count of numbers stored, or 0 when the argument is refused. Blanks and
    // commas both separate, so ci gives three.
    EXPECT_EQ(findoptv("ci", 2, v, 5, 0), 3);
    EXPECT_EQ(v[2], 99.0);
    // 1/10 stands for the ten numbers 1 to 10, and v has room for five.
    EXPECT_EQ(findoptv("lv", 2, v, 5, 0), 0);  // too many numbers
    EXPECT_EQ(findoptv("mv", 2, v, 5, 1), 2);  // missing values allowed
    EXPECT_EQ(findoptv("om", 2, v, 5, 0), 0);  // ... and not
    EXPECT_EQ(old_findoptv("old", 3, v, 2, 1), 2);
    EXPECT_EQ(v[1], 2.5);
    EXPECT_EQ(optl.optavbl[4], 3);
    EXPECT_EQ(chkopt(), 198);
    // om() was refused as well, but lv() comes earlier in the line and only the first is reported.
    EXPECT_EQ(messages(), "option lv() incorrectly specified\n");
}

TEST_F(Options, TextArguments) {
    char buf[80];
    ASSERT_EQ(collect(", title(\"a b\"  c) w(one two) t(`\"x \"y\"\"') long(abcdefghij)"), 0);
    // findargasis keeps the quotes and the double blank as typed, while findargn strips the
    // quotes, counts words and joins them with single blanks.
    EXPECT_STREQ(findargasis("title", 2, buf, sizeof buf), "\"a b\"  c");
    EXPECT_STREQ(findargn("w", 1, buf, sizeof buf, 1), "");  // two words, one allowed
    EXPECT_STREQ(findargn("t", 1, buf, sizeof buf, 5), "x \"y\"");
    // The ten letters need an eleventh byte for the terminating null. Text that does not fit is
    // refused whole, never cut.
    EXPECT_STREQ(findargasis("long", 1, buf, 10), "");  // does not fit in 10 bytes
    EXPECT_EQ(optl.optavbl[1], 2);
    EXPECT_EQ(optl.optavbl[3], 2);
    // The tokenizer is left in the line after the argument.
    EXPECT_STREQ(gettok(prsestd), "");
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(messages(), "option w() incorrectly specified\n");

    ASSERT_EQ(collect(", title(a   \"b c\" `\"d\"')"), 0);
    // A quoted group counts as one word: a, "b c" and the compound-quoted d make three, just
    // within the limit.
    EXPECT_STREQ(findargn("title", 1, buf, sizeof buf, 3), "a b c d");
    ASSERT_EQ(collect(", title(\"abcdefgh\" ij)"), 0);
    EXPECT_STREQ(findargn("title", 1, buf, 11, 3), "");  // "abcdefgh ij" reaches 11 characters
}

TEST_F(Options, FileArguments) {
    char path[500];
    struct Case {
        const char* line;
        int saving;
        // 0 is a refusal or an absent option, 1 a file name alone, 2 a file name with replace. The
        // word must be written out in full with nothing after it, and it is accepted in saving()
        // but not in using().
        int result;
        const char* path;
    } cases[] = {
        {", saving(f, replace)", 1, 2, "f"},
        {", saving(f)", 1, 1, "f"},
        {", saving(f, rep)", 1, 0, "f"},
        {", saving(f, replace x)", 1, 0, "f"},
        {", using(\"a b.dta\")", 0, 1, "a b.dta"},
        {", using(f, replace)", 0, 0, "f"},
        {", other(f)", 1, 0, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(collect(c.line), 0) << c.line;
        // Cleared for the last case, where the option is absent and the path must stay untouched.
        // A refused argument does fill it in: saving(f, rep) returns 0 with path "f", so callers
        // must go by the result and not by the path.
        path[0] = '\0';
        EXPECT_EQ(findusg(1, path, c.saving), c.result) << c.line;
        EXPECT_STREQ(path, c.path) << c.line;
        EXPECT_EQ(chkopt(), c.result ? 0 : 198) << c.line;
        messages();
    }
}

TEST_F(Options, VariableListArgument) {
    int out[10];
    ASSERT_EQ(collect(", vars(p* make) bad(nosuch)"), 0);
    // p* gives price and prices, and make follows, hence variables 1, 2 and 3.
    EXPECT_EQ(findvlist("vars", 1, out, 10), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    // findvlist prints its own message about the name, then chkopt adds the one about the option,
    // so two lines come out.
    EXPECT_EQ(findvlist("bad", 1, out, 10), 0);
    EXPECT_EQ(chkopt(), 198);
    EXPECT_EQ(messages(), "variable nosuch not found\noption bad() incorrectly specified\n");

    ASSERT_EQ(collect(", vars(_all)"), 0);
    EXPECT_EQ(findvlist("vars", 1, out, 2), 0);  // three variables, room for two
    EXPECT_EQ(messages(), "too many variables specified\n");
}

TEST_F(Options, ConfidenceLevel) {
    conflev.dflt_cilevel = 90;
    // Zeroed so that the 90 below can only have been written by findlevel, which falls back on the
    // default when level() is absent. Unlike the other finders it returns a return code, and the
    // level itself goes to conflev.
    conflev.cilevel = 0;
    ASSERT_EQ(collect(", detail"), 0);
    EXPECT_EQ(findlevel(1), 0);
    EXPECT_EQ(conflev.cilevel, 90.0);
    ASSERT_EQ(collect(", level(97.5)"), 0);
    EXPECT_EQ(findlevel(1), 0);
    EXPECT_EQ(conflev.cilevel, 97.5);
    ASSERT_EQ(collect(", l(95.555)"), 0);
    EXPECT_EQ(findlevel(1), 198);
    EXPECT_NE(messages(), "");
    // conflev outlives the test, so the default is put back for those that follow.
    conflev.dflt_cilevel = 95;
}

TEST_F(Options, OldWeightScale) {
    ASSERT_EQ(collect(", noscale"), 0);
    wgt.wgttype = wgt.origwgttype = 0;
    wgt.wgtold = 1;
    // Under the old weight syntax noscale gives 0 and keeps the weight type passed in. Without it
    // the answer is 1 and the type becomes wgt_aweight.
    EXPECT_EQ(findscal(wgt_fweight, 2), 0);
    EXPECT_EQ(wgt.wgttype, wgt_fweight);
    // An empty line clears the option list, so noscale does not carry over.
    ASSERT_EQ(collect(""), 0);
    // findscal has written to wgt, so the types are zeroed again before the next call.
    wgt.wgttype = wgt.origwgttype = 0;
    wgt.wgtold = 1;
    EXPECT_EQ(findscal(wgt_fweight, 2), 1);
    EXPECT_EQ(wgt.wgttype, wgt_aweight);
    wgt.wgtold = 0;
    wgt.wgttype = wgt.origwgttype = 0;
    EXPECT_EQ(findscal(wgt_aweight, 2), 1);
}

TEST_F(Options, RangeChecks) {
    outlevs.c_outlev = 0;
    // Both bounds belong to the range: 1600 passes and 1601 does not.
    EXPECT_EQ(chkrange("min()", 1600, 0, 1600), 0);
    EXPECT_EQ(chkrange("min()", 1601, 0, 1600), 198);
    // A NaN passes the check although it lies in no range.
    EXPECT_EQ(dchkrange("x()", std::nan(""), 0, 1), 0);
    EXPECT_EQ(dchkrange("x()", 2, 0, 1), 198);
    EXPECT_EQ(messages(), "min() must be between 0 and 1600\nx() must be between 0.000 and 1.000\n");
}

}  // namespace
}  // namespace talvo
