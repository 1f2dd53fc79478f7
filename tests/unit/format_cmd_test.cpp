// The format command on variables made through the dataset accessors:
// setting formats (its errors and what it leaves unchanged) and the listing
// layout; and the cases of the display command that a console script cannot
// show: the by check, macro mode, plain mode of old versions, di_g.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/settings.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/display_cmd.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using V = std::vector<std::string>;

// Numeric x and y (float), z (double), string s (str8) and t (str20), one
// observation, output routed to a recorder.
class CmdTest : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars(
            {{"x", kTypeFloat}, {"y", kTypeFloat}, {"z", kTypeDouble}, {"s", 8}, {"t", 20}}));
        verstate.vernum = 1010;
        pgmrun.runprog = 0;
        bystate.byvar = 0;
        saved_macrolen_ = curcmd.macrolen;
    }
    void TearDown() override {
        curcmd.macrolen = saved_macrolen_;
        verstate.vernum = 1010;
        bystate.byvar = 0;
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    // Runs a command handler on the rest of a command line.
    int run(int (*handler)(), const char* rest) {
        line_ = rest;
        cmdinit();
        outlevs.c_outlev = 0;
        settok(line_.data());
        return handler();
    }
    V lines() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }
    std::string fmt(int v) const { return dataset.fmtlist[v - 1]; }

    std::string line_;
    int saved_macrolen_ = 0;
};

using FormatCmd = CmdTest;

TEST_F(FormatCmd, SetsFormats) {
    datastate.newdata = 0;
    EXPECT_EQ(run(formatcmd, "x %12.0g"), 0);
    EXPECT_EQ(fmt(1), "%12.0g");
    EXPECT_EQ(datastate.newdata, 1);
    EXPECT_EQ(run(formatcmd, "%-9.2fc y z"), 0);  // the format may come first
    EXPECT_EQ(fmt(2), "%-9.2fc");
    EXPECT_EQ(fmt(3), "%-9.2fc");
    EXPECT_EQ(run(formatcmd, "s t %-30s"), 0);     // not checked against the string width
    EXPECT_EQ(fmt(4), "%-30s");
    EXPECT_EQ(fmt(5), "%-30s");
    EXPECT_EQ(run(formatcmd, "y %9,3f"), 0);
    EXPECT_EQ(fmt(2), "%9,3f");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(run(formatcmd, "z %tdDD/NN/CCYY"), 0);
    EXPECT_EQ(fmt(3), "%tdDD/NN/CCYY");
    EXPECT_TRUE(lines().empty());
}

TEST_F(FormatCmd, BadRequestsChangeNothing) {
    struct Case {
        const char* line;
        int rc;
        V text;
    } cases[] = {
        {"s %9.2f", 120, {"string %fmt required for string variables"}},
        {"x %9s", 120, {"numeric %fmt required for numeric variables"}},
        {"x s %9s", 109, {"varlist must contain all numeric or all string variables"}},
        {"x %9.9f", 120, {"invalid %format"}},
        {"x %~9s", 120, {"invalid %format"}},  // no centring for variables
        {"x %", 120, {"invalid %format"}},
        {"%bad x", 120, {"invalid %format"}},
        {"%9.2f", 100, {"varlist required"}},
        {"x if 1 %9.2f", 101, {"if not allowed"}},
        {"x in 1 %9.2f", 101, {"in range not allowed"}},
        {"nosuch %9.2f", 111, {"variable nosuch not found"}},
    };
    dataset.nobs = 1;
    V before;
    for (int v = 1; v <= 5; ++v) before.push_back(fmt(v));
    for (const auto& c : cases) {
        EXPECT_EQ(run(formatcmd, c.line), c.rc) << c.line;
        EXPECT_EQ(lines(), c.text) << c.line;
        for (int v = 1; v <= 5; ++v) EXPECT_EQ(fmt(v), before[v - 1]) << c.line;
    }
    // Without a format after the list: the format is required.
    EXPECT_EQ(run(setformatcmd, "x"), 100);
    EXPECT_EQ(lines(), V{"%fmt required"});
    EXPECT_EQ(run(setformatcmd, "x with"), 120);
    EXPECT_EQ(lines(), V{"invalid %format"});
}

