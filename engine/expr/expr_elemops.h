// The operations on one element that the evaluator (genxeq) and the block
// evaluator share, so that both compute each value by the same rule:
// arithmetic and comparisons with missing values, max and min, group().
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/expr/exppgm.h"
#include "engine/expr/expr_tables.h"
#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"

namespace talvo::elemops {

inline constexpr double kDot = stmissing;

inline bool miss(double x) { return x >= kDot; }

inline double xeqmxmn(bool max, int n, const double* a) {
    double r = kDot;
    bool any = false;
    for (int k = 0; k < n; ++k) {
        const double x = a[k];
        if (miss(x)) continue;
        if (!any || (max ? x > r : x < r)) r = x;
        any = true;
    }
    return any ? r : kDot;
}

inline double xeqgroup(const exppgmdf* pgm, double x, std::int32_t obs) {
    if (miss(x)) return kDot;
    if (x > 0 && pgm->nobs1 < pgm->nobs2)
        return std::floor((x - 0.000001) / (pgm->nobs2 - pgm->nobs1) * (obs - pgm->nobs1) + 1);
    return pgm->nobs1 == pgm->nobs2 ? 1.0 : kDot;
}

inline double e_add(double a, double b) { return miss(a) || miss(b) ? kDot : a + b; }
inline double e_sub(double a, double b) { return miss(a) || miss(b) ? kDot : a - b; }
inline double e_mul(double a, double b) { return miss(a) || miss(b) ? kDot : a * b; }
inline double e_div(double a, double b) { return miss(a) || miss(b) || b == 0 ? kDot : a / b; }
inline double e_pow(double a, double b) {
    if (miss(a) || miss(b)) return kDot;
    if (b >= 1 && b <= 64 && std::floor(b) == b && a != 0) {
        // stpow's product of b factors, left to right. stpow first gives `.`
        // when a floating-point exception was raised earlier in the
        // evaluation; the entry points make the whole result `.` in that case
        // anyway, so the (costly) test is left out here.
        const int k = static_cast<int>(b);
        double r = a;
        for (int i = 1; i < k; ++i) r *= a;
        return r >= kDot ? kDot : r;
    }
    return stpow(a, b);
}
inline double e_neg(double a) { return miss(a) ? kDot : -a; }
inline double e_not(double a) { return a == 0 ? 1.0 : 0.0; }
inline double e_and(double a, double b) { return a != 0 && b != 0 ? 1.0 : 0.0; }
inline double e_or(double a, double b) { return a == 0 && b == 0 ? 0.0 : 1.0; }
// A comparison operand: infinities and NaNs are `.`; before version 8
// (modern false) every missing value is `.`.
inline double cmpv(double x, bool modern) {
    if (!std::isfinite(x)) return kDot;
    if (!modern && x >= kDot) return kDot;
    return x;
}
inline double e_cmp(int op, double a, double b, bool modern) {
    a = cmpv(a, modern);
    b = cmpv(b, modern);
    bool r = false;
    switch (op) {
    case op_eq: r = a == b; break;
    case op_ne: r = a != b; break;
    case op_ge: r = a >= b; break;
    case op_le: r = a <= b; break;
    case op_lt: r = a < b; break;
    default: r = a > b; break;
    }
    return r ? 1.0 : 0.0;
}
inline double e_log10(double x) {
    if (miss(x)) return kDot;
    const double l = stlog(x);
    return miss(l) ? kDot : l / stlog(10.0);
}
inline double e_abs(double x) { return miss(x) ? kDot : std::fabs(x); }
inline double e_sign(double x) { return miss(x) ? kDot : x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }
inline double e_int(double x) { return miss(x) ? x : stint(x); }
inline double e_floor(double x) { return miss(x) ? x : stfloor(x); }
inline double e_ceil(double x) { return miss(x) ? x : -stfloor(-x); }

}  // namespace talvo::elemops
