// Private helpers shared by the variate generators: the relative tolerance
// of the set-up caches, "equal within tolerance", the uniform that is never
// exactly 0, and the bulk loop with its break test every 500 variates.
#pragma once
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/core/base/kova_xrc.h"
#include "engine/statfn/urand.h"

namespace talvo::rnd {

// 2^-42: 1024 times the double-precision machine epsilon.
inline constexpr double randc_eps = 0x1p-42;
inline constexpr double randd_eps = 0x1p-42;

// True when a set-up parameter moved by more than eps relative to the cached one.
inline bool moved(double cached, double now, double eps) noexcept {
    return std::fabs(now - cached) > eps * std::fabs(cached);
}
// a equals c within eps (twice eps for c = 2).
inline bool near(double a, double c, double eps) noexcept {
    return std::fabs(a - c) < (c == 2 ? 2 * eps : eps);
}

// A uniform in (0, 1): where a method takes the logarithm of a draw or divides
// by it, a draw of exactly 0 is replaced by the next one.
inline double nzuni() {
    double u;
    do u = urnuni();
    while (u == 0);
    return u;
}

// Calls one() for each of the n outputs; every 500 variates the break flag is
// tested and, when raised, its value is left in m_xrc and the rest untouched.
template <class One>
void fill(long n, double* out, long stride, One&& one) {
    for (long i = 0; i < n; ++i) {
        if (i > 0 && i % 500 == 0) {
            if (const std::uint32_t f = breakflags.stopflag.load(std::memory_order_relaxed); f != 0) {
                xrcstate.m_xrc = static_cast<int>(f);
                return;
            }
        }
        out[i * stride] = one();
    }
}

// s*x + m, scaling only when s is not 1 within eps and shifting only when m
// is not 0; an infinite or not-a-number result is missing.
inline double scale(double x, double m, double s, double eps) noexcept {
    if (sf::miss(x)) return x;
    if (std::fabs(s - 1) > eps) x *= s;
    if (m != 0) x += m;
    return std::isfinite(x) && x < stmissing ? x : stmissing;
}

}  // namespace talvo::rnd
