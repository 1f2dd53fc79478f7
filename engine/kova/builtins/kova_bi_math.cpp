// Kova built-ins that apply a mathematical function to every element of a
// real or complex matrix (sqrt, exp, ln, the trigonometric functions,
// lngamma, factorial and lnfactorial on the doeop frame), and the
// complex-number built-ins abs, arg, conj, Re, Im and C.
#include <cmath>

#include "engine/expr/fn_math.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/vm/kova_complex.h"
#include "engine/statfn/numutil.h"

namespace talvo {

using namespace kovabi;

namespace {

using realfn = double (*)(double);
using cxfn = void (*)(double*, double*, double, double);

// Missing input and input outside the domain both give kKovaMisval, so particular missing codes
// are not carried through. relog also treats 0 this way, while the square root of 0 is 0.
double resqrt(double x) { return miss(x) || x < 0 ? kKovaMisval : std::sqrt(x); }
double relog(double x) { return miss(x) || x <= 0 ? kKovaMisval : std::log(x); }

// The frame of the one-argument functions: the result overwrites a
// temporary array held only by the stack, else it is a new matrix.
// CX: G is the complex form (the real-only functions pass nocx and false;
// a template argument compared with nullptr is not a constant expression
// under the undefined-behaviour sanitizer).
void nocx(double*, double*, double, double) {}
template <realfn F, cxfn G, bool CX>
void doeop(int n, const char* name) {
    mvm.m_xeqerrid = name;
    mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x) || brk()) return;
    // Real-only functions refuse a complex matrix before anything is allocated or overwritten.
    if (iscx(x) && !CX) return void(fail(3253));
    // When x is reusable, r and x are the same matrix. That works because element k of the result
    // depends only on element k of x.
    const bool inplace = reusable(x);
    mobjdf* r = inplace ? x : m_mktmpnz(x->eltype, x->rows, x->cols);
    if (!r) return;
    const i64 N = nel(x);
    if (iscx(x)) {
        // For real-only functions this branch is discarded at compile time, so nocx only fills the
        // template parameter and is not called.
        if constexpr (CX) {
            const double* s = dbl(x);
            double* d = dbl(r);
            for (i64 k = 0; k < N; ++k) {
                double re, im;
                // G receives both parts by value before either plane is written, which the
                // in-place case needs.
                G(&re, &im, s[k], s[N + k]);
                d[k] = re;
                d[N + k] = im;
            }
        }
    } else if (x->vkind) {
        // A view is read element by element through v_el, and the results go row by row into an
        // ordinary matrix.
        double* d = dbl(r);
        for (i32 i = 0; i < x->rows; ++i)
            for (i32 j = 0; j < x->cols; ++j) d[i64{i} * x->cols + j] = F(v_el(x, i, j));
    } else {
        const double* s = dbl(x);
        double* d = dbl(r);
        for (i64 k = 0; k < N; ++k) d[k] = F(s[k]);
    }
    // In place, the argument itself is already the result, so nothing is handed over and the error
    // name is cleared by hand.
    if (!inplace) result(n, r);
    mvm.m_xeqerrid = nullptr;
}

// Each use defines one handler by binding its functions and its error name to doeop. KOVA_EOP
// takes a real and a complex form; KOVA_EOPR takes a real one and makes complex input fail with
// 3253.
#define KOVA_EOP(handler, kname, f, g) \
    void handler(int n) { doeop<f, g, true>(n, kname); }
#define KOVA_EOPR(handler, kname, f) \
    void handler(int n) { doeop<f, nocx, false>(n, kname); }
KOVA_EOP(bisqrt, "sqrt()", resqrt, cxsqrt)
KOVA_EOP(biexp, "exp()", stexp, cxexp)
KOVA_EOP(bilog, "ln()", relog, cxln)
KOVA_EOP(bisin, "sin()", stsin, cxsin)
KOVA_EOP(bicos, "cos()", stcos, cxcos)
KOVA_EOP(bitan, "tan()", sttan, cxtan)
KOVA_EOP(bilgma, "lngamma()", stlgma, cxlgma)
KOVA_EOPR(bifctrl, "factorial()", stfctrl)
KOVA_EOPR(bilfctrl, "lnfactorial()", stlfctrl)
KOVA_EOPR(biasin, "asinr()", stasin)
KOVA_EOPR(biacos, "acosr()", stacos)
KOVA_EOPR(biatan, "atanr()", statan)
#undef KOVA_EOP
#undef KOVA_EOPR

