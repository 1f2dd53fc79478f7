// The `=exp' reference of macro expansion: numbers and strings come back by
// kind, the evaluation sees observation 1 over the whole dataset whatever
// range a command had set, and neither the range nor the tokenizer of the
// running command is disturbed; a compile error gives the empty result with
// the compiler's message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_macro_hook.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class ExprMacroHook : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        dminit();
        memlimits.maxmaxvar = 5000;
        ASSERT_EQ(alloc_vararrays(5000), 0);
        ASSERT_EQ(alloc_data_area(1 << 20), 0);
        setvernum(1010);
        // x: 7, 8, 9, and a command working on observations 2..3.
        ASSERT_EQ(addvar("x", kTypeDouble), 0);
        dataset.i_nvar = dataset.nvar;
        dataset.nobs = 3;
        for (int j = 1; j <= 3; ++j) store(1, j, 6.0 + j);
        ifin.nobs1 = ifin.nobss1 = 2;
        ifin.nobs2 = ifin.nobss2 = 3;
    }
    void TearDown() override {
        reset_macro_hooks();
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    std::string messages() {
        tmlflush(s);
        std::string out;
        for (const auto& l : r.lines()) out += l + "\n";
        return out;
    }
};

TEST_F(ExprMacroHook, ResultsByKindOverTheWholeData) {
    struct row {
        const char* text;
        int kind;
        double num;
        const char* str;
    };
    const row rows[] = {
        {"2+2", 0, 4, ""},
        {"x", 0, 7, ""},         // observation 1, outside the command's range
        {"_N", 0, 3, ""},        // the range is the whole dataset
        {"sum(x)", 0, 7, ""},    // a running sum starts at observation 1
        {"\"a\"+\"b\"", 1, 0, "ab"},
        {"2+2 junk", 0, 4, ""},  // the expression ends where its syntax ends
    };
    for (const auto& c : rows) {
        double num = -1;
        char str[245] = "?";
        EXPECT_EQ(expr_macro_evalexp(c.text, &num, str), c.kind) << c.text;
        if (c.kind == 0) EXPECT_EQ(num, c.num) << c.text;
        else EXPECT_STREQ(str, c.str) << c.text;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(ExprMacroHook, LeavesRangeAndTokenizerAlone) {
    std::string line = "first second";
    settok(line.data());
    EXPECT_STREQ(gettok(prsestd), "first");
    double num = 0;
    char str[245];
    EXPECT_EQ(expr_macro_evalexp("x[3] + 1", &num, str), 0);
    EXPECT_EQ(num, 10);
    EXPECT_EQ(ifin.nobs1, 2);
    EXPECT_EQ(ifin.nobs2, 3);
    EXPECT_EQ(ifin.nobss1, 2);
    EXPECT_EQ(ifin.nobss2, 3);
    EXPECT_STREQ(gettok(prsestd), "second");
}

TEST_F(ExprMacroHook, CompileErrorIsEmptyAfterItsMessage) {
    double num = 0;
    char str[245] = "?";
    EXPECT_EQ(expr_macro_evalexp("(1+2", &num, str), -1);
    EXPECT_EQ(expr_macro_evalexp("\"a\"+1", &num, str), -1);
    EXPECT_STREQ(str, "");
    EXPECT_EQ(messages(), "too few ')' or ']'\ntype mismatch\n");
    EXPECT_EQ(ifin.nobs1, 2);
}

TEST_F(ExprMacroHook, ExpansionThroughTheHook) {
    register_expr_macro_hooks();
    char* const saved_console = curcmd.console;
    const int saved_conslen = curcmd.conslen, saved_macrolen = curcmd.macrolen;
    const auto saved_procflg = cmdloop.procflg;
    curcmd.conslen = 33 * 5000 + 216;
    curcmd.macrolen = 33 * 5000 + 200;
    cmdloop.procflg = 1;
    std::string line(static_cast<std::size_t>(curcmd.conslen), '\0');
    const char typed[] = "display \"`=1/4'|`=\"x\"+\"y\"'|`=(1'|`=1e300*1e300'\"";
    std::memcpy(line.data(), typed, sizeof typed);
    curcmd.console = line.data();
    EXPECT_EQ(macexp(), 0);
    EXPECT_STREQ(curcmd.console, "display \".25|xy||.\"");
    curcmd.console = saved_console;
    curcmd.conslen = saved_conslen;
    curcmd.macrolen = saved_macrolen;
    cmdloop.procflg = saved_procflg;
    EXPECT_EQ(messages(), "too few ')' or ']'\n");
}

}  // namespace
}  // namespace talvo
