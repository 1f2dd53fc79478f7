// Poisson variates (modal search, inversion from the mode, PTPE) and
// binomial variates (inversion, modal search, BTPE), with the Stirling
// correction their exact tests share.
#include <cmath>

#include "engine/statfn/rbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

using namespace rnd;

namespace {

// Draws Poisson and binomial variates into strided arrays. The two public functions check their
// parameters, fill the output with missing when these are out of range, and otherwise choose a
// generator by the size of the mean. The generators keep their set-up constants in function-level
// statics and rebuild them when a parameter moves, so a long fill with fixed parameters does the
// set-up once. For large means a shared four-region sampler proposes candidates, which the caller
// tests against the probability relative to the mode.
constexpr double lnsqrt2pi = 0.91893853320467274178;

// delta(x) = ln gamma(x) - [(x - 1/2) ln x - x + ln sqrt(2 pi)]: the Stirling
// series, fewer terms as x grows; below 8 the series is not accurate enough
// and the difference is formed from the log-gamma function itself.
double randd_stirling(double x) {
    // Magnitudes only: the signs of the series alternate through the subtraction in the Horner
    // loop.
    static constexpr double S[9] = {1.0 / 12, 1.0 / 360, 1.0 / 1260, 1.0 / 1680, 1.0 / 1188,
                                    691.0 / 360360, 1.0 / 156, 3617.0 / 122400, 43867.0 / 244188};
    if (!(x > 0) || sf::miss(x)) return stmissing;
    if (x < 8) return std::lgamma(x) - ((x - 0.5) * std::log(x) - x + lnsqrt2pi);
    const int terms = x <= 10 ? 9 : x < 15 ? 8 : x < 22 ? 7 : x < 35 ? 6 : x < 80 ? 5 : x < 300 ? 4 : 3;
    const double x2 = 1 / (x * x);
    double sum = 0;
    // Runs from the smallest term up; three terms give S0 - x2 * (S1 - x2 * S2), and the last
    // division by x restores the odd powers.
    for (int k = terms - 1; k >= 0; --k) sum = S[k] - sum * x2;
    return sum / x;
}

// The four regions shared by PTPE and BTPE: a triangle accepted at once,
// two parallelograms and two exponential tails. Draws u and v and gives 1
// with x accepted, 2 with a candidate x and its ordinate v for the exact
// test, 0 for a rejection (tails below 0 or above hi).
struct tpe {
    // p1 to p4 are cumulative areas, so u on (0, p4) selects a region. p1 is also the half-width
    // of the triangle around xm; xl and xr are its feet, and ll and lr the decay rates of the
    // tails.
    double p1, p2, p3, p4, xm, xl, xr, c, ll, lr;
    int candidate(double hi, double& x, double& v) const {
        const double u = urnuni() * p4;
        v = nzuni();
        if (u <= p1) {
            // u - p1 * v spreads over (-p1, p1) with a triangular density, so both uniforms are
            // used up and no test is needed.
            x = std::floor(xm - p1 * v + u);
            return 1;
        }
        if (u <= p2) {
            const double y = xl + (u - p1) / c;
            // Lifts v by the triangle's height at y, so the point lies in the band above the
            // triangle; above 1 it would exceed the mode's ordinate and is rejected.
            v = v * c + 1 - std::fabs(xm - y) / p1;
            x = std::floor(y);
            return v > 1 || v <= 0 ? 0 : 2;
        }
        if (u <= p3) {
            // x must be taken before v is rescaled, since the same v gives both the exponential
            // distance and the ordinate under the hat. nzuni keeps the logarithm finite.
            x = std::floor(xl + std::log(v) / ll);
            v *= (u - p2) * ll;
            return x < 0 ? 0 : 2;
        }
        x = std::floor(xr - std::log(v) / lr);
        v *= (u - p3) * lr;
        return x > hi ? 0 : 2;
    }
};

// --- Poisson

double poisson_kplow(double mu) {
    static double A[31];
    static bool haveA = false;
    if (!haveA) {
        haveA = true;
        // A[k] is twice the Poisson probability of k at mean k, a lower bound for P(k-1) + P(k)
        // when the mean is between k-1 and k.
        for (int k = 1; k <= 30; ++k) A[k] = 2 * std::exp(k * std::log(static_cast<double>(k)) - k - std::lgamma(k + 1.0));
    }
    const int c = static_cast<int>(std::floor(mu + 1));
    if (c > 30) return stmissing;
    double P[64];
    // Splits A[c] between c-1 and c in the true ratio c : mu. For mu = 2.5, c = 3 and A[3] =
    // 0.448, giving P[2] = 0.244 and P[3] = 0.204; the recurrences then fill P[0] to P[2c-1] on
    // the same reduced scale.
    P[c - 1] = A[c] * c / (mu + c);
    P[c] = A[c] - P[c - 1];
    for (int k = c - 1; k > 0; --k) P[k - 1] = P[k] * k / mu;
    for (int k = c; k < 2 * c - 1; ++k) P[k + 1] = P[k] * mu / (k + 1);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const double u = urnuni();
        if (u <= A[c]) return u < P[c - 1] ? c - 1 : c;
        double H = A[c];
        // Searches outwards from the central pair, c-2, c+1, c-3, c+2 and so on, so likely values
        // are found early.
        for (int i = 0; i <= c - 2; ++i) {
            H += P[c - 2 - i];
            if (u <= H) return c - 2 - i;
            H += P[c + 1 + i];
            if (u <= H) return c + 1 + i;
        }
        // F is the factor from the table's scale to the true one, about 1.05 for mu = 2.5.
        const double F = std::exp(-mu) / P[0];
        if (u <= H * F) {
            // Here u lies between H and H * F, so F exceeds 1 and the division is valid. This
            // stretch holds the (F - 1) * P[k] that the first search left out.
            const double u2 = u / (F - 1);
            double H2 = H / (F - 1);
            for (int i = 0; i <= c - 1; ++i) {
                H2 += P[c - 1 - i];
                if (u2 <= H2) return c - 1 - i;
                H2 += P[c + i];
                if (u2 <= H2) return c + i;
            }
        }
        // Past 2c-1 the walk uses true probabilities. If rounding leaves u above the sum even at
        // 500, a fresh uniform is drawn.
        double p = P[2 * c - 1] * F, cum = H * F;
        for (int k = 2 * c; k <= 500; ++k) {
            p *= mu / k;
            cum += p;
            if (u <= cum) return k;
        }
    }
    return stmissing;
}

