// Noncentral chi-squared, beta and F distributions: Poisson mixtures of the
// central functions, their densities, and their inverses in x and in the
// noncentrality (current forms by the library's bisection scheme, earlier
// forms by their own bisections).
#include <cmath>

#include "engine/statfn/invert.h"
#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

}  // namespace

// The Poisson mixture of central functions is summed by parts. A central function with n + 2i
// degrees of freedom is the sum over j >= i of t_j = e^-h h^(n/2+j) / gamma(n/2+j+1), so the
// mixture equals the sum of t_j times the cumulative Poisson weight c up to j.
double nchi(double df, double lambda, double x) {
    if (miss(df) || miss(x) || lambda < 0) return stmissing;
    // Degrees of freedom must be a whole number from 1 to 200, to within 1e-5 relative. The
    // negated comparison on lambda also rejects a NaN.
    const double n = stround(df, 1);
    if (n < 1 || std::fabs(n - df) / n >= 1e-5 || n > 2147483647.0 || n > 200 || !(lambda <= 1000))
        return stmissing;
    if (x <= 0) return 0.0;
    if (lambda == 0) return chi2cumm2(n, x);
    const double h = x / 2;
    double t = sf::xexp(-h);
    if (miss(t)) return stmissing;
    const int ni = static_cast<int>(n);
    const double g = ni % 2 == 1 ? 0.5 : 0.0;
    const int j0 = (ni + 1) / 2;
    if (t == 0) {
        // exp(-h) underflows (x above about 1418) while the first term
        // e^-h h^(n/2) / gamma(n/2 + 1) may not: form it in logarithms
        t = sf::xexp(-h + n / 2 * std::log(h) - stlgma(n / 2 + 1));
        if (t == 0) return 1.0;
    } else {
        // Builds h^(n/2) / gamma(n/2 + 1) by factors. For n = 3, g = 0.5 and j0 = 2, giving h^2 /
        // (0.5 * 1.5) / sqrt(pi h) = h^1.5 / gamma(2.5).
        if (g != 0) t /= std::sqrt(sf::pi * h);
        for (int j = 1; j <= j0; ++j) t *= h / (j - g);
    }
    double w = std::exp(-lambda / 2), c = w, S = t * c;
    // Terms can be tiny before they peak, so smallness alone must not end the sum. Past j = x the
    // factor h / (j + n/2) is below 1/2 and the terms shrink at least geometrically apart from the
    // slow growth of c.
    const double stop = std::floor(std::max(x, lambda));
    int i = j0 + 1;
    for (int j = 1; j <= 10000; ++j, ++i) {
        w *= (lambda / 2) / j;
        c += w;
        t *= h / (i - g);
        S += c * t;
        if (j > stop && c * t < 1e-10) return S;
    }
    return stmissing;
}

double invnchi2(double df, double lambda, double p) {
    if (miss(p) || p < 0 || p >= 1) return stmissing;
    // This probe lets nchi check df and lambda before the shortcuts for p = 0 and lambda = 0 are
    // taken.
    if (miss(nchi(df, lambda, 720))) return stmissing;
    if (p == 0) return 0.0;
    if (lambda == 0) return invchi2cumm2(df, p);
    sf::invrule r;
    r.increasing = true;
    r.lo = 0;
    r.hi = 1440;
    return sf::invert([df, lambda](double x) { return nchi(df, lambda, x); }, p, r);
}

double invnchi(double df, double lambda, double p) {
    if (miss(p) || p < 0 || p >= 1) return stmissing;
    const double v = nchi(df, lambda, 720);
    if (miss(v)) return stmissing;
    if (p == 0) return 0.0;
    // The probe at 720 already tells which half of 0 to 1440 holds the root.
    double L = v >= p ? 0 : 720, U = v >= p ? 720 : 1440;
    double m = 0, gm = 0;
    // at most 200 steps; then the end of the bracket nearer the target
    for (int step = 0; step < 200; ++step) {
        m = (L + U) / 2;
        gm = nchi(df, lambda, m);
        if (miss(gm) || sf::brk()) return stmissing;
        if (std::fabs(gm - p) <= 1e-5) return m;
        if (gm < p) L = m;
        else U = m;
    }
    const double gl = nchi(df, lambda, L), gu = nchi(df, lambda, U);
    if (miss(gl) || miss(gu)) return stmissing;
    return std::fabs(gl - p) < std::fabs(gu - p) ? L : U;
}

// Solves nchi(df, lambda, x) = p for lambda. The function falls as lambda grows, so its value at
// lambda = 1000 is the least reachable p and the central value the greatest.
double npnchi(double df, double x, double p) {
    if (miss(p) || miss(x) || p <= 0 || p >= 1 || x <= 0) return stmissing;
    const double lo = nchi(df, 1000, x);
    if (miss(lo)) return stmissing;
    const double n = stround(df, 1);
    const double q = chi2tail(n, x);
    if (miss(q)) return stmissing;
    const double hi = 1 - q;
    // Tested before the range check, so a p above hi by no more than 1e-6 still gives 0.
    if (std::fabs(hi - p) <= 1e-6) return 0.0;
    if (p < lo || p > hi) return stmissing;
    double L = 0, U = 1000;
    for (;;) {
        const double m = (L + U) / 2;
        const double g = nchi(df, m, x);
        if (miss(g) || sf::brk()) return stmissing;
        if (std::fabs(g - p) <= 1e-6) return m;
        // A value below p means lambda is too large, hence the upper end moves.
        if (g < p) U = m;
        else L = m;
        // An unchanged midpoint means the bracket has shrunk to the spacing of doubles, so the
        // loop ends even if 1e-6 is never met.
        if (U - L <= 0 || m == (L + U) / 2) return m;
    }
}

