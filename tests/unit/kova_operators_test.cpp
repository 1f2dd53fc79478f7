// Kova operator handlers on the operand stack: the complex kernels against
// Python's cmath and scipy's loggamma, operators over dataset views, reuse
// of operand storage, and the listing rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/kova/vm/kova_complex.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::KovaTest;

// The checks below compare with this value by ==, so a NaN or another missing code such as
// misval_code(1) does not pass for it. The reference product treats every value at or above it as
// missing.
const double dot = kKovaMisval;
const double kPi = 3.141592653589793;

// --- complex kernels ---------------------------------------------------------

struct cxcase {
    const char* kernel;
    double a, b, c, d;  // arguments (c, d only for two-argument kernels)
    double re, im;      // reference value
};

// References from Python 3.11 cmath and scipy.special.loggamma (1.10).
const cxcase kCx[] = {
    {"mult", 1.5, -2.25, 0.75, 3.5, 9.0, 3.5625},
    {"div", 1.5, -2.25, 0.75, 3.5, -0.526829268292683, -0.5414634146341464},
    {"exp", 0.5, 1.2, 0, 0, 0.5974269374088264, 1.5366726661580714},
    {"ln", -1.5, 0.7, 0, 0, 0.5039789601999894, 2.704965493776252},
    {"ln", 3.0, -4.0, 0, 0, 1.6094379124341003, -0.9272952180016122},
    {"sqrt", -3.0, 4.0, 0, 0, 1.0, 2.0},
    {"sqrt", 2.0, -0.5, 0, 0, 1.425053124063947, -0.17543205637629383},
    {"power", 1.5, 0.5, 0.3, -1.1, 1.500748821328982, -0.6477002920269208},
    {"sin", 0.7, -1.3, 0, 0, 1.2696978072048746, -1.298994538184445},
    {"cos", 0.7, -1.3, 0, 0, 1.5074383508731426, 1.0941280057977618},
    {"tan", 0.7, -1.3, 0, 0, 0.1420166553694803, -0.9648016035093661},
    {"lgma", 2.5, 1.5, 0, 0, -0.22711224079322534, 1.1712929346646024},
    {"lgma", 0.3, -4.0, 0, 0, -5.641063534820528, -1.236449121549807},
    {"lgma", 20.5, 3.0, 0, 0, 40.60738302584216, 8.998677182948375},
    {"lgma", -20.5, 3.0, 0, 0, -51.2253036766034, -56.829458531801585},
    {"lgma", -2.5, 0.5, 0, 0, -0.9350856212982775, -8.870962885247458},
};

// Picks the kernel by its table name. A name that matches none of the tests falls through to
// cxlgma, so a new kernel needs its own line here before it gets a row in kCx.
void runcx(const std::string& k, double* re, double* im, double a, double b, double c, double d) {
    if (k == "mult") return cxmult(re, im, a, b, c, d);
    if (k == "div") return cxdiv(re, im, a, b, c, d);
    if (k == "power") return cxpower(re, im, a, b, c, d);
    if (k == "exp") return cxexp(re, im, a, b);
    if (k == "ln") return cxln(re, im, a, b);
    if (k == "sqrt") return cxsqrt(re, im, a, b);
    if (k == "sin") return cxsin(re, im, a, b);
    if (k == "cos") return cxcos(re, im, a, b);
    if (k == "tan") return cxtan(re, im, a, b);
    return cxlgma(re, im, a, b);
}

TEST(KovaComplex, KernelsAgreeWithReferences) {
    for (const cxcase& t : kCx) {
        double re = 0, im = 0;
        runcx(t.kernel, &re, &im, t.a, t.b, t.c, t.d);
        // The error bound is relative to the modulus of the reference, not to each part. For
        // sqrt(-3+4i) = 1+2i the modulus is 2.236, so both parts may be off by about 2.2e-14. A
        // small part beside a large one is thus not held to its own relative precision.
        const double tol = std::string(t.kernel) == "lgma" ? 1e-12 : 1e-14;
        const double scale = std::hypot(t.re, t.im);
        EXPECT_NEAR(re, t.re, tol * scale) << t.kernel << "(" << t.a << ", " << t.b << ")";
        EXPECT_NEAR(im, t.im, tol * scale) << t.kernel << "(" << t.a << ", " << t.b << ")";
    }
}

