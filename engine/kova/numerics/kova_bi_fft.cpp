// Kova built-ins for sequences and transforms: ghalton (a one-dimensional
// Halton sequence continued from a point), _fft and _invfft (radix-2
// transforms of a complex vector in place, through lcl_fft), chebyeval (a
// Chebyshev series on an interval by Clenshaw's recurrence), and the layout
// tests _testflopin and _testflopout, which show the storage order that
// LAPACK is given.
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/kova/numerics/kova_lapack.h"
#include "engine/kova/numerics/kova_seq.h"
#include "engine/statfn/numutil.h"

namespace talvo {

using namespace kovabi;

double halton_next(double u, double base, bool ties) {
    constexpr double eps = 0x1p-52;
    const double top = 1.0 - u - 100.0 * eps;
    double h = 1.0;
    while (top < h || (ties && top == h)) h /= base;
    return u + (base + 1.0) * h - 1.0;
}

bool anymiss(const mobjdf* m) { return isreal(m) && hasmissing(m, true); }

namespace {

// --- ghalton ----------------------------------------------------------------

void bighalton(int nargs) {
    mvm.m_xeqerrid = "ghalton()";
    const mobjdf* n = arg(nargs, 0);
    const mobjdf* b = arg(nargs, 1);
    const mobjdf* u = arg(nargs, 2);
    if (notmat(n) || notmat(b) || notmat(u) || notarray(n) || notarray(b) || notarray(u)) return;
    if ((n->cols != 1 || b->cols != 1 || !isscalar(u)) && fail(3200)) return;
    if (notrealarg(n) || notrealarg(b) || notrealarg(u)) return;
    const double nn = nel(n) ? dbl(n)[0] : kKovaMisval;
    const double base = nel(b) ? dbl(b)[0] : kKovaMisval;
    double u0 = dbl(u)[0];
    if (!(nn >= 1.0 && !miss(nn)) || !(base >= 2.0 && !miss(base) && base == std::floor(base)) ||
        !(u0 >= 0.0 && u0 < 1.0))
        return void(fail(3300));
    if (nn >= 2147483648.0) return void(fail(3996));
    const i32 N = static_cast<i32>(nn);
    mobjdf* r = m_mktmpnz(kElReal, N, 1);
    if (!r) return void(fail(3996));
    double* out = dbl(r);
    for (i32 i = 0; i < N; ++i) out[i] = u0 = halton_next(u0, base, false);
    result(nargs, r);
}

// --- _fft, _invfft ----------------------------------------------------------

// The transform of z in place, direction s = +1 or -1. 0, or 1 with m_xrc.
int lcl_fft(mobjdf* z, int s) {
    if (notmat(z) || notarray(z) || notcomplex(z)) return 1;
    const i32 len = notvector(z);
    if (len < 0) return 1;
    const i64 n = nel(z);
    if (n == 0) return 0;
    if ((n & (n - 1)) != 0 && fail(3200)) return 1;
    if (hasmissing(z, true)) return fillwithmissing(z);
    if (brk()) return 1;
    double* re = dbl(z);
    double* im = re + n;
    // Bit-reversal reordering, both planes together.
    for (i64 i = 0, j = 0; i < n; ++i) {
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        i64 bit = n >> 1;
        while (bit >= 1 && (j & bit)) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
    for (i64 L = 2; L <= n; L <<= 1) {
        if (brk()) return 1;
        const double theta = 2.0 * std::numbers::pi / (s * static_cast<double>(L));
        const double sh = std::sin(0.5 * theta);
        const double wpr = -2.0 * sh * sh, wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        const i64 half = L / 2;
        for (i64 k = 0; k < half; ++k) {
            for (i64 j = k; j + half < n; j += L) {
                const i64 q = j + half;
                const double tr = wr * re[q] - wi * im[q];
                const double ti = wr * im[q] + wi * re[q];
                re[q] = re[j] - tr;
                im[q] = im[j] - ti;
                re[j] += tr;
                im[j] += ti;
            }
            const double w0 = wr;
            wr = wr + wr * wpr - wi * wpi;
            wi = wi + wi * wpr + w0 * wpi;
        }
    }
    if (s < 0) {
        double S = 0.0;
        for (i64 k = 0; k < n; ++k) S += stpythag(re[k], im[k]);
        const double tiny = 100.0 * stepslon(S);
        const double dn = static_cast<double>(n);
        for (i64 k = 0; k < 2 * n; ++k) re[k] = std::fabs(re[k]) <= tiny ? 0.0 : re[k] / dn;
    }
    return 0;
}

template <int S>
void bifft(int nargs) {
    mvm.m_xeqerrid = S > 0 ? "_fft()" : "_invfft()";
    if (lcl_fft(arg(nargs, 0), S)) return;
    resultvoid(nargs);
}

// --- chebyeval ----------------------------------------------------------------

void bichby(int nargs) {
    mvm.m_xeqerrid = "chebyeval()";
    const mobjdf* c = arg(nargs, 0);
    const mobjdf* a = arg(nargs, 1);
    const mobjdf* b = arg(nargs, 2);
    const mobjdf* x = arg(nargs, 3);
    if (notmat(c) || notmat(a) || notmat(b) || notmat(x)) return;
    if (notrealarg(c) || notrealarg(a) || notrealarg(b) || notrealarg(x)) return;
    if ((!isscalar(a) || b->rows != 1 || c->rows != 1) && fail(3204)) return;
    if ((nel(c) == 0 || nel(x) == 0) && fail(3200)) return;
    mobjdf* r = m_mktmpnz(kElReal, x->rows, x->cols);
    if (!r) return;
    const double lo = first(a);
    const double hi = nel(b) ? first(b) : kKovaMisval;
    const i64 m = nel(c), N = nel(x);
    double* out = dbl(r);
    if (anymiss(c) || miss(lo) || miss(hi) || !(lo < hi)) {
        std::fill(out, out + N, kKovaMisval);
        return result(nargs, r);
    }
    for (i64 k = 0; k < N; ++k) {
        const double t = rel(x, k);
        if (miss(t) || t < lo || t > hi) {
            out[k] = kKovaMisval;
            continue;
        }
        const double y = (2.0 * t - lo - hi) / (hi - lo);
        double d = 0.0, dd = 0.0;
        for (i64 j = m - 1; j >= 1; --j) {
            const double sv = d;
            d = 2.0 * y * d - dd + rel(c, j);
            dd = sv;
        }
        out[k] = y * d - dd + 0.5 * rel(c, i64{0});
    }
    result(nargs, r);
}

// --- _testflopin, _testflopout -------------------------------------------------

// The block converted into LAPACK's order, then read as a Kova matrix of
// the exchanged shape (a real matrix then reads as its transpose).
void bi_testflopin(int nargs) {
    mvm.m_xeqerrid = "_testflopin()";
    mobjdf* a = arg(nargs, 0);
    if (notmat(a) || flopin(a)) return;
    std::swap(a->rows, a->cols);
    resultvoid(nargs);
}

// Undoes _testflopin: the shape exchanged back, then the block converted
// back into Kova's order. A refused conversion leaves the shape as it was.
void bi_testflopout(int nargs) {
    mvm.m_xeqerrid = "_testflopout()";
    mobjdf* a = arg(nargs, 0);
    if (notmat(a)) return;
    std::swap(a->rows, a->cols);
    if (flopout(a)) {
        std::swap(a->rows, a->cols);
        return;
    }
    resultvoid(nargs);
}

}  // namespace

void kova_bi_fft_install() {
    cbilist[322] = bighalton;
    cbilist[74] = bifft<1>;
    cbilist[75] = bifft<-1>;
    cbilist[41] = bichby;
    cbilist[285] = bi_testflopin;
    cbilist[286] = bi_testflopout;
}

}  // namespace talvo
