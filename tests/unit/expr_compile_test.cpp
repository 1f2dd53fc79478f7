// The expression compiler: precedence and literals, where an expression ends,
// missing values, compile errors with their messages, names that only some
// language versions know, and the limits on sum() calls and literals. Each
// case is compiled with compexp and evaluated with xeq / sxeq, which is what
// display will show once it exists.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double dot = misval_code(0);
double dotk(char letter) { return misval_code(static_cast<unsigned>(letter - 'a' + 1)); }

// A dataset of 3 observations with the variables x (double), x2e (double)
// and s (str10); output goes to a recorder.
class ExprCompile : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        datastate.talvo_varabbrev = 1;
        ASSERT_EQ(addvar("x", kTypeDouble), 0);
        ASSERT_EQ(addvar("x2e", kTypeDouble), 0);
        ASSERT_EQ(addvar("s", 10), 0);
        dataset.i_nvar = dataset.nvar;
        dataset.nobs = 3;
        for (int j = 1; j <= 3; ++j) {
            store(1, j, 10.0 * j);
            store(2, j, 5.0);
            sstore(3, j, "abc");
        }
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
        setvernum(1010);
    }
    void TearDown() override {
        setvernum(1010);
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    // Compiles text as one command would (fresh literal pools).
    int compile(const std::string& text, int typereq = 3) {
        line_ = text;
        settok(line_.data());
        initialize_compexp_xeq();
        return compexp(&pgm_, typereq, 0, 0);
    }
    // The number a numeric expression gives for observation 1 (NaN when it
    // does not compile or is a string).
    double num(const std::string& text) {
        if (compile(text) != 0 || pgm_.restype != restype_num) return std::nan("");
        return xeq(&pgm_, 1);
    }
    std::string str(const std::string& text) {
        char buf[strslot_size];
        if (compile(text) != 0 || pgm_.restype != restype_str) return "(not a string)";
        return sxeq(&pgm_, 1, buf);
    }
    std::string messages() { return printed(); }

    struct NumCase {
        int version;
        const char* text;
        double value;
    };
    // Each case evaluated under its version, compared bit for bit.
    template <std::size_t N>
    void expect_cases(const NumCase (&cases)[N]) {
        for (const NumCase& c : cases) {
            setvernum(c.version);
            const double got = num(c.text);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.value))
                << "version " << c.version << ": " << c.text << " gave " << got << ", expected " << c.value;
        }
        setvernum(1010);
    }

    exppgmdf pgm_{};
    std::string line_;
};

TEST_F(ExprCompile, PrecedenceAndLiterals) {
    const NumCase cases[] = {
        {1010, "2^3^2", 64},
        {1010, "-2^2", -4},
        {400, "-2^2", 4},
        {1010, "2*-3", -6},
        {1010, "2e-3", .002},
        {1010, "2^-1", 0.5},
        {1010, "x2e-3", 2},         // the variable x2e minus 3, not a number
        {1010, "1.8x+1 + 0", 3},    // hexadecimal literal 1.8 x 2^1
        {1010, "10-4-3", 3},        // (10-4)-3
        {1010, "10-4+3", 9},        // "+" is split first: (10-4)+3
        {1010, "8/4*2", 4},         // (8/4)*2
        {1010, "0==1>=2", 1},       // 0==(1>=2)
        {1010, "1+2*3", 7},
        {1010, "(1+2)*3", 9},
        {1010, "[1+2]*3", 9},       // square brackets group as parentheses
        {1010, "- -2", 2},
        {1010, "!0", 1},
        {1010, "~3", 0},
        {1010, "_pi", 3.14159265358979323846},
        {1010, "x", 10},
        {1010, "x[2]", 20},
        {1010, "_n + _N", 4},
        {1010, "maxbyte() + minint()", 100 - 32767},
        {1010, "byteorder()", 2},
        {1010, "missing()", 0},
        {1010, "missing(x, \"\")", 1},
        {1010, "\"a\" < \"b\"", 1},
        {1010, "\"ab\" + \"c\" == \"abc\"", 1},
        {1010, "cond(x > 0, 1, 2)", 1},
        {1010, "length(\"abcd\")", 4},
        {1010, "real(\" 12.5 \")", 12.5},
        {1010, "real(\"x\")", dot},
        {1010, "max(., 3, .)", 3},
        {1010, "min(5, ., 2)", 2},
        {1010, "max(., .)", dot},
        {1010, "0.0000000000000000000001", 1e-22},  // 24 characters: a number
    };
    expect_cases(cases);
}