TEST(KovaComplex, ExactAnglesPolesAndMissing) {
    double re, im;
    const struct {
        double y, re, im;
    } angles[] = {{kPi, -1, 0}, {kPi / 2, 0, 1}, {-kPi / 2, 0, -1}, {2 * kPi, 1, 0}};
    for (const auto& a : angles) {
        // exp(0 + iy) is cos y + i sin y. kPi is only the double nearest to pi, so plain library
        // sines and cosines leave residues near 1e-16 where these EXPECT_EQ checks demand a true
        // 0. The kernel has to treat multiples of pi/2 exactly.
        cxexp(&re, &im, 0, a.y);
        EXPECT_EQ(re, a.re) << a.y;
        EXPECT_EQ(im, a.im) << a.y;
    }
    // A negative real with imaginary part +0 lies on the branch cut of the logarithm. The expected
    // side is +pi, giving ln 4 + i pi.
    cxln(&re, &im, -4, 0);
    EXPECT_DOUBLE_EQ(re, std::log(4.0));
    EXPECT_DOUBLE_EQ(im, kPi);
    // The modulus is 8^(1/3) = 2 and the angle pi/3, hence 2(cos 60 + i sin 60) = 1 + 1.732i.
    cxpower(&re, &im, -8, 0, 1.0 / 3, 0);  // the principal root, not -2
    EXPECT_NEAR(re, 1, 1e-15);
    EXPECT_NEAR(im, std::sqrt(3.0), 1e-15);
    // Zero to the power -1 is expected to be 0 in both parts, unlike the division 1/0 below, which
    // is missing.
    cxpower(&re, &im, 0, 0, -1, 0);
    EXPECT_EQ(re, 0);
    EXPECT_EQ(im, 0);
    // The true value is 0, so the tolerance is absolute here; one scaled by the modulus, as in the
    // table test, would be zero.
    cxlgma(&re, &im, 1, 0);
    EXPECT_NEAR(re, 0, 1e-14);
    // Every one of these is `.` in both parts, never an error.
    auto missing = [&](const char* what) {
        EXPECT_EQ(re, dot) << what;
        EXPECT_EQ(im, dot) << what;
    };
    // The comma operator finishes the kernel call before missing() reads re and im, which the
    // lambda captures by reference.
    cxdiv(&re, &im, 1, 0, 0, 0), missing("division by zero");
    cxlgma(&re, &im, -3, 0.5), missing("lgma at a non-positive integer");
    cxln(&re, &im, 0, 0), missing("ln 0");
    // Each partial product is 1e400 and overflows to infinity. The real part becomes inf - inf, a
    // NaN, and the imaginary part inf; both have to be turned into `.`.
    cxmult(&re, &im, 1e200, 1e200, 1e200, 1e200), missing("overflow");
    cxtan(&re, &im, kPi / 2 * 0 + 1, dot), missing("a missing part");
    // The particular missing code of the input is not carried through: .a goes in and plain `.`
    // comes out.
    cxsqrt(&re, &im, misval_code(1), 0), missing(".a");
}

// --- operators on the stack ----------------------------------------------------

