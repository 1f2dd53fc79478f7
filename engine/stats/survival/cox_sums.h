// The risk-set sums of a proportional-hazards evaluation: S0 = sum w exp(eta),
// S1 = sum w exp(eta) x and S2 = sum w exp(eta) x x' over the current risk
// set, kept by plain or by compensated addition, and the log partial
// likelihood with its gradient and Hessian as they accumulate.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/data/sample.h"
#include "engine/statfn/accum.h"

namespace talvo {

struct coxaccdf {
    int k = 0;
    bool deriv = false;
    bool plain = false;
    double lnf = 0;
    double s0 = 0, s0err = 0;
    // Each array on cache lines of its own: the blocks of a parallel pass
    // keep one accumulator each.
    linevec s1, s1err;  // k
    linevec s2, s2err;  // k x k, lower triangle with the diagonal
    linevec g;          // gradient of minus lnf
    linevec H;          // Hessian of minus lnf, lower triangle
    linevec xsum, xone; // group sum of w x; one row
    double xb = 0, w = 0;

    void init(int kk, bool d, bool pl) {
        k = kk;
        deriv = d;
        plain = pl;
        const std::size_t n = static_cast<std::size_t>(k);
        s1.assign(n, 0);
        s1err.assign(n, 0);
        s2.assign(n * n, 0);
        s2err.assign(n * n, 0);
        g.assign(n, 0);
        H.assign(n * n, 0);
        xsum.assign(n, 0);
        xone.assign(n, 0);
        lnf = 0;
        s0 = s0err = 0;
    }
    // Empties the risk set (a stratum starts).
    void clear() {
        s0 = s0err = 0;
        if (!deriv) return;
        std::fill(s1.begin(), s1.end(), 0.0);
        std::fill(s1err.begin(), s1err.end(), 0.0);
        std::fill(s2.begin(), s2.end(), 0.0);
        std::fill(s2err.begin(), s2err.end(), 0.0);
    }
    static void cadd(double& s, double& err, double v) {
        const double old = s;
        s = old + v;
        accumerr(&err, &s, &old, v);
    }
    // Adds e (1, x, x x') to the sums; a negative e removes.
    void add(const double* x, double e) {
        if (plain) {
            s0 += e;
            if (!deriv) return;
            for (int i = 0; i < k; ++i) {
                const double t = e * x[i];
                s1[static_cast<std::size_t>(i)] += t;
                double* r = s2.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(k);
                for (int j = 0; j <= i; ++j) r[j] += t * x[j];
            }
            return;
        }
        cadd(s0, s0err, e);
        if (!deriv) return;
        for (int i = 0; i < k; ++i) {
            const double t = e * x[i];
            cadd(s1[static_cast<std::size_t>(i)], s1err[static_cast<std::size_t>(i)], t);
            const std::size_t r = static_cast<std::size_t>(i) * static_cast<std::size_t>(k);
            for (int j = 0; j <= i; ++j) {
                const double v = t * x[j];
                cadd(s2[r + static_cast<std::size_t>(j)], s2err[r + static_cast<std::size_t>(j)], v);
            }
        }
    }
    // Adds the risk-set sums of o (same k) to these: each sum and, when
    // compensated, each error term.
    void fold(const coxaccdf& o) {
        const auto one = [this](double& a, double& ae, double b, double be) {
            if (plain) {
                a += b;
            } else {
                cadd(a, ae, b);
                ae += be;
            }
        };
        one(s0, s0err, o.s0, o.s0err);
        if (!deriv) return;
        for (std::size_t i = 0; i < s1.size(); ++i) one(s1[i], s1err[i], o.s1[i], o.s1err[i]);
        for (std::size_t i = 0; i < s2.size(); ++i) one(s2[i], s2err[i], o.s2[i], o.s2err[i]);
    }
    double S0() const { return s0 + s0err; }
    double S1(int i) const { return s1[static_cast<std::size_t>(i)] + s1err[static_cast<std::size_t>(i)]; }
    double S2(int i, int j) const {  // j <= i
        const std::size_t r = static_cast<std::size_t>(i) * static_cast<std::size_t>(k) + static_cast<std::size_t>(j);
        return s2[r] + s2err[r];
    }
    // Adds weight d times the risk-set covariance S2/S0 - m m' to the
    // Hessian and d m - gx to the gradient (m = S1/S0).
    void moments(double d, const double* gx) {
        const double S = S0();
        for (int i = 0; i < k; ++i) {
            const double mi = S1(i) / S;
            g[static_cast<std::size_t>(i)] -= gx[i] - d * mi;
            double* r = H.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(k);
            for (int j = 0; j <= i; ++j) r[j] += d * (S2(i, j) / S - mi * (S1(j) / S));
        }
    }
};

}  // namespace talvo