void biabs(int n) {
    mvm.m_xeqerrid = "abs()";
    mobjdf* x = arg(n, 0);
    if (notmat(x) || notnum(x)) return;
    mobjdf* r;
    if (iscx(x)) {
        const i64 N = nel(x);
        if (!(r = m_mktmpnz(kElReal, x->rows, x->cols))) return;
        // The modulus is taken from the two planes, so 3+4i gives 5, and the result is a real
        // matrix of the same shape.
        for (i64 k = 0; k < N; ++k) dbl(r)[k] = stpythag(dbl(x)[k], dbl(x)[N + k]);
    } else {
        // r starts as 1 by 1 and gets its shape and values from cpymat, so nel(r) may only be read
        // after the copy. The argument keeps its values.
        if (!(r = m_mkmat(m_tname, kElReal, 1, 1))) return;
        if (cpymat(r, x, true)) {
            mo_freemat(r);
            return;
        }
        double* d = dbl(r);
        for (i64 k = 0, N = nel(r); k < N; ++k) {
            if (d[k] < 0)
                d[k] = -d[k];
            else if (miss(d[k]))
                d[k] = kKovaMisval;
        }
    }
    result(n, r);
}

void biarg(int n) {
    mvm.m_xeqerrid = "arg()";
    const mobjdf* z = arg(n, 0);
    // A real matrix is an error here (3252), unlike in conj(), Re() and Im(), which accept one.
    if (notmat(z) || notarray(z) || (!iscx(z) && fail(3252)) || brk()) return;
    mobjdf* r = m_mktmpnz(kElReal, z->rows, z->cols);
    if (!r) return;
    const i64 N = nel(z);
    // The imaginary part goes first: for 0+1i the call is statan2(1, 0).
    for (i64 k = 0; k < N; ++k) dbl(r)[k] = statan2(dbl(z)[N + k], dbl(z)[k]);
    result(n, r);
}

void biconj(int n) {
    mvm.m_xeqerrid = "conj()";
    mobjdf* z = arg(n, 0);
    if (notmat(z) || notarray(z)) return;
    // The conjugate of a real matrix is the matrix itself, so the argument is left in place as the
    // result.
    if (isreal(z)) {
        mvm.m_xeqerrid = nullptr;
        return;
    }
    if (!iscx(z)) return void(fail(3251));
    // A matrix with a single reference is negated in place; with more, a duplicate is changed so
    // that the other holders keep their values.
    mobjdf* r = z->refcount == 1 ? z : m_dupmat(z);
    if (!r) return;
    const i64 N = nel(r);
    // Only the imaginary plane changes. Missing elements are skipped because negating one would
    // turn it into a different number.
    double* im = dbl(r) + N;
    for (i64 k = 0; k < N; ++k)
        if (!miss(im[k])) im[k] = -im[k];
    if (r != z)
        result(n, r);
    else
        mvm.m_xeqerrid = nullptr;
}

// Re() and Im() of a complex value: a copy of one of its planes.
void resultplane(int n, const mobjdf* z, bool imag) {
    mobjdf* r = m_mktmpnz(kElReal, z->rows, z->cols);
    if (!r) return;
    const i64 N = nel(z);
    // The real plane starts at 0 and the imaginary one at N. An empty matrix has nothing to copy,
    // so memcpy is skipped.
    if (N > 0) std::memcpy(dbl(r), dbl(z) + (imag ? N : 0), static_cast<std::size_t>(N) * sizeof(double));
    result(n, r);
}

