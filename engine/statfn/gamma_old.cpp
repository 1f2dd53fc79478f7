// The incomplete gamma function in its earlier form, kept for older
// language versions: a series and a continued-fraction kernel that also give
// the first and second derivatives of P(a, x) in a and x, the chi-squared
// functions and the bisection inverses built on them, and the
// Wilson-Hilferty approximation where both arguments are large.
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

// The order matters: the kernels test k <= k_dadx to pick the three quantities that are the
// density times a factor and need no series or fraction.
enum kq { k_dx = 0, k_dxdx = 1, k_dadx = 2, k_da = 3, k_dada = 4, k_value = 5 };

// The cancellation guard: `.` when the terms of the exponent cancel below
// the precision of their sum.
bool cancels(double e, double a, double x) { return 2 * std::fabs(e) / (a + x + 2) < 1e-13 && std::fabs(e) > 1e-13; }

// The density and its derivatives (k = 0, 1, 2) common to both kernels.
double density_part(int k, double a, double x, double d0) {
    const double L = std::log(x);
    if (k == k_dx) return d0;
    // The density is x^(a-1) exp(-x) / Gamma(a). Its derivative in x multiplies it by (a - 1) / x
    // - 1, and the one in a by log(x) - digamma(a).
    if (k == k_dxdx) return d0 * ((a - 1) / x - 1);
    const double psi = digamma(a);
    if (miss(psi)) return stmissing;
    return d0 * (L - psi);
}

// Series kernel (x < a + 1 or x < 1); k = 5 gives P(a, x).
double gammap_s(int k, double a, double x, double lga) {
    const double L = std::log(x);
    if (k <= k_dadx) {
        const double E = (a - 1) * L - lga - x;
        double d0;
        // For tiny a the factors are exponentiated one by one and the cancellation guard is not
        // applied.
        if (a < 1e-4) {
            d0 = std::exp(-lga) * std::exp((a - 1) * L) * std::exp(-x);
        } else {
            if (cancels(E, a, x)) return stmissing;
            d0 = std::exp(E);
        }
        return sf::clean(density_part(k, a, x, d0));
    }
    const double E1 = a * L - lga - x;
    double F;
    // F is x^a exp(-x) / Gamma(a + 1), and P is F times the sum S. For a = 1 and x = 0.5, F is
    // 0.3033 and S = 1 + 0.25 + 0.0417 + ... = 1.2974, giving 0.3935 = 1 - exp(-0.5).
    if (a < 1e-4) {
        const double l1 = stlgma(1 + a);
        if (miss(l1)) return stmissing;
        F = std::exp(-l1) * std::exp(a * L) / std::exp(x);
    } else {
        if (cancels(E1, a, x)) return stmissing;
        F = std::exp(E1) / a;
    }
    // c_n = c_(n-1) x / (a + n) and its first two derivatives in a
    double c = 1, dc = 0, ddc = 0, S = 1, dS = 0, ddS = 0;
    bool done = false;
    for (int n = 1; n <= 1500; ++n) {
        // r is the derivative of log c in a. Each new term adds -an to it and an * an to the
        // second derivative of log c; the next lines turn these back into derivatives of c. They
        // need the old c, dc and ddc, so those are replaced only afterwards.
        const double r = dc / c, an = 1 / (a + n);
        const double cn = c * x * an;
        const double dcn = (r - an) * cn;
        const double ddcn = (ddc / c - r * r + an * an) * cn + dcn * dcn / cn;
        c = cn;
        dc = dcn;
        ddc = ddcn;
        S += c;
        dS += dc;
        ddS += ddc;
        if (std::fabs(c) < 1e-16 * std::fabs(S)) {
            done = true;
            break;
        }
        if (c == 0) {
            done = true;
            break;
        }
    }
    // When 1500 terms are not enough the result is missing, and the callers may then turn to the
    // Wilson-Hilferty form.
    if (!done) return stmissing;
    if (k == k_value) return sf::clean(F * S);
    const double psi = digamma(a), tri = trigamma(a);
    if (miss(psi) || miss(tri)) return stmissing;
    // Shifts digamma and trigamma from a to a + 1, because F carries Gamma(a + 1). DF and DFF are
    // then the first and second derivatives of F in a, and the returns below apply the product
    // rule to F * S.
    const double psi1 = psi + 1 / a, tri1 = tri - 1 / (a * a);
    const double DF = F * (L - psi1), DFF = DF * (L - psi1) - F * tri1;
    if (k == k_da) return sf::clean(S * DF + F * dS);
    return sf::clean(S * DFF + 2 * DF * dS + F * ddS);
}

