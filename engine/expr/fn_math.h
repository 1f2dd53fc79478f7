// Wrappers of the elementary mathematical functions: each checks its domain
// and gives the missing value `.` where the result is undefined or too large
// (0 where it underflows), so no domain error, overflow or infinity escapes.
// Also the old uniform generator of uniform0() and the per-thread
// floating-point error flag.
#pragma once
#include <cfenv>
#include <cstdint>

namespace talvo {

// Set (to 1) by the evaluation entry points when the floating-point
// exception flags FE_INVALID, FE_DIVBYZERO or FE_OVERFLOW were raised while
// this thread evaluated an expression. Traps stay masked; each thread has its
// own flag, which is why it is not a field of a shared record.
extern thread_local int tv_fpeerror;

inline constexpr int fpe_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// True when the flag is set or the exception flags of this thread are
// raised (the entry points clear them before an evaluation).
inline bool fpe_raised() noexcept { return tv_fpeerror != 0 || std::fetestexcept(fpe_flags) != 0; }
// Clears what fpe_raised tests, before an evaluation; each part written only
// when set.
inline void fpe_clear() noexcept {
    if (tv_fpeerror) tv_fpeerror = 0;
    if (std::fetestexcept(fpe_flags)) std::feclearexcept(fpe_flags);
}

inline constexpr double doublepi = 3.14159265358979323846;
inline constexpr double minrad = -1e18;  // range of angles of sin, cos, tan
inline constexpr double maxrad = 1e18;

double stexp(double x) noexcept;        // `.` above 709, 0 below -709
double stlog(double x) noexcept;        // `.` for x <= 0
double stlog10(double x) noexcept;      // stlog(x) / stlog(10)
double stsqrt(double x) noexcept;       // `.` for x < 0
double stsin(double x) noexcept;        // `.` outside [minrad, maxrad]
double stcos(double x) noexcept;
double sttan(double x) noexcept;        // sin / cos; `.` when cos is exactly 0
double stasin(double x) noexcept;       // `.` for |x| > 1
double stacos(double x) noexcept;
double statan(double x) noexcept;
double statan2(double y, double x) noexcept;  // `.` when y or x is missing
double stlogit(double x) noexcept;
double stinvlogit(double x) noexcept;
double stcloglog(double x) noexcept;
double stinvcloglog(double x) noexcept;
double sttanh(double x) noexcept;
double statanh(double x) noexcept;
// x ^ y for non-missing x and y (the evaluator gives `.` for missing ones).
double stpow(double x, double y) noexcept;

// The old uniform generator's state (odd, starts at 1001).
struct oldrngdf {
    std::int32_t rndseed = 1001;
};
extern oldrngdf oldrng;
double strandom() noexcept;             // uniform0(): the next value in (0, 1)
void setseed0(std::int32_t n) noexcept;  // set seed0 n: |n| (1001 for 0), made odd

}  // namespace talvo
