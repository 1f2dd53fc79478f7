// The evaluator and its entry points on a 10-observation dataset: group(),
// running sums, explicit subscripts and _n/_N within by-groups, if selection,
// overflow to `.`, the inline functions, matrix evaluation of numbers, and a
// parallel evaluation over 10^6 observations that must match the serial one
// bit for bit, with an overflow in one observation touching only that one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

const double dot = misval_code(0);
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// x: 3, ., 4, 4, 5, 6, 7, 8, 9, 10; s: "a" ... "j".
class ExprEval : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(64 << 20));
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        ifin.ifclause = 0;
    }
    void TearDown() override {
        ifin.ifclause = 0;
        setvernum(1010);
        smpprocs.smpprocs_avail = 1;
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }

    void tenobs() {
        ASSERT_EQ(addvar("x", kTypeDouble), 0);
        ASSERT_EQ(addvar("s", 4), 0);
        dataset.i_nvar = dataset.nvar;
        dataset.nobs = 10;
        const double xs[10] = {3, dot, 4, 4, 5, 6, 7, 8, 9, 10};
        for (int j = 1; j <= 10; ++j) {
            store(1, j, xs[j - 1]);
            const char t[2] = {static_cast<char>('a' + j - 1), '\0'};
            sstore(2, j, t);
        }
        range(1, 10);
    }
    static void range(std::int32_t first, std::int32_t last) {
        ifin.nobs1 = ifin.nobss1 = first;
        ifin.nobs2 = ifin.nobss2 = last;
    }

    int compile(exppgmdf* pgm, const std::string& text, int typereq = 3) {
        line_ = text;
        settok(line_.data());
        initialize_compexp_xeq();
        return compexp(pgm, typereq, 0, 0);
    }
    // xeq of text for observations first..last, in order.
    std::vector<double> column(const std::string& text, std::int32_t first, std::int32_t last) {
        std::vector<double> out;
        if (compile(&pgm_, text) != 0) return out;
        for (std::int32_t j = first; j <= last; ++j) out.push_back(xeq(&pgm_, j));
        return out;
    }
    std::string messages() { return printed(); }

    exppgmdf pgm_{};
    std::string line_;
};

TEST_F(ExprEval, GroupSumAndRanges) {
    tenobs();
    EXPECT_EQ(column("group(4)", 1, 10), (std::vector<double>{1, 1, 1, 2, 2, 3, 3, 4, 4, 4}));
    EXPECT_EQ(column("sum(x)", 1, 3), (std::vector<double>{3, 3, 7}));
    // A second pass starts afresh at the first observation of the range.
    EXPECT_EQ(xeq(&pgm_, 1), 3);
    EXPECT_EQ(xeq(&pgm_, 2), 3);
    // group() over a range of one observation, and of an `in` range
    range(4, 4);
    EXPECT_EQ(column("group(3)", 4, 4), (std::vector<double>{1}));
    range(5, 8);
    EXPECT_EQ(column("group(2)", 5, 8), (std::vector<double>{1, 1, 2, 2}));
    EXPECT_EQ(column("sum(x)", 5, 8), (std::vector<double>{5, 11, 18, 26}));
}