// Continued-fraction kernel (x >= a + 1 and x >= 1); k = 5 gives Q(a, x).
double gammap_c(int k, double a, double x, double lga) {
    const double L = std::log(x);
    if (k <= k_dadx) {
        const double E = (a - 1) * L - lga - x;
        if (cancels(E, a, x)) return stmissing;
        return sf::clean(density_part(k, a, x, std::exp(E)));
    }
    const double E1 = a * L - lga - x;
    if (cancels(E1, a, x)) return stmissing;
    // Here F is x^a exp(-x) / Gamma(a), without the division by a that the series uses, and Q is F
    // times the fraction.
    const double F = std::exp(E1);
    double psi = 0, tri = 0, DF = 0;
    if (k != k_value) {
        psi = digamma(a);
        tri = trigamma(a);
        if (miss(psi) || miss(tri)) return stmissing;
        DF = F * (L - psi);
        // Once F has underflowed, both derivatives in a are zero, so the fraction need not be run.
        if (F == 0 && DF == 0) return 0.0;
    }
    // convergents P/Q with their derivatives in a
    double A = a - 1, B = x + 1 - A, T = 0;
    // The start is already exact for a = 1: with x = 2, S = 3 / (2 * 3) = 0.5 and F = 2 exp(-2),
    // so Q = exp(-2).
    double p1 = 1, q1 = x, p2 = x + 1, q2 = x * B;
    double dp1 = 0, dq1 = 0, dp2 = 0, dq2 = -x;
    double ddp1 = 0, ddq1 = 0, ddp2 = 0, ddq2 = 0;
    double S = p2 / q2, dS = 0, ddS = 0;
    bool done = false;
    for (int step = 1; step <= 1500; ++step) {
        A -= 1;
        B += 2;
        T += 1;
        // In a, B has derivative -1 and at has derivative T; this is where the extra terms of the
        // derivative recurrences come from.
        const double at = A * T;
        const double p3 = B * p2 + at * p1, q3 = B * q2 + at * q1;
        const double dp3 = -p2 + B * dp2 + T * p1 + at * dp1;
        const double dq3 = -q2 + B * dq2 + T * q1 + at * dq1;
        const double ddp3 = -2 * dp2 + B * ddp2 + 2 * T * dp1 + at * ddp1;
        const double ddq3 = -2 * dq2 + B * ddq2 + 2 * T * dq1 + at * ddq1;
        p1 = p2, q1 = q2, dp1 = dp2, dq1 = dq2, ddp1 = ddp2, ddq1 = ddq2;
        p2 = p3, q2 = q3, dp2 = dp3, dq2 = dq3, ddp2 = ddp3, ddq2 = ddq3;
        // A zero denominator only skips the quotient of this step; the recurrence goes on.
        if (q2 != 0) {
            const double Sn = p2 / q2;
            const double dSn = (dp2 - Sn * dq2) / q2;
            const double ddSn = (ddp2 - 2 * dSn * dq2 - Sn * ddq2) / q2;
            // The derivatives must have settled too: the fraction itself can
            // be exact from the first step on (a = 1) while they are not.
            const bool conv = std::fabs(Sn - S) < 1e-16 * std::fabs(Sn) &&
                              (k == k_value || (std::fabs(dSn - dS) <= 1e-14 * std::fabs(dSn) &&
                                                std::fabs(ddSn - ddS) <= 1e-14 * std::fabs(ddSn)));
            S = Sn;
            dS = dSn;
            ddS = ddSn;
            if (conv) {
                done = true;
                break;
            }
        }
        // All twelve values are divided by the same number, which leaves the quotient and its
        // derivatives unchanged and keeps the recurrence from overflowing. Scaling only some of
        // them would spoil the result.
        if (std::fabs(q2) > 1e30) {
            for (double* v : {&p1, &q1, &p2, &q2, &dp1, &dq1, &dp2, &dq2, &ddp1, &ddq1, &ddp2, &ddq2}) *v /= 1e30;
        }
    }
    if (!done) return stmissing;
    if (k == k_value) return sf::clean(F * S);
    // The fraction gives Q, but the derivatives asked for are those of P = 1 - Q, hence the minus
    // signs here and in the last return.
    if (k == k_da) return sf::clean(-F * dS - S * DF);
    const double DFF = (L - psi) * DF - tri * F;
    return sf::clean(-F * ddS - 2 * dS * DF - S * DFF);
}

