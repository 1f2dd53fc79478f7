// Hypergeometric variates (inversion, H2PE) on the canonical problem, and
// negative binomial variates (geometric, inversion, gamma-Poisson mixture).
#include <algorithm>
#include <cmath>

#include "engine/statfn/numutil.h"
#include "engine/statfn/rbase.h"

namespace talvo {

using namespace rnd;

namespace {

// The canonical problem: x of the m1 marked items (the smaller group) in a
// sample of nn <= N/2 items from N = m1 + m2.
struct hypcanon {
    // N equals m1 + m2. The zero defaults serve as an empty cache key, since a checked problem has
    // m1 of at least 1.
    double N = 0, m1 = 0, m2 = 0, nn = 0;
    // The lower end is 0, because nn <= N/2 <= m2 leaves enough unmarked items to fill the sample.
    double hi() const { return std::min(m1, nn); }
    // ln of the denominators of P(x): x! (m1-x)! (nn-x)! (m2-nn+x)!
    double lnden(double x) const {
        return stlgma(x + 1) + stlgma(m1 - x + 1) + stlgma(nn - x + 1) + stlgma(m2 - nn + x + 1);
    }
    // N need not be compared, as m1 and m2 determine it.
    bool same(const hypcanon& o) const { return m1 == o.m1 && m2 == o.m2 && nn == o.nn; }
};

}  // namespace

double rhypergeometric_F(double x, double M, double m1, double m2, double nn) {
    // Probability of x relative to that of M, built from neighbouring ratios. Multiplying and
    // dividing in turn keeps the partial products moderate; a non-finite result becomes missing.
    double f = 1;
    if (M < x) {
        for (double i = M + 1; i <= x; ++i) f = f * (m1 - i + 1) * (nn - i + 1) / (m2 - nn + i) / i;
    } else {
        for (double i = x + 1; i <= M; ++i) f = f * i * (m2 - nn + i) / (m1 - i + 1) / (nn - i + 1);
    }
    return std::isfinite(f) ? f : stmissing;
}

namespace {

double hyp_HIN(const hypcanon& c) {
    static hypcanon cached;
    static double p0 = stmissing;
    if (!cached.same(c)) {
        cached = c;
        // ln P(0), the chance that no marked item is drawn: N = 10, m2 = 6, nn = 2 gives 15/45 =
        // 1/3.
        const double lp = c.nn < c.m2
                              ? stlgma(c.m2 + 1) + stlgma(c.N - c.nn + 1) - stlgma(c.N + 1) - stlgma(c.m2 - c.nn + 1)
                              : stlgma(c.m1 + 1) + stlgma(c.nn + 1) - stlgma(c.nn - c.m2 + 1) - stlgma(c.N + 1);
        p0 = sf::miss(lp) ? stmissing : std::exp(lp);
    }
    if (sf::miss(p0)) return stmissing;
    double u = urnuni(), p = p0, x = 0;
    const double hi = c.hi();
    // Inversion upwards from 0, each probability derived from the last. The bound hi stops the
    // walk when rounding leaves some of u over.
    while (u > p && x < hi) {
        u -= p;
        p = p * (c.m1 - x) * (c.nn - x) / ((x + 1) * (c.m2 - c.nn + x + 1));
        ++x;
    }
    return x;
}

double hyp_H2PE(const hypcanon& c, double M) {
    static hypcanon cached;
    static double A, xl, xr, ll, lr, p1, p2, p3;
    static bool bad = true;
    constexpr double deltal = 0.0078, deltau = 0.0034;
    const double m1 = c.m1, m2 = c.m2, nn = c.nn, N = c.N;
    if (!cached.same(c)) {
        cached = c;
        // The normalising constant cancels, so exp(A - lnden(x)) is the probability of x relative
        // to the mode.
        A = c.lnden(M);
        const double s = std::sqrt((N - nn) * nn * m1 * m2 / ((N - 1) * N * N));
        // The half-integer d makes the edges whole. A standard deviation of 4 gives d = 6.5, and M
        // = 30 then gives xl = 24 and xr = 37, so the rectangle yields 24 to 36.
        const double d = std::floor(1.5 * s) + 0.5;
        xl = M - d + 0.5;
        xr = M + d + 0.5;
        // The tails' hats start from the probabilities at the rectangle's
        // last integers, xl and xr - 1, relative to the mode's; their rates
        // are the logs of the ratios of neighbouring probabilities there.
        const double kl = std::exp(A - c.lnden(xl));
        const double kr = std::exp(A - c.lnden(xr - 1));
        ll = -std::log(xl * (m2 - nn + xl) / ((m1 - xl + 1) * (nn - xl + 1)));
        lr = -std::log((m1 - xr + 1) * (nn - xr + 1) / (xr * (m2 - nn + xr)));
        // Cumulative areas: the rectangle of height 1, then the left and right exponential tails
        // with areas kl / ll and kr / lr.
        p1 = 2 * d;
        p2 = p1 + kl / ll;
        p3 = p2 + kr / lr;
        // A tail rate that is not positive would give no decaying hat, so such a set-up is marked
        // unusable and draws return missing.
        bad = sf::miss(A) || !std::isfinite(kl) || !std::isfinite(kr) || !(ll > 0) || !(lr > 0) || !std::isfinite(p3);
    }
    if (bad) return stmissing;
    const double hi = c.hi();
    for (;;) {
        double u = urnuni() * p3;
        double v = nzuni();
        double x;
        if (u < p1) {
            x = std::floor(xl + u);
        } else if (u <= p2) {
            // x is taken from v first; v is then scaled to an ordinate under the tail's hat, so
            // these steps cannot be swapped.
            x = std::floor(xl + std::log(v) / ll);
            if (x < 0) continue;
            v *= (u - p1) * ll;
        } else {
            x = std::floor(xr - std::log(v) / lr);
            if (x > hi) continue;
            v *= (u - p2) * lr;
        }
        // Explicit products serve here; a ratio that came out missing counts as a rejection.
        if (M < 100 || x <= 50) {
            const double f = rhypergeometric_F(x, M, m1, m2, nn);
            if (!sf::miss(f) && v <= f) return x;
            continue;
        }
        // Squeeze between bounds from the Stirling series, then the exact test.
        const double y = x, y1 = y + 1, ym = y - M, yn = m1 - y + 1, yk = nn - y + 1, nk = m2 - nn + y1;
        // Relative steps from x back to M in the four factorials of the denominator; the cubic and
        // quartic terms below expand their logarithms.
        const double r = -ym / y1, s = ym / yn, t = ym / yk, e = -ym / nk;
        const double g = yn * yk / (y1 * nk) - 1;
        const double dg = g < 0 ? 1 + g : 1.0;
        const double gu = g * (1 + g * (-0.5 + g / 3));
        const double gl = gu - 0.25 * (g * g * g * g) / dg;
        const double xm = M + 0.5, xn = m1 - M + 0.5, xk = nn - M + 0.5, nm = m2 - nn + xm;
        const auto cube = [](double z) { return z * (1 + z * (-0.5 + z / 3)); };
        const double ub = y * gu - M * gl + deltau + xm * cube(r) + xn * cube(s) + xk * cube(t) + nm * cube(e);
        const double alv = std::log(v);
        if (alv > ub) continue;
        const auto quart = [](double w, double z) {
            const double q = w * z * z * z * z;
            return z < 0 ? q / (1 + z) : q;
        };
        const double dr = quart(xm, r), ds = quart(xn, s), dt = quart(xk, t), de = quart(nm, e);
        // Lowers the upper bound by the quartic terms and a margin; acceptance here saves the four
        // log-gammas of the exact test.
        if (alv < ub - 0.25 * (dr + ds + dt + de) + (y + M) * (gl - gu) - deltal) return x;
        if (alv <= A - c.lnden(x)) return x;
    }
}

}  // namespace

void rhypergeometric_HIN(long n, double* out, long stride, double N, double m1, double m2, double nn) {
    const hypcanon c{N, m1, m2, nn};
    fill(n, out, stride, [&] { return hyp_HIN(c); });
}

void rhypergeometric_H2PE(long n, double* out, long stride, double N, double m1, double m2, double nn) {
    const hypcanon c{N, m1, m2, nn};
    // The mode of the canonical distribution, on which the hat is centred.
    const double M = std::floor((c.m1 + 1) * (c.nn + 1) / (c.N + 2));
    fill(n, out, stride, [&] { return hyp_H2PE(c, M); });
}

void rhypergeometric_(long n, double* out, long stride, double N, double K, double nsamp) {
    N = std::floor(N);
    K = std::floor(K);
    nsamp = std::floor(nsamp);
    if (!(N <= 1000000 && K >= 1 && K < N && nsamp >= 1 && nsamp < N)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    // Two symmetries shrink the problem: the smaller group counts as marked, and a sample over
    // half of N is replaced by the items left out.
    const double m1 = std::min(K, N - K), m2 = std::max(K, N - K);
    const bool flag1 = K > N - K, flag2 = nsamp > N / 2;
    const double nn = flag2 ? N - nsamp : nsamp;
    const double M = std::floor((m1 + 1) * (nn + 1) / (N + 2));
    const double L = std::max(0.0, nn - m2);
    // A mode close to the lower end makes stepwise inversion short; otherwise rejection is used.
    if (M - L <= 10)
        rhypergeometric_HIN(n, out, stride, N, m1, m2, nn);
    else
        rhypergeometric_H2PE(n, out, stride, N, m1, m2, nn);
    for (long i = 0; i < n; ++i) {
        double& x = out[i * stride];
        if (sf::miss(x)) continue;
        // Undoes the swaps. With N = 10, K = 7, sample 8, the draw concerns m1 = 3 and nn = 2; x =
        // 1 gives 10 - 3 - 2 + 1 = 6. With the group swap alone, x counts the unmarked in the
        // sample, hence nn - x.
        if (flag1 && flag2)
            x = N - m1 - nn + x;
        else if (flag1)
            x = nn - x;
        else if (flag2)
            x = m1 - x;
    }
}

// --- negative binomial

void rpoisson_expo_(long n, double* out, long stride, double emlambda) {
    fill(n, out, stride, [&] {
        // Counts the uniforms multiplied in before the product falls to exp(-lambda): for a limit
        // of 0.5, draws 0.8, 0.7, 0.6 give 0.8, 0.56, 0.336 and x = 2.
        double x = 0, prod = urnuni();
        while (prod > emlambda) {
            prod *= urnuni();
            ++x;
        }
        return x;
    });
}

void rnbinomial_NBG(long n, double* out, long stride, double lnq) {
    // Inverts the geometric tail q^k: p = 0.5 and v = 0.2 give floor(2.32) = 2 failures before the
    // first success.
    fill(n, out, stride, [&] { return std::floor(std::log(nzuni()) / lnq); });
}

void rnbinomial_inv(long n, double* out, long stride, double r, double p) {
    static double cp = -1, cr = 0, p0 = 0;
    if (cp < 0 || moved(cp, p, randd_eps) || moved(cr, r, randd_eps)) {
        cp = p;
        cr = r;
        p0 = std::pow(p, r);
    }
    const double q = 1 - p;
    fill(n, out, stride, [&] {
        double u = urnuni(), P = p0, x = 0;
        // r need not be whole, since the recurrence uses only (r - 1) / x. The test P > 0 ends the
        // walk if the probabilities underflow before u is used up.
        while (u > P && P > 0) {
            u -= P;
            ++x;
            P = P * (1 + (r - 1) / x) * q;
        }
        return x;
    });
}

void rnbinomial_NBGP(long n, double* out, long stride, double r, double p) {
    // For a mean up to z the chance of a nonzero count is at most 1 / 2147483620, so 0 is returned
    // without a draw.
    static const double z = -std::log(1 - 1 / 2147483620.0);
    const int before = xrcstate.m_xrc;
    // Cleared so that a code set by rgamma_ can be told from an earlier one; the earlier code is
    // put back only on success.
    xrcstate.m_xrc = 0;
    rgamma_(n, out, stride, r, (1 - p) / p);
    if (xrcstate.m_xrc != 0) return;
    xrcstate.m_xrc = before;
    // out holds the gamma means and is overwritten in place. The counter i must stay in step with
    // fill, so that a mean is read before its own slot is replaced.
    fill(n, out, stride, [&, i = 0L]() mutable {
        const double lambda = out[i++ * stride];
        double x;
        if (sf::miss(lambda)) return stmissing;
        // rpoisson_ gives missing below 1e-6, so smaller means take the product method.
        if (lambda >= 1e-6)
            rpoisson_(1, &x, 1, lambda);
        else if (lambda <= z)
            x = 0;
        else
            rpoisson_expo_(1, &x, 1, std::exp(-lambda));
        return x;
    });
}

void rnbinomial_(long n, double* out, long stride, double r, double p) {
    if (!(p >= 1e-4 && p <= 1 - 1e-4) || !(r >= 0.1 && r <= 100000)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    static double cp = -1, qp = 0, lnp = 0;
    if (cp < 0 || moved(cp, p, randd_eps)) {
        cp = p;
        qp = (1 - p) / p;
        lnp = std::log(p);
    }
    if (near(r, 1, randd_eps))
        rnbinomial_NBG(n, out, stride, std::log1p(-p));
    else if (r * qp <= 100 && r * lnp > std::log(1e-4))
        rnbinomial_inv(n, out, stride, r, p);
    else
        rnbinomial_NBGP(n, out, stride, r, p);
}

}  // namespace talvo