class KovaOps : public KovaTest {
protected:
    // Builds an unnamed r by c matrix from values given row by row. std::copy checks no bounds, so
    // v must hold exactly r * c values.
    static mobjdf* real(std::initializer_list<double> v, std::int32_t r, std::int32_t c) {
        mobjdf* m = m_mkmat(m_tname, kElReal, r, c);
        std::copy(v.begin(), v.end(), static_cast<double*>(m->data));
        return m;
    }
    static mobjdf* str(std::initializer_list<const char*> v, std::int32_t r, std::int32_t c) {
        mobjdf* m = m_mkmat(m_tname, kElString, r, c);
        std::int64_t k = 0;
        for (const char* s : v) selreplace(m, k++, s, static_cast<std::int64_t>(std::strlen(s)));
        return m;
    }
    static double d(const mobjdf* m, int k) { return static_cast<const double*>(m->data)[k]; }
    // Pushes the operands, runs the handler; the top afterwards.
    mobjdf* apply(void (*handler)(), std::initializer_list<mobjdf*> operands) {
        // Handlers report errors only through m_xrc, so a code left by an earlier call would be
        // taken for one of this call.
        xrcstate.m_xrc = 0;
        for (mobjdf* m : operands) m_push(m);
        handler();
        // After an error the top is still the right operand, not a result. Callers that expect
        // success check m_xrc before they read values from it.
        return *mvm.m_stak;
    }
};

TEST_F(KovaOps, ResultReusesAnOperandOnlyTheStackHolds) {
    // Temporaries held only by the stack take the result: no new object.
    mobjdf* a = real({1, 2}, 1, 2);
    mobjdf* b = real({3, 4}, 1, 2);
    // The sum {4, 6} is written into the left operand's storage; comparing pointers rather than
    // values is what proves the reuse.
    EXPECT_EQ(apply(opplus, {a, b}), a);
    EXPECT_EQ(d(a, 1), 6);
    m_popfree();
    mobjdf* s = real({2}, 1, 1);
    mobjdf* m = real({1, 2, 3}, 1, 3);
    // Here the right operand takes the result, because only it has the 1x3 shape of {2, 4, 6}.
    EXPECT_EQ(apply(opmult, {s, m}), m);  // scaling in place
    EXPECT_EQ(d(m, 2), 6);
    m_popfree();
    // A named operand is never changed: the result is a new temporary.
    mobjdf* x = m_mkglobalmat("x", kElReal, 1, 2);
    static_cast<double*>(x->data)[0] = 1;
    static_cast<double*>(x->data)[1] = 2;
    for (void (*h)() : {opplus, opcmult, opcadd, opcdiv}) {
        // x is pushed twice, so both operands are the same object, and the global table holds it
        // as well. A handler that wrote its result into either operand would change the variable,
        // which the two value checks would show.
        mobjdf* r = apply(h, {x, x});
        EXPECT_NE(r, x);
        EXPECT_EQ(d(x, 0), 1);
        EXPECT_EQ(d(x, 1), 2);
        m_popfree();
    }
    // The same scaling as s * m above, but the matrix is now a named one, so the in-place path
    // must not be taken even though the scalar is a temporary.
    mobjdf* r = apply(opmult, {real({3}, 1, 1), x});
    EXPECT_NE(r, x);
    EXPECT_EQ(d(r, 1), 6);
    EXPECT_EQ(d(x, 1), 2);
    m_popfree();
}