TEST_F(ExprEval, SubscriptsAndObservationNumbersWithinByGroups) {
    tenobs();
    for (const char* text : {"x[0]", "x[_N+1]", "x[.]", "x[-1]", "x[2147483648]", "x[-2147483649]", "x[1e300]"})
        for (double v : column(text, 1, 10)) EXPECT_EQ(bits(v), bits(dot)) << text;
    EXPECT_EQ(column("x[1.9]", 1, 3), (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(column("x[_n-1]", 3, 5), (std::vector<double>{dot, 4, 4}));

    // The by-group of observations 4 to 7: _n, _N and subscripts count in it.
    ifin.nobss1 = 4;
    ifin.nobss2 = 7;
    EXPECT_EQ(column("_n", 4, 7), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(column("_N", 4, 7), (std::vector<double>{4, 4, 4, 4}));
    EXPECT_EQ(column("x[1.9]", 5, 6), (std::vector<double>{4, 4}));
    EXPECT_EQ(column("x[_N]", 4, 4), (std::vector<double>{7}));
    EXPECT_EQ(column("x[_N+1]", 4, 4), (std::vector<double>{dot}));
    EXPECT_EQ(column("x[0]", 4, 4), (std::vector<double>{dot}));

    // String subscripts outside the group are empty.
    char buf[strslot_size];
    ASSERT_EQ(compile(&pgm_, "s[_n] + s[0] + s[_N+1] + s[2]", 1), 0);
    EXPECT_STREQ(sxeq(&pgm_, 6, buf), "fe");
}

TEST_F(ExprEval, IfSelection) {
    tenobs();
    // Without an if qualifier every observation is selected.
    EXPECT_TRUE(selobs(2));
    ifin.ifclause = 1;
    ASSERT_EQ(compile(ifprogram(), "x", 0), 0);
    EXPECT_TRUE(selobs(1));
    EXPECT_TRUE(selobs(2));  // `.` selects
    ASSERT_EQ(compile(ifprogram(), "x > 3", 0), 0);
    EXPECT_FALSE(selobs(1));
    EXPECT_TRUE(selobs(2));
    EXPECT_TRUE(selobs(3));
    EXPECT_FALSE(pselobs(ifprogram(), 1));
    ifin.ifclause = 0;
    EXPECT_TRUE(pselobs(ifprogram(), 1));

    // selobs_p: no program, or an all-zero record, selects everything.
    EXPECT_TRUE(selobs_p(nullptr, 1));
    exppgmdf zero{};
    EXPECT_TRUE(selobs_p(&zero, 1));
    ASSERT_EQ(compile(&pgm_, "x > 3", 0), 0);
    EXPECT_FALSE(selobs_p(&pgm_, 1));

    // The column form.
    unsigned char sel[10];
    selobs_column(&pgm_, 1, 10, sel);
    EXPECT_EQ(std::vector<int>(sel, sel + 10), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(ExprEval, InlineFunctions) {
    placeholder_lift lift;  // normalden()'s missing rules are the evaluator's own
    tenobs();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"abs(-2)", 2},          {"abs(.c)", dot},         {"sign(-0.5)", -1},
        {"sign(0)", 0},          {"floor(.a)", misval_code(1)}, {"ceil(-2.5)", -2},
        {"ceil(2.1)", 3},        {"log10(10)", 1},         {"log10(-1)", dot},
        {"mod(-1, 3)", 2},       {"mod(5, 0)", dot},       {"mod(5, -3)", dot},
        {"autocode(1, 4, 0, 8)", 2}, {"autocode(2, 4, 0, 8)", 2}, {"autocode(2.5, 4, 0, 8)", 4},
        {"autocode(9, 4, 0, 8)", 8}, {"autocode(.b, 4, 0, 8)", misval_code(2)}, {"autocode(1, 0, 0, 8)", dot},
        {"round(2.5)", 3},       {"round(7, 0)", 7},       {"round(.a, 2)", misval_code(1)},
        {"_result(.)", dot},     {"_result(25)", dot},     {"_cons", 1},
        {"_rc", 0},              {"normalden(., 1)", dot}, {"normalden(0, -1)", dot},
        {"1 + 2 > 2", 1},        {"\"b\" >= \"a\"", 1},    {"\"A\" > \"a\"", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(compile(&pgm_, c.text, 0), 0) << c.text;
        EXPECT_EQ(bits(xeq(&pgm_, 1)), bits(c.value)) << c.text << " gave " << xeq(&pgm_, 1);
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(ExprEval, StringConversion) {
    tenobs();
    char buf[strslot_size];
    ASSERT_EQ(compile(&pgm_, "string(1/3, \"%5.2f\")", 1), 0);
    numfmtstate.talvo_dpc = 1;
    EXPECT_STREQ(sxeq(&pgm_, 1, buf), "0.33");
    numfmtstate.talvo_dpc = 0;
    EXPECT_EQ(numfmtstate.talvo_dpc, 0);
    ASSERT_EQ(compile(&pgm_, "string(x)", 1), 0);
    EXPECT_STREQ(sxeq(&pgm_, 1, buf), "3");
    EXPECT_STREQ(sxeq(&pgm_, 2, buf), ".");
    ASSERT_EQ(compile(&pgm_, "string(1, \"%nonsense\") + \"|\"", 1), 0);
    EXPECT_STREQ(sxeq(&pgm_, 1, buf), "|");
}

TEST_F(ExprEval, MatrixEvaluationOfNumbers) {
    tenobs();
    double v = 0;
    ASSERT_EQ(compile(&pgm_, "3", 5), 0);
    EXPECT_EQ(xeqmat_g(&pgm_, "A", 'm', &v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(xeqmat_mat(&pgm_, "A", 'm'), 0);
    EXPECT_EQ(mateval.wkmat, nullptr);
    ASSERT_EQ(compile(&pgm_, ".", 5), 0);
    setvernum(700);
    EXPECT_EQ(xeqmat_mat(&pgm_, "A", 'm'), 504);
    EXPECT_EQ(messages(), "matrix has missing values\n");
    setvernum(800);
    EXPECT_EQ(xeqmat_mat(&pgm_, "A", 'm'), 0);
    // A floating-point exception in a matrix evaluation is 504.
    ASSERT_EQ(compile(&pgm_, "1e300*1e300", 5), 0);
    EXPECT_EQ(xeqmat_g(&pgm_, "A", 'm', &v), 504);
    messages();
}

TEST_F(ExprEval, BreakStopsAColumn) {
    tenobs();
    ASSERT_EQ(compile(&pgm_, "x", 0), 0);
    std::vector<double> out(10, -1);
    breakflags.stopflag.store(1);
    xeq_column(&pgm_, 1, 10, out.data());
    breakflags.stopflag.store(0);
    EXPECT_EQ(out, std::vector<double>(10, -1));
}

// The column form (which runs simple programs a block at a time) gives
// exactly what xeq gives observation by observation.
TEST_F(ExprEval, ColumnMatchesObservationByObservation) {
    tenobs();
    ASSERT_EQ(addvar("y", kTypeDouble), 0);
    dataset.i_nvar = dataset.nvar;
    const double ys[10] = {1, misval_code(1), dot, -2, 0, 1e200, 0.5, misval_code(2), -0.0, 7};
    for (int j = 1; j <= 10; ++j) store(3, j, ys[j - 1]);
    const char* texts[] = {
        "ln(x) + 2*x^2",
        "cond(x>.5, sqrt(x), -x)",
        "x > 3 & x < 8",
        "mod(x, 3) + round(x/3) + max(x, 5, y) + min(., y)",
        "x^3 - x^-1 + 2^x + y^2 + y^3 + 0^y + (-x)^3",
        "-y + abs(-y) + sign(y) + int(y/2) + floor(y/3) + ceil(y/3) + log10(y)",
        "(y == .) | (y != 4) + (y < .a) * 2 + (y >= .b) * 4",
        "_n + _N + group(3) + _cons",
        "cond(y > 5, 1, 2, 3) + cond(y, x, y)",
        "y*y + 1",
        "(y*y > 1e300) + x",
        "x/0 + y/y",
        "!y + ~x + (y | 0) + (y & 1)",
        "round(y, .5) + invlogit(y) + lnfactorial(x) + comb(x, 2) + atan2(y, x)",
    };
    for (int version : {1010, 700}) {
        setvernum(version);
        for (const char* text : texts) {
            ASSERT_EQ(compile(&pgm_, text, 0), 0) << text;
            ASSERT_EQ(pgm_.parallelok, 1) << text;
            std::vector<double> col(10);
            xeq_column(&pgm_, 1, 10, col.data());
            for (int j = 1; j <= 10; ++j)
                EXPECT_EQ(bits(col[j - 1]), bits(xeq(&pgm_, j))) << text << " at " << j << " version " << version;
        }
    }
}

// The block evaluator reads a block of records once for all the variables
// of a program (up to eight, loaded in one pass) and each variable alone
// beyond that: over 600 observations (more than two blocks) of every
// storage type with missing values, programs naming one to twelve
// variables, one variable loaded forty times and the observation map out of
// order, its values are xeq's bit for bit.
TEST_F(ExprEval, BlockLoadsOfManyVariablesMatchObservationByObservation) {
    constexpr std::int32_t n = 600;
    const unsigned char types[] = {kTypeByte, kTypeInt, kTypeLong, kTypeFloat, kTypeDouble, kTypeDouble};
    std::string all;
    for (int k = 0; k < 12; ++k) {
        const std::string name = "v" + std::to_string(k);
        ASSERT_EQ(addvar(name.c_str(), types[k % 6]), 0);
        all += (k > 0 ? " + " : "") + name;
    }
    dataset.i_nvar = dataset.nvar;
    if (dataset.maxobs < n) { ASSERT_EQ(repartobs(n - dataset.maxobs), 0); }
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j)
        for (int k = 1; k <= 12; ++k)
            store(k, j, (j + k) % 17 == 0 ? misval_code(static_cast<unsigned>(k % 3)) : ((j * 7 + k * 13) % 201 - 100) / (k % 6 == 3 ? 4.0 : 1.0));
    range(1, n);
    std::string forty = "v4";
    for (int k = 1; k < 40; ++k) forty += " + v4 * " + std::to_string(k);
    const std::string texts[] = {"v0", "v3 * 2 + v4", "v0 + v1 * v2 - v3 / v5", "v7 - v1 + v7 * v1", all, forty,
                                 "cond(v2 > 0, v6, v9) + max(v0, v1, v2, v3, v4, v5, v6, v7)"};
    for (const bool shuffled : {false, true}) {
        if (shuffled) {
            // Records in another order behind the same observations.
            std::swap(dataset.mapj[3], dataset.mapj[400]);
            dataset.mapj_identity = false;
        }
        for (const std::string& text : texts) {
            ASSERT_EQ(compile(&pgm_, text, 0), 0) << text;
            ASSERT_EQ(pgm_.parallelok, 1) << text;
            std::vector<double> col(n);
            xeq_column(&pgm_, 1, n, col.data());
            for (std::int32_t j = 1; j <= n; ++j)
                ASSERT_EQ(bits(col[j - 1]), bits(xeq(&pgm_, j))) << text << " at " << j;
        }
    }
    std::swap(dataset.mapj[3], dataset.mapj[400]);
    dataset.mapj_identity = true;
}

// 10^6 observations on one thread and on four: the same bits, and an
// overflow in one observation (in the third thread's share) makes only that
// observation `.`.
TEST_F(ExprEval, ParallelMatchesSerial) {
    constexpr std::int32_t n = 1000000;
    constexpr std::int32_t bad = 612345;
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    dataset.i_nvar = dataset.nvar;
    if (dataset.maxobs < n) {
        ASSERT_EQ(repartobs(n - dataset.maxobs), 0);
    }
    ASSERT_GE(dataset.maxobs, n);
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) store(1, j, j % 100 == 0 ? dot : 0.5 + (j % 1000) / 999.0);
    store(1, bad, 1e200);
    range(1, n);

    for (const char* text : {"ln(x) + 2*x^2", "(x*x > 1e300) + x"}) {
        ASSERT_EQ(compile(&pgm_, text, 0), 0);
        ASSERT_EQ(pgm_.parallelok, 1);
        std::vector<double> serial(n), parallel(n);
        smpprocs.smpprocs_avail = 1;
        xeq_column(&pgm_, 1, n, serial.data());
        smpprocs.smpprocs_avail = 4;
        ASSERT_EQ(smp_split(n, 100).T, 4);
        xeq_column(&pgm_, 1, n, parallel.data());
        smpprocs.smpprocs_avail = 1;
        EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), n * sizeof(double)), 0) << text;
        int dots = 0;
        for (std::int32_t j = 1; j <= n; ++j)
            if (bits(parallel[j - 1]) == bits(dot)) ++dots;
        EXPECT_EQ(dots, n / 100 + 1) << text;
        EXPECT_EQ(bits(parallel[bad - 1]), bits(dot)) << text;
        for (std::int32_t j : {bad - 1, bad + 1}) {
            const double x = talvo_data(1, j);
            EXPECT_EQ(parallel[j - 1], xeq(&pgm_, j)) << text;
            EXPECT_LT(parallel[j - 1], dot) << text << " at " << j << " x " << x;
        }
    }
}

}  // namespace
}  // namespace talvo