void bireal(int n) {
    mvm.m_xeqerrid = "Re()";
    const mobjdf* z = arg(n, 0);
    if (notmat(z)) return;
    // A real matrix is its own real part, so it stays where it is and only the error name is
    // cleared.
    if (isreal(z)) {
        mvm.m_xeqerrid = nullptr;
        return;
    }
    if (!iscx(z)) return void(fail(3251));
    resultplane(n, z, false);
}

void biimagin(int n) {
    mvm.m_xeqerrid = "Im()";
    mobjdf* z = arg(n, 0);
    if (notmat(z) || notarray(z)) return;
    if (iscx(z)) return resultplane(n, z, true);
    if (!isreal(z)) return void(fail(3251));
    // The imaginary part of a real matrix is all zeros: written over the argument when nobody else
    // holds it, else returned as a new matrix, for which m_mkmat must supply the zeros.
    if (z->refcount == 1) {
        for (i64 k = 0, N = nel(z); k < N; ++k) dbl(z)[k] = 0.0;
        mvm.m_xeqerrid = nullptr;
        return;
    }
    mobjdf* r = m_mkmat(m_tname, kElReal, z->rows, z->cols);
    if (r) result(n, r);
}

void bic(int n) {
    mvm.m_xeqerrid = "C()";
    if (n == 1) {
        const mobjdf* z = arg(n, 0);
        if (notmat(z) || notarray(z)) return;
        // C() of a complex matrix returns the argument unchanged.
        if (iscx(z)) {
            mvm.m_xeqerrid = nullptr;
            return;
        }
        if (!isreal(z)) return void(fail(3251));
        // Only the real plane is copied below, so the imaginary plane depends on m_mkmat starting
        // at zero.
        mobjdf* r = m_mkmat(m_tname, kElComplex, z->rows, z->cols);
        if (!r) return;
        const i64 N = nel(z);
        if (N > 0) std::memcpy(dbl(r), dbl(z), static_cast<std::size_t>(N) * sizeof(double));
        return result(n, r);
    }
    const mobjdf* re = arg(n, 0);
    const mobjdf* im = arg(n, 1);
    if (notmat(re) || notarray(re) || notmat(im) || notarray(im) || notrealarg(re) || notrealarg(im)) return;
    // The result takes the larger row and column counts, and each part must then conform to that
    // shape: a 1 by 1 real part with a 2 by 3 imaginary part gives 2 by 3.
    const i32 R = std::max(re->rows, im->rows), C = std::max(re->cols, im->cols);
    if ((!iscconformable(R, C, re) || !iscconformable(R, C, im)) && fail(3200)) return;
    mobjdf* r = m_mktmpnz(kElComplex, R, C);
    if (!r) return;
    const i64 N = i64{R} * C;
    double* d = dbl(r);
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            // Row-major position in either plane: for i = 1, j = 2 in a 2 by 3 result, k = 5 and
            // the imaginary part goes to 6 + 5 = 11.
            const i64 k = i64{i} * C + j;
            double a = dbl(re)[cconformidx(R, C, i, j, re)];
            double b = dbl(im)[cconformidx(R, C, i, j, im)];
            // An element missing in either part is missing in both; the real
            // part's code wins.
            if (miss(a))
                b = a;
            else if (miss(b))
                a = b;
            d[k] = a;
            d[N + k] = b;
        }
    result(n, r);
}

}  // namespace

// The slot numbers do not follow the order of the functions, so a handler is found by its number
// only; check a new number against the other install functions too.
void kova_bi_math_install() {
    cbilist[13] = bisqrt;
    cbilist[15] = biexp;
    cbilist[14] = bilog;
    cbilist[31] = bisin;
    cbilist[32] = bicos;
    cbilist[33] = bitan;
    cbilist[37] = bilgma;
    cbilist[30] = bifctrl;
    cbilist[40] = bilfctrl;
    cbilist[34] = biasin;
    cbilist[35] = biacos;
    cbilist[36] = biatan;
    cbilist[12] = biabs;
    cbilist[71] = biarg;
    cbilist[70] = biconj;
    cbilist[66] = bireal;
    cbilist[67] = biimagin;
    cbilist[68] = bic;
}

}  // namespace talvo