struct poisinv {
    // m is the mode, pm its probability, B a bound above the cumulative probability at m, and F
    // that probability itself. A negative mu means no set-up yet, and a negative F not yet
    // computed.
    double mu = -1, m = 0, pm = 0, B = 0, F = -1;
};

double poisson_inv(double mu) {
    static poisinv s;
    if (s.mu < 0 || moved(s.mu, mu, randd_eps)) {
        s.mu = mu;
        s.m = std::floor(mu + 0.5);
        s.pm = std::exp(s.m * std::log(mu) - mu - stlgma(s.m + 1));
        s.B = 0.5 + (7.0 / 6) / std::sqrt(2 * sf::pi * s.m);
        s.F = -1;
    }
    for (int tries = 0; tries < 10; ++tries) {
        double u = urnuni();
        bool down = u <= 0.5;
        // The costly F is needed only for u between 0.5 and B. With mu = 20, B is about 0.604, so
        // u = 0.7 goes up without it.
        if (!down && u < s.B) {
            if (s.F < 0) s.F = gammaptail2(s.m + 1, mu);
            down = u <= s.F;
        }
        if (down) {
            if (u < s.pm) return s.m;
            // Walks down from the mode, taking each probability off u; reaching the end through
            // rounding gives 0.
            double p = s.pm;
            for (double k = s.m - 1; k >= 0; --k) {
                u -= p;
                p = p * (k + 1) / mu;
                if (p > u) return k;
            }
            return 0;
        }
        // Searching the upper side with 1 - u measures from the far tail, which is shared out
        // starting at m + 1.
        double e = 1 - u, p = s.pm;
        for (double k = s.m + 1; k < 65536; ++k) {
            p = p * mu / k;
            if (p == 0) break;
            if (e < p) return k;
            e -= p;
        }
    }
    return stmissing;
}

double rpoisson_f(double x, double mu, double M) {
    // Probability of x over that of M, as a product of neighbouring ratios: for mu = 150, x = 152
    // it is 150/151 * 150/152 = 0.980.
    double f = 1;
    if (x > M)
        for (double i = M + 1; i <= x; ++i) f *= mu / i;
    else
        for (double i = x + 1; i <= M; ++i) f *= i / mu;
    return f;
}

