// Special functions: digamma and trigamma, the three-parameter gamma
// density, the Gauss hypergeometric function 2F1 (series with the
// transformations near x = 1 and for x < -0.5) and the logarithm of the
// Bessel polynomials with its first two derivatives.
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

// Computes special functions one point at a time, without state kept between calls, and reports
// domain errors and overflow as the missing value. Digamma and trigamma move their argument by
// reflection and recurrence into a range with a direct formula. For the hypergeometric function,
// hypergm2f1 settles the closed forms and special cases, hyt2f1 changes the variable where the
// plain series converges slowly, and hys2f1 sums it; an error estimate travels back by reference
// and decides whether the result is kept. The Bessel functions share one recurrence that carries
// the polynomial and its derivatives together.
constexpr double euler = 0.5772156649015329;

// These are poles of digamma and trigamma; the callers test for zero separately.
bool negint(double x) { return x < 0 && std::floor(x) == x; }

}  // namespace

double digamma(double x) {
    if (miss(x) || x == 0) return stmissing;
    if (x < 0 && (negint(x) || x < -1e7)) return stmissing;
    if (x < 0.5) {
        // Reflection to 1 - x, which is above 0.5, so the recursion does not come back to this
        // branch: x = -0.3 uses digamma(1.3).
        const double r = digamma(1 - x);
        if (miss(r)) return stmissing;
        return r - sf::pi / std::tan(sf::pi * x);
    }
    if (x <= 1.5) {
        const double d = x - 1;
        // Close to 1 the terms 1 / (2d) and the cotangent below are huge and nearly cancel, and at
        // d = 0 they are undefined, so a short expansion replaces them.
        if (std::fabs(d) <= 0.001)
            return d / x - euler + d * (0.644934066848 - (0.20205690316 - 0.082323233711 * d) * d);
        static constexpr double z[9] = {0.20205690316, 0.036927755143, 0.008349277382, 0.002008392826,
                                        0.000494188604, 0.000122713348, 3.0588236e-5, 7.637198e-6,
                                        1.908213e-6};
        const double d2 = d * d;
        double s = 0, p = d2;
        for (double zk : z) {
            s += zk * p;
            p *= d2;
        }
        return 1 - euler + 1 / (2 * d) - (sf::pi / 2) / std::tan(sf::pi * d) - 1 / (1 - d2) - s;
    }
    if (x < 2.5) return digamma(x - 1) + 1 / (x - 1);
    if (x <= 10) {
        // Steps down to y in [1, 2) and adds the reciprocals passed: x = 4.7 has n = 3, y = 1.7
        // and adds 1/1.7 + 1/2.7 + 1/3.7.
        const double n = std::floor(x) - 1, y = x - n;
        double s = digamma(y);
        for (double j = 0; j < n; ++j) s += 1 / (y + j);
        return s;
    }
    // Above 10 the asymptotic series in 1/x^2 needs no recurrence.
    const double f = 1 / (x * x);
    return std::log(x) - 1 / (2 * x) -
           (f * 0.083333333333) * (1 - f * (0.1 - (0.047619047619 - (0.05 - 0.090909090909 * f) * f) * f));
}