TEST_F(FormatCmd, ListsFormats) {
    ASSERT_EQ(run(formatcmd, "x %12.0g"), 0);
    EXPECT_EQ(run(formatcmd, "x"), 0);
    const std::string rule = "  " + std::string(29, '-');  // 14 + 13 + 2
    EXPECT_EQ(lines(), (V{"", "  variable name  display format", rule, "  x              %12.0g", rule}));

    // Without a list only formats longer than 11 characters show.
    EXPECT_EQ(run(formatcmd, ""), 0);
    EXPECT_TRUE(lines().empty());
    std::strcpy(dataset.fmtlist[2], "%tdDD/NN/CCYY");
    ASSERT_EQ(addvar("a_rather_long_variable_name", kTypeByte), 0);
    std::strcpy(dataset.fmtlist[5], "%-20.0fc");
    EXPECT_EQ(run(formatcmd, ""), 0);
    // Only the listed variables set the widths.
    EXPECT_EQ(lines(), (V{"", "  variable name  display format", rule, "  z              %tdDD/NN/CCYY", rule}));

    // A rule before the 5th, 10th, ... row.
    EXPECT_EQ(run(formatcmd, "x y z s t a_rather"), 0);
    const auto l = lines();
    const std::string wide = "  " + std::string(14 + 27 + 2, '-');
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[1], "  variable name" + std::string(16, ' ') + "display format");
    EXPECT_EQ(l[2], wide);
    EXPECT_EQ(l[3], "  x" + std::string(28, ' ') + "%12.0g");
    EXPECT_EQ(l[6], "  s" + std::string(28, ' ') + fmt(4));
    EXPECT_EQ(l[7], wide);
    EXPECT_EQ(l[8], "  t" + std::string(28, ' ') + fmt(5));
    EXPECT_EQ(l[10], wide);
}

using DisplayCmd = CmdTest;

TEST_F(DisplayCmd, RefusedUnderBy) {
    bystate.byvar = 1;
    EXPECT_EQ(run([] { return displaycmd(nullptr); }, "\"x\""), 190);
    EXPECT_EQ(lines(), V{"request may not be combined with by"});
}

TEST_F(DisplayCmd, FillsAMacro) {
    dataset.nobs = 1;
    curcmd.macrolen = 1000;
    std::vector<char> dest(static_cast<std::size_t>(curcmd.macrolen), 'q');
    line_ = R"("a" _dup(2) "b" , %5.2f 1/3 _skip(2) _char(66) _column(12) "c")";
    settok(line_.data());
    EXPECT_EQ(displaycmd(dest.data()), 0);
    EXPECT_STREQ(dest.data(), "abb  0.33  B{col 12}c");
    EXPECT_TRUE(lines().empty());

    // Screen-only words are expressions here: _newline is no variable.
    line_ = "\"a\" _newline";
    settok(line_.data());
    EXPECT_EQ(displaycmd(dest.data()), 111);
    EXPECT_STREQ(dest.data(), "a");
    lines();

    // Text that would make the macro reach macrolen is dropped whole.
    curcmd.macrolen = 10;
    line_ = R"("12345" "67890" "x" _skip(9))";
    settok(line_.data());
    EXPECT_EQ(displaycmd(dest.data()), 0);
    EXPECT_STREQ(dest.data(), "12345x   ");
}