TEST_F(KovaOps, ErrorsLeaveTheOperandsAndTheTargetUnchanged) {
    // Remembers the stack depth at the start, so that clearstack(top) drops whatever a case left,
    // be it two operands after an error or one result.
    mobjdf** top = mvm.m_stak;
    const struct {
        void (*h)();
        int code;
    } cases[] = {{opplus, 3200}, {opcmult, 3200}, {opaddc, 3200}, {opmult, 3200}, {opee, 0}};
    // A 1x3 and a 2x1 operand conform for none of the first four operators: the row counts differ,
    // the column counts differ, and the inner lengths are 3 and 2. opee expects no error, since
    // comparing whole matrices of different shapes is allowed.
    for (const auto& c : cases) {
        mobjdf* a = real({1, 2, 3}, 1, 3);
        mobjdf* b = real({1, 2}, 2, 1);
        apply(c.h, {a, b});
        EXPECT_EQ(xrcstate.m_xrc, c.code);
        if (c.code) {
            // A failed handler leaves both operands where they were pushed, the left one below the
            // right. One that popped first and checked afterwards would fail here.
            EXPECT_EQ(mvm.m_stak, top + 2);
            EXPECT_EQ(mvm.m_stak[-1], a);
            EXPECT_EQ(mvm.m_stak[0], b);
        }
        clearstack(top);
    }
    // Pointer and struct operands are refused before any data are read.
    for (void (*h)() : {opmult, oppower, opdiv, opdmult}) {
        // Both operands are 1x1, so their shapes conform and the code 3251 can only come from the
        // check of the element type.
        apply(h, {m_mkmat(m_tname, kElPointer, 1, 1), real({2}, 1, 1)});
        EXPECT_EQ(xrcstate.m_xrc, 3251);
        clearstack(top);
    }
    // apply resets m_xrc but not this part of the error state, so it is cleared by hand after the
    // forced failures.
    mvm.m_xeqerrid = nullptr;
}

TEST_F(KovaOps, StringJoinAndRepetitionLimits) {
    mobjdf* r = apply(opplus, {str({"a", ""}, 1, 2), str({"x", ""}, 1, 2)});
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(r->data)[0]), "ax");
    EXPECT_EQ(static_cast<mstrdf**>(r->data)[1], nullptr);  // empty stays a null cell
    m_popfree();
    // Repetition counts whose product passes 2^31 are refused, never wrapped.
    apply(opcmult, {str({"abc"}, 1, 1), real({1e9}, 1, 1)});
    // The count 1e9 fits in 32 bits, but the result would need 3 * 1e9 = 3e9 bytes, more than 2^31
    // = 2147483648. A length held in a signed 32-bit integer would wrap to a negative number.
    EXPECT_EQ(xrcstate.m_xrc, 3492);
    clearstack(mvm.m_stakbase);
    // The single string is repeated once per count. A negative count gives an empty string, stored
    // as a null cell, and 2.9 is truncated to 2, hence "abab".
    r = apply(opcmult, {real({-1, 0, 2.9}, 1, 3), str({"ab"}, 1, 1)});
    ASSERT_EQ(xrcstate.m_xrc, 0);
    EXPECT_EQ(static_cast<mstrdf**>(r->data)[0], nullptr);
    EXPECT_STREQ(mstr_text(static_cast<mstrdf**>(r->data)[2]), "abab");
    m_popfree();
}

TEST_F(KovaOps, ProductMissingRowsColumnsAndThreads) {
    // A (2x3) with a missing value in row 1; B (3x2) with one in column 2.
    mobjdf* r = apply(opmult, {real({1, 2, 3, 4, dot, 6}, 2, 3), real({1, dot, 2, 1, 3, 1}, 3, 2)});
    ASSERT_EQ(xrcstate.m_xrc, 0);
    // Only element (0,0) meets neither missing value: 1*1 + 2*2 + 3*3 = 14. Each of the others
    // uses the second row of A, the second column of B, or both.
    EXPECT_EQ(d(r, 0), 14);
    EXPECT_EQ(d(r, 1), dot);
    EXPECT_EQ(d(r, 2), dot);
    EXPECT_EQ(d(r, 3), dot);
    m_popfree();
    // 3x0 times 0x4 is 3x4 zeros.
    r = apply(opmult, {m_mkmat(m_tname, kElReal, 3, 0), m_mkmat(m_tname, kElReal, 0, 4)});
    // With inner length 0 each element is an empty sum, so the result has 12 zeros although
    // neither operand holds any data. The shape is asserted first because the loop reads 12
    // elements.
    ASSERT_EQ(r->rows, 3);
    ASSERT_EQ(r->cols, 4);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(d(r, k), 0);
    m_popfree();
}