double trigamma(double x) {
    // Refuses zero and its close neighbourhood, where the value grows like 1/x^2 towards the limit
    // of a double.
    if (miss(x) || std::fabs(x) < 1e-153) return stmissing;
    if (x < 0 && (negint(x) || x < -1e7)) return stmissing;
    if (x < 0.5) {
        const double r = trigamma(1 - x);
        if (miss(r)) return stmissing;
        // Reflection: trigamma(x) + trigamma(1 - x) equals the square of pi / sin(pi x).
        const double s = sf::pi / std::sin(sf::pi * x);
        return sf::clean(-r + s * s);
    }
    if (x <= 1.5) {
        const double d = x - 1;
        // As in digamma, an expansion about 1 avoids cancelling two large terms, here in 1/d^2.
        if (std::fabs(d) <= 0.001)
            return 1 / (x * x) + 0.644934066848 - d * (0.404113806319 - (0.246969701133 - 0.147711020573 * d) * d);
        static constexpr double w[9] = {0.20205690316, 0.073855510287, 0.025047832146, 0.008033571304,
                                        0.00247094302, 0.00073628008, 0.00021411765, 6.1097581e-5,
                                        1.7173914e-5};
        const double d2 = d * d;
        double s = 0, p = 1;
        for (double wk : w) {
            s += wk * 2 * d * p;
            p *= d2;
        }
        const double sn = std::sin(sf::pi * d), om = 1 - d2;
        return -1 / (2 * d2) - 2 * d / (om * om) + (sf::pi * sf::pi / 2) / (sn * sn) - s;
    }
    if (x < 2.5) return trigamma(x - 1) - 1 / ((x - 1) * (x - 1));
    if (x <= 10) {
        // The recurrence subtracts squares here: x = 4.7 starts from trigamma(1.7) and takes off
        // the inverse squares of 3.7, 2.7 and 1.7.
        const double n = std::floor(x) - 1;
        double s = trigamma(x - n);
        for (double i = 1; i <= n; ++i) s -= 1 / ((x - i) * (x - i));
        return s;
    }
    const double c = 1 / x, d = c * c;
    return c * (c / 2 + 1 + 0.166666666667 * d * (1 - d * (0.2 - (0.142857142857 - (0.2 - 0.454545454545 * d) * d) * d)));
}

double gammaden(double a, double b, double g, double x) {
    if (miss(a) || miss(b) || miss(g) || miss(x) || a <= 0 || b <= 0) return stmissing;
    if (x < g) return 0.0;
    if (x == g) {
        // At the origin g the density is infinite for a < 1, 1/b for a = 1 and zero for a > 1.
        if (a < 1) return stmissing;
        return a == 1 ? 1 / b : 0.0;
    }
    const double t = x - g;
    const double lt = sf::xlog(t), lb = sf::xlog(b), lg = stlgma(a);
    if (miss(lt) || miss(lb) || miss(lg)) return stmissing;
    const double tb = t / b;
    if (!std::isfinite(tb)) return stmissing;
    // Works in logarithms, so a large power and a large gamma value can offset each other before
    // xexp; a very negative e gives density 0.
    const double e = b == 1 ? (a - 1) * lt - lg - t : (a - 1) * (lt - lb) - lb - lg - tb;
    if (!std::isfinite(e)) return stmissing;
    return sf::xexp(e);
}

// --- Gauss hypergeometric function

