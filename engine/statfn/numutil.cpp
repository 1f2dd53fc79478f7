// Numeric utilities of the statistical library: truncation and rounding,
// float rounding with missing codes, hypotenuse, machine epsilon, factorials,
// binomial coefficients and the log-gamma function (a reentrant version of
// the classic rational-approximation routine, without a global sign).
#include "engine/statfn/numutil.h"

#include <array>
#include <cmath>

namespace talvo {

namespace {

constexpr double logpi = 1.14472988584940017414;     // ln(pi)
constexpr double ls2pi = 0.91893853320467274178;     // ln(sqrt(2 pi))
constexpr double maxlgm = 2.556348e305;
constexpr double pi = 3.14159265358979323846;

// Stirling series correction, degree 4.
constexpr double lgam_A[] = {
    8.11614167470508450300E-4, -5.95061904284301438324E-4, 7.93650340457716943945E-4,
    -2.77777777730099687205E-3, 8.33333333333331927722E-2,
};
// Rational approximation on [2, 3): B of degree 5 over the monic C of degree 6.
constexpr double lgam_B[] = {
    -1.37825152569120859100E3, -3.88016315134637840924E4, -3.31612992738871184744E5,
    -1.16237097492762307383E6, -1.72173700820839662146E6, -8.53555664245765465627E5,
};
constexpr double lgam_C[] = {
    -3.51815701436523470549E2, -1.70642106651881159223E4, -2.20528590553854454839E5,
    -1.13933444367982507207E6, -2.53252307177582951285E6, -2.01889141433532773231E6,
};

}  // namespace

double stfloat_round(double x) noexcept {
    float f;
    stfloat(&f, x);
    return stdouble_of_stfloatp(&f);
}

// Only a negative non-integer needs the + 1: -2.5 floors to -3 and becomes -2. A missing code is
// far above 2^53, hence already whole, and comes back as it is.
double stint(double x) noexcept {
    const double f = std::floor(x);
    return (f >= 0 || f == x) ? f : f + 1;
}

double stfloor(double x) noexcept { return std::floor(x); }

double stceil(double x) noexcept {
    const double t = stint(x);
    return (t == x || x <= 0) ? t : t + 1;
}

// Halves go up, not away from zero: with u = 1, 2.5 gives 3 and -2.5 gives -2. A missing u gives
// `.` whatever x is, while a missing x keeps its own code.
double stround(double x, double u) noexcept {
    if (u == 0) return x;
    if (u >= stmissing) return stmissing;
    if (x >= stmissing) return x;
    return std::floor(x / u + 0.5) * u;
}

double stmod(double x, double y) noexcept {
    if (x >= stmissing || y >= stmissing || y <= 0) return stmissing;
    const double d = x - std::floor(x / y) * y;
    // x / y can round up to the next integer, which leaves d slightly negative; adding y once
    // brings it back.
    return d < 0 ? d + y : d;
}

double stpythag(double a, double b) noexcept {
    if (a >= stmissing || b >= stmissing) return stmissing;
    a = std::fabs(a);
    b = std::fabs(b);
    double p = a > b ? a : b;
    const double q = a > b ? b : a;
    if (p == 0) return 0;
    double r = (q / p) * (q / p);
    // Each pass keeps p^2 * (1 + r) equal to a^2 + b^2 while r shrinks, until 4 + r rounds to 4
    // and p is the result. For 3 and 4, p goes 4, 4.9863, 4.999998. Only ratios are squared, so
    // large inputs do not overflow on the way.
    while (4 + r != 4) {
        const double s = r / (4 + r);
        const double u = 1 + 2 * s;
        p *= u;
        r = (s / u) * (s / u) * r;
    }
    return p;
}

double stepslon(double x) noexcept {
    static const double eps = [] {
        volatile double third = 4.0 / 3.0;  // kept out of constant folding
        // 4/3 is stored too small by a third of 2^-52, so 3 * (third - 1) - 1 leaves exactly
        // -2^-52.
        double e = 0;
        while (e == 0) e = std::fabs(3 * (third - 1) - 1);
        return e;
    }();
    if (x >= stmissing) return stmissing;
    return eps * std::fabs(x);
}

double stfctrl(double n) noexcept {
    static const std::array<double, 60> table = [] {
        std::array<double, 60> t{};
        t[0] = 1;
        for (int i = 1; i < 60; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] * i;
        return t;
    }();
    if (!(n >= 0 && n <= 167) || std::floor(n) != n) return stmissing;
    const int k = static_cast<int>(n);
    if (k < 60) return table[static_cast<std::size_t>(k)];
    double r = table[59];
    for (int i = 60; i <= k; ++i) r *= i;
    return r;
}

double stlfctrl(double n) noexcept {
    if (!(n >= 0 && n <= 1e304) || std::floor(n) != n) return stmissing;
    return lgam(n + 1);
}

double lnfact(double n) noexcept {
    if (!(n < stmissing)) return stmissing;
    const double r = stround(n, 1);
    // Accepts n within a relative 1e-5 of an integer and then works with that integer: 5.00001
    // counts as 5, 5.001 is missing.
    if (r < 0 || std::fabs(r - n) / (r > 1 ? r : 1) >= 1e-5) return stmissing;
    if (r == 0) return 0;
    if (r > 166) return stlgma(r + 1);
    double p = 1;
    for (double i = 2; i <= r; ++i) p *= i;
    return std::log(p);
}

double comb(double n, double k) noexcept {
    if (!(n < stmissing) || !(k < stmissing)) return stmissing;
    const double N = stround(n, 1);
    double K = stround(k, 1);
    if (std::fabs(N - n) / (N > 1 ? N : 1) >= 1e-5) return stmissing;
    if (N < 0 || K < 0 || K > N) return stmissing;
    // N >= K >= 0 here, so the divisor N is positive whenever K >= 1.
    if (std::fabs(K - k) / (K < 1 ? 1 : N) >= 1e-5) return stmissing;
    // C(N, K) = C(N, N - K), so the loop runs over the smaller count: comb(10, 8) becomes K = 2, r
    // = 9, then 9 * 10 / 2 = 45.
    if (N - K < K) K = N - K;
    if (N == 0 || K == 0) return 1;
    if (N > 1000) {
        const double M = N + 1;
        // Stirling estimate of ln C(N, K), which stops a result beyond about 1e300 before the loop
        // can overflow. Up to N = 1000 the largest coefficient is about 2.7e299 and needs no test.
        if (M * std::log(M) - (M - K) * std::log(M - K) - K * std::log(K) - 1 > std::log(1e300))
            return stmissing;
    }
    double r = N - K + 1;
    for (double i = 2; i <= K; ++i) r = r * (N - K + i) / i;
    return stround(r, 1);
}

double polevl(const double* coef, int N, double x) noexcept {
    double ans = coef[0];
    for (int i = 1; i <= N; ++i) ans = ans * x + coef[i];
    return ans;
}

double p1evl(const double* coef, int N, double x) noexcept {
    double ans = x + coef[0];
    for (int i = 1; i < N; ++i) ans = ans * x + coef[i];
    return ans;
}

double lgam(double x) noexcept {
    if (!(x < stmissing)) return stmissing;
    if (x < -34.0) {
        const double q = -x;
        // Reflection: ln|gamma(-q)| = ln(pi) - ln|q sin(pi q)| - ln gamma(q). q is above 34, so
        // the recursion goes one level deep.
        const double w = lgam(q);
        if (w >= stmissing) return stmissing;
        double p = std::floor(q);
        if (p == q) return stmissing;  // a pole
        double z = q - p;
        if (z > 0.5) {
            p += 1.0;
            z = p - q;
        }
        z = std::fabs(q * std::sin(pi * z));
        if (z == 0.0) return stmissing;
        return logpi - std::log(z) - w;
    }
    if (x < 13.0) {
        // The recurrence gamma(x + 1) = x gamma(x) moves the argument into [2, 3) and collects the
        // factors in z: 5.5 steps down to 2.5 with z = 4.5 * 3.5 * 2.5, and 0.5 steps up to 2.5
        // with z = 1 / (0.5 * 1.5). u is formed afresh from x + p so that rounding does not build
        // up.
        double z = 1.0;
        double p = 0.0;
        double u = x;
        while (u >= 3.0) {
            p -= 1.0;
            u = x + p;
            z *= u;
        }
        while (u < 2.0) {
            if (u == 0.0) return stmissing;  // a pole
            z /= u;
            p += 1.0;
            u = x + p;
        }
        z = std::fabs(z);
        if (u == 2.0) return std::log(z);
        p -= 2.0;
        const double t = x + p;
        return std::log(z) + t * polevl(lgam_B, 5, t) / p1evl(lgam_C, 6, t);
    }
    if (x > maxlgm) return stmissing;
    double q = (x - 0.5) * std::log(x) - x + ls2pi;
    // Here q is above 1.7e9 and the correction 1 / (12 x) below 1e-9, too small to change it.
    if (x > 1.0e8) return q;
    const double p = 1.0 / (x * x);
    if (x >= 1000.0)
        q += ((7.9365079365079365079365e-4 * p - 2.7777777777777777777778e-3) * p +
              0.0833333333333333333333) / x;
    else
        q += polevl(lgam_A, 4, p) / x;
    return q;
}

double stlgma(double x) noexcept {
    if (!(x < stmissing) || x < -2147483648.0) return stmissing;
    if (x == 1 || x == 2) return 0;
    return lgam(x);
}

// The bounds are tested after truncation, so 10.9 passes hi = 10. lo and hi must themselves fit a
// long long, or the cast is undefined; *v is untouched on false.
bool trunc_in_range(double x, double lo, double hi, long long* v) noexcept {
    if (!(x < stmissing)) return false;
    const double t = std::trunc(x);
    if (!(t >= lo && t <= hi)) return false;
    *v = static_cast<long long>(t);
    return true;
}

}  // namespace talvo