TEST_F(KovaOps, BlockedProductEqualsTheNaiveSumsBitForBit) {
    // Shapes on both sides of the product's tile and block edges (rows by 4
    // and 64, columns by 4 or 8 and 1024, inner length by 256), with the
    // wide and the narrow register tiles, and a B holding
    // NaN, where a zero factor of A must still skip the term. The reference
    // is the plain loop: +0, then each rounded product in ascending l, zero
    // factors skipped, `.` for a missing row of A, a missing column of B or a
    // sum that is not finite.
    struct shape {
        // A is n by k and B is k by m, both stored by rows. The marks set below need at least
        // three rows in A and two columns in B.
        std::int32_t n, k, m;
        bool nan;
    } shapes[] = {{5, 9, 7, false}, {4, 256, 8, false}, {67, 513, 1030, false}, {3, 300, 1025, false},
                  {66, 257, 9, true}};
    for (const shape& s : shapes) {
        std::vector<double> A(static_cast<std::size_t>(s.n) * s.k), B(static_cast<std::size_t>(s.k) * s.m);
        // Elements 3, 10, 17 and so on are zero, to exercise the skipped terms. The others are
        // scaled by 1 to 256, so that adding the terms in another order would tend to change the
        // last bits of a sum.
        for (std::size_t q = 0; q < A.size(); ++q)
            A[q] = q % 7 == 3 ? 0.0 : std::sin(0.37 * static_cast<double>(q) + 1.1) * std::exp2(static_cast<double>(q % 9));
        for (std::size_t q = 0; q < B.size(); ++q) B[q] = std::cos(1.3 * static_cast<double>(q) - 0.2) / 3.0;
        A[static_cast<std::size_t>(s.k) + 1] = dot;                         // row 1 of A missing
        // For the 5x9 by 9x7 shape the index is 7*8 + 5 = 61, the last row of B in column 5. The
        // missing value thus comes at the very end of the inner length, and though it is not plain
        // `.`, the result has to be.
        B[static_cast<std::size_t>(s.m) * (s.k - 1) + s.m - 2] = misval_code(2);  // column m-2 of B
        A[2 * static_cast<std::size_t>(s.k)] = 1e300;                      // row 2 overflows
        // B[0] meets the 1e300 in A only in element (2,0), where 1e310 exceeds the largest double
        // and the sum becomes infinite. The rest of row 2 stays finite, so just that one element
        // becomes `.` through overflow.
        B[0] = 1e10;
        if (s.nan) {
            // The NaN sits in row 3, column 1 of B. Even rows of A get a zero in column 3 and so
            // skip it; a row with a nonzero factor there ends with a NaN sum, which is stored as
            // `.`.
            B[static_cast<std::size_t>(s.m) * 3 + 1] = std::nan("");
            for (std::int32_t i = 0; i < s.n; i += 2) A[static_cast<std::size_t>(i) * s.k + 3] = 0.0;
        }
        std::vector<double> want(static_cast<std::size_t>(s.n) * s.m);
        for (std::int32_t i = 0; i < s.n; ++i)
            for (std::int32_t j = 0; j < s.m; ++j) {
                // Missing values are looked for over the whole row and column before any term is
                // skipped, so a zero factor does not hide a missing value in B. A NaN compares
                // false with >= and is not caught here, only by the isfinite test on the sum.
                bool missing = false;
                for (std::int32_t l = 0; l < s.k; ++l)
                    missing = missing || A[static_cast<std::size_t>(i) * s.k + l] >= dot ||
                              B[static_cast<std::size_t>(l) * s.m + j] >= dot;
                double sum = 0.0;
                for (std::int32_t l = 0; l < s.k; ++l) {
                    const double a = A[static_cast<std::size_t>(i) * s.k + l];
                    if (a == 0.0) continue;
                    // The product is rounded on its own before it is added. A fused multiply-add
                    // rounds once for both steps and could differ in the last bit.
                    const double p = a * B[static_cast<std::size_t>(l) * s.m + j];
                    sum += p;
                }
                want[static_cast<std::size_t>(i) * s.m + j] = missing || !std::isfinite(sum) ? dot : sum;
            }
        // Runs 0 and 1 use the wide tiles, 2 and 3 the narrow ones, each at one and then at four
        // processors.
        for (int run = 0; run < 4; ++run) {
            const int procs = run % 2 ? 4 : 1;
            kova_mult_wide_tiles(run < 2);
            SCOPED_TRACE(std::to_string(s.n) + "x" + std::to_string(s.k) + " times " + std::to_string(s.k) + "x" +
                         std::to_string(s.m) + " at " + std::to_string(procs) + " processors, " +
                         (run < 2 ? "wide" : "narrow") + " tiles");
            testsup::value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
            smpprocs.smpprocs_avail = procs;
            // The operands are built anew for each run, because opmult may write its result into a
            // temporary and m_popfree then drops it. A and B keep the input unchanged.
            mobjdf* a = m_mkmat(m_tname, kElReal, s.n, s.k);
            mobjdf* b = m_mkmat(m_tname, kElReal, s.k, s.m);
            std::copy(A.begin(), A.end(), static_cast<double*>(a->data));
            std::copy(B.begin(), B.end(), static_cast<double*>(b->data));
            mobjdf* r = apply(opmult, {a, b});
            ASSERT_EQ(xrcstate.m_xrc, 0);
            ASSERT_EQ(r->rows, s.n);
            ASSERT_EQ(r->cols, s.m);
            int bad = 0;
            // memcmp compares bit patterns, so -0 in place of +0 counts as a difference, which ==
            // would let pass. The loop stops after five mismatches to keep a failure readable.
            for (std::size_t q = 0; q < want.size() && bad < 5; ++q)
                if (std::memcmp(&want[q], static_cast<const double*>(r->data) + q, sizeof(double)) != 0) {
                    ADD_FAILURE() << "element " << q << ": " << d(r, static_cast<int>(q)) << " against " << want[q];
                    ++bad;
                }
            if (s.nan) {
                EXPECT_NE(d(r, 1), dot) << "a zero factor skips the NaN";
            }
            m_popfree();
        }
    }
    kova_mult_wide_tiles(true);
}