namespace {

// hyeps decides when a parameter counts as whole and when the logarithmic series stops; ethresh is
// the largest error estimate accepted in a result.
constexpr double hyeps = 1e-13, ethresh = 1e-12, machep = 0x1p-53;

// gamma(x) with its sign
double mygamma(double x) {
    if (miss(x)) return stmissing;
    const double l = stlgma(x);
    if (miss(l)) return stmissing;
    const double g = sf::xexp(l);
    if (miss(g)) return stmissing;
    // Gamma is negative where -floor(x) is odd: x = -0.5 gives 1 and a minus sign, x = -1.5 gives
    // 2 and a plus.
    return x < 0 && static_cast<long long>(-std::floor(x)) % 2 == 1 ? -g : g;
}

// defining power series; err gets the estimated relative error
double hys2f1(double a, double b, double c, double x, double& err) {
    if (std::fabs(c) < hyeps) {
        err = 1;
        return stmissing;
    }
    double s = 1, u = 1, k = 0, umax = 0;
    int i = 0;
    do {
        // c + k is the next divisor, so a c at a non-positive integer ends the sum with the error
        // set to 1.
        if (std::fabs(c + k) < hyeps) {
            err = 1;
            return stmissing;
        }
        const double m = k + 1;
        u *= (a + k) * (b + k) * x / ((c + k) * m);
        s += u;
        umax = std::max(umax, std::fabs(u));
        k = m;
        // The partial sum is still returned, but err = 1 makes the callers reject it.
        if (++i > 10000) {
            err = 1;
            return s;
        }
    } while (s == 0 || std::fabs(u / s) > machep);
    // Measures cancellation: a largest term of 1e4 with a sum of 1 already gives 1.1e-12, above
    // ethresh.
    err = machep * umax / std::fabs(s) + machep * i;
    return s;
}

// product of gamma values, `.` when any is missing
bool gammas(double& out, std::initializer_list<double> num, std::initializer_list<double> den) {
    double r = 1;
    for (double v : num) {
        // fabs is needed because miss tests only the upper side, while a gamma value may be large
        // and negative.
        const double g = mygamma(v);
        if (miss(std::fabs(g))) return false;
        r *= g;
    }
    for (double v : den) {
        const double g = mygamma(v);
        if (miss(std::fabs(g)) || g == 0) return false;
        r /= g;
    }
    out = r;
    return std::isfinite(r);
}

// transformations for x < -0.5 and x > 0.9, then the series
double hyt2f1(double a, double b, double c, double x, double& loss) {
    double err = 0, y;
    const double s = 1 - x;
    if (x < -0.5) {
        // Replaces x by x / (x - 1), taking x from [-1, -0.5) into (1/3, 1/2], where the series
        // converges quickly. The smaller of a and b becomes the exponent.
        const double p = b > a ? sf::xpow(s, -a) : sf::xpow(s, -b);
        const double h = b > a ? hys2f1(a, c - b, c, -x / s, err) : hys2f1(c - a, b, c, -x / s, err);
        loss = err;
        if (miss(p) || miss(h)) return stmissing;
        return p * h;
    }
    const double d = c - a - b, id = std::round(d);
    if (x > 0.9) {
        if (std::fabs(d - id) > hyeps) {
            // The direct series is tried first and kept if its estimate is good; otherwise two
            // series in 1 - x are combined, so x = 0.95 is summed at 0.05.
            y = hys2f1(a, b, c, x, err);
            if (!miss(y) && err < ethresh) {
                loss = err;
                return y;
            }
            // 15.3.6
            double err1 = 0, g1, g2, gc;
            double q = hys2f1(a, b, 1 - d, s, err);
            double r = hys2f1(c - a, c - b, d + 1, s, err1);
            const double sd = sf::xpow(s, d);
            if (miss(q) || miss(r) || miss(sd) || !gammas(g1, {d}, {c - a, c - b}) ||
                !gammas(g2, {-d}, {a, b}) || !gammas(gc, {c}, {})) {
                loss = 1;
                return stmissing;
            }
            q *= g1;
            r *= sd * g2;
            y = q + r;
            const double big = std::max(std::fabs(q), std::fabs(r));
            // The two parts can nearly cancel, so the estimate grows with the larger part relative
            // to their sum.
            err += err1 + machep * big / y;
            loss = err;
            return y * gc;
        }
        // 15.3.10 - 15.3.12, d an integer
        double e, d1, d2;
        int aid;
        // e is |d|, and whichever of d1 and d2 is nonzero holds d, so one set of formulas serves
        // both signs.
        if (id >= 0) {
            e = d;
            d1 = d;
            d2 = 0;
            aid = static_cast<int>(id);
        } else {
            e = -d;
            d1 = 0;
            d2 = d;
            aid = static_cast<int>(-id);
        }
        // Finite, because the caller handles x = 1 before coming here.
        const double ax = std::log(s);
        double ge1, ge2;
        if (!gammas(ge1, {}, {e + 1}) || !gammas(ge2, {}, {e + 2})) {
            loss = 1;
            return stmissing;
        }
        auto dg = [](double v) { return digamma(v); };
        double t0[4] = {dg(1.0), dg(1 + e), dg(a + d1), dg(b + d1)};
        for (double v : t0)
            if (miss(std::fabs(v))) {
                loss = 1;
                return stmissing;
            }
        // First term of the logarithmic series; the loop adds the later ones, updating p, the
        // product of the parameter ratios and powers of 1 - x.
        y = (t0[0] + t0[1] - t0[2] - t0[3] - ax) * ge1;
        double p = (a + d1) * (b + d1) * s * ge2, q, t = 1;
        do {
            const double r = dg(1 + t) + dg(1 + t + e) - dg(a + t + d1) - dg(b + t + d1) - ax;
            if (!std::isfinite(r)) {
                loss = 1;
                return stmissing;
            }
            q = p * r;
            y += q;
            p *= s * (a + t + d1) / (t + 1);
            p *= (b + t + d1) / (t + 1 + e);
            t += 1;
            if (t > 10000) {
                loss = 1;
                return stmissing;
            }
        } while (y == 0 || std::fabs(q / y) > hyeps);
        // With d = 0 there is no finite sum, and the logarithmic series alone is the answer.
        if (id == 0) {
            double g;
            if (!gammas(g, {c}, {a, b})) {
                loss = 1;
                return stmissing;
            }
            loss = 0;
            return y * g;
        }
        // The finite sum has |d| terms, the first being 1. Its divisor r runs from 1 - |d| to -1,
        // so it does not reach zero.
        double y1 = 1;
        if (aid != 1) {
            double tt = 0, pp = 1;
            for (int i = 1; i < aid; ++i) {
                const double r = 1 - e + tt;
                pp *= s * (a + tt + d2) * (b + tt + d2) / r;
                tt += 1;
                pp /= tt;
                y1 += pp;
            }
        }
        double g3, g4;
        if (!gammas(g3, {e, c}, {a + d1, b + d1}) || !gammas(g4, {c}, {a + d2, b + d2})) {
            loss = 1;
            return stmissing;
        }
        y1 *= g3;
        y *= g4;
        // Applies the factor (-1)^d of the logarithmic part.
        if (aid & 1) y = -y;
        const double qq = sf::xpow(s, id);
        if (miss(qq)) {
            loss = 1;
            return stmissing;
        }
        // The power of 1 - x belongs to the logarithmic part for positive d and to the finite sum
        // for negative d.
        if (id > 0) y *= qq;
        else y1 *= qq;
        loss = 0;
        return y + y1;
    }
    y = hys2f1(a, b, c, x, err);
    loss = err;
    return y;
}

}  // namespace