double poisson_ptpe(double mu) {
    static double cmu = -1, M, lnMmu, dM;
    static tpe g;
    // These references write straight into the static g, so the set-up below also prepares
    // candidate().
    double& p1 = g.p1; double& c = g.c; double& xm = g.xm; double& xl = g.xl; double& xr = g.xr;
    double& ll = g.ll; double& lr = g.lr; double& p2 = g.p2; double& p3 = g.p3; double& p4 = g.p4;
    if (cmu < 0 || moved(cmu, mu, randd_eps)) {
        cmu = mu;
        M = std::floor(mu);
        // The half-integer width makes the edges whole: mu = 400 gives p1 = 41.5, xm = 400.5, xl =
        // 359 and xr = 442.
        p1 = std::floor(2.195 * std::sqrt(M) - 2.2) + 0.5;
        c = 0.133 + 8.56 / (6.83 + mu);
        xm = M + 0.5;
        xl = xm - p1;
        xr = xm + p1;
        const double al = (mu - xl) / mu, ar = (xr - mu) / xr;
        ll = al * (1 + al / 2);
        lr = ar * (1 + ar / 2);
        p2 = p1 * (1 + 2 * c);
        p3 = p2 + (0.109 + 8.25 / (10.86 + mu)) / ll;
        p4 = p3 + c / lr;
        lnMmu = std::log(M / mu);
        dM = randd_stirling(M);
    }
    for (;;) {
        double x, v;
        const int got = g.candidate(HUGE_VAL, x, v);
        if (got == 0) continue;
        if (got == 1) return x;
        // Small x takes the explicit product, which also keeps x = 0 away from the division by x
        // below.
        if (M < 100 || x <= 50) {
            if (v <= rpoisson_f(x, mu, M)) return x;
            continue;
        }
        const double L = std::log(v), r = (mu - x) / x;
        // t is a cheap upper bound on the log ratio; e, from the fourth-order term, lowers it to
        // an acceptance bound. Most of the logarithms in the exact test are avoided when L falls
        // outside the two.
        const double t = -(mu - x) + (x + 0.5) * r * ((r / 3 - 0.5) * r + 1) + 0.00084;
        if (L > t) continue;
        double e = (x + 0.5) * r * r * r * r / 4;
        if (r < 0) e /= 1 + r;
        if (L < t - e - 0.004) return x;
        // Exact log ratio to the mode: both factorials are written in Stirling form, with
        // randd_stirling supplying the corrections.
        if (L <= xm * lnMmu + (x + 0.5) * std::log(mu / x) + (x - M) + dM - randd_stirling(x)) return x;
    }
}

double poisson_one(double mu) {
    if (mu <= 15) return poisson_kplow(mu);
    if (mu <= 125) return poisson_inv(mu);
    return poisson_ptpe(mu);
}

// --- binomial (s = min(p, 1 - p), q = 1 - s)

double binom_inv(double n, double s) {
    static double cn = -1, cs, p0, ratio;
    if (cn < 0 || moved(cn, n, randd_eps) || moved(cs, s, randd_eps)) {
        cn = n;
        cs = s;
        // rbinomial_ sends only means up to 15 here, with s at most 0.5, so this is no smaller
        // than about 2^-30 and cannot underflow.
        p0 = std::pow(1 - s, n);
        ratio = s / (1 - s);
    }
    double u = urnuni(), p = p0;
    for (double k = 0; k <= n; ++k) {
        u -= p;
        if (u <= 0) return k;
        // Next probability from the last: n = 10, s = 0.2 goes from 0.107 at 0 to 0.107 * 10 *
        // 0.25 = 0.268 at 1.
        p = p * (n - k) / (k + 1) * ratio;
    }
    return 0;
}

double binom_mdu(double n, double s) {
    static double cn = -1, cs, m, pm;
    const double q = 1 - s;
    if (cn < 0 || moved(cn, n, randd_eps) || moved(cs, s, randd_eps)) {
        cn = n;
        cs = s;
        m = std::floor((n + 1) * s);
        const double d = randd_stirling(n + 1) - randd_stirling(m + 1) - randd_stirling(n - m + 1);
        pm = 1.0844375514192277 * std::sqrt((n + 1) / ((m + 1) * (n - m + 1))) * std::exp(d) *
             std::pow(q * (n + 1) / (n - m + 1), n) * std::pow(s * (n - m + 1) / (q * (m + 1)), m);
        // An overflow or an undefined product becomes missing, which is cached and returned for
        // these parameters.
        if (!std::isfinite(pm)) pm = stmissing;
    }
    if (sf::miss(pm)) return stmissing;
    double r = urnuni() - pm;
    if (r <= 0) return m;
    double lo = pm, hi = pm;
    // Visits m-1, m+1, m-2, m+2 and so on down to 0. For n = 100, s = 0.3 that is 29, 31, ..., 0,
    // 60, after which only 61 and up remain.
    for (double i = 1; i <= m; ++i) {
        lo = lo * (m - i + 1) * q / ((n - m + i) * s);
        if (r - lo <= 0) return m - i;
        // The factor n - m - i + 1 makes hi zero just past n, so m + i beyond n is not returned.
        hi = hi * (n - m - i + 1) * s / ((m + i) * q);
        r -= lo + hi;
        if (r <= 0) return m + i;
    }
    double p = hi;
    for (double k = 2 * m + 1; k <= n; ++k) {
        p = p * (n + 1 - k) * s / (k * q);
        if (p == 0) return m;
        r -= p;
        if (r <= 0) return k;
    }
    return m;
}

