// Kova's complex scalar kernels: product, quotient, exponential (exact at
// multiples of pi/2), principal logarithm, square root and power, sine,
// cosine, tangent and the log-gamma function (reflection, upward shift and
// Stirling's series).
#include "engine/kova/vm/kova_complex.h"

#include <cmath>

#include "engine/expr/fn_math.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLnPi = 1.1447298858494002;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLs2Pi = 0.9189385332046728;  // ln(2 pi) / 2

inline bool miss(double x) { return kova_ismissing(x); }
inline bool bad(double x) { return !std::isfinite(x); }

inline void setmiss(double* re, double* im) { *re = *im = kKovaMisval; }

// Stores (r, i), or `.` in both parts when either is not finite.
inline void put(double* re, double* im, double r, double i) {
    if (bad(r) || bad(i)) return setmiss(re, im);
    *re = r;
    *im = i;
}

inline bool integral(double t) { return t == stfloor(t); }

}  // namespace

double kova_stpow(double x, double y) {
    fpe_clear();
    return stpow(x, y);
}

void cxmult(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(b) || miss(c) || miss(d)) return setmiss(re, im);
    const double ac = a * c, bd = b * d, ad = a * d, cb = c * b;
    put(re, im, ac - bd, ad + cb);
}

void cxdiv(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(b) || miss(c) || miss(d)) return setmiss(re, im);
    const double s = std::fabs(c) + std::fabs(d);
    if (s == 0.0) return setmiss(re, im);
    const double as = a / s, bs = b / s, cs = c / s, ds = d / s;
    const double q = cs * cs + ds * ds;
    put(re, im, (cs * as + ds * bs) / q, (cs * bs - ds * as) / q);
}

void cxexp(double* re, double* im, double x, double y) {
    if (miss(x) || miss(y)) return setmiss(re, im);
    const double r = stexp(x);
    if (miss(r)) return setmiss(re, im);
    if (integral(y / (2.0 * kPi))) return put(re, im, r, 0.0);
    if (integral(y / kPi)) return put(re, im, -r, 0.0);
    const double t = 2.0 * y / kPi;
    if (integral(t)) return put(re, im, 0.0, integral((t - 1.0) / 4.0) ? r : -r);
    const double c = stcos(y), s = stsin(y);
    if (miss(c) || miss(s)) return setmiss(re, im);
    put(re, im, c * r, s * r);
}

void cxln(double* re, double* im, double x, double y) {
    if (miss(x) || miss(y)) return setmiss(re, im);
    if (y == 0.0) {
        const double l = stlog(x);
        if (!miss(l)) return put(re, im, l, 0.0);
    }
    const double theta = statan2(y, x);
    if (miss(theta)) return setmiss(re, im);
    const double s = stsin(theta);
    if (miss(s)) return setmiss(re, im);
    const double m = (s < -0.3 || s > 0.3) ? y / s : x / stcos(theta);
    const double l = stlog(m);
    if (miss(l) || bad(l)) return setmiss(re, im);
    put(re, im, l, theta);
}

void cxsqrt(double* re, double* im, double x, double y) {
    if (miss(x) || miss(y)) return setmiss(re, im);
    if (y == 0.0 && x == 0.0) return put(re, im, 0.0, 0.0);
    if (y == 0.0 && x > 0.0) return put(re, im, stsqrt(x), 0.0);
    double lr, li;
    cxln(&lr, &li, x, y);
    if (miss(lr)) return setmiss(re, im);
    cxexp(re, im, lr / 2.0, li / 2.0);
}

void cxpower(double* re, double* im, double a, double b, double c, double d) {
    if (miss(a) || miss(c)) return setmiss(re, im);
    if (b == 0.0 && d == 0.0) {
        const double r = kova_stpow(a, c);
        if (!miss(r)) return put(re, im, r, 0.0);
    }
    if (a == 0.0 && b == 0.0) return put(re, im, 0.0, 0.0);
    if (c == 0.0 && d == 0.0) return put(re, im, 1.0, 0.0);
    double lr, li;
    cxln(&lr, &li, a, b);
    if (miss(lr)) return setmiss(re, im);
    double pr, pi;
    cxmult(&pr, &pi, lr, li, c, d);
    if (miss(pr)) return setmiss(re, im);
    cxexp(re, im, pr, pi);
}

