// Number lists: the real and integer parsers (grammar, flags, bounds and
// their codes), the canonical text and the numlist command with the
// r(numlist) it leaves.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/lang/numlist.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Runs number lists through three layers. sznumlist, znumlist and sinumlist fill an array and
// return the element count or a negated error code; makemacnumlist turns a list into text for
// r(numlist) or a named macro; the numlist command adds options and messages and returns its codes
// positive. The parsers read through a shared tokenizer, so the order of settok, parse and gettok
// calls matters, and the macro length limit is global state that the fixture changes and puts
// back. The constant here is the double that `.` parses to; .a is a larger double, so a test for
// >= finds both.
constexpr double kMiss = 0x1p1023;

class Numlist : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        dminit();
        saved_macrolen_ = curcmd.macrolen;
        // This is 165200 characters, so the limit stays out of the way of the command tests.
        // TextTooLongForAMacro lowers it itself and relies on TearDown to restore it.
        curcmd.macrolen = 33 * 5000 + 200;
    }
    void TearDown() override {
        // Undoes SetUp from the inside out: the results are dropped while the store is still up,
        // and the base fixture is torn down last.
        retval_zap();
        dmshutdown();
        curcmd.macrolen = saved_macrolen_;
        RoutedStreamTest::TearDown();
    }

    // Runs the numlist command on the text after the command word.
    int command(const char* text) {
        // settok takes a writable pointer into the text, so the literal is copied into a member,
        // which stays alive after this method returns.
        line_ = text;
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
        return numlist();
    }
    // r(numlist) as the results store has it; "" when there is none.
    static std::string rnumlist() {
        // retval_get_strptr takes no name: it reads the entry that retval_find has just located,
        // so the two calls must stay together and in this order.
        if (retval_find("numlist") == kFoundNothing) return "";
        const char* p = retval_get_strptr();
        return p ? p : "";
    }
    std::string messages() { return printed(); }

    std::string line_;
    int saved_macrolen_ = 0;
};