TEST_F(ExprCompile, MissingValues) {
    const NumCase cases[] = {
        {1010, "1/0", dot},
        {1010, ". + 1", dot},
        {1010, ". == .", 1},
        {1010, ".a == .b", 0},
        {700, ".a == .b", 1},
        {1010, ".a < .b", 1},
        {1010, ". < .a", 1},
        {1010, "1e300 < .", 1},
        {1010, "!.", 0},
        {1010, "0 | .", 1},
        {1010, ". & 1", 1},
        {1010, "int(.a)", dotk('a')},
        {1010, "sqrt(.a)", dot},
        {1010, "-.b", dot},
        {1010, ".z", dotk('z')},
        {1010, "1e200*1e200", dot},
        {1010, "(1e200*1e200 > 0)", dot},  // the overflow flag, though the comparison is finite
    };
    expect_cases(cases);
}

TEST_F(ExprCompile, WhereTheExpressionEnds) {
    struct Case {
        const char* line;
        int closebracket;
        const char* copied;  // the text the program records
        const char* rest;    // where the tokenizer is left
    } cases[] = {
        {"x y", 0, "x", "y"},
        {"x -y", 0, "x -y", ""},
        {"x+ y", 0, "x+ y", ""},
        {"x, opt", 0, "x", ", opt"},
        {"x = 2", 0, "x", "= 2"},
        {"x == 2 in 1", 0, "x == 2", "in 1"},
        {"  x  if 1", 0, "x", "if 1"},
        {"x]", 1, "x", "]"},
        {"x[1] ] y", 1, "x[1]", "] y"},
        {"f(a, b) c", 0, "f(a, b)", "c"},
        {"\"a b\" c", 0, "\"a b\"", "c"},
        {"x {", 0, "x", "{"},
    };
    for (const Case& c : cases) {
        line_ = c.line;
        settok(line_.data());
        initialize_compexp_xeq();
        compexp(&pgm_, 3, c.closebracket, 1);
        EXPECT_EQ(std::string(pgm_.textbeg, pgm_.textend), c.copied) << c.line;
        EXPECT_STREQ(wheretok(), c.rest) << c.line;
    }
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(allocchar_depth(), 0u);  // the scratch buffer is given back
}

