// The incomplete beta function in its earlier form (power series and two
// continued fractions) with the t, F and binomial functions and inverses
// built on it, kept for older language versions; and the beta, F and t
// densities.
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

// Evaluates the incomplete beta ratio by a power series or one of two continued fractions, and
// builds F, t and binomial tails on it. incbet_core picks the method and may exchange the
// parameters; its callers then use the flag to decide whether to subtract the result from 1. The
// inverses search these forward functions by bisection, with the F ones first doubling the upper
// end until the answer is bracketed. The densities stand apart and work from log gammas. A missing
// intermediate value generally ends the calculation with stmissing.
constexpr double machep = 0x1p-53;
// Powers whose logarithm reaches maxlog in size are not formed directly, and a final logarithm
// below minlog gives 0.
constexpr double maxlog = 709.782712893384;
constexpr double minlog = -708.3964185322641;
// The gamma function overflows a double a little above 171.6, so larger a + b goes through
// logarithms.
constexpr double maxgam = 171.5;
// Exact powers of two, so rescaling by them adds no rounding in the normal range.
constexpr double big = 0x1p63, biginv = 0x1p-63;

double gam(double x) {
    const double l = stlgma(x);
    return miss(l) ? stmissing : sf::xexp(l);
}

// Gamma(a + b) / (Gamma(a) Gamma(b)) by direct products; `.` when unformed
double gratio_ab(double a, double b) {
    // The zero tests keep the division below from having a zero divisor.
    const double g1 = gam(a + b), g2 = gam(a), g3 = gam(b);
    if (miss(g1) || miss(g2) || miss(g3) || g2 == 0 || g3 == 0) return stmissing;
    return g1 / (g2 * g3);
}

// Sums 1/a plus terms in x^n / (a + n), then multiplies by x^a and the gamma ratio. For a = 1, b =
// 2, x = 0.3 the first term v is -0.15 and the next is 0, so s = 0.85; times 2 and 0.3 this gives
// 0.51, which is 1 - 0.7^2.
double pseries(double a, double b, double x) {
    const double ai = 1 / a;
    double u = (1 - b) * x, v = u / (a + 1), t1 = v, t = u, n = 2, s = 0;
    // The cutoff is relative to 1 / a, the leading term of the sum.
    const double z = machep * ai;
    while (std::fabs(v) > z) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1;
    }
    // The first term and then 1 / a are added last, after the smaller terms, so less is lost to
    // rounding.
    s += t1;
    s += ai;
    const double lu = a * std::log(x);
    if (a + b < maxgam && std::fabs(lu) < maxlog) {
        const double g = gratio_ab(a, b), p = sf::xpow(x, a);
        if (miss(g) || miss(p)) return stmissing;
        s = s * g * p;
    } else {
        const double l1 = stlgma(a + b), l2 = stlgma(a), l3 = stlgma(b);
        // A sum that is not positive has no logarithm, so this path cannot use it.
        if (miss(l1) || miss(l2) || miss(l3) || s <= 0) return stmissing;
        const double tt = l1 - l2 - l3 + lu + std::log(s);
        s = tt < minlog ? 0.0 : std::exp(tt);
    }
    return s >= stmissing || !std::isfinite(s) ? stmissing : s;
}

// one continued fraction: the two partial numerators of each step from k
template <class Step>
double contfrac(Step&& coeffs) {
    double pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1, ans = 1, r = 1;
    const double thresh = 3 * machep;
    for (int n = 0; n < 400; ++n) {
        double x1, x2;
        coeffs(n, x1, x2);
        double pk = pkm1 + pkm2 * x1, qk = qkm1 + qkm2 * x1;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        pk = pkm1 + pkm2 * x2;
        qk = qkm1 + qkm2 * x2;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;
        // With a zero denominator r keeps the previous ratio; a zero ratio sets t to 1 so that the
        // loop goes on.
        if (qk != 0) r = pk / qk;
        double t;
        if (r != 0) {
            t = std::fabs((ans - r) / r);
            ans = r;
        } else {
            t = 1;
        }
        if (t < thresh) break;
        // All four values are scaled together, which leaves pk / qk unchanged but keeps the
        // recurrence from overflowing. The block below does the reverse for tiny values.
        if (std::fabs(qk) + std::fabs(pk) > big) {
            pkm2 *= biginv;
            pkm1 *= biginv;
            qkm2 *= biginv;
            qkm1 *= biginv;
        }
        if (std::fabs(qk) < biginv || std::fabs(pk) < biginv) {
            pkm2 *= big;
            pkm1 *= big;
            qkm2 *= big;
            qkm1 *= big;
        }
    }
    return ans;
}

