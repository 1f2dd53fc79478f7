// Numeric utilities of the statistical library: truncation, floor, ceiling,
// rounding to a unit, a hypotenuse without overflow, the machine epsilon,
// factorials and their logarithms, binomial coefficients, polynomial
// evaluation and the logarithm of the gamma function. Every routine is a
// pure function (two caches are filled once), reports no error and gives the
// missing value `.` for a result that cannot be formed; all may run in
// parallel regions. The storage-type conversions and int4ofdouble are in
// storage_conv.h, included here.
#pragma once
#include "engine/statfn/storage_conv.h"

namespace talvo {

// `.` (2^1023); every value at or above it is missing. The same value as the
// start-up constant misval, usable before start-up and in constant
// expressions.
inline constexpr double stmissing = 0x1p+1023;
inline constexpr bool ismissing(double x) noexcept { return x >= stmissing; }

// float(x): x rounded to single precision and read back, missing codes kept
// (a value beyond the float range is `.`).
double stfloat_round(double x) noexcept;

double stint(double x) noexcept;               // toward zero; missing unchanged
// x truncated toward zero into *v when it lies in [lo, hi]; false for a
// value outside (missing values and NaN included).
bool trunc_in_range(double x, double lo, double hi, long long* v) noexcept;
double stfloor(double x) noexcept;             // floor; missing unchanged
double stceil(double x) noexcept;              // ceiling through stint
double stround(double x, double u) noexcept;   // x to a multiple of u (u = 0: x)
// mod(x, y): x - floor(x/y)*y, never negative; `.` when x or y is missing or
// y <= 0.
double stmod(double x, double y) noexcept;
double stpythag(double a, double b) noexcept;  // sqrt(a^2 + b^2) without overflow
double stepslon(double x) noexcept;            // machine epsilon times |x|
double stfctrl(double n) noexcept;             // n!, n an integer 0..167
double stlfctrl(double n) noexcept;            // ln n!
double lnfact(double n) noexcept;              // ln n!, the expression lnfactorial()
double comb(double n, double k) noexcept;      // binomial coefficient
// sum of coef[i] * x^(N-i), i = 0..N
double polevl(const double* coef, int N, double x) noexcept;
// x^N + sum of coef[i] * x^(N-1-i), i = 0..N-1
double p1evl(const double* coef, int N, double x) noexcept;
double lgam(double x) noexcept;                // ln |gamma(x)|
double stlgma(double x) noexcept;              // the expression lngamma()

}  // namespace talvo
