// The standard Kova built-ins on the operand stack: the wrappers against the
// expression functions of the same name (bit for bit on a grid of values),
// the in-place transposition against a plain transpose, the reuse of
// temporaries by the elementwise functions, and the references J() gives a
// pointer's target.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/tokenizer.h"
#include "engine/core/base/version_state.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/kova_builtin_fixture.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The plain missing value. It sorts above the ordinary numbers, and lit() relies on that order to
// tell numbers from missing values.
const double dot = kKovaMisval;

class KovaBi : public kovatest::KovaBuiltinTest {
protected:
    // Runs RoutedStreamTest's set-up directly, not KovaBuiltinTest's, so the dataset and
    // start_kova() are handled here, and TearDown() has to undo both itself.
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        // One observation is enough: expr() evaluates its program at observation 1, and the ranges
        // in ifin are narrowed to that same row.
        dataset.nobs = 1;
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = 1;
        setvernum(1010);
        ASSERT_NO_FATAL_FAILURE(start_kova());
    }
    // Undoes SetUp() in reverse order: Kova ends while the dataset is still open, and the stream
    // fixture goes last.
    void TearDown() override {
        end_kova();
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    // Made under the temporary name m_tname, so a caller can push it and leave its disposal to
    // clearstack().
    static mobjdf* scalar(double x) {
        mobjdf* m = m_mkmat(m_tname, kElReal, 1, 1);
        static_cast<double*>(m->data)[0] = x;
        return m;
    }
    // The built-in name applied to scalars: its 1x1 result, or NaN.
    static double kova(const char* name, const std::vector<double>& args) {
        // The name gives a row of bis, and that row's id, not the row itself, is the index into
        // cbilist. A negative row means an unknown name and must not be used as an index.
        const int row = m_findbuiltin(name);
        if (row < 0) return std::nan("");
        // Cleared first, since a code left by an earlier call would be taken for a failure of this
        // one.
        xrcstate.m_xrc = 0;
        for (double x : args) m_push(scalar(x));
        cbilist[bis[row].id](static_cast<int>(args.size()));
        // The result is read while it is still on the stack; after clearstack() the matrix may be
        // gone. A nonzero return code yields NaN without looking at the stack top.
        const double r = xrcstate.m_xrc ? std::nan("") : static_cast<const double*>((*mvm.m_stak)->data)[0];
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return r;
    }
    // The expression function applied to the same numbers.
    double expr(const std::string& text) {
        // Kept in a member because settok() is handed a pointer into this buffer, which therefore
        // has to stay alive and unchanged while the text is compiled.
        line_ = text;
        settok(line_.data());
        initialize_compexp_xeq();
        exppgmdf pgm{};
        if (compexp(&pgm, 0, 0, 0) != 0) return std::nan("");
        return xeq(&pgm, 1);
    }
    std::string line_;
};

