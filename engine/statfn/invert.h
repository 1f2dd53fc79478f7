// The bisection scheme by which every current inverse of the library finds
// its root: a bracket (grown by doubling where the caller allows it), a
// first phase on the probability down to a relative tolerance, and a second
// phase on the abscissa down to 1e-15 relative, with a step limit. A missing
// function value or a pending break gives `.`.
#pragma once
#include <cmath>

#include "engine/statfn/sfbase.h"

namespace talvo::sf {

struct invrule {
    bool increasing = true;  // G increases in x
    double lo = 0, hi = 1;   // starting bracket
    bool grow = false;       // double the upper end while it is on the wrong side
    bool strict = true;      // decreasing G: wrong side while G(U) > t (else G(U) >= t)
    bool cap = false;        // the upper end never exceeds 1e17
    int limit_small = 200;   // second-phase step limit when |x| <= 1e-6 (else 60)
};

// Solves G(x) = t for 0 < t <= 0.5 (the caller sends larger targets to the
// complementary inverse).
template <class G>
double invert(G&& g, double t, const invrule& r) {
    double L = r.lo, U = r.hi;
    auto eval = [&](double x, double& v) {
        v = g(x);
        return !(miss(v) || brk());
    };
    if (r.grow) {
        double gu;
        if (!eval(U, gu)) return stmissing;
        auto wrong = [&](double v) {
            if (r.increasing) return v <= t;
            return r.strict ? v > t : v >= t;
        };
        while (wrong(gu)) {
            if (r.cap) {
                if (U >= 1e17) return stmissing;  // the bracket cannot grow further
                if (2 * U > 1e17) {
                    L = 5e16;
                    U = 1e17;
                } else {
                    L = U;
                    U *= 2;
                }
            } else {
                L = U;
                U *= 2;
                if (!std::isfinite(U)) return stmissing;
            }
            if (!eval(U, gu)) return stmissing;
        }
    }
    const double T = std::max(tolfloor, 1e-6 * t);
    // the end of the bracket with the lesser |G - t| (the upper end on a tie)
    auto better_end = [&]() {
        double gl, gu;
        if (!eval(L, gl) || !eval(U, gu)) return stmissing;
        return std::fabs(gl - t) < std::fabs(gu - t) ? L : U;
    };
    auto step = [&](double m, double& d) {
        double v;
        if (!eval(m, v)) return false;
        d = v - t;
        if ((d >= 0) == r.increasing) U = m;
        else L = m;
        return true;
    };
    double m = (L + U) / 2, prev = std::nan(""), d = 0;
    for (;;) {
        if (m == prev) return better_end();
        if (!step(m, d)) return stmissing;
        prev = m;
        if (std::fabs(d) <= T) break;
        m = (L + U) / 2;
    }
    double x = prev, s = 1e-15 * std::fabs(x);
    const int limit = std::fabs(x) > 1e-6 ? 60 : r.limit_small;
    for (int steps = 0;; ++steps) {
        const double mn = (L + U) / 2;
        if (mn == x) return better_end();
        if (std::fabs(d) <= T && std::fabs(mn - x) <= s) break;
        if (steps == limit) return stmissing;
        if (!step(mn, d)) return stmissing;
        x = mn;
        s = 1e-15 * std::fabs(mn);
    }
    return miss(x) ? stmissing : x;
}

}  // namespace talvo::sf
