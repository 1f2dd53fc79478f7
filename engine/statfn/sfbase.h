// Private base of the statistical function library: the missing value and
// the numeric utilities it shares with the rest of the system, the tolerance
// floor and largest data value, the break flag read by the long searches and
// sums, and the domain-checked elementary functions every family uses.
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>

#include "engine/core/base/breakflags.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace sf {

// Tolerance floor of the inverses: (1 + 2^-52) * 2^-1023.
inline constexpr double tolfloor = 0x1.0000000000001p-1023;
// The largest double below `.`.
inline constexpr double maxdata = 0x1.fffffffffffffp+1022;
inline constexpr double pi = 3.14159265358979323846;
// Domains of the current forms: shape parameters, degrees of freedom, counts.
inline constexpr double parmmin = 1e-10, parmmax = 1e17;
inline constexpr double dfmin = 2e-10, dfmax = 2e17;
inline constexpr double two53 = 9007199254740992.0;
inline constexpr double sqrt2pi = 2.5066282746310007;

inline bool miss(double x) noexcept { return !(x < stmissing); }  // NaN counts as missing
// Searches and mixture sums give `.` while a break is pending.
inline bool brk() noexcept { return breakflags.stopflag.load(std::memory_order_relaxed) != 0; }
// `.` for NaN, infinities and values at or above `.`.
inline double clean(double x) noexcept { return std::isfinite(x) && x < stmissing ? x : stmissing; }

inline double xexp(double x) noexcept {
    if (x != x || x > 709) return stmissing;
    return x < -709 ? 0.0 : std::exp(x);
}
inline double xlog(double x) noexcept { return x <= 0 || miss(x) ? stmissing : std::log(x); }
inline double xsqrt(double x) noexcept { return x < 0 || miss(x) ? stmissing : std::sqrt(x); }
// x^y for x > 0 (x = 0: 0 for y > 0), `.` when the result is out of range.
inline double xpow(double x, double y) noexcept {
    if (y == 0) return 1;
    if (x == 0) return y > 0 ? 0.0 : stmissing;
    if (x < 0) {
        if (std::floor(y) != y) return stmissing;
        const double e = xexp(y * std::log(-x));
        if (miss(e)) return stmissing;
        return std::fmod(y, 2.0) == 0 ? e : -e;
    }
    return xexp(y * std::log(x));
}

// a - b for two cumulative probabilities; `.` when either is missing or the
// difference is negative
inline double probdiff(double a, double b) noexcept { return miss(a) || miss(b) || a - b < 0 ? stmissing : a - b; }

// P(X = k) of a discrete distribution as the difference of two upper tails
// when k lies above the mean mu, else of two cumulative probabilities.
template <class Up, class Low>
double pmf_by_difference(double k, double mu, Up&& up, Low&& low) {
    if (!std::isfinite(mu)) mu = maxdata;
    if (k > mu) return probdiff(up(k), up(k + 1));
    return probdiff(low(k), low(k - 1));
}

// The success probability for which a binomial tail equals P, through inv,
// an inverse of the incomplete beta (n and k whole, already checked).
template <class Inv>
double binom_inverse(double n, double k, double P, Inv&& inv) {
    if (P <= 0.5) {
        if (k == 0) return 0.0;
        if (k == n) return std::exp(std::log(P) / n);
        return inv(k, n - k + 1, P);
    }
    if (k == 0) {
        const double v = xpow(1 - P, 1 / n);
        return miss(v) ? stmissing : 1 - v;
    }
    if (k == n) return 1.0;
    return inv(k + 1, n - k, P);
}

}  // namespace sf
}  // namespace talvo