TEST_F(DisplayCmd, PlainModeOfOldVersionsAndAsis) {
    auto display = [] { return displaycmd(nullptr); };
    EXPECT_EQ(run(display, R"("{bf:x}" "|")"), 0);
    EXPECT_EQ(lines(), V{"x|"});
    EXPECT_EQ(run(display, R"(_asis "{bf:x}")"), 0);
    EXPECT_EQ(lines(), V{"{bf:x}"});
    verstate.vernum = 600;
    EXPECT_EQ(run(display, R"("{bf:x}" _column(10) "y")"), 0);
    EXPECT_EQ(lines(), V{"{bf:x}   y"});
    verstate.vernum = 1010;
}

TEST_F(DisplayCmd, QuietlyAndDiG) {
    auto display = [] { return displaycmd(nullptr); };
    outlevs.s_outlev = 3;  // as under quietly
    EXPECT_EQ(run(display, "\"hidden\""), 0);
    EXPECT_TRUE(lines().empty());
    verstate.vernum = 200;  // old programs print even under quietly
    EXPECT_EQ(run(display, "\"shown\""), 0);
    EXPECT_EQ(lines(), V{"shown"});
    EXPECT_EQ(outlevs.s_outlev, 3);
    verstate.vernum = 1010;
    outlevs.s_outlev = 0;

    uiset.talvo_di_g = 0;
    EXPECT_EQ(run(di_gcmd, "\"x\""), 0);
    EXPECT_TRUE(lines().empty());
    uiset.talvo_di_g = 1;
    EXPECT_EQ(run(di_gcmd, "\"x\""), 0);
    EXPECT_EQ(lines(), V{"x"});
    uiset.talvo_di_g = 0;
}

TEST_F(DisplayCmd, VariablesOfTheFirstObservation) {
    dataset.nobs = 2;
    store(1, 1, 2.5);
    store(1, 2, 7);
    sstore(5, 1, "first");
    EXPECT_EQ(run([] { return displaycmd(nullptr); }, R"(x %8s t "|" %-4.1f x "|")"), 0);
    EXPECT_EQ(lines(), V{"2.5   first|2.5 |"});
}

TEST_F(DisplayCmd, RequestReadsALineIntoAMacro) {
    // The reply is read into the console line, which holds the command
    // itself; the command goes on after the request.
    std::vector<char> line(512, '\0');
    char* const saved_console = curcmd.console;
    const unsigned char saved_nokbrd = startup.nokbrd;
    const auto saved_readcons = frontend().readcons;
    curcmd.console = line.data();
    startup.nokbrd = 0;
    curcmd.macrolen = 500;
    frontend().readcons = [](int, int, int, int) {
        std::strcpy(curcmd.console, "  the reply  ");
        return static_cast<int>(std::strlen(curcmd.console));
    };
    std::strcpy(curcmd.console, R"(_request(x) "[" _request(_y) "]")");
    cmdinit();
    settok(curcmd.console);
    EXPECT_EQ(displaycmd(nullptr), 0);
    EXPECT_EQ(lines(), V{"[]"});
    EXPECT_STREQ(curcmd.console, R"(_request(x) "[" _request(_y) "]")");
    char buf[64];
    macuse("x", buf);
    EXPECT_STREQ(buf, "the reply");
    macuse("_y", buf);
    EXPECT_STREQ(buf, "the reply");

    // Without a keyboard the reply is empty and the note says why; nothing
    // after the request: the command ends without its new line.
    startup.nokbrd = 1;
    std::strcpy(curcmd.console, "_request(x)");
    settok(curcmd.console);
    EXPECT_EQ(displaycmd(nullptr), 0);
    EXPECT_EQ(lines(), V{"request ignored because of batch mode"});
    macuse("x", buf);
    EXPECT_STREQ(buf, "");
    std::strcpy(curcmd.console, "_request x");
    settok(curcmd.console);
    EXPECT_EQ(displaycmd(nullptr), 198);
    lines();

    frontend().readcons = saved_readcons;
    startup.nokbrd = saved_nokbrd;
    curcmd.console = saved_console;
}

}  // namespace
}  // namespace talvo