// --- views over a three-observation dataset -------------------------------------

class KovaOpsView : public kovatest::KovaViewTest {
protected:
    // A fatal assertion inside a helper returns only from that helper. The macro around each call
    // ends SetUp too, so no values are stored into a dataset that was not built.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(KovaViewTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}, {"s", 5}}));
        ASSERT_NO_FATAL_FAILURE(obs(3));
        const char* txt[] = {"a", "bb", "c"};
        for (int i = 1; i <= 3; ++i) {
            store(1, i, i);
            sstore(2, i, txt[i - 1]);
        }
    }
    static mobjdf* col(std::initializer_list<double> v) {
        mobjdf* m = m_mkmat(m_tname, kElReal, static_cast<std::int32_t>(v.size()), 1);
        std::copy(v.begin(), v.end(), static_cast<double*>(m->data));
        return m;
    }
    static mobjdf* scalar(double x) { return col({x}); }
    static mobjdf* strs(std::initializer_list<const char*> v) {
        mobjdf* m = m_mkmat(m_tname, kElString, static_cast<std::int32_t>(v.size()), 1);
        std::int64_t k = 0;
        for (const char* s : v) selreplace(m, k++, s, static_cast<std::int64_t>(std::strlen(s)));
        return m;
    }
    // Runs handler on the two operands; the result as text, one element per
    // entry (reals with %g, strings as they are), or "E<code>".
    std::string run(void (*h)(), mobjdf* a, mobjdf* b) {
        xrcstate.m_xrc = 0;
        m_push(a);
        m_push(b);
        h();
        std::string out;
        // After an error the top of the stack is an operand, so its values must not be read as a
        // result; the code stands in for them, as in "E3200".
        if (xrcstate.m_xrc) {
            out = "E" + std::to_string(xrcstate.m_xrc);
        } else {
            const mobjdf* r = *mvm.m_stak;
            const std::int64_t n = static_cast<std::int64_t>(r->rows) * r->cols;
            for (std::int64_t k = 0; k < n; ++k) {
                if (k) out += " ";
                if (r->eltype == kElString) {
                    out += mstr_text(static_cast<mstrdf**>(r->data)[k]);
                } else {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%g", static_cast<double*>(r->data)[k]);
                    out += buf;
                }
            }
        }
        // This drops the operands together with the result, after the text has been copied.
        // Temporaries passed to run are therefore gone when it returns, and each call needs new
        // ones.
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return out;
    }
};

