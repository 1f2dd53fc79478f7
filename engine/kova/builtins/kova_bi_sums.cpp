// Kova built-ins that replace a diagonal in place (_diag), evaluate two
// weighted trace products without forming the products (trace_ABBAV,
// trace_AVBV), and compute running sums of a vector, plain or compensated
// (runningsum, quadrunningsum, _runningsum, _quadrunningsum).
#include <algorithm>
#include <cmath>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/statfn/accum.h"

namespace talvo {

using namespace kovabi;

namespace {

// --- _diag ----------------------------------------------------------------

void bi_diag(int n) {
    mvm.m_xeqerrid = "_diag()";
    mobjdf* a = arg(n, 0);
    const mobjdf* d = arg(n, 1);
    // Only real and complex values have doubles to write into; any other
    // element type would have its cell pointers overwritten.
    if (notmat(a) || notarray(a) || notnum(a) || notmat(d) || notarray(d) || notnum(d) || notvec(d)) return;
    const i64 m = std::min(a->rows, a->cols);
    const i64 nd = nel(d);
    if (nd != 1 && nd != m && fail(3200)) return;
    if (m > 0) {
        if (isreal(a) && iscx(d)) {
            mobjdf* c = m_mkmat(m_tname, kElComplex, a->rows, a->cols);
            if (!c) return;
            const i64 N = nel(a);
            std::copy(dbl(a), dbl(a) + N, dbl(c));
            std::fill(dbl(c) + N, dbl(c) + 2 * N, 0.0);
            m_swapmat(a, c);
            mo_freemat(c);
        }
        const i64 N = nel(a);
        for (i64 i = 0; i < m; ++i) {
            const i64 k = nd == 1 ? 0 : i;
            const i64 at = i * a->cols + i;
            dbl(a)[at] = dbl(d)[k];
            if (iscx(a)) dbl(a)[N + at] = iel(d, k);
        }
    }
    resultvoid(n);
}

// --- the trace products ---------------------------------------------------

// A, B real square arrays of one order and v a real column of that order.
bool traceargs(const mobjdf* a, const mobjdf* b, const mobjdf* v) {
    if (notmat(a) || notarray(a) || notrealarg(a) || notmat(b) || notarray(b) || notrealarg(b) || notmat(v) ||
        notarray(v) || (v->cols != 1 && fail(3203)) || notrealarg(v))
        return false;
    const i32 k = a->rows;
    return !((a->cols != k || b->rows != k || b->cols != k || v->rows != k) && fail(3200));
}

double trace_ABBAV_u(const double* A, const double* B, const double* v, i64 k) {
    double tot = 0.0;
    for (i64 i = 0; i < k; ++i) {
        double col = 0.0;
        for (i64 j = 0; j < k; ++j) {
            double s = 0.0;
            for (i64 l = 0; l < k; ++l) {
                const double bjl = B[j * k + l], ali = A[l * k + i];
                if (miss(bjl) || miss(ali)) return kKovaMisval;
                s += bjl * ali;
            }
            col += s * s;
        }
        tot += v[i] * col;
    }
    return fin(tot);
}

double trace_AVBV_u(const double* A, const double* B, const double* v, i64 k) {
    double tot = 0.0;
    for (i64 i = 0; i < k; ++i)
        for (i64 j = i + 1; j < k; ++j) tot += A[j * k + i] * B[j * k + i] * v[i] * v[j];
    return 2.0 * tot;
}

template <double (*F)(const double*, const double*, const double*, i64)>
void bitrace(int n, const char* name) {
    mvm.m_xeqerrid = name;
    const mobjdf* a = arg(n, 0);
    const mobjdf* b = arg(n, 1);
    const mobjdf* v = arg(n, 2);
    if (!traceargs(a, b, v)) return;
    resultdbl(n, F(dbl(a), dbl(b), dbl(v), a->rows));
}
void bitrace_ABBAV(int n) { bitrace<trace_ABBAV_u>(n, "trace_ABBAV()"); }
void bitrace_AVBV(int n) { bitrace<trace_AVBV_u>(n, "trace_AVBV()"); }

// --- running sums ---------------------------------------------------------

// Element k of y (both planes for a complex y), through the view for a view.
void sto(mobjdf* y, i64 k, double re, double im) {
    if (y->vkind) return v_sto_el1(y, k, re);
    dbl(y)[k] = re;
    if (iscx(y)) dbl(y)[nel(y) + k] = im;
}

// Elements from..end of y become missing.
void fillmissing(mobjdf* y, i64 from) {
    for (i64 k = from, N = nel(y); k < N; ++k) sto(y, k, kKovaMisval, kKovaMisval);
}

// A sum that is no number: infinite, not a number, or so large that it lies
// at or above the missing value . (reals above the largest number are
// missing codes).
inline bool nonumber(double v) { return !std::isfinite(v) || v >= kKovaMisval; }

// From the first element that is no number, in either plane, every element
// becomes missing.
void fixnans(mobjdf* y) {
    for (i64 k = 0, N = nel(y); k < N; ++k)
        if (nonumber(rel(y, k)) || nonumber(iel(y, k))) return fillmissing(y, k);
}

// One plane's running sum: plain, or with its compensation term.
template <bool Quad>
struct runsum {
    double s = 0.0, e = 0.0;
    double add(double x) {
        const double t = s;
        s = t + x;
        if constexpr (Quad) {
            accumerr(&e, &s, &t, x);
            return s + e;
        }
        return s;
    }
};

template <bool Quad>
void runningsum_u(mobjdf* y, const mobjdf* x, bool missing) {
    runsum<Quad> re, im;
    // The largest sum stored: a sum past the largest number can come back
    // below it, so the last sum alone does not tell.
    double hi = -HUGE_VAL;
    if (isreal(x) && !x->vkind && !y->vkind) {
        // The common case: real arrays, read and written directly.
        const double* xs = dbl(x);
        double* ys = dbl(y);
        double sum = 0.0;
        for (i64 k = 0, N = nel(x); k < N; ++k) {
            const double v = xs[k];
            if (v < kKovaMisval) {
                sum = re.add(v);
            } else if (missing) {
                fillmissing(y, k);
                break;
            }
            ys[k] = sum;
            hi = std::max(hi, sum);
        }
        // Also when a missing value stopped the sums: an overflow before
        // it leaves no infinity behind.
        if (!std::isfinite(re.s) || hi >= kKovaMisval) fixnans(y);
        return;
    }
    double ore = 0.0, oim = 0.0;
    const bool cx = iscx(x);
    for (i64 k = 0, N = nel(x); k < N; ++k) {
        const double v = rel(x, k);
        if (miss(v)) {
            if (missing) {
                fillmissing(y, k);
                break;
            }
        } else {
            ore = re.add(v);
            if (cx) oim = im.add(iel(x, k));
        }
        sto(y, k, ore, oim);
        hi = std::max({hi, ore, oim});
    }
    if (!std::isfinite(re.s) || !std::isfinite(im.s) || hi >= kKovaMisval) fixnans(y);
}

// The optional flag (last argument): 3102, 3204, 3253; its value in *on.
bool flagarg(const mobjdf* f, bool* on) {
    if (notmat(f) || not1x1(f) || notrealarg(f)) return false;
    *on = first(f) != 0.0;
    return true;
}

bool sumsource(const mobjdf* x) { return !(notmat(x) || notvec(x) || notnum(x)); }

template <bool Quad>
void birunning(int n, const char* name) {
    mvm.m_xeqerrid = name;
    bool on = false;
    if (n == 2 && !flagarg(arg(n, 1), &on)) return;
    const mobjdf* x = arg(n, 0);
    if (!sumsource(x)) return;
    mobjdf* y = m_mktmpnz(x->eltype, x->rows, x->cols);
    if (!y) return;
    runningsum_u<Quad>(y, x, on);
    result(n, y);
}

template <bool Quad>
void bi_running(int n, const char* name) {
    mvm.m_xeqerrid = name;
    bool on = false;
    if (n == 3 && !flagarg(arg(n, 2), &on)) return;
    mobjdf* y = arg(n, 0);
    const mobjdf* x = arg(n, 1);
    if (!sumsource(x) || notmat(y) || (y->eltype != x->eltype && fail(3250)) ||
        ((y->rows != x->rows || y->cols != x->cols) && fail(3200)))
        return;
    runningsum_u<Quad>(y, x, on);
    resultvoid(n);
}

void birunningsum(int n) { birunning<false>(n, "runningsum()"); }
void biquadrunningsum(int n) { birunning<true>(n, "quadrunningsum()"); }
void bi_runningsum(int n) { bi_running<false>(n, "_runningsum()"); }
void bi_quadrunningsum(int n) { bi_running<true>(n, "_quadrunningsum()"); }

}  // namespace

void kova_bi_sums_install() {
    cbilist[362] = bi_diag;
    cbilist[363] = bitrace_ABBAV;
    cbilist[361] = bitrace_AVBV;
    cbilist[399] = birunningsum;
    cbilist[401] = biquadrunningsum;
    cbilist[400] = bi_runningsum;
    cbilist[402] = bi_quadrunningsum;
}

}  // namespace talvo
