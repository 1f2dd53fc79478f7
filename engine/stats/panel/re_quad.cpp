// Gauss-Hermite nodes by Newton's method on the orthonormal Hermite
// recurrence, and the signed inverse Mills ratio.
#include "engine/stats/panel/re_quad.h"

#include <cmath>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/expr/fn_math.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/panel/re_record.h"

namespace talvo {

// Stays null until a command makes its record current, which must happen before getquad
// dereferences it.
redf* redf_p = nullptr;

namespace {

int brk() { return breakcode(); }

// Refines the trial point *z into a root of the n-th Hermite function and
// gives its weight.
int hermite(int n, double* z, double* w, std::vector<double>& p) {
    const double p0 = std::pow(M_PI, -0.25);
    for (int it = 0; it < 20; ++it) {
        if (const int rc = brk(); rc) return rc;
        // p[j + 1] holds p_j, p[0] holds p_-1
        p[0] = 0;
        p[1] = p0;
        for (int j = 1; j <= n; ++j)
            p[j + 1] = *z * std::sqrt(2.0 / j) * p[j] - std::sqrt(static_cast<double>(j - 1) / j) * p[j - 1];
        // The derivative of p_n at *z is sqrt(2n) p_(n-1), and p[n] holds p_(n-1). For n = 1 the
        // first step lands on 0 and the weight comes out as 2 / (2 p0^2) = sqrt(pi).
        const double pp = std::sqrt(2.0 * n) * p[n];
        const double step = p[n + 1] / pp;
        *z -= step;
        if (std::fabs(step) < 1e-12) {
            *w = 2.0 / (pp * pp);
            return 0;
        }
    }
    return 801;
}

}  // namespace

int gh_rule(int n, std::vector<double>* x, std::vector<double>* w) {
    x->assign(n > 0 ? static_cast<std::size_t>(n) : 0, 0.0);
    w->assign(x->size(), 0.0);
    // The rule is symmetric, so Newton runs for the m largest nodes only. With n = 5, m = 3 ends
    // at the middle node 0, and the last loop fills x[3] and x[4] from -x[1] and -x[0].
    const int m = (n + 1) / 2;
    if (m <= 0) return 0;
    std::vector<double> p(static_cast<std::size_t>(n) + 2);
    double z = 0;
    for (int i = 1; i <= m; ++i) {
        if (const int rc = brk(); rc) return rc;
        // z still holds the previous root, so the roots must be taken from the largest down. From
        // the fifth on, the guess extrapolates linearly from the last two.
        if (i == 1) z = std::sqrt(2.0 * n + 1) - 1.85575 * std::pow(2.0 * n + 1, -1.0 / 6.0);
        else if (i == 2) z -= 1.14 * std::pow(static_cast<double>(n), 0.426) / z;
        else if (i == 3) z = 1.86 * z - 0.86 * (*x)[0];
        else if (i == 4) z = 1.91 * z - 0.91 * (*x)[1];
        else z = 2 * z - (*x)[static_cast<std::size_t>(i) - 3];
        double wi = 0;
        if (const int rc = hermite(n, &z, &wi, p); rc) return rc;
        (*x)[static_cast<std::size_t>(i) - 1] = z;
        (*w)[static_cast<std::size_t>(i) - 1] = wi;
    }
    for (int i = m + 1; i <= n; ++i) {
        (*x)[static_cast<std::size_t>(i) - 1] = -(*x)[static_cast<std::size_t>(n - i)];
        (*w)[static_cast<std::size_t>(i) - 1] = (*w)[static_cast<std::size_t>(n - i)];
    }
    return 0;
}

int getquad() {
    const redf& r = *redf_p;
    std::vector<double> x, w;
    const int rc = gh_rule(r.nquad, &x, &w);
    // what converged is stored, as far as it got
    const int m = rc ? 0 : r.nquad;
    // A nonzero rc makes m 0, so neither variable is written.
    for (int i = 0; i < m; ++i) {
        store(r.qavar, i + 1, x[static_cast<std::size_t>(i)]);
        store(r.qwvar, i + 1, w[static_cast<std::size_t>(i)]);
    }
    return rc;
}

double millsratio(int q, double z) noexcept {
    const double t = q * z;
    // Far in the tail density and probability both underflow, so an asymptotic series replaces
    // their quotient. For q = 1, z = -40: e = 0.000625, D is about 0.999376 and the result about
    // 40.025.
    if (t < -30) {
        const double e = 1 / (z * z);
        const double D = 1 - e * (1 - 3 * e * (1 - 5 * e * (1 - 7 * e * (1 - 9 * e))));
        return q * std::fabs(z) / D;
    }
    return q * stexp(-z * z / 2) / std::sqrt(double2p) / stnormal(t);
}

}  // namespace talvo