double hypergm2f1(double a, double b, double c, double x) {
    if (miss(a) || miss(b) || miss(c) || miss(x) || x > 1) return stmissing;
    if (x == 0) return 1.0;
    // Comes after the x = 0 test, so that point gives 1 even for parameters refused here.
    if (c <= 0 || b <= 0 || c - b <= 0) return stmissing;
    if (x < -1) {
        // Maps x < -1 into (1/2, 1): x = -3 becomes 0.75 with the factor 4^-a. The new second
        // parameter c - b passes the same checks, and the recursion goes one level deep.
        const double inner = hypergm2f1(a, c - b, c, x / (x - 1));
        const double p = sf::xpow(1 - x, -a);
        if (miss(inner) || miss(p)) return stmissing;
        return sf::clean(p * inner);
    }
    double err = 0, y;
    const double ax = std::fabs(x), s = 1 - x;
    // A non-positive whole a makes the series finite, so it can be summed directly for these x.
    const bool apoly = a <= 0 && std::fabs(a - std::round(a)) < hyeps;
    if (ax < 1) {
        // Equal b and c cancel in the series, leaving the binomial (1 - x)^-a.
        if (std::fabs(b - c) < hyeps) return sf::clean(sf::xpow(s, -a));
        if (std::fabs(a - c) < hyeps) return sf::clean(sf::xpow(s, -b));
    }
    if (apoly) {
        // a polynomial: the series terminates
        y = hys2f1(a, b, c, x, err);
    } else {
        const double p = c - a, r = c - b;
        const bool cam = std::round(p) <= 0 && std::fabs(p - std::round(p)) < hyeps;
        const bool cbm = std::round(r) <= 0 && std::fabs(r - std::round(r)) < hyeps;
        const double d = c - a - b, id = std::round(d);
        // Takes out (1 - x)^d; the remaining series has parameters c - a and c - b and terminates
        // when either is a non-positive integer.
        auto hypf = [&]() {
            const double pw = sf::xpow(s, d);
            const double h = hys2f1(c - a, c - b, c, x, err);
            if (miss(pw) || miss(h)) return stmissing;
            return pw * h;
        };
        if (std::fabs(ax - 1) < hyeps) {
            if (x > 0) {
                if (cam || cbm) {
                    if (d < 0) return stmissing;
                    y = hypf();
                    if (miss(y) || err > ethresh) return stmissing;
                    return sf::clean(y);
                }
                if (d <= 0) return stmissing;
                double g;
                // Gauss's closed form at x = 1, which holds for d > 0.
                if (!gammas(g, {c, d}, {p, r})) return stmissing;
                return g;
            }
            if (d <= -1) return stmissing;
        }
        if (d < 0) {
            y = hyt2f1(a, b, c, x, err);
            if (miss(y) || err >= ethresh) {
                // recurrence in c, downward from c + 2 - round(d)
                const int aid = static_cast<int>(2 - id);
                double e = c + aid;
                double d2 = hypergm2f1(a, b, e, x), d1 = hypergm2f1(a, b, e + 1, x);
                if (miss(d2) || miss(d1)) return stmissing;
                const double q = a + b + 1;
                for (int i = 0; i < aid; ++i) {
                    const double rr = e - 1;
                    // Lowers the third parameter by one per pass, reaching c after aid passes. The
                    // divisor stays nonzero because c is positive and x below 1.
                    y = (e * (rr - (2 * e - q) * x) * d2 + (e - a) * (e - b) * x * d1) / (e * rr * s);
                    e = rr;
                    d1 = d2;
                    d2 = y;
                }
                // Drops the estimate of the failed attempt, which would otherwise reject the
                // recurrence's result below.
                err = 0;
            }
        } else if (cam || cbm) {
            y = hypf();
        } else {
            y = hyt2f1(a, b, c, x, err);
        }
    }
    if (miss(y) || err > ethresh) return stmissing;
    return sf::clean(y);
}