double npnchi2(double df, double x, double p) {
    if (miss(p) || miss(x) || p <= 0 || p >= 1 || x <= 0) return stmissing;
    const double lo = nchi(df, 1000, x);
    if (miss(lo)) return stmissing;
    const double n = stround(df, 1);
    const double hi = chi2cumm2(n, x);
    // Unlike npnchi, the range check comes first: a p even slightly above the central value is
    // missing.
    if (miss(hi) || p < lo || p > hi) return stmissing;
    // The tolerance scales with the smaller tail: for p = 0.01 it is 1e-8 unless tolfloor is
    // larger.
    const double T = std::max(sf::tolfloor, 1e-6 * std::min(p, 1 - p));
    if (std::fabs(hi - p) <= T) return 0.0;
    sf::invrule r;
    r.increasing = false;
    r.lo = 0;
    r.hi = 1000;
    r.limit_small = 100;
    return sf::invert([df, x](double l) { return nchi(df, l, x); }, p, r);
}

double nibeta(double a, double b, double lambda, double x) {
    if (miss(a) || miss(b) || miss(lambda) || miss(x) || a <= 0 || b <= 0 || lambda < 0 || lambda > 1000)
        return stmissing;
    if (x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    if (lambda == 0) return ibeta2(a, b, x);
    const double c = lambda / 2;
    const double z = inormal(1 - 1e-10);
    // Summation starts at the mode of the Poisson weights with mean c and works outward, so the
    // largest weights come first and one incomplete beta evaluation serves all terms.
    const double i0 = std::floor(c);
    const double lgi = stlgma(i0 + 1), lg1 = stlgma(a + b + i0), lg2 = stlgma(a + i0 + 1), lg3 = stlgma(b);
    if (miss(lgi) || miss(lg1) || miss(lg2) || miss(lg3)) return stmissing;
    const double w0 = std::exp(-c + i0 * std::log(c) - lgi);
    const double I0 = ibeta2(a + i0, b, x);
    if (miss(I0)) return stmissing;
    // F0 is I_x(a+i0, b) - I_x(a+i0+1, b), the step between neighbouring central functions; the
    // recurrences below carry it along in both directions.
    const double F0 = std::exp(lg1 - lg2 - lg3 + (a + i0) * std::log(x) + b * std::log1p(-x));
    double sum = w0 * I0, W = w0;
    // downward from the mode
    {
        double F = F0, I = I0, w = w0;
        // The window reaches z standard deviations of the Poisson below its mean. For lambda =
        // 200, c = 100 and z is about 6.36, so the lowest index is 36.
        const double lowest = std::max(0.0, std::floor(c - z * std::sqrt(c)));
        for (double i = i0 - 1; i >= lowest; --i) {
            F = F * (a + i + 1) / ((a + b + i) * x);
            I += F;
            w = w * (i + 1) / c;
            sum += w * I;
            W += w;
        }
    }
    // upward
    {
        double F = F0, I = I0, w = w0;
        const double top = 10 * std::floor(c + z * std::sqrt(c)) + 10;
        // Stops once the weights used add up to nearly 1, or when the step F exceeds I, since
        // subtracting it would turn the central function negative.
        for (double i = i0 + 1; W < 1 - 1e-10 && F <= I && i <= top; ++i) {
            if (sf::brk()) return stmissing;
            w = w * c / i;
            W += w;
            I -= F;
            F = F * (a + b + i - 1) * x / (a + i);
            sum += w * I;
        }
    }
    if (sf::brk()) return stmissing;
    return sum > 1 ? 1.0 : sf::clean(sum);
}

double nbetaden(double a, double b, double lambda, double x) {
    if (miss(a) || miss(b) || miss(lambda) || miss(x) || a <= 0 || b <= 0 || lambda < 0 || lambda > 1000)
        return stmissing;
    if (x <= 0 || x >= 1) return 0.0;
    if (lambda == 0) return betaden(a, b, x);
    const double c = lambda / 2, z = inormal(1 - 1e-10);
    double d = betaden(a, b, x);
    if (miss(d)) return stmissing;
    // Starting at index 0 works because c is at most 500, and exp(-500) is still a normal double.
    double w = std::exp(-c), W = w, sum = w * d;
    const double top = 10 * std::floor(c + z * std::sqrt(c)) + 10;
    for (double i = 1; W < 1 - 1e-10 && i <= top; ++i) {
        if (sf::brk()) return stmissing;
        w = w * c / i;
        d = d * (a + b + i - 1) * x / (a + i - 1);
        W += w;
        sum += w * d;
    }
    return sf::clean(sum);
}

double nftail(double df1, double df2, double lambda, double f) {
    if (miss(df1) || miss(df2) || miss(lambda) || miss(f) || df1 <= 0 || df2 <= 0 || lambda < 0 || lambda > 1000)
        return stmissing;
    if (f <= 0) return 1.0;
    if (lambda == 0) return ftail2(df1, df2, f);
    // An F value maps to a beta value: df1 = 4, df2 = 8, f = 2 gives x = 8 / 16 = 0.5 with
    // parameters 2 and 4.
    const double v = nibeta(df1 / 2, df2 / 2, lambda, df1 * f / (df2 + df1 * f));
    if (miss(v) || v < 0 || v > 1) return stmissing;
    return 1 - v;
}

double nfden(double df1, double df2, double lambda, double f) {
    if (miss(df1) || miss(df2) || miss(lambda) || miss(f) || df1 <= 0 || df2 <= 0 || lambda < 0) return stmissing;
    if (f < 0) return 0.0;
    const double u = f * df1 / df2;
    const double d = nbetaden(df1 / 2, df2 / 2, lambda, u / (1 + u));
    if (miss(d)) return stmissing;
    // The factor (df1 / df2) / (1 + u)^2 is the derivative of u / (1 + u) with respect to f. A
    // lambda over 1000 has already come back missing from nbetaden.
    return sf::clean(d * (df1 / df2) / ((1 + u) * (1 + u)));
}

double invnibeta2(double a, double b, double lambda, double p) {
    if (miss(p) || miss(lambda) || p < 0 || p > 1 || lambda > 1000) return stmissing;
    if (p == 0) return 0.0;
    if (p == 1) return 1.0;
    if (lambda == 0) return invibeta2(a, b, p);
    sf::invrule r;
    r.increasing = true;
    r.lo = 0;
    r.hi = 1;
    return sf::invert([a, b, lambda](double x) { return nibeta(a, b, lambda, x); }, p, r);
}

double invnftail2(double df1, double df2, double lambda, double q) {
    if (miss(q) || miss(lambda) || miss(df1) || q <= 0 || q > 1 || lambda > 1000) return stmissing;
    if (q == 1) return 0.0;
    if (lambda == 0) return invftail2(df1, df2, q);
    sf::invrule r;
    r.increasing = false;
    r.lo = 0;
    // Starts at twice (df1 + lambda) / df1, so 6 for df1 = 4 and lambda = 8; doubling takes over
    // while the tail there is still at least q.
    r.hi = 2 * (df1 + lambda) / df1;
    r.grow = true;
    r.strict = false;
    return sf::invert([df1, df2, lambda](double f) { return nftail(df1, df2, lambda, f); }, q, r);
}

namespace {

// the earlier inverses: a first phase to 1e-6 in G within 100 evaluations,
// then up to 60 bisection steps down to 1e-15 relative in x
template <class G>
double old_bisect(G&& g, double t, bool increasing, double L, double U) {
    int evals = 0;
    double m = 0;
    for (;;) {
        if (++evals > 100) return stmissing;
        m = (L + U) / 2;
        const double v = g(m);
        if (miss(v) || sf::brk()) return stmissing;
        // One test serves both directions: for a decreasing g, a value below t moves the upper
        // end.
        if ((v < t) == increasing) L = m;
        else U = m;
        if (std::fabs(v - t) <= 1e-6) break;
    }
    // Running out of these 60 steps is not a failure; the last midpoint is returned, whereas
    // sf::invert gives a missing value at its limit.
    for (int i = 0; i < 60; ++i) {
        const double mn = (L + U) / 2;
        if (std::fabs(mn - m) <= 1e-15 * std::fabs(m)) break;
        const double v = g(mn);
        if (miss(v) || sf::brk()) return stmissing;
        if ((v < t) == increasing) L = mn;
        else U = mn;
        m = mn;
    }
    return miss(m) ? stmissing : m;
}

}  // namespace

double invnibeta(double a, double b, double lambda, double p) {
    if (miss(p) || p <= 0 || p >= 1) return stmissing;
    return old_bisect([a, b, lambda](double x) { return nibeta(a, b, lambda, x); }, p, true, 0, 1);
}

double invnftail(double df1, double df2, double lambda, double q) {
    if (miss(q) || miss(df1) || miss(lambda) || q <= 0 || q >= 1 || df1 <= 0) return stmissing;
    auto g = [df1, df2, lambda](double f) { return nftail(df1, df2, lambda, f); };
    double L = 0, U = 2 * (df1 + lambda) / df1;
    for (;;) {
        // Each doubling moves L to the old U, where the tail was at least q, so the root stays
        // inside the bracket.
        const double v = g(U);
        if (miss(v) || sf::brk()) return stmissing;
        if (v < q) break;
        L = U;
        U *= 2;
        if (!std::isfinite(U)) return stmissing;
    }
    return old_bisect(g, q, false, L, U);
}

}  // namespace talvo