TEST_F(KovaOpsView, EveryOperatorReadsRealAndStringViews) {
    const struct {
        const char* what;
        void (*h)();
        // The value 2 is used as well, for a 1x1 array holding the number 2.
        int left, right;  // 0 view, 1 array operand of the table
        std::string want;
    } cases[] = {
        {"x + c", opplus, 0, 1, "11 22 33"},
        {"c - x", opsub, 1, 0, "9 18 27"},
        {"x :* 2", opcmult, 0, 2, "2 4 6"},
        {"x :/ x", opcdiv, 0, 0, "1 1 1"},
        {"x :^ 2", opcpower, 0, 2, "1 4 9"},
        {"x :< c", opclt, 0, 1, "1 1 1"},
        {"x :== 2", opcee, 0, 2, "0 1 0"},
        {"x == x", opee, 0, 0, "1"},
        {"x < c", oplt, 0, 1, "1"},
        {"x' * c", nullptr, 0, 1, "140"},
        {"2 * x", opmult, 2, 0, "2 4 6"},
        {"x , c", opaddc, 0, 1, "1 10 2 20 3 30"},
        {"x \\ 2", opaddr, 0, 2, "1 2 3 2"},
        {"x # 2", opdmult, 0, 2, "E3103"},
        {"x[2]", oplsubscr1, 0, 2, "2"},
        {"x[|2|]", oprsubscr, 0, 2, "2"},
        {"x / 2", opdiv, 0, 2, "0.5 1 1.5"},
    };
    for (const auto& c : cases) {
        // Creates a new object at each call, since run releases what it is given.
        auto operand = [&](int k) -> mobjdf* {
            if (k == 0) return view(kElReal, 1);
            if (k == 1) return col({10, 20, 30});
            return scalar(2);
        };
        if (!c.h) {
            // x' * c: the transpose of a view is an array; the product of a
            // view with an array goes through the view kernels.
            m_push(view(kElReal, 1));
            optrans();
            mobjdf* t = *mvm.m_stak;
            // The transpose is held only by the stack, so clearstack would free it without this
            // extra reference. The count is then lowered directly, because mo_release would free
            // the object at zero; the push in run becomes its next holder.
            t->refcount += 1;
            clearstack(mvm.m_stakbase);
            t->refcount -= 1;
            EXPECT_EQ(run(opmult, t, operand(c.right)), c.want) << c.what;
            // Without the transpose the operands are 3x1 and 3x1, with inner lengths 1 and 3, so
            // the view path has to report the mismatch as well.
            EXPECT_EQ(run(opmult, view(kElReal, 1), operand(c.right)), "E3200") << "x * c";
            continue;
        }
        EXPECT_EQ(run(c.h, operand(c.left), operand(c.right)), c.want) << c.what;
    }
    // String views: joins, comparisons, repetition.
    EXPECT_EQ(run(opplus, view(kElString, 2), strs({"1", "2", "3"})), "a1 bb2 c3");
    // The 1x1 string is stretched over the three rows of the view.
    EXPECT_EQ(run(opcadd, strs({"<"}), view(kElString, 2)), "<a <bb <c");
    EXPECT_EQ(run(opcmult, view(kElString, 2), scalar(2)), "aa bbbb cc");
    EXPECT_EQ(run(opmult, scalar(2), view(kElString, 2)), "aa bbbb cc");
    EXPECT_EQ(run(opee, view(kElString, 2), strs({"a", "bb", "c"})), "1");
    // "bb" is not less than "b": with an equal prefix the longer string sorts later. Only "a"
    // gives 1.
    EXPECT_EQ(run(opclt, view(kElString, 2), strs({"b"})), "1 0 0");
    EXPECT_EQ(run(opaddc, view(kElString, 2), strs({"p", "q", "r"})), "a p bb q c r");
    // Both views have three rows, so the error comes from mixing string and real, not from the
    // shapes.
    EXPECT_EQ(run(opplus, view(kElString, 2), view(kElReal, 1)), "E3250");
}