TEST_F(Numlist, CommandStoresTheCanonicalText) {
    // A step comes from the parentheses or from the first two elements: "1 3 to 9" steps by 3 - 1
    // = 2. The end need not be hit: "10(-2)1" stops at 2 because 0 would pass 1, and "-1.5/1"
    // stops at .5 because 1.5 would.
    struct Case {
        const char* line;
        const char* result;
    } cases[] = {
        {"\"1/5\"", "1 2 3 4 5"},
        {"\"5/1\"", "5 4 3 2 1"},
        {"\"10(-2)1\"", "10 8 6 4 2"},
        {"\"1 3 to 9\"", "1 3 5 7 9"},
        {"\"1 3:9\"", "1 3 5 7 9"},
        {"\"1,2,3\"", "1 2 3"},
        {"\"0(.1)1\"", "0 .1 .2 .3 .4 .5 .6 .7 .8 .9 1"},
        {"\"3 1 2\", sort", "1 2 3"},
        {"\"1 2 2\"", "1 2 2"},
        {"\"-1.5/1\"", "-1.5 -.5 .5"},
        {"\". 2 .a\", miss", ". 2 .a"},
        {"`\"1/3\"'", "1 2 3"},
        {"1/3", "1 2 3"},
        {"1/3, int", "1 2 3"},
        {"\"5/1\", range(>0 <=5) max(5) desc", "5 4 3 2 1"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(command(c.line), 0) << c.line;
        EXPECT_EQ(rnumlist(), c.result) << c.line;
    }
    // One check after the loop is enough, since text printed by any of the commands above would
    // still be waiting here.
    EXPECT_EQ(messages(), "");

    // r() is cleared first; an empty list (min 0) leaves the empty text.
    ASSERT_EQ(retval_set_local("other", "x"), 0);
    // The result "x" stored just before shows whether the command clears r(). The empty text alone
    // would not, because rnumlist() also gives "" when there is no entry.
    ASSERT_EQ(command("\"\", min(0)"), 0);
    EXPECT_EQ(rnumlist(), "");
    EXPECT_EQ(retval_find("other"), kFoundNothing);
}

TEST_F(Numlist, CommandErrors) {
    // Without options a list needs 1 to 1600 elements, so "1/1601" is one too many. The smallest
    // max() allowed follows min(): after min(3), max(2) is refused with 3 as the lower end.
    // Ascending is strict, so the repeated 2 in "1 2 2" is out of order.
    struct Case {
        const char* line;
        int rc;
        const char* message;
    } cases[] = {
        {"\"3 to 9\"", 121, "invalid numlist\n"},
        {"\"1(0)5\"", 121, "invalid numlist\n"},
        {"\"1\", min(2)", 122, "invalid numlist has too few elements\n"},
        {"\"1/1601\"", 123, "invalid numlist has too many elements\n"},
        {"\"1/5\", descending", 124, "invalid numlist has elements out of order\n"},
        {"\"1 2 2\", ascending", 124, "invalid numlist has elements out of order\n"},
        {"\"10\", range(>=0 <10)", 125, "invalid numlist has elements outside of allowed range\n"},
        {"\"1(.5)3\", integer", 126, "invalid numlist has noninteger elements\n"},
        {"\".\"", 127, "invalid numlist has missing values\n"},
        {"\"1\", range(>0 >=1)", 198, "invalid syntax\n"},
        {"\"1\", range(<5 <=1)", 198, "invalid syntax\n"},
        {"\"1\", range(=1)", 198, "invalid syntax\n"},
        {"\"1\", range(>.)", 198, "invalid syntax\n"},
        {"\"1\", range()", 198, "invalid syntax\n"},
        {"\"1\", range(>0 <5 <6)", 198, "invalid syntax\n"},
        {"\"1/5\", asc desc", 198, "option desc not allowed\n"},
        {"\"1\", min(1601)", 198, "min() must be between 0 and 1600\n"},
        {"\"1\", min(3) max(2)", 198, "max() must be between 3 and 1600\n"},
        {"\"1\", foo", 198, "option foo not allowed\n"},
        {"\"1\" extra", 198, "invalid 'extra' \n"},
        {"\"1", 198, "unmatched quote\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command(c.line), c.rc) << c.line;
        // messages() has to be read on each pass: it returns what was printed since the last read,
        // so a skipped read would add one case's message to the next.
        EXPECT_EQ(messages(), c.message) << c.line;
    }
}

TEST_F(Numlist, TextTooLongForAMacro) {
    // 20 characters already fail against a limit of 20, so the text must be shorter than macrolen.
    // "1/9" gives 9 digits and 8 spaces, 17 characters, and fits.
    curcmd.macrolen = 20;
    EXPECT_EQ(makemacnumlist("1/10", nullptr, 1, 1600, 0, 0, 0), 121);  // "1 2 ... 10" is 20 characters
    EXPECT_EQ(makemacnumlist("1/9", nullptr, 1, 1600, 0, 0, 0), 0);
    EXPECT_EQ(rnumlist(), "1 2 3 4 5 6 7 8 9");
}

TEST_F(Numlist, MacroTarget) {
    // A macro name as second argument sends the text to that macro instead of r(numlist), which
    // the last check expects to be absent.
    ASSERT_EQ(makemacnumlist("1 3 to 7", "_nl", 1, 1600, 0, 0, 0), 0);
    ASSERT_NE(macptr("_nl"), nullptr);
    EXPECT_STREQ(macptr("_nl"), "1 3 5 7");
    EXPECT_EQ(retval_find("numlist"), kFoundNothing);
}

// The sign of the parser's return value separates the two outcomes, so values is compared only
// when code is 0.
struct RealCase {
    const char* text;
    int flags;
    int max;
    std::vector<double> values;  // expected elements; empty with a code
    int code;                    // expected negated code, or 0
};

TEST_F(Numlist, RealParser) {
    // A range written with a slash may have equal ends ("3/3" is one element), but "1 2 to 2" may
    // not. With nl_descending, "3 2 to 5" reports the order code -124, where a step leading away
    // from the end otherwise gives -121.
    const RealCase cases[] = {
        {"1[2]9", 0, 1600, {1, 3, 5, 7, 9}, 0},
        {"9 8 to 6", 0, 1600, {9, 8, 7, 6}, 0},
        {"1 3 to 2", 0, 1600, {}, -121},   // the step points away from the end
        {"1 2 to 2", 0, 1600, {}, -121},   // end equal to the start
        {"1 3:x", 0, 1600, {}, -121},
        {"1/", 0, 1600, {}, -121},
        {"1(2", 0, 1600, {}, -121},
        {"1(2]5", 0, 1600, {}, -121},
        {"1(.)5", 0, 1600, {}, -121},
        {"1/.", 0, 1600, {}, -121},
        {"1e400", 0, 1600, {}, -121},
        {"3/3", 0, 1600, {3}, 0},
        {"1/3", 0, 2, {}, -123},
        {"1 2 3", 0, 2, {}, -123},
        {".", nl_missingok, 1600, {kMiss}, 0},
        {". /5", nl_missingok, 1600, {}, -121},  // a missing start of a range
        {".a 1", nl_missingok, 1600, {std::bit_cast<double>(0x7fe0010000000000ull), 1}, 0},
        {"5 1 3", nl_sort, 1600, {1, 3, 5}, 0},
        {"3 2 1", nl_descending, 1600, {3, 2, 1}, 0},
        {"3 2 2", nl_descending, 1600, {}, -124},
        {"3 2 to 5", nl_descending, 1600, {}, -124},
        {"1.5", nl_integer, 1600, {}, -126},
        {"1e20(1e20)3e20", 0, 1600, {1e20, 2e20, 3e20}, 0},
    };
    for (const auto& c : cases) {
        double v[1600];
        // The last two arguments are the lower and upper bound. They count only when a bound flag
        // is set, so 0 and 0 do not reject the values here.
        const int n = sznumlist(c.text, v, 1, c.max, c.flags, nullptr, 0, 0);
        if (c.code != 0) {
            EXPECT_EQ(n, c.code) << c.text;
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.values.size())) << c.text;
        for (int i = 0; i < n; ++i) {
            // Missing values are compared by their bytes, so that .a and `.` cannot stand in for
            // each other.
            if (c.values[i] >= kMiss)
                EXPECT_EQ(std::memcmp(&v[i], &c.values[i], sizeof(double)), 0) << c.text;
            else
                EXPECT_EQ(v[i], c.values[i]) << c.text << " " << i;
        }
    }

    // Rounding of accumulated steps: the last element is exactly the end.
    double v[20];
    // Adding .1 ten times in doubles gives 0.9999999999999999, so exact equality with 1 shows that
    // the last element is not the plain running sum.
    ASSERT_EQ(sznumlist("0(.1)1", v, 1, 20, 0, nullptr, 0, 0), 11);
    EXPECT_EQ(v[10], 1.0);
    ASSERT_EQ(sznumlist("1(-.1)0", v, 1, 20, 0, nullptr, 0, 0), 11);
    EXPECT_EQ(v[10], 0.0);
}

TEST_F(Numlist, RealBounds) {
    // The bounds are 0 and 5, and a code of 1 is the count of one accepted element. "1/6" has 6
    // elements, within the maximum of 10, so it is the bound that rejects it.
    struct Case {
        const char* text;
        int flags;
        int code;
    } cases[] = {
        {"0", nl_lowerstrict, -125}, {"0", nl_lower, 1},         {"-1", nl_lower, -125},
        {"5", nl_upperstrict, -125}, {"5", nl_upper, 1},          {"6", nl_upper, -125},
        {"1/6", nl_upper, -125},     {"1(1)6", nl_upper, -125},   {"2 4 to 6", nl_upper, -125},
    };
    for (const auto& c : cases) {
        double v[10];
        EXPECT_EQ(sznumlist(c.text, v, 1, 10, c.flags, nullptr, 0, 5), c.code) << c.text << " " << c.flags;
    }
}

TEST_F(Numlist, StopCharacterIsLeftUnread) {
    std::string text = "1 2) 3";
    settok(text.data());
    double v[5];
    // znumlist reads from the current tokenizer position and stops in front of the given
    // character, so the caller can go on with the parenthesis itself.
    EXPECT_EQ(znumlist(v, 1, 5, 0, ")", 0, 0), 2);
    EXPECT_STREQ(gettok(prsestd), ")");

    // The text form leaves the tokenizer where it was.
    std::string other = "rest";
    settok(other.data());
    EXPECT_EQ(sznumlist("1 2", v, 1, 5, 0, nullptr, 0, 0), 2);
    EXPECT_STREQ(gettok(prsestd), "rest");
}

TEST_F(Numlist, IntegerParser) {
    struct Case {
        const char* text;
        int flags;
        int max;
        std::vector<int> values;
        int code;
    } cases[] = {
        {"1/4", 0, 100, {1, 2, 3, 4}, 0},
        {"10(-3)1", 0, 100, {10, 7, 4, 1}, 0},
        {"5 3 to 1", 0, 100, {5, 3, 1}, 0},
        {"4 1 2", nl_sort, 100, {1, 2, 4}, 0},
        // A range that ends at the 32-bit limit simply ends.
        {"2147483645/2147483647", 0, 100, {2147483645, 2147483646, 2147483647}, 0},
        {"2147483640(5)2147483647", 0, 100, {2147483640, 2147483645}, 0},
        {"-2147483647(-1)-2147483648", 0, 100, {-2147483647, INT_MIN}, 0},
        {"-2147483648 2147483647 to 0", 0, 100, {}, -121},  // the step leads away from the end
        {"2147483648", 0, 100, {}, -121},
        {"1(.5)3", 0, 100, {}, -121},
        {"1 x", 0, 100, {}, -121},
        {".", nl_missingok, 100, {}, -121},
        {"1(0)5", 0, 100, {}, -121},
        {"1/4", 0, 3, {}, -123},
        {"0/3", nl_lower, 100, {}, -125},
        {"1/6", nl_upper, 100, {}, -125},
        {"2 1", nl_ascending, 100, {}, -124},
        {"", 0, 100, {}, -122},
    };
    for (const auto& c : cases) {
        int v[100];
        // The argument order differs from sznumlist: the bounds, here 1 and 5, come before the
        // stop characters. Without a bound flag they are ignored, which is why "10(-3)1" passes.
        const int n = sinumlist(c.text, v, 1, c.max, c.flags, 1, 5, nullptr);
        if (c.code != 0) {
            EXPECT_EQ(n, c.code) << c.text;
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(c.values.size())) << c.text;
        EXPECT_EQ(std::vector<int>(v, v + n), c.values) << c.text;
    }
}

}  // namespace
}  // namespace talvo