void cxsincos(double* re, double* im, int sine, double x, double y) {
    if (miss(x) || miss(y)) return setmiss(re, im);
    if (y == 0.0) {
        const double v = sine ? stsin(x) : stcos(x);
        if (miss(v)) return setmiss(re, im);
        return put(re, im, v, 0.0);
    }
    double pr, pi, qr, qi;
    cxexp(&pr, &pi, -y, x);
    if (miss(pr)) return setmiss(re, im);
    cxexp(&qr, &qi, y, -x);
    if (miss(qr)) return setmiss(re, im);
    if (sine)
        cxdiv(re, im, pr - qr, pi - qi, 0.0, 2.0);
    else
        cxdiv(re, im, pr + qr, pi + qi, 2.0, 0.0);
}

void cxsin(double* re, double* im, double x, double y) { cxsincos(re, im, 1, x, y); }
void cxcos(double* re, double* im, double x, double y) { cxsincos(re, im, 0, x, y); }

void cxtan(double* re, double* im, double x, double y) {
    if (miss(x) || miss(y)) return setmiss(re, im);
    if (y == 0.0) {
        const double v = sttan(x);
        if (miss(v)) return setmiss(re, im);
        return put(re, im, v, 0.0);
    }
    double wr, wi, er, ei, qr, qi;
    cxmult(&wr, &wi, x, y, 0.0, 2.0);
    if (miss(wr)) return setmiss(re, im);
    cxexp(&er, &ei, wr, wi);
    if (miss(er)) return setmiss(re, im);
    cxdiv(&qr, &qi, er - 1.0, ei, er + 1.0, ei);
    if (miss(qr)) return setmiss(re, im);
    put(re, im, qi, -qr);
}

void cxlgma(double* re, double* im, double x, double y) {
    setmiss(re, im);
    if (miss(x) || miss(y)) return;
    const double Y = std::fabs(y);
    const double sign = y < 0.0 ? -1.0 : 1.0;
    double r, i;
    if (x < -14.0) {
        if (integral(x)) return;
        const double f = stfloor(x);
        double gr, gi;
        if (Y > 36.7) {
            cxlgma(&gr, &gi, 1.0 - x, -Y);
            if (miss(gr)) return;
            r = kLnPi - (kPi * Y - kLn2) - gr;
            i = -kPi * (0.5 - x) - gi;
        } else {
            double sr, si, lr, li;
            cxsin(&sr, &si, kPi * (x - f), kPi * Y);
            if (miss(sr) || (sr == 0.0 && si == 0.0)) return;
            cxlgma(&gr, &gi, 1.0 - x, -Y);
            if (miss(gr)) return;
            cxln(&lr, &li, sr, si);
            if (miss(lr)) return;
            r = kLnPi - lr - gr;
            i = -li - gi + kPi * f;
        }
        if (bad(r) || bad(i)) return;
        *re = r;
        *im = sign * i;
        return;
    }
    double cr = 0.0, ci = 0.0, xs = x;
    if (x < 14.0) {
        double pr = 1.0, pi = 0.0, a = 0.0;
        double k = 0.0;
        while (x + k < 14.0) {
            if (x + k == 0.0) return;
            double nr, ni;
            cxmult(&nr, &ni, pr, pi, x + k, Y);
            pr = nr;
            pi = ni;
            a += statan2(Y, x + k);
            k += 1.0;
        }
        if (miss(pr)) return;
        cr = -stlog(stsqrt(pr * pr + pi * pi));
        ci = -a;
        xs = x + k;
    }
    if (xs > 2.556348e305) return;
    double lr, li, mr, mi;
    cxln(&lr, &li, xs, Y);
    if (miss(lr)) return;
    cxmult(&mr, &mi, xs - 0.5, Y, lr, li);
    if (miss(mr)) return;
    r = ((mr - xs) + kLs2Pi) + cr;
    i = (mi - Y) + ci;
    if (stsqrt(xs * xs + Y * Y) <= 1e8) {
        static const double kCoef[5] = {0.0008417508417508417, -0.0005952380952380953, 0.0007936507936507937,
                                        -0.002777777777777778, 0.08333333333333333};
        double vr, vi, zr, zi;
        cxmult(&zr, &zi, xs, Y, xs, Y);
        cxdiv(&vr, &vi, 1.0, 0.0, zr, zi);
        double Sr = -0.0019175269175269176, Si = 0.0;
        for (double c : kCoef) {
            double tr, ti;
            cxmult(&tr, &ti, Sr, Si, vr, vi);
            Sr = tr + c;
            Si = ti;
        }
        double tr, ti;
        cxdiv(&tr, &ti, Sr, Si, xs, Y);
        r += tr;
        i += ti;
    }
    if (bad(r) || bad(i) || miss(r)) return;
    *re = r;
    *im = sign * i;
}

}  // namespace talvo
