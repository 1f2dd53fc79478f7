// Error messages by return code: the codes with exceptions to "print the
// text, return the code", the name reporters, and the shortage advice.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/cmdloop.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks the return value and the printed text of the message reporters on the stream that
// RoutedStreamTest provides. A test calls a reporter, then reads the output through lines() or
// text(), which flush the stream and empty the recorder, so each comparison covers only what was
// printed since the last one. The output level and the by state are globals, set to 0 before each
// test.
class ErrMsg : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        bystate.byvar = 0;
    }
    void TearDown() override {
        RoutedStreamTest::TearDown();
    }
    std::vector<std::string> lines() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }
    // Joins the lines with a newline after each one. Codes that print nothing give an empty
    // string, which is what the rows with "" rely on.
    std::string text() {
        std::string out;
        for (const auto& l : lines()) out += l + "\n";
        return out;
    }
};

TEST_F(ErrMsg, CodesAndWhatTheyReturn) {
    // code selects the text and returns is what the caller gets back, and the two can differ: 5101
    // and 6101 both return 101, 7196 returns 180, and notes such as 2000 or 8001 print but return
    // 0.
    struct Case {
        int code, returns;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {1, 1, ""},
        {100, 100, ""},  // printed by required, not by error
        {-3, -3, ""},
        {9202, 9202, ""},
        {3, 3, "no dataset in use\n"},
        {103, 103, "too many variables specified\n"},
        {109, 109, "type mismatch\n"},
        {111, 111, "no variables defined\n"},
        {190, 190, "request may not be combined with by\n"},
        {198, 198, "invalid syntax\n"},
        {199, 199, "unrecognized command\n"},
        {909, 909, "op. sys. refuses to provide memory\n"},
        {1003, 1003, "too many options\n"},
        {2000, 0, "no observations\n"},
        {2001, 2001, "insufficient observations\n"},
        {3000, 3000, "Kova compile-time error\n"},
        {3005, 3005, "Kova run-time error\n"},
        {5101, 101, "iweights not allowed with robust\n"},
        {6101, 101, "time-series operators not allowed\n"},
        {7196, 180, "invalid attempt to modify label\n"},
        {7197, 198, "invalid file specification\n"},
        {7198, 198, "multiple by's not allowed\n"},
        {8001, 0, "irrelevant under Unix\n"},
        {8002, 0, "request ignored because of batch mode\n"},
        {8005, 0, "note: not possible in Talvo(console)\n"},
    };
    for (const auto& c : cases) {
        // A starting level other than the 0 of SetUp shows that error puts back the caller's
        // level, not a fixed one.
        outlevs.c_outlev = 2;
        EXPECT_EQ(error(c.code), c.returns) << c.code;
        EXPECT_EQ(text(), c.text) << c.code;
        EXPECT_EQ(outlevs.c_outlev, 2) << "level not restored after " << c.code;
    }
}

// Only the first line is compared word for word. The advice after it has to fill at least two more
// lines, but its wording is left open.
TEST_F(ErrMsg, ShortagesAddTheirAdvice) {
    for (int code : {900, 901, 902, 1010}) {
        EXPECT_EQ(error(code), code);
        const auto l = lines();
        // ASSERT rather than EXPECT, since l[0] below must not be read from an empty vector.
        ASSERT_GT(l.size(), 2u) << code;
        EXPECT_EQ(l[0], code == 900   ? "no room to add more variables"
                        : code == 901 ? "no room to add more observations"
                        : code == 902 ? "no room to add more variables because of width"
                                      : "system limit exceeded -- width shortage")
            << code;
    }
}

TEST_F(ErrMsg, NameReporters) {
    // The first argument of error2 selects both the wording and the return code: 3 gives 110 and 4
    // gives 111. With 9 nothing is printed and 9202 comes back.
    struct Case {
        int got, returns;
        const char* text;
    };
    // The elements of a braced list are evaluated from left to right, so the calls print in the
    // order of the rows and the joined text below can be compared in one piece.
    const Case cases[] = {
        {error2(1, "1x"), 198, "1x invalid name\n"},
        {error2(2, "str12"), 198, "str12 invalid varname\n"},
        {error2(3, "price"), 110, "price already defined\n"},
        {error2(4, "pri"), 111, "pri ambiguous abbreviation\n"},
        {error2(5, "last estimates"), 111, "last estimates not found\n"},
        {error2(6, "make"), 182, "make not labeled\n"},
        {error2(9, "x"), 9202, ""},
        {notalow("weights"), 101, "weights not allowed\n"},
        {required("using"), 100, "using required\n"},
        {invalid("'x' "), 198, "invalid 'x' \n"},
        {varnotfound("zz"), 111, "variable zz not found\n"},
        {gnrnotfound("zz"), 111, "zz not found\n"},
    };
    // Each call above printed when the array was built, in order.
    std::string all;
    for (const auto& c : cases) all += c.text;
    EXPECT_EQ(text(), all);
    // The text serves as the label of a failure; for the silent row it is empty.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.returns) << c.text;
}

}  // namespace
}  // namespace talvo