// Writes a value as expression source. Seventeen significant digits identify a double exactly, so
// the expression side can start from the same number that kova() gets in binary; fewer digits
// would cause false mismatches.
std::string lit(double x) {
    if (x == dot) return ".";
    // Every value above dot becomes .a, which is enough here because the grid's one such value is
    // misval_code(1). Another missing code in the grid would need its own text.
    if (x > dot) return ".a";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

// One row is one name with one argument count, so a function with optional arguments has several
// rows: normalden appears with 1, 2 and 3. The two names can differ, as floatround and float do.
struct wrapcase {
    const char* kova;  // built-in name
    const char* expr;  // expression function
    int nargs;
};

// Every wrapper of a scalar function with the expression function it must
// equal (atan2 takes its point as (x, y) in Kova and (y, x) in expressions;
// it is checked on its own below).
const wrapcase kWraps[] = {
    {"month", "month", 1}, {"day", "day", 1}, {"year", "year", 1}, {"yofd", "yofd", 1},
    {"dow", "dow", 1}, {"doy", "doy", 1}, {"week", "week", 1}, {"quarter", "quarter", 1},
    {"halfyear", "halfyear", 1}, {"dofy", "dofy", 1}, {"dofh", "dofh", 1}, {"dofq", "dofq", 1},
    {"dofm", "dofm", 1}, {"dofw", "dofw", 1}, {"dofd", "dofd", 1}, {"hofd", "hofd", 1},
    {"qofd", "qofd", 1}, {"mofd", "mofd", 1}, {"wofd", "wofd", 1}, {"cofC", "cofC", 1},
    {"Cofc", "Cofc", 1}, {"hours", "hours", 1}, {"minutes", "minutes", 1}, {"seconds", "seconds", 1},
    {"msofhours", "msofhours", 1}, {"msofminutes", "msofminutes", 1}, {"msofseconds", "msofseconds", 1},
    {"hh", "hh", 1}, {"hhC", "hhC", 1}, {"mm", "mm", 1}, {"mmC", "mmC", 1}, {"ss", "ss", 1},
    {"ssC", "ssC", 1}, {"dofc", "dofc", 1}, {"dofC", "dofC", 1}, {"cofd", "cofd", 1}, {"Cofd", "Cofd", 1},
    {"normal", "normal", 1}, {"invnormal", "invnormal", 1}, {"lnnormal", "lnnormal", 1},
    {"digamma", "digamma", 1}, {"trigamma", "trigamma", 1}, {"trunc", "trunc", 1}, {"floor", "floor", 1},
    {"ceil", "ceil", 1}, {"floatround", "float", 1}, {"round", "round", 1}, {"normalden", "normalden", 1},
    {"lnnormalden", "lnnormalden", 1},
    {"yw", "yw", 2}, {"ym", "ym", 2}, {"yq", "yq", 2}, {"yh", "yh", 2}, {"chi2", "chi2", 2},
    {"chi2tail", "chi2tail", 2}, {"invchi2", "invchi2", 2}, {"invchi2tail", "invchi2tail", 2},
    {"gammap", "gammap", 2}, {"gammaptail", "gammaptail", 2}, {"invgammap", "invgammap", 2},
    {"invgammaptail", "invgammaptail", 2}, {"dgammapda", "dgammapda", 2}, {"dgammapdx", "dgammapdx", 2},
    {"dgammapdada", "dgammapdada", 2}, {"dgammapdadx", "dgammapdadx", 2}, {"dgammapdxdx", "dgammapdxdx", 2},
    {"tden", "tden", 2}, {"ttail", "ttail", 2}, {"invttail", "invttail", 2}, {"mod", "mod", 2},
    {"comb", "comb", 2}, {"round", "round", 2}, {"normalden", "normalden", 2},
    {"lnnormalden", "lnnormalden", 2},
    {"mdy", "mdy", 3}, {"betaden", "betaden", 3}, {"binomialtail", "binomialtail", 3},
    {"binomial", "binomial", 3}, {"invbinomial", "invbinomial", 3}, {"invbinomialtail", "invbinomialtail", 3},
    {"binormal", "binormal", 3}, {"F", "F", 3}, {"Ftail", "Ftail", 3}, {"Fden", "Fden", 3},
    {"invF", "invF", 3}, {"invFtail", "invFtail", 3}, {"ibeta", "ibeta", 3}, {"ibetatail", "ibetatail", 3},
    {"invibeta", "invibeta", 3}, {"invibetatail", "invibetatail", 3}, {"nchi2", "nchi2", 3},
    {"invnchi2", "invnchi2", 3}, {"npnchi2", "npnchi2", 3}, {"normalden", "normalden", 3},
    {"lnnormalden", "lnnormalden", 3}, {"hms", "hms", 3}, {"Chms", "Chms", 3},
    {"gammaden", "gammaden", 4}, {"nbetaden", "nbetaden", 4}, {"nibeta", "nibeta", 4},
    {"invnibeta", "invnibeta", 4}, {"nFden", "nFden", 4}, {"nFtail", "nFtail", 4},
    {"invnFtail", "invnFtail", 4}, {"dhms", "dhms", 4}, {"Cdhms", "Cdhms", 4},
    {"mdyhms", "mdyhms", 6}, {"Cmdyhms", "Cmdyhms", 6},
};

// The grid: every combination of these values for each argument.
std::vector<double> gridof(int nargs) {
    const double a = misval_code(1);
    // The lists shrink as arguments are added, since the number of calls is the list length to the
    // power nargs: 12 and 144 for one and two arguments, 216 and 1296 for three and four, 4096 for
    // six.
    if (nargs <= 2) return {-2.5, -1, 0, 0.3, 1, 2, 7.5, 30, 14669, 1.5e12, dot, a};
    if (nargs <= 4) return {-1, 0.3, 2, 7.5, 14669, dot};
    return {1, 12.5, 2000, dot};
}

// Compares representations, so 0.0 and -0.0 count as different although == calls them equal.
bool samebits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST_F(KovaBi, WrappersEqualTheExpressionFunctionsBitForBit) {
    for (const wrapcase& w : kWraps) {
        const std::vector<double> g = gridof(w.nargs);
        // One grid index per argument, stepped like the digits of a counter with the first
        // argument running fastest.
        std::vector<std::size_t> at(static_cast<std::size_t>(w.nargs), 0);
        // Counts per function, so that one broken wrapper prints at most three failures rather
        // than one for each grid point.
        int mismatches = 0;
        for (;;) {
            std::vector<double> v;
            std::string text = std::string(w.expr) + "(";
            for (std::size_t k = 0; k < at.size(); ++k) {
                v.push_back(g[at[k]]);
                text += (k ? "," : "") + lit(g[at[k]]);
            }
            text += ")";
            const double e = expr(text), k = kova(w.kova, v);
            // NaN stands for a failure to compile or to run.
            if ((std::isnan(e) || std::isnan(k) || !samebits(e, k)) && mismatches++ < 3)
                ADD_FAILURE() << w.kova << ": " << text << " gives " << e << " in expressions, " << k << " in Kova";
            // Advances the counter: a digit that reaches the grid size returns to 0 and carries
            // into the next. With two arguments and 12 values, {11, 0} becomes {0, 1}.
            std::size_t d = 0;
            while (d < at.size() && ++at[d] == g.size()) at[d++] = 0;
            // The carry ran past the last digit, so every combination has been used.
            if (d == at.size()) break;
        }
    }
    // atan2: Kova's (x, y) is the expression's (y, x).
    for (double x : gridof(2))
        for (double y : gridof(2)) {
            const double k = kova("atan2", {x, y}), e = expr("atan2(" + lit(y) + "," + lit(x) + ")");
            EXPECT_TRUE(!std::isnan(k) && samebits(k, e)) << x << ", " << y;
        }
}

// --- the in-place transposition --------------------------------------------------

TEST_F(KovaBi, TransposeInPlaceMatchesAPlainTranspose) {
    // 2038 and 2040 elements sit on either side of the fixed bit buffer;
    // 10^5 needs an allocated one; 1 x 2039 moves nothing.
    const std::int32_t shapes[][2] = {{2, 1019}, {40, 51}, {250, 400}, {1, 2039}, {7, 7}, {3, 2}};
    for (const auto& s : shapes)
        for (int el : {static_cast<int>(kElReal), static_cast<int>(kElComplex)}) {
            const std::int32_t r = s[0], c = s[1];
            // A complex matrix keeps all n real parts first and then all n imaginary parts, so
            // each plane is transposed separately.
            const std::int64_t n = std::int64_t{r} * c, planes = el == kElComplex ? 2 : 1;
            mobjdf* a = m_mkmat(m_tname, el, r, c);
            double* d = static_cast<double*>(a->data);
            // Every element gets a different value, so any misplaced one shows up.
            for (std::int64_t k = 0; k < n * planes; ++k) d[k] = static_cast<double>(k) * 0.5 - 7;
            // Built before the call, because m_transposeonly() overwrites d. In a 3x2 matrix the
            // element at row 1, column 0 moves from index 1*2+0 = 2 to index 0*3+1 = 1.
            std::vector<double> want(static_cast<std::size_t>(n * planes));
            for (std::int64_t p = 0; p < planes; ++p)
                for (std::int32_t i = 0; i < r; ++i)
                    for (std::int32_t j = 0; j < c; ++j)
                        want[static_cast<std::size_t>(p * n + std::int64_t{j} * r + i)] = d[p * n + std::int64_t{i} * c + j];
            xrcstate.m_xrc = 0;
            ASSERT_EQ(m_transposeonly(a), 0);
            const bool same = std::equal(want.begin(), want.end(), d);
            EXPECT_TRUE(same) << r << "x" << c << (el == kElComplex ? " complex" : " real");
            mo_freemat(a);
        }
    // String matrices are refused with a return value of 1 and code 3251 in m_xrc.
    mobjdf* s = m_mkmat(m_tname, kElString, 2, 3);
    EXPECT_EQ(m_transposeonly(s), 1);
    EXPECT_EQ(xrcstate.m_xrc, 3251);
    mo_freemat(s);
}

// --- reuse of temporaries and references -------------------------------------------

TEST_F(KovaBi, SqrtOfExpAllocatesOneMatrix) {
    mobjdf* x = m_mkmat(m_tname, kElReal, 1000, 1);
    // The reference keeps exp() from writing its result over x, and keeps x alive when the stack
    // is cleared.
    x->refcount = 1;  // held by a name
    for (int k = 0; k < 1000; ++k) static_cast<double*>(x->data)[k] = k / 100.0;
    // Taken once x exists, so the later difference counts just what the two calls leave allocated.
    const int before = mo_cnt();
    m_push(x);
    cbilist[bis[m_findbuiltin("exp")].id](1);
    mobjdf* e = *mvm.m_stak;
    EXPECT_NE(e, x);
    // Its argument is the matrix exp() left on the stack, a temporary nobody else holds, so it can
    // be reused for the result.
    cbilist[bis[m_findbuiltin("sqrt")].id](1);
    EXPECT_EQ(*mvm.m_stak, e);  // written in place
    EXPECT_EQ(mo_cnt(), before + 1);
    // Element 400 of x is 400/100 = 4, and sqrt(exp(4)) is exp(2).
    EXPECT_DOUBLE_EQ(static_cast<double*>(e->data)[400], std::exp(2.0));
    clearstack(mvm.m_stakbase);
    EXPECT_EQ(static_cast<double*>(x->data)[400], 4.0);
    // The test's own reference is dropped by hand before the matrix is freed.
    x->refcount = 0;
    mo_freemat(x);
}

TEST_F(KovaBi, JOfAPointerCountsEveryCellAsAReference) {
    mobjdf* t = m_mkmat(m_tname, kElReal, 1, 1);
    t->refcount = 1;
    mobjdf* p = m_mkmat(m_tname, kElPointer, 1, 1);
    pelreplace(p, 0, t);
    // Holding p keeps its own reference to t through clearstack(), so the last check sees only the
    // references of the result come and go.
    p->refcount = 1;
    // Read after pelreplace(), so the reference from p's cell is already included.
    const std::uint32_t before = t->refcount;
    m_push(scalar(2));
    m_push(scalar(3));
    m_push(p);
    cbilist[bis[m_findbuiltin("J")].id](3);
    ASSERT_EQ(xrcstate.m_xrc, 0);
    // The 2x3 result has six cells, each pointing at t and each counted.
    EXPECT_EQ(t->refcount, before + 6);
    clearstack(mvm.m_stakbase);
    // Freeing the result must give back all six references; a missed one would keep t alive for
    // good, and one too many could free it while p still points at it.
    EXPECT_EQ(t->refcount, before);
}

}  // namespace
}  // namespace talvo