// P (upper = false) or Q
double gamma_old(double a, double x, bool upper) {
    if (miss(a) || a <= 0 || miss(x)) return stmissing;
    if (x <= 0) return upper ? 1.0 : 0.0;
    double r = stmissing;
    // r stays missing when both arguments exceed 1e13 or when a kernel gives up; either way the
    // approximation below is tried if both exceed 1000.
    if (!(a > 1e13 && x > 1e13)) {
        const double lga = stlgma(a);
        if (miss(lga)) return stmissing;
        // Each kernel runs on the side where it converges well. The series gives P and the
        // fraction gives Q, so the other tail is taken as a complement.
        if (x < a + 1 || x < 1) {
            const double p = gammap_s(k_value, a, x, lga);
            if (!miss(p)) r = upper ? 1 - p : p;
        } else {
            const double q = gammap_c(k_value, a, x, lga);
            if (!miss(q)) r = upper ? q : 1 - q;
        }
    }
    if (!miss(r)) return r;
    if (a > 1000 && x > 1000) {
        // The cube root of x / a is treated as normal with mean 1 - 1 / (9a) and variance 1 /
        // (9a). At a = x = 1e14, z is about 3.3e-8, so P is just above one half. The upper tail
        // uses -z rather than 1 - P.
        const double z = (sf::xpow(x / a, 1.0 / 3) - (1 - 1 / (9 * a))) * 3 * std::sqrt(a);
        return stnormal(upper ? -z : z);
    }
    return stmissing;
}

// The derivatives: k = 0 .. 4.
double gamma_deriv(int k, double a, double x) {
    if (miss(a) || miss(x) || a < 1e-10 || a > 1e17) return stmissing;
    if ((k == k_da || k == k_dada || k == k_dadx) && a < 1e-7) return stmissing;
    if (x < 0) return 0.0;
    // At the boundary the answer is missing for a up to 1 and zero for larger a, whichever
    // derivative is asked for; log(x) is never taken of zero.
    if (x == 0) return a <= 1 ? stmissing : 0.0;
    double r = stmissing;
    if (a > 1e13 && x > 1e13) {
        // Only the first derivatives in x and in a have an approximate form, so the others end
        // here.
        if (k != k_dx && k != k_da) return stmissing;
    } else {
        const double lga = stlgma(a);
        if (miss(lga)) return stmissing;
        r = x < a + 1 || x < 1 ? gammap_s(k, a, x, lga) : gammap_c(k, a, x, lga);
    }
    if (!miss(r) || (k != k_dx && k != k_da)) return r;
    if (!(x > 1000 && a > 1000)) return stmissing;
    // derivatives of the Wilson-Hilferty approximation
    const double h = std::cbrt(x / a), z = (h - (1 - 1 / (9 * a))) * std::sqrt(9 * a);
    const double phi = std::exp(-z * z / 2) / sf::sqrt2pi;
    // Both are the normal density at z times the derivative of z: (a / x)^(2/3) / sqrt(a) in x,
    // and the bracketed factor in a.
    const double v = k == k_dx ? phi * std::pow(a / x, 2.0 / 3) / std::sqrt(a)
                               : phi * (z / (2 * a) - (3 * h + 1 / a) / std::sqrt(9 * a));
    return sf::clean(v);
}