double hyp2f1(double x) { return hypergm2f1(2.0 / 3, 1.0 / 3, 5.0 / 3, x); }

// --- Bessel polynomials y_k(x): y_-1 = y_0 = 1, y_k = (2k - 1) x y_(k-1) + y_(k-2)

namespace {

bool bessel_args(double x, double n, int& m) {
    if (miss(x) || miss(n) || x < 0 || n < 0 || n > 65536) return false;
    // Truncates n to a whole number, so 2.7 counts as 2.
    m = static_cast<int>(n);
    return true;
}

// y_(m-1), y'_(m-1), y''_(m-1)
void bessel_poly(double x, int m, double& y, double& dy, double& ddy) {
    double y0 = 1, y1 = 1, d0 = 0, d1 = 0, e0 = 0, e1 = 0;  // index k-2 and k-1
    // m = 3 runs k = 1 and 2, giving 1 + x and then 3x^2 + 3x + 1.
    for (int k = 1; k <= m - 1; ++k) {
        const double c = 2.0 * k - 1;
        const double yk = c * x * y1 + y0;
        // The recurrence differentiated once, and below twice. Both need the values of the
        // previous order, so the shifts follow after all three are formed.
        const double dk = c * (y1 + x * d1) + d0;
        const double ek = c * (2 * d1 + x * e1) + e0;
        y0 = y1;
        y1 = yk;
        d0 = d1;
        d1 = dk;
        e0 = e1;
        e1 = ek;
    }
    y = y1;
    dy = d1;
    ddy = e1;
}

}  // namespace

double lnbessk(double x, double n) {
    int m;
    if (!bessel_args(x, n, m)) return stmissing;
    // The polynomial used has order m - 1, so m = 1 means the constant 1, whose logarithm is 0.
    if (m <= 1) return 0.0;
    double y, dy, ddy;
    bessel_poly(x, m, y, dy, ddy);
    return sf::xlog(y);
}

double dibessk(double x, double n) {
    int m;
    if (!bessel_args(x, n, m)) return stmissing;
    if (m < 2) return 0.0;
    double y, dy, ddy;
    bessel_poly(x, m, y, dy, ddy);
    // Derivative of the logarithm, y'/y; clean turns an overflowed quotient into missing.
    return sf::clean(dy / y);
}

double tribessk(double x, double n) {
    int m;
    if (!bessel_args(x, n, m)) return stmissing;
    if (m < 2) return 0.0;
    // Here y is 1 + x, so the second derivative of its logarithm has this closed form.
    if (m == 2) return -1 / ((1 + x) * (1 + x));
    double y, dy, ddy;
    bessel_poly(x, m, y, dy, ddy);
    // Quotient rule for the second derivative of ln y; an overflow in the products ends as
    // missing.
    return sf::clean((ddy * y - dy * dy) / (y * y));
}

}  // namespace talvo
