// Compensated summation: the error-accumulation step that follows every
// addition to a running sum in summaries, percentiles and the regression
// sums, and a small running-sum pair built on it.
#pragma once
#include <bit>
#include <cstdint>

namespace talvo {

// The unbiased binary exponent of v, sign ignored (0 and subnormals give -1023).
inline int accum_exponent(double v) noexcept {
    return static_cast<int>((std::bit_cast<std::uint64_t>(v) >> 52) & 0x7ffu) - 1023;
}

// Adds to *err the rounding error of *newsum = *oldsum + x.
inline void accumerr(double* err, const double* newsum, const double* oldsum, double x) noexcept {
    if (accum_exponent(*oldsum) >= accum_exponent(x))
        *err = ((*oldsum - *newsum) + x) + *err;
    else
        *err = ((x - *newsum) + *oldsum) + *err;
}

// A running sum s with its error term e; the compensated total is s + e.
struct compsum {
    double s = 0.0;
    double e = 0.0;
    void add(double x) noexcept {
        const double old = s;
        s = old + x;
        accumerr(&e, &s, &old, x);
    }
    // Folds another pair in (its sum compensated, its error term added).
    void fold(const compsum& o) noexcept {
        add(o.s);
        e += o.e;
    }
    double total() const noexcept { return s + e; }
};

}  // namespace talvo