// Bisection of the earlier gamma inverses: G increasing (P) or decreasing (Q).
template <class G>
double old_gamma_inverse(G&& g, double p, bool increasing) {
    double gu = g(500.0);
    if (miss(gu)) return stmissing;
    double L = 0, U = 500;
    // the upper end moves up while it is on the wrong side
    while (increasing ? p >= gu : gu > p) {
        // The old upper end is known to lie below the solution, so it becomes the lower end. A
        // solution at 1300 moves the bracket from [0, 500] to [500, 1000] and then to [1000,
        // 2000].
        L = U;
        U *= 2;
        if (!std::isfinite(U)) return stmissing;
        gu = g(U);
        if (miss(gu) || sf::brk()) return stmissing;
    }
    // Moves the end that lies on the same side of the solution as m, so the bracket keeps
    // enclosing it, and returns the signed error in probability.
    auto side = [&](double m, double v) {
        const double d = v - p;
        if (increasing ? d < 0 : d >= 0) L = m;
        else U = m;
        return d;
    };
    double m = 0;
    int evals = 0;
    for (;;) {
        // The first phase stops once the probability is within 1e-7; after 100 evaluations without
        // that the result is missing.
        if (++evals > 100) return stmissing;
        m = (L + U) / 2;
        const double v = g(m);
        if (miss(v) || sf::brk()) return stmissing;
        if (std::fabs(side(m, v)) <= 1e-7) break;
    }
    // The second phase narrows x itself to a relative 1e-14. It goes on from the bracket left by
    // the first phase, and when its 60 steps run out it returns the last midpoint.
    const double h = 1e-14 * m;
    double r = (L + U) / 2;
    if (std::fabs(r - m) <= h) return m;
    for (int step = 0; step < 60; ++step) {
        const double v = g(r);
        if (miss(v) || sf::brk()) return stmissing;
        side(r, v);
        const double next = (L + U) / 2;
        if (std::fabs(next - r) <= h) break;
        r = next;
    }
    return r;
}

}  // namespace

double gammap(double a, double x) { return gamma_old(a, x, false); }
double gammaptail(double a, double x) { return gamma_old(a, x, true); }

double invgammap(double a, double p) {
    if (miss(a) || miss(p)) return stmissing;
    if (p == 0) return 0.0;
    if (p < 0 || p >= 1) return stmissing;
    // The shape a is not range-checked here: for a <= 0, gammap is missing at the first trial
    // point, 500, and that ends the search.
    return old_gamma_inverse([a](double x) { return gammap(a, x); }, p, true);
}

double invgammaptail(double a, double q) {
    if (miss(a) || miss(q)) return stmissing;
    if (q == 1) return 0.0;
    if (q <= 0 || q > 1) return stmissing;
    return old_gamma_inverse([a](double x) { return gammaptail(a, x); }, q, false);
}

double chi2cumm(double df, double x) {
    if (miss(x) || miss(df) || df <= 0) return stmissing;
    if (x < 0) return 0.0;
    return gammap(df / 2, x / 2);
}

double chi2tail(double df, double x) {
    if (miss(x) || miss(df) || df <= 0) return stmissing;
    if (x < 0) return 1.0;
    return gammaptail(df / 2, x / 2);
}

double invchi2cumm(double df, double p) {
    if (miss(df) || miss(p)) return stmissing;
    const double v = invgammap(df / 2, p);
    // Missing must not be doubled, so it is passed on before the scaling back from gamma to
    // chi-squared.
    return miss(v) ? stmissing : 2 * v;
}

double invchi2tail(double df, double p) {
    if (miss(df) || miss(p)) return stmissing;
    const double v = invgammaptail(df / 2, p);
    return miss(v) ? stmissing : 2 * v;
}

double invchi(double df, double p) {
    if (miss(df) || miss(p) || df < 2e-10 || df > 2e17) return stmissing;
    // p is an upper-tail probability, so its complement goes to the lower inverse. This one uses
    // invgammap2, not the bisection above: p = 1 gives 0, and p = 0 is missing.
    const double v = invgammap2(df / 2, 1 - p);
    return miss(v) ? stmissing : 2 * v;
}

double gammap_dx(double a, double x) { return gamma_deriv(k_dx, a, x); }
double gammap_dxdx(double a, double x) { return gamma_deriv(k_dxdx, a, x); }
double gammap_dadx(double a, double x) { return gamma_deriv(k_dadx, a, x); }
double gammap_da(double a, double x) { return gamma_deriv(k_da, a, x); }
double gammap_dada(double a, double x) { return gamma_deriv(k_dada, a, x); }

}  // namespace talvo