TEST_F(ExprCompile, ErrorsPrintTheirMessageAndLeaveNoProgram) {
    struct Case {
        const char* text;
        int version;
        const char* message;
        int rc;
    } cases[] = {
        {"(1+2", 1010, "too few ')' or ']'\n", 132},
        {"1+2)", 1010, "too many ')' or ']'\n", 132},
        {"x[1]]", 1010, "too many ')' or ']'\n", 132},
        {"\"abc", 1010, "too few quotes\n", 132},
        {"1+", 1010, "invalid syntax\n", 198},
        {"sqrt(4, 5)", 1010, "invalid syntax\n", 198},
        {"round(x, 1, 2)", 1010, "invalid syntax\n", 198},
        {"inlist(x)", 1010, "invalid syntax\n", 198},
        {"()", 1010, "invalid syntax\n", 198},
        {"_n[1]", 1010, "invalid syntax\n", 198},
        {"foo(1)", 1010, "Unknown function foo()\n", 133},
        {"get(_b)", 1010, "Unknown function get()\n", 133},
        {"c(nosuch)", 1010, "c(nosuch) undefined\n", 133},
        {"missing(missing(1))", 1010, "missing() may not be nested within missing()\n", 198},
        {"\"a\" + 1", 1010, "type mismatch\n", 109},
        {"cond(x > 0, 1, \"b\")", 1010, "type mismatch\n", 109},
        {"-\"a\"", 1010, "type mismatch\n", 109},
        {"nosuch", 1010, "nosuch not found\n", 111},
        {"nosuch[2]", 1010, "nosuch not found\n", 111},
        {"lnfact(3)", 1010, "Unknown function lnfact()\n", 133},
        {"invt(5, .05)", 700, "Unknown function invt()\n", 133},
        {"normd(0)", 1100, "Unknown function normd()\n", 133},
        {"Binomial(10, 2, .5)", 1010, "Unknown function Binomial()\n", 133},
        {"d(15mar2009)", 1100, "Unknown function d()\n", 133},
        {"1 + tin(1, 2)", 1010, "time-series operators not allowed\n", 101},
    };
    for (const Case& c : cases) {
        setvernum(c.version);
        pgm_.lastcode = 77;
        EXPECT_EQ(compile(c.text), c.rc) << c.text;
        EXPECT_EQ(messages(), c.message) << c.text;
        EXPECT_EQ(pgm_.lastcode, -1) << c.text;
    }
    setvernum(1010);
    EXPECT_EQ(allocchar_depth(), 0u);

    // Names longer than 273 characters, and numbers of 25 characters or more
    // (which are read as names).
    EXPECT_EQ(compile(std::string(274, 'a')), 198);
    // An expression too long for a program is 130 (and its nesting never
    // runs off the stack).
    std::string longsum = "x";
    for (int k = 0; k < 2450; ++k) longsum += "+x";
    EXPECT_EQ(compile(longsum), 130);
    EXPECT_EQ(compile(std::string(2450, '-') + "x"), 130);
    EXPECT_NE(compile("0.00000000000000000000001"), 0);
    messages();
}

TEST_F(ExprCompile, TypeRequests) {
    EXPECT_EQ(compile("s", 0), 109);
    EXPECT_EQ(compile("x", 1), 109);
    EXPECT_EQ(compile("s", 3), 0);
    EXPECT_EQ(pgm_.restype, restype_str);
    EXPECT_EQ(compile("s + \"d\"", 1), 0);
    // Numeric or matrix: names are not variables in a matrix context unless
    // variable() says so.
    EXPECT_EQ(compile("x", 5), 111);
    EXPECT_EQ(compile("variable(x) + 1", 5), 0);
    EXPECT_EQ(pgm_.restype, restype_num);
    messages();
}

TEST_F(ExprCompile, VersionedNames) {
    placeholder_lift lift;  // the names compile whether or not their routines are built
    const NumCase cases[] = {
        {900, "lnfact(3)", std::log(6.0)},
        {1010, "lnfactorial(3)", std::log(6.0)},
    };
    expect_cases(cases);
    struct Case {
        int version;
        const char* text;
    } compiles[] = {{600, "invt(5, .05)"}, {600, "invchi(5, .05)"}, {900, "normd(0)"}, {900, "norm(0)"},
                    {1000, "Binomial(10, 2, .5)"}};
    for (const Case& c : compiles) {
        setvernum(c.version);
        EXPECT_EQ(compile(c.text), 0) << c.text << " at " << c.version;
    }
    // uniform() is the old generator before version 3.2.
    setvernum(310);
    ASSERT_EQ(compile("uniform()"), 0);
    EXPECT_EQ(pgm_.code[0], op_uniform0);
    setvernum(1010);
    ASSERT_EQ(compile("uniform()"), 0);
    EXPECT_EQ(pgm_.code[0], op_uniform);
    EXPECT_EQ(messages(), "");
}

