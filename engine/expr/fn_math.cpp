// Domain-checked wrappers of the elementary functions, the power operator,
// the per-thread floating-point error flag and the old uniform generator.
#include "engine/expr/fn_math.h"

#include <cmath>

#include "engine/statfn/numutil.h"

namespace talvo {

oldrngdf oldrng;
thread_local int tv_fpeerror = 0;

namespace {

constexpr double halfpi = doublepi / 2;

bool isint(double y) { return std::floor(y) == y; }

// x multiplied by itself to n factors, left to right; `.` at or above `.`.
double repmul(double x, int n) {
    double r = x;
    for (int i = 1; i < n; ++i) r *= x;
    return r >= stmissing ? stmissing : r;
}

}  // namespace

double stexp(double x) noexcept {
    if (x > 709) return stmissing;
    if (x < -709) return 0;
    return std::exp(x);
}

double stlog(double x) noexcept {
    if (x <= 0 || x >= stmissing) return stmissing;
    return std::log(x);
}

double stlog10(double x) noexcept {
    const double l = stlog(x);
    return l >= stmissing ? stmissing : l / std::log(10.0);
}

double stsqrt(double x) noexcept {
    if (x < 0 || x >= stmissing) return stmissing;
    return std::sqrt(x);
}

double stsin(double x) noexcept {
    if (x < minrad || x > maxrad) return stmissing;
    return std::sin(x);
}

double stcos(double x) noexcept {
    if (x < minrad || x > maxrad) return stmissing;
    return std::cos(x);
}

double sttan(double x) noexcept {
    if (x < minrad || x > maxrad) return stmissing;
    const double c = std::cos(x);
    if (c == 0) return stmissing;
    return std::sin(x) / c;
}

double stasin(double x) noexcept {
    if (x == 1) return halfpi;
    if (x == -1) return -halfpi;
    if (std::fabs(x) > 1) return stmissing;
    return std::atan(x / std::sqrt(1 - x * x));
}

double stacos(double x) noexcept {
    if (x == 1) return 0;
    if (x == -1) return doublepi;
    if (std::fabs(x) > 1) return stmissing;
    return halfpi - std::atan(x / std::sqrt(1 - x * x));
}

double statan(double x) noexcept {
    if (x >= stmissing) return stmissing;
    return std::atan(x);
}

double statan2(double y, double x) noexcept {
    if (y >= stmissing || x >= stmissing) return stmissing;
    return std::atan2(y, x);
}

double stlogit(double x) noexcept {
    if (!(x > 0 && x < 1)) return stmissing;
    return std::log(x / (1 - x));
}

double stinvlogit(double x) noexcept {
    if (x >= stmissing) return stmissing;
    if (x < 0) {
        const double e = stexp(x);
        return e / (1 + e);
    }
    if (x > 0) return 1 / (1 + stexp(-x));
    return 0.5;
}

// ln(-ln(1 - x)) with ln(1 - x) as log1p(-x): full precision for x near
// 0, where 1 - x would round (and reach 1 below 1.1e-16).
double stcloglog(double x) noexcept {
    if (!(x > 0 && x < 1)) return stmissing;
    return stlog(-std::log1p(-x));
}

// 1 - exp(-exp(x)) as -expm1(-exp(x)): full precision in the lower tail,
// where 1 - exp(-e) cancels (and is 0 once e is below 1.1e-16).
double stinvcloglog(double x) noexcept {
    if (x >= stmissing) return stmissing;
    const double e = stexp(x);
    if (e >= stmissing) return stmissing;
    return -std::expm1(-e);
}

double sttanh(double x) noexcept {
    if (x >= stmissing) return stmissing;
    // Beyond |x| = 400 the exponential is 0 to double precision; doubling
    // such an x could overflow.
    if (x < 0) {
        const double e = x < -400 ? 0.0 : std::exp(2 * x);
        return (e - 1) / (e + 1);
    }
    if (x > 0) {
        const double e = x > 400 ? 0.0 : std::exp(-2 * x);
        return (1 - e) / (1 + e);
    }
    return 0;
}

double statanh(double x) noexcept {
    if (!(x > -1 && x < 1)) return stmissing;
    return std::log((1 + x) / (1 - x)) / 2;
}

double stpow(double x, double y) noexcept {
    if (y == 0) return 1;
    if (x == 0) return y > 0 ? 0.0 : stmissing;
    if (y >= 1 && y <= 64 && isint(y)) {
        if (fpe_raised()) return stmissing;
        return repmul(x, static_cast<int>(y));
    }
    if (y >= -64 && y <= -1 && isint(y)) {
        if (fpe_raised()) return stmissing;
        const double r = 1 / x;
        if (r >= stmissing) return stmissing;
        if (y == -1) return r;
        return repmul(r, static_cast<int>(-y));
    }
    if (x > 0) return stexp(y * std::log(x));
    if (!isint(y)) return stmissing;
    const double e = stexp(y * std::log(-x));
    if (e >= stmissing) return stmissing;
    return std::fmod(y, 2.0) == 0 ? e : -e;
}

double strandom() noexcept {
    const std::uint32_t s = (static_cast<std::uint32_t>(oldrng.rndseed) * 69069u) & 0x7fffffffu;
    oldrng.rndseed = static_cast<std::int32_t>(s);
    return s / 2147483648.0;
}

void setseed0(std::int32_t n) noexcept {
    std::int64_t v = n;
    if (v < 0) v = -v;
    if (v == 0) v = 1001;
    oldrng.rndseed = static_cast<std::int32_t>(v | 1);
}

}  // namespace talvo