// --- listing ---------------------------------------------------------------------

class KovaList : public KovaOps {
protected:
    std::string list(mobjdf* m) {
        xrcstate.m_xrc = 0;
        m_push(m);
        // The listing leaves its operand on the stack, so m_popfree has to take it off; a
        // temporary m is gone once list returns.
        oplist2();
        m_popfree();
        return printed();
    }
};

TEST_F(KovaList, LabelsTrianglesAndNonPrintableBytes) {
    // The line width is global state that decides the layout, so it is fixed for the expected
    // texts and put back at the end.
    const int saved = outpage.talvo_linewidth;
    outpage.talvo_linewidth = 79;
    // A tab shows as its two hexadecimal digits in italics.
    EXPECT_EQ(list(str({"a\tb"}, 1, 1)), "  a09b\n");
    // Symmetric: only the lower triangle is shown.
    EXPECT_EQ(list(real({1, 0, 0, 1}, 2, 2)),
              "[symmetric]\n"
              "       1   2\n"
              "    +---------+\n"
              "  1 |  1      |\n"
              "  2 |  0   1  |\n"
              "    +---------+\n");
    // A complex matrix equal to its conjugate transpose.
    mobjdf* h = m_mkmat(m_tname, kElComplex, 2, 2);
    // Complex data hold all real parts first and then all imaginary parts, each by rows. These
    // eight numbers are the rows (1, 2+i) and (2-i, 3), whose off-diagonal elements are conjugates
    // of each other.
    const double hv[] = {1, 2, 2, 3, 0, 1, -1, 0};
    std::memcpy(h->data, hv, sizeof hv);
    // Twelve characters are exactly the heading and its newline; the table below it is not
    // compared.
    EXPECT_EQ(list(h).substr(0, 12), "[Hermitian]\n");
    // A string wider than the line: one element per line.
    outpage.talvo_linewidth = 50;
    const std::string wide(60, 'w');
    // The 60-character element does not fit in 50 columns, which switches the whole matrix to
    // labelled lines, including the short "v".
    EXPECT_EQ(list(str({wide.c_str(), "v"}, 1, 2)), "  [1, 1] = " + wide + "\n  [1, 2] = v\n");
    outpage.talvo_linewidth = saved;
}

TEST_F(KovaList, QuietlyFunctionsAndEmptyValues) {
    // A matrix with no rows prints nothing at all, not even a heading or a frame.
    EXPECT_EQ(list(m_mkmat(m_tname, kElReal, 0, 3)), "");
    const unsigned char saved = outlevs.s_outlev;
    outlevs.s_outlev = 2;
    EXPECT_EQ(list(real({1, 2}, 1, 2)), "");
    // The output level is global, so leaving it at 2 would silence the listings of later tests.
    outlevs.s_outlev = saved;
}

}  // namespace
}  // namespace talvo