TEST_F(ExprCompile, SumCallsAndLiteralPools) {
    EXPECT_EQ(compile("sum(1)+sum(1)+sum(1)+sum(1)+sum(1)"), 0);
    EXPECT_EQ(pgm_.lastsum, 4);
    EXPECT_EQ(pgm_.parallelok, 0);
    EXPECT_EQ(pgm_.bygroupok, 1);
    EXPECT_EQ(compile("sum(1)+sum(1)+sum(1)+sum(1)+sum(1)+sum(1)"), 130);
    EXPECT_EQ(messages(), "Too many SUMs\n");

    auto literals = [](int n, int first) {
        std::string text = std::to_string(first);
        for (int k = 1; k < n; ++k) text += "+" + std::to_string(first + k);
        return text;
    };
    // 300 distinct values fit; the 301st does not; a repeated value costs
    // nothing. The pools start empty for every command, so the same command
    // can be repeated.
    for (int rep = 0; rep < 3; ++rep) {
        EXPECT_EQ(compile(literals(300, 1)), 0);
        EXPECT_EQ(litpool.nsystak, 300);
        EXPECT_EQ(xeq(&pgm_, 1), 300.0 * 301 / 2);
    }
    EXPECT_EQ(compile(literals(301, 1)), 130);
    EXPECT_EQ(messages(), "too many literals\n");
    EXPECT_EQ(compile(literals(300, 1) + "+1+2+300"), 0);
    EXPECT_EQ(litpool.nsystak, 300);

    // Expressions of one command share the pools: the if program and the
    // main program together stay within 300 numbers.
    initialize_compexp_xeq();
    line_ = literals(200, 1);
    settok(line_.data());
    ASSERT_EQ(compexp(ifprogram(), 0, 0, 0), 0);
    line_ = literals(150, 1000);
    settok(line_.data());
    EXPECT_EQ(compexp(&pgm_, 0, 0, 0), 130);
    EXPECT_EQ(messages(), "too many literals\n");

    // The string pool holds 512 bytes: two different 245-character literals
    // fit (492 bytes with their NULs); a third does not; repeating one is free.
    const std::string a = "\"" + std::string(245, 'a') + "\"";
    const std::string b = "\"" + std::string(245, 'b') + "\"";
    const std::string c = "\"" + std::string(30, 'c') + "\"";
    EXPECT_EQ(compile(a + "+" + b + "+" + a), 0);
    EXPECT_EQ(compile(a + "+" + b + "+" + c), 130);
    EXPECT_EQ(messages(), "too many literals\n");
}

TEST_F(ExprCompile, StringLiteralsAndValueLabels) {
    // A literal keeps 245 characters; an operation keeps 244.
    const std::string lit(300, 'q');
    EXPECT_EQ(str("\"" + lit + "\""), lit.substr(0, 245));
    EXPECT_EQ(str("\"" + std::string(200, 'a') + "\" + \"" + std::string(200, 'b') + "\""),
              std::string(200, 'a') + std::string(44, 'b'));
    EXPECT_EQ(str("`\"say \"hi\"\"'"), "say \"hi\"");
    EXPECT_EQ(str("s + \"d\""), "abcd");
    EXPECT_EQ(str("cond(x > 100, \"a\", \"b\")"), "b");
    EXPECT_EQ(str("cond(., \"a\", \"b\", \"m\")"), "m");
    EXPECT_EQ(str("cond(., \"a\", \"b\")"), "a");
    EXPECT_EQ(str("char(65.9) + char(0) + char(256)"), "A");
    EXPECT_EQ(messages(), "");

    // A value-label literal whose label does not exist is `.` with a note.
    EXPECT_EQ(num("\"male\":sexlbl"), dot);
    EXPECT_EQ(messages(), "(value label male not found)\n");
    EXPECT_EQ(compile("\"male\":"), 198);
    messages();
}

TEST_F(ExprCompile, FlagsOfThePrograms) {
    placeholder_lift lift;  // the flags do not depend on whether the routines are built
    struct Case {
        const char* text;
        int parallelok, bygroupok;
    } cases[] = {
        {"ln(x) + 2*x^2", 1, 1},
        {"x[_n-1]", 0, 1},
        {"sum(x)", 0, 1},
        {"uniform()", 0, 0},
        {"string(x)", 0, 0},
        {"regexm(s, \"a\")", 0, 0},
        {"rnormal()", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(c.text), 0) << c.text;
        EXPECT_EQ(pgm_.parallelok, c.parallelok) << c.text;
        EXPECT_EQ(pgm_.bygroupok, c.bygroupok) << c.text;
        EXPECT_EQ(pgm_.hasmatop, 0) << c.text;
    }
}

}  // namespace
}  // namespace talvo