double binom_btpe(double n, double s) {
    static double cn = -1, cs, q, ffm, M, npq, dsum;
    static tpe g;
    double& p1 = g.p1; double& c = g.c; double& xm = g.xm; double& xl = g.xl; double& xr = g.xr;
    double& ll = g.ll; double& lr = g.lr; double& p2 = g.p2; double& p3 = g.p3; double& p4 = g.p4;
    if (cn < 0 || moved(cn, n, randd_eps) || moved(cs, s, randd_eps)) {
        cn = n;
        cs = s;
        q = 1 - s;
        ffm = (n + 1) * s;
        M = std::floor(ffm);
        npq = n * s * q;
        // For n = 1000, s = 0.3: npq = 210, p1 = 28.5, and the triangle runs from 272 to 329.
        p1 = std::floor(2.195 * std::sqrt(npq) - 4.6 * q) + 0.5;
        xm = M + 0.5;
        xl = xm - p1;
        xr = xm + p1;
        c = 0.134 + 20.5 / (15.3 + M);
        const double al = (ffm - xl) / (ffm - xl * s), ar = (xr - ffm) / (xr * q);
        ll = al * (1 + al / 2);
        lr = ar * (1 + ar / 2);
        p2 = p1 * (1 + 2 * c);
        p3 = p2 + c / ll;
        p4 = p3 + c / lr;
        const double d1 = randd_stirling(M + 1), d2 = randd_stirling(n - M + 1);
        dsum = sf::miss(d1) || sf::miss(d2) ? stmissing : d1 + d2;
    }
    if (sf::miss(dsum)) return stmissing;
    // a / i - r is the ratio of the probabilities of i and i - 1, used in the product below.
    const double r = s / q, a = (n + 1) * r;
    for (;;) {
        double x, v;
        const int got = g.candidate(n, x, v);
        if (got == 0) continue;
        if (got == 1) return x;
        const double k = std::fabs(x - M);
        // Near the mode the product is short; far out the normal bounds are not used. With npq =
        // 210 the squeeze serves distances 21 to 103.
        if (k <= 20 || k >= npq / 2 - 1) {
            double f = 1;
            if (M < x)
                for (double i = M + 1; i <= x; ++i) f *= a / i - r;
            else
                for (double i = x + 1; i <= M; ++i) f /= a / i - r;
            if (v <= f) return x;
            continue;
        }
        const double A = std::log(v);
        // rho is the allowance around the normal exponent t: below t - rho accepts, above t + rho
        // rejects, and what lies between needs the exact test.
        const double rho = (k / npq) * (((k / 3 + 0.625) * k + 1.0 / 6) / npq + 0.5);
        const double t = -k * k / (2 * npq);
        if (A < t - rho) return x;
        if (A > t + rho) continue;
        const double x1 = x + 1, f1 = M + 1, z = n + 1 - M, w = n - x + 1;
        const double dx = randd_stirling(x1), dw = randd_stirling(w);
        if (sf::miss(dx) || sf::miss(dw)) continue;
        if (A <= xm * std::log(f1 / x1) + (n - M + 0.5) * std::log(z / w) + (x - M) * std::log(w * s / (x1 * q)) + dsum - dx - dw)
            return x;
    }
}

}  // namespace

void rpoisson_(long n, double* out, long stride, double mu) {
    // Written as a negated range test so that NaN fails it too.
    if (!(mu >= 1e-6 && mu <= 1e11)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    fill(n, out, stride, [&] { return poisson_one(mu); });
}

void rbinomial_(long n, double* out, long stride, double trials, double p) {
    const double nt = std::floor(trials);
    if (!(nt >= 1 && nt <= 1e11) || !(p >= 1e-8 && p <= 1 - 1e-8)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    // The generators need a success probability of at most 0.5, so a larger p counts failures: p =
    // 0.8 draws with 0.2, and 3 failures of 10 become 7 successes.
    const double s = p <= 0.5 ? p : 1 - p;
    const bool flip = p > 0.5;
    fill(n, out, stride, [&] {
        double x;
        // Counts this large go to the rejection method whatever the mean; as s is at least about
        // 1e-8, the mean is still above 21.
        if (nt > 2147483620.0 || nt * s > 125)
            x = binom_btpe(nt, s);
        else if (nt * s <= 15)
            x = binom_inv(nt, s);
        else
            x = binom_mdu(nt, s);
        // A missing draw must pass through untouched, not be subtracted from nt.
        return sf::miss(x) || !flip ? x : nt - x;
    });
}

}  // namespace talvo