// The expansion in x, used below the switch point in incbet_core. At n = 0 the numerators are -x(a
// + b) / (a + 1) and x(b - 1) / ((a + 1)(a + 2)).
double incbcf(double a, double b, double x) {
    return contfrac([&](int n, double& x1, double& x2) {
        const double k1 = a + n, k2 = a + b + n, k3 = a + 2 * n, k4 = a + 1 + 2 * n;
        const double k5 = 1 + n, k6 = b - 1 - n, k7 = a + 1 + 2 * n, k8 = a + 2 + 2 * n;
        x1 = -(x * k1 * k2) / (k3 * k4);
        x2 = (x * k5 * k6) / (k7 * k8);
    });
}

// The expansion in x / (1 - x), where the factors a + b + n and b - 1 - n trade places compared
// with incbcf. Its value still has to be divided by 1 - x, which the caller does.
double incbd(double a, double b, double x) {
    const double z = x / (1 - x);
    return contfrac([&](int n, double& x1, double& x2) {
        const double k1 = a + n, k2 = b - 1 - n, k3 = a + 2 * n, k4 = a + 1 + 2 * n;
        const double k5 = 1 + n, k6 = a + b + n, k7 = a + 1 + 2 * n, k8 = a + 2 + 2 * n;
        x1 = -(z * k1 * k2) / (k3 * k4);
        x2 = (z * k5 * k6) / (k7 * k8);
    });
}

// I_x(a, b) before the final reflection: t, and whether a and b were exchanged.
// Returns false when the result cannot be formed.
bool incbet_core(double aa, double bb, double xx, double& t, bool& flag) {
    flag = false;
    // A small b * x makes the series terms shrink quickly; nothing is exchanged on this path, so
    // flag stays false.
    if (bb * xx <= 1 && xx <= 0.95) {
        t = pseries(aa, bb, xx);
        return !miss(t);
    }
    double w = 1 - xx, a, b, x, xc;
    // Above the mean a / (a + b) the mirrored problem is solved. For a = 2, b = 3, x = 0.8 the
    // mean is 0.4, so it becomes a = 3, b = 2, x = 0.2; the series gives 0.0272 and incbet returns
    // 0.9728.
    if (xx > aa / (aa + bb)) {
        flag = true;
        a = bb;
        b = aa;
        xc = xx;
        x = w;
    } else {
        a = aa;
        b = bb;
        xc = w;
        x = xx;
    }
    if (flag && b * x <= 1 && x <= 0.95) {
        t = pseries(a, b, x);
        return !miss(t);
    }
    // For a + b above 2, y is negative when x lies below (a - 1) / (a + b - 2), and that side
    // takes incbcf.
    double y = x * (a + b - 2) - (a - 1);
    w = y < 0 ? incbcf(a, b, x) : incbd(a, b, x) / xc;
    y = a * std::log(x);
    double tt = b * std::log(xc);
    // The factor x^a * xc^b / (a * B(a, b)) is multiplied out while its parts fit a double, and
    // otherwise added up as logarithms.
    if (a + b < maxgam && std::fabs(y) < maxlog && std::fabs(tt) < maxlog) {
        const double p1 = sf::xpow(xc, b), p2 = sf::xpow(x, a), g = gratio_ab(a, b);
        if (miss(p1) || miss(p2) || miss(g)) return false;
        t = p1 * p2 / a * w * g;
    } else {
        const double l1 = stlgma(a + b), l2 = stlgma(a), l3 = stlgma(b), lw = sf::xlog(w / a);
        if (miss(l1) || miss(l2) || miss(l3) || miss(lw)) return false;
        y += tt + l1 - l2 - l3 + lw;
        // When the log gamma is this much larger than the sum, cancellation has used up nearly all
        // of a double's digits, so no result is given.
        if (std::fabs(l1) > 1e14 * std::fabs(y)) return false;
        t = y < minlog ? 0.0 : std::exp(y);
    }
    if (!std::isfinite(t) || t >= stmissing) return false;
    return true;
}

double incbet(double a, double b, double x) {
    if (a <= 0 || b <= 0) return stmissing;
    if (x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    double t;
    bool flag;
    if (!incbet_core(a, b, x, t, flag)) return stmissing;
    // flag means t belongs to the exchanged problem. A tiny t yields 1 - machep, which keeps the
    // reflected value just under 1.
    if (flag) t = t <= machep ? 1 - machep : 1 - t;
    return t >= stmissing ? stmissing : t;
}

bool bad(double v) { return !std::isfinite(v) || v >= stmissing; }

}  // namespace

double ibeta(double a, double b, double x) {
    if (bad(a) || bad(b) || bad(x)) return stmissing;
    return incbet(a, b, x);
}

