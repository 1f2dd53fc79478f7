// Beta variates: the closed forms for a shape of 1 or 2, power inversion,
// Johnk's method, the switching method for a shape below 1, the symmetric
// method from polar normal pairs, and the exponential-majorizing B4PE for
// both shapes above 1.
#include <algorithm>
#include <cmath>

#include "engine/statfn/rbase.h"

namespace talvo {

using namespace rnd;

namespace {

constexpr double tiny = 0x1p-1022;  // what an underflowing power is given

// ln 2^-1022
inline double lntiny() noexcept { return -1022 * 0.69314718055994530942; }

// u^(1/p), with 2^-1022 in place of a power that would underflow.
struct powroot {
    double p = -1, ip = 0, T = 0;
    void setup(double np) {
        if (p >= 0 && !moved(p, np, randc_eps)) return;
        p = np;
        ip = 1 / np;
        T = std::exp(lntiny() * np);
    }
    double operator()(double u) const { return u < T ? tiny : std::pow(u, ip); }
};

}  // namespace

void rbeta_inv(long n, double* out, long stride, bool flip, double p) {
    static powroot r;
    r.setup(p);
    fill(n, out, stride, [&] {
        const double x = r(urnuni());
        return flip ? 1 - x : x;
    });
}

void rbeta_johnk(long n, double* out, long stride, double a, double b) {
    static powroot ra, rb;
    ra.setup(a);
    rb.setup(b);
    fill(n, out, stride, [&] {
        for (;;) {
            const double x = ra(urnuni());
            const double y = rb(urnuni());
            if (x + y <= 1) return x / (x + y);
        }
    });
}

double rbeta_AWroot(double a, double b, double t0) {
    double t = t0;
    for (int i = 0; i < 20; ++i) {
        const double d = 1 - t, g = std::pow(d, b - 1), h = (a - 1) * d - b * t;
        const double step = (b * t + g * h) / (b - g * (a + b - 1) - h * (b - 1) * g / d);
        const double prev = t;
        t -= step;
        if (!(t >= 0 && t <= 1)) return t0;
        if (std::fabs(step) <= 1e-6 * prev) break;
    }
    return t;
}

// The first shape a is below 1. The left piece [0, t] is sampled from x^(a-1),
// the right piece [t, 1] from (1-x)^(b-1), each corrected by the other factor.
void rbeta_AW(long n, double* out, long stride, bool flip, double a, double b) {
    static double ca = -1, cb = 0, t = 0, p = 0, ia = 0, ib = 0;
    static bool both = false;
    if (ca < 0 || moved(ca, a, randc_eps) || moved(cb, b, randc_eps)) {
        ca = a;
        cb = b;
        ia = 1 / a;
        ib = 1 / b;
        both = b < 1;
        double K;
        if (both) {
            t = 0.5;
            if (n > 5) {
                const double sa = std::sqrt(a * (1 - a)), sb = std::sqrt(b * (1 - b));
                t = sa / (sa + sb);
                if (1 - t < 1e-5) t = 0.5;
            }
            K = 1 - t;
        } else {
            t = (1 - a) / (b + 1 - a);
            if (n > 10) t = rbeta_AWroot(a, b, t);
            K = std::pow(1 - t, b);
        }
        p = b * t / (b * t + a * K);
    }
    fill(n, out, stride, [&] {
        double x;
        for (;;) {
            const double u1 = urnuni();
            const double e = -std::log(nzuni());
            if (u1 <= p) {
                x = t * std::pow(u1 / p, ia);
                if (!std::isfinite(x)) continue;
                double y = 1 - x;
                if (both) y /= 1 - t;
                if (e >= (1 - b) * std::log(y)) break;
            } else {
                const double z = std::pow((1 - u1) / (1 - p), ib);
                if (!std::isfinite(z)) continue;
                x = 1 - z * (1 - t);
                if (e >= (1 - a) * std::log(x / t)) break;
            }
        }
        return flip ? 1 - x : x;
    });
}

// a = b >= 1: X = z/s + 1/2 for a normal z, accepted with probability
// (1 - z^2/B)^A e^(z^2/2) relative to its maximum at z^2 = 1.
void rbeta_symmetric(long n, double* out, long stride, double a) {
    static double ca = -1, A = 0, B = 0, s = 0, c = 0;
    if (ca < 0 || moved(ca, a, randc_eps)) {
        ca = a;
        A = a - 1;
        B = 2 * a - 1;
        s = std::sqrt(8 * a - 4);
        c = A > 0 ? A * std::log(B / (2 * A)) - 0.5 : -0.5;
    }
    double pair[2];
    int used = 2;
    fill(n, out, stride, [&] {
        for (;;) {
            if (used == 2) {
                rnormal_rpolar(pair);
                used = 0;
            }
            const double z = pair[used++];
            const double r = z * z;
            if (r >= B) continue;
            const double t = -std::log(nzuni()) + r / 2;
            if (t - A * r / (B - r) + c >= 0 || t + A * std::log1p(-r / B) + c >= 0) return z / s + 0.5;
        }
    });
}

// B4PE for a > 1, b > 1, a != b. The density relative to its mode x3 is
// concave between the inflection points x2 = x3 - d and x4 = x3 + d and
// convex outside them. Between x2 and x4: rectangles under the density and
// parallelograms whose chords lie below it; from x1 to x2 (and x4 to x5),
// where x1 and x5 are the zeros of the tangents at x2 and x4: rectangles,
// and triangles under the chord with the tangent as squeeze; beyond x1 and
// x5 exponential tails from the tangents of the log density. A shape of at
// most 2 has its inflection point outside (0, 1): that side reaches the end
// of the interval, where the density is 0, and has no triangle or tail.
void rbeta_B4PE(long n, double* out, long stride, double a, double b) {
    struct setup {
        double a = -1, b = 0, am = 0, bm = 0, lnc = 0;
        double x1 = 0, x2 = 0, x3 = 0, x4 = 0, x5 = 0, f1 = 0, f2 = 0, f4 = 0, f5 = 0, ll = 0, lr = 0;
        double p[10] = {};
        double lnf(double x) const {
            return am * std::log(x / am) + bm * std::log((1 - x) / bm) + lnc;
        }
        double f(double x) const { return x > 0 && x < 1 ? std::exp(lnf(x)) : 0.0; }
    };
    static setup S;
    if (S.a < 0 || moved(S.a, a, randc_eps) || moved(S.b, b, randc_eps)) {
        S = setup{};
        S.a = a;
        S.b = b;
        S.am = a - 1;
        S.bm = b - 1;
        const double s = a + b - 2;
        S.lnc = s * std::log(s);
        S.x3 = S.am / s;
        const double d = s > 1 ? std::sqrt(S.am * S.bm / (s - 1)) / s : 0;
        S.x1 = S.x2 = 0;
        S.x4 = S.x5 = 1;
        if (a > 2) {
            S.x2 = S.x3 - d;
            S.x1 = S.x2 - S.x2 * (1 - S.x2) / (s * d);
            S.f2 = S.f(S.x2);
            S.f1 = S.f(S.x1);
            S.ll = S.am / S.x1 - S.bm / (1 - S.x1);
        }
        if (b > 2) {
            S.x4 = S.x3 + d;
            S.x5 = S.x4 + S.x4 * (1 - S.x4) / (s * d);
            S.f4 = S.f(S.x4);
            S.f5 = S.f(S.x5);
            S.lr = S.bm / (1 - S.x5) - S.am / S.x5;
        }
        double* p = S.p;
        p[0] = S.f1 * (S.x2 - S.x1);
        p[1] = p[0] + S.f2 * (S.x3 - S.x2);
        p[2] = p[1] + S.f4 * (S.x4 - S.x3);
        p[3] = p[2] + S.f5 * (S.x5 - S.x4);
        p[4] = p[3] + (1 - S.f2) * (S.x3 - S.x2);
        p[5] = p[4] + (1 - S.f4) * (S.x4 - S.x3);
        p[6] = p[5] + (S.f2 - S.f1) * (S.x2 - S.x1) / 2;
        p[7] = p[6] + (S.f4 - S.f5) * (S.x5 - S.x4) / 2;
        p[8] = p[7] + (S.f1 > 0 && S.ll > 0 ? S.f1 / S.ll : 0);
        p[9] = p[8] + (S.f5 > 0 && S.lr > 0 ? S.f5 / S.lr : 0);
    }
    const setup& g = S;
    const double* p = g.p;
    fill(n, out, stride, [&] {
        for (;;) {
            const double u = p[9] * urnuni();
            double x, y;
            if (u < p[0]) return g.x1 + u / g.f1;
            if (u < p[1]) return g.x2 + (u - p[0]) / g.f2;
            if (u < p[2]) return g.x3 + (u - p[1]) / g.f4;
            if (u < p[3]) return g.x4 + (u - p[2]) / g.f5;
            if (u < p[4]) {
                const double w = urnuni(), t = (u - p[3]) / (p[4] - p[3]);
                x = g.x2 + w * (g.x3 - g.x2);
                if (w >= t) return x;
                y = g.f2 + t * (1 - g.f2);
            } else if (u < p[5]) {
                const double w = urnuni(), t = (u - p[4]) / (p[5] - p[4]);
                x = g.x3 + w * (g.x4 - g.x3);
                if (1 - w >= t) return x;
                y = g.f4 + t * (1 - g.f4);
            } else if (u < p[6]) {
                const double w = std::max(urnuni(), urnuni());
                x = g.x1 + w * (g.x2 - g.x1);
                y = 2 * w * (u - p[5]) / (g.x2 - g.x1) + g.f1;
                if (g.f2 * w >= y) return x;
            } else if (u < p[7]) {
                const double w = std::max(urnuni(), urnuni());
                x = g.x5 - w * (g.x5 - g.x4);
                y = 2 * w * (u - p[6]) / (g.x5 - g.x4) + g.f5;
                if (g.f4 * w >= y) return x;
            } else if (u < p[8]) {
                const double r = (p[8] - u) / (p[8] - p[7]);
                if (r <= 0) continue;
                x = g.x1 + std::log(r) / g.ll;
                y = r * nzuni() * g.f1;
            } else {
                const double r = (p[9] - u) / (p[9] - p[8]);
                if (r <= 0) continue;
                x = g.x5 - std::log(r) / g.lr;
                y = r * nzuni() * g.f5;
            }
            if (x > 0 && x < 1 && std::log(y) <= g.lnf(x)) return x;
        }
    });
}

void rbeta_(long n, double* out, long stride, double a, double b) {
    if (!(a >= 0.05 && a <= 100000) || !(b >= 0.15 && b <= 100000)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    const bool a1 = near(a, 1, randc_eps), b1 = near(b, 1, randc_eps);
    if (a1 && b1) {
        fill(n, out, stride, [] { return urnuni(); });
    } else if (a1 && near(b, 2, randc_eps)) {
        fill(n, out, stride, [] {
            const double u1 = urnuni();
            return std::min(u1, urnuni());
        });
    } else if (a1) {
        rbeta_inv(n, out, stride, true, b);
    } else if (b1 && near(a, 2, randc_eps)) {
        fill(n, out, stride, [] {
            const double u1 = urnuni();
            return std::max(u1, urnuni());
        });
    } else if (b1) {
        rbeta_inv(n, out, stride, false, a);
    } else if (a < 1 && b < 1) {
        if (a + b <= 1)
            rbeta_johnk(n, out, stride, a, b);
        else
            rbeta_AW(n, out, stride, false, a, b);
    } else if (std::fabs(a - b) < randc_eps * std::fabs(a)) {
        rbeta_symmetric(n, out, stride, a);
    } else if (a < 1) {
        rbeta_AW(n, out, stride, false, a, b);
    } else if (b < 1) {
        rbeta_AW(n, out, stride, true, b, a);
    } else {
        rbeta_B4PE(n, out, stride, a, b);
    }
}

}  // namespace talvo