// x is the complement of the ratio's argument: the result is 1 - I_(1-x)(a, b), so it rises with x
// and is 0 at x = 0. ibetatail2 takes the argument itself and falls from 1 instead.
double ibetatail(double a, double b, double x) {
    if (bad(a) || bad(b) || bad(x) || a <= 0 || b <= 0) return stmissing;
    if (x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    double t;
    bool flag;
    if (!incbet_core(a, b, 1 - x, t, flag)) return stmissing;
    // The test is the reverse of the one in incbet, because after an exchange t already is the
    // complement wanted here.
    if (!flag) t = t <= machep ? 1 - machep : 1 - t;
    return t >= stmissing ? stmissing : t;
}

double ftail(double df1, double df2, double f) {
    if (miss(f) || miss(df1) || miss(df2) || df1 <= 0 || df2 <= 0) return stmissing;
    if (f <= 0) return 1.0;
    return ibeta(df2 / 2, df1 / 2, df2 / (df1 * f + df2));
}

double fcumm(double df1, double df2, double f) {
    if (miss(f) || miss(df1) || miss(df2) || df1 <= 0 || df2 <= 0) return stmissing;
    if (f <= 0) return 0.0;
    // Passes df1 * f / den, the complement of what ftail passes, to suit ibetatail. For df1 = df2
    // = 2 and f = 3 that is 0.75, and so is the result.
    return ibetatail(df2 / 2, df1 / 2, df1 * f / (df2 + df1 * f));
}

double ttail(double df, double t) {
    if (miss(df) || miss(t) || df <= 0) return stmissing;
    const double v = ibeta(df / 2, 0.5, df / (df + t * t));
    if (miss(v)) return stmissing;
    // v covers both tails, so half of it is the upper tail for positive t and the lower tail
    // otherwise.
    return t > 0 ? v / 2 : 1 - v / 2;
}

double biprob(double n, double k, double p) {
    if (miss(n) || n <= 0 || miss(k) || miss(p) || p < 0 || p > 1) return stmissing;
    n = std::trunc(n);
    k = std::trunc(k);
    if (k <= 0) return 1.0;
    if (k > n) return 0.0;
    return ibeta(k, n - k + 1, p);
}

namespace {

// Bisection of the earlier inverses: G increasing or decreasing, a first
// phase to 1e-6 in G, a second to tol times the point.
struct oldrule {
    bool increasing;
    int max_evals;     // first phase: more evaluations give `.` (0: no limit)
    bool second_fail;  // reaching 60 second-phase steps gives `.`
    double rel;        // second-phase tolerance relative to the point
    bool expcheck;     // invfcumm's guards
};

// L and U must bracket the answer on entry. The first phase halves until g is within 1e-6 of p,
// the second until the point itself settles to the relative tolerance.
template <class G>
double old_inverse(G&& g, double p, double L, double U, const oldrule& r) {
    double m = 0;
    int evals = 0, sameexp = 0;
    for (;;) {
        m = (L + U) / 2;
        if (r.expcheck) {
            // A midpoint equal to an end means no double lies between them, so further halving
            // would never finish.
            if (m == L || m == U) return stmissing;
            int eL, eU;
            std::frexp(L, &eL);
            std::frexp(U, &eU);
            if (L != 0 && eL == eU && ++sameexp >= 55) return stmissing;
        }
        if (r.max_evals && ++evals > r.max_evals) return stmissing;
        const double v = g(m);
        if (miss(v) || sf::brk()) return stmissing;
        // One test serves both directions: a value below p raises L when g increases and lowers U
        // when it decreases.
        if ((v < p) == r.increasing) L = m;
        else U = m;
        if (std::fabs(v - p) <= 1e-6) break;
    }
    const double h = r.rel * m;
    double x = (L + U) / 2;
    // The bracket is already so narrow that the last point meets the second-phase tolerance.
    if (std::fabs(x - m) <= h) return m;
    for (int i = 0;; ++i) {
        const double v = g(x);
        if (miss(v) || sf::brk()) return stmissing;
        if ((v < p) == r.increasing) L = x;
        else U = x;
        const double nx = (L + U) / 2;
        if (std::fabs(nx - x) <= r.rel * std::fabs(x)) return x;
        if (i + 1 >= 60) return r.second_fail ? stmissing : x;
        x = nx;
    }
}

}  // namespace

double invibeta(double a, double b, double p) {
    if (miss(a) || miss(b) || miss(p) || p <= 0 || p >= 1 || a <= 0 || b <= 0) return stmissing;
    return old_inverse([a, b](double x) { return ibeta(a, b, x); }, p, 0, 1, {true, 100, true, 1e-15, false});
}

double invftail(double df1, double df2, double p) {
    if (miss(df1) || miss(df2) || miss(p) || p <= 0 || p > 1) return stmissing;
    if (p == 1) return 0.0;
    auto g = [df1, df2](double f) { return ftail(df1, df2, f); };
    double L = 0, U = 500;
    for (;;) {
        // Tails still at or above p move the bracket up: a failure at 500 makes it 500 to 1000. L
        // follows U, so the search does not cover ground already ruled out.
        const double v = g(U);
        if (miss(v) || sf::brk()) return stmissing;
        if (v < p) break;
        L = U;
        U *= 2;
        if (!std::isfinite(U)) return stmissing;
    }
    return old_inverse(g, p, L, U, {false, 100, false, 1e-15, false});
}

double invfcumm(double df1, double df2, double p) {
    if (miss(df1) || miss(df2) || miss(p) || p <= 0 || p >= 1) return stmissing;
    auto g = [df1, df2](double f) { return fcumm(df1, df2, f); };
    double L = 0, U = 500;
    for (;;) {
        const double v = g(U);
        if (miss(v) || sf::brk()) return stmissing;
        // fcumm rises with f, so the bracket is complete once the value exceeds p, the opposite of
        // invftail.
        if (v > p) break;
        L = U;
        U *= 2;
        if (!std::isfinite(U)) return stmissing;
    }
    // No evaluation limit applies here; the checks on the bracket's ends stop a search that cannot
    // converge.
    return old_inverse(g, p, L, U, {true, 0, false, machep, true});
}

double invttail(double df, double p) {
    if (miss(df) || miss(p) || df <= 0 || p <= 0 || p >= 1) return stmissing;
    // Halves the problem by symmetry: p = 0.975 becomes q = 0.05 and the root is negated. At p =
    // 0.5, q is 1 and the root is zero.
    const double q = p >= 0.5 ? 2 * (1 - p) : 2 * p;
    const double f = invftail(1, df, q);
    if (miss(f) || f < 0) return stmissing;
    const double r = std::sqrt(f);
    return p >= 0.5 ? -r : r;
}

double invbiprob(double n, double k, double P) {
    if (miss(n) || miss(k) || miss(P)) return stmissing;
    n = std::trunc(n);
    k = std::trunc(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || k > n) return stmissing;
    return sf::binom_inverse(n, k, P, invibeta);
}

// --- densities

double betaden(double a, double b, double x) {
    if (miss(a) || miss(b) || a <= 0 || b <= 0 || miss(x)) return stmissing;
    if (x < 0 || x > 1) return 0.0;
    const double l1 = stlgma(a + b), l2 = stlgma(a), l3 = stlgma(b);
    if (miss(l1) || miss(l2) || miss(l3)) return stmissing;
    const double C = l1 - l2 - l3;
    // Density at an end of the range, given that end's parameter: unbounded and so missing below
    // 1, finite at exactly 1, zero above. For a = 1, b = 2 the value at x = 0 is 2. Handling the
    // ends here also keeps log(0) out of the formula below.
    auto edge = [C](double s) {
        if (s < 1) return stmissing;
        return s == 1 ? sf::xexp(C) : 0.0;
    };
    if (x == 0) return edge(a);
    if (x == 1) return edge(b);
    return sf::xexp(C + (a - 1) * std::log(x) + (b - 1) * std::log1p(-x));
}

double fden(double df1, double df2, double f) {
    if (miss(df1) || miss(df2) || miss(f) || df1 <= 0 || df2 <= 0) return stmissing;
    if (f < 0) return 0.0;
    const double d = df1 / 2, e = df2 / 2;
    const double l1 = stlgma(d + e), l2 = stlgma(d), l3 = stlgma(e);
    if (miss(l1) || miss(l2) || miss(l3)) return stmissing;
    // The part of the density that does not depend on f, which is also its value at f = 0 when df1
    // is 2. Below 2 the density grows without bound there, hence the missing value.
    const double K = sf::xexp(l1 - l2 - l3 + d * std::log(d / e));
    if (miss(K)) return stmissing;
    if (f == 0) {
        if (df1 < 2) return stmissing;
        return df1 == 2 ? K : 0.0;
    }
    const double v = sf::xexp((d - 1) * std::log(f) - (d + e) * std::log1p(f * d / e));
    if (miss(v)) return stmissing;
    return sf::clean(K * v);
}

double tden(double df, double t) {
    if (miss(df) || miss(t) || df <= 0) return stmissing;
    const double l1 = stlgma(df / 2 + 0.5), l2 = stlgma(df / 2);
    if (miss(l1) || miss(l2)) return stmissing;
    // The density at t = 0; for df = 1 it is 1 / pi.
    const double K = sf::xexp(l1 - l2 - std::log(sf::pi * df) / 2);
    if (miss(K)) return stmissing;
    if (t == 0) return K;
    const double den = sf::xexp((df / 2 + 0.5) * std::log1p(t * t / df));
    // The exponent is never negative, so a denominator that cannot be formed is too large, and the
    // density is 0 rather than missing.
    if (miss(den)) return 0.0;
    return sf::clean(K / den);
}

}  // namespace talvo
