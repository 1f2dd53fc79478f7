// Normal distribution: the cumulative Φ by Cody's rational Chebyshev
// approximations, ln Φ, the inverse by the PPND16 rational approximations,
// the density and its logarithm, the bivariate normal (Genz's method; Owen's
// T and Nicholson's V are kept as library routines), and the absolute
// moments of a normal variable.
#include <algorithm>
#include <cmath>

#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

using sf::miss;

// Arguments up to this size use the central form, which works on Φ - 0.5; larger ones use a tail
// form.
constexpr double split1 = 0.67448975;
constexpr double sqrt32 = 5.656854249492380195206754896838;
// Below xlow stnormal returns 0, and stlnnormal switches to the logarithmic form of old_lnnormal.
// From xuppr upward the tail is too small to change 1 in double precision.
constexpr double xlow = -37.519;
constexpr double xuppr = 8.572;
constexpr double tiny = 1.11e-16;
constexpr double sqrpi = 3.9894228040143267794e-1;  // 1/sqrt(2 pi)
constexpr double lnsqrt2pi = 0.91893853320467274178;

// The order follows the evaluation loops: the leading numerator coefficient is stored last and the
// others follow from index 0. The denominator's leading coefficient is 1 and is not stored. The
// nc/nd and np/nq pairs are laid out the same way.
constexpr double na[5] = {2.2352520354606839287e00, 1.6102823106855587881e02, 1.0676894854603709582e03,
                          1.8154981253343561249e04, 6.5682337918207449113e-2};
constexpr double nb[4] = {4.7202581904688241870e01, 9.7609855173777669322e02, 1.0260932208618978205e04,
                          4.5507789335026729956e04};
constexpr double nc[9] = {3.9894151208813466764e-1, 8.8831497943883759412e00, 9.3506656132177855979e01,
                          5.9727027639480026226e02, 2.4945375852903726711e03, 6.8481904505362823326e03,
                          1.1602651437647350124e04, 9.8427148383839780218e03, 1.0765576773720192317e-8};
constexpr double nd[8] = {2.2266688044328115691e01, 2.3538790178262499861e02, 1.5193775994075548050e03,
                          6.4855582982667607550e03, 1.8615571640885098091e04, 3.4900952721145977266e04,
                          3.8912003286093271411e04, 1.9685429676859990727e04};
constexpr double np[6] = {2.1589853405795699e-1, 1.274011611602473639e-1, 2.2235277870649807e-2,
                          1.421619193227893466e-3, 2.9112874951168792e-5, 2.307344176494017303e-2};
constexpr double nq[5] = {1.28426009614491121e00, 4.68238212480865118e-1, 6.59881378689285515e-2,
                          3.78239633202758244e-3, 7.29751555083966205e-5};

// Φ(z) - 0.5 for |z| <= 0.67448975
double central(double z) {
    // Squaring a very small z could underflow; with y = 0 the ratio reduces to na[3] / nb[3],
    // about 0.39894, the density at zero. The sign of z carries through, so the result is odd.
    const double y = std::fabs(z) > tiny ? z * z : 0.0;
    double xnum = na[4] * y, xden = y;
    for (int i = 0; i < 3; ++i) {
        xnum = (xnum + na[i]) * y;
        xden = (xden + nb[i]) * y;
    }
    return z * (xnum + na[3]) / (xden + nb[3]);
}

// exp(-z^2/2) formed without loss: exp(-t^2/2) exp(-d/2), t = z rounded to 1/16
double expsq(double y) {
    // t has few bits, so t * t is exact, and d is y^2 - t^2 without squaring y. For y = 3.3, t =
    // 3.25 and d = 0.05 * 6.55 = 0.3275, which adds to 10.5625 to give 10.89.
    const double t = std::trunc(y * 16) / 16;
    const double d = (y - t) * (y + t);
    return std::exp(-t * t * 0.5) * std::exp(-d * 0.5);
}

// upper tail 1 - Φ(|z|) for 0.67448975 < |z| <= sqrt(32)
double midtail(double y) {
    double xnum = nc[8] * y, xden = y;
    for (int i = 0; i < 7; ++i) {
        xnum = (xnum + nc[i]) * y;
        xden = (xden + nd[i]) * y;
    }
    return expsq(y) * (xnum + nc[7]) / (xden + nd[7]);
}

// upper tail 1 - Φ(|z|) for |z| > sqrt(32)
double fartail(double z) {
    const double y = std::fabs(z);
    const double w = 1 / (z * z);
    double xnum = np[5] * w, xden = w;
    for (int i = 0; i < 4; ++i) {
        xnum = (xnum + np[i]) * w;
        xden = (xden + nq[i]) * w;
    }
    // r is the correction to the leading term density(y) / y of the tail and vanishes as y grows,
    // since w = 1 / z^2 goes to 0.
    const double r = w * (xnum + np[4]) / (xden + nq[4]);
    return expsq(y) * (sqrpi - r) / y;
}

// ln(1 + x) by its power series, for |x| < 0.1
double log1px(double x) {
    if (x == 0) return x;
    // term holds the signed power of x without its divisor; the loop ends when a further term no
    // longer changes the sum. For x = -0.05 the first three terms give -0.0512917.
    double sum = x, term = x;
    for (int n = 2;; ++n) {
        term *= -x;
        const double next = sum + term / n;
        if (next == sum) break;
        sum = next;
    }
    return sum;
}

}  // namespace

double stnormal(double z) {
    if (miss(z)) return stmissing;
    if (z == 0) return 0.5;
    const double y = std::fabs(z);
    if (y <= split1) return 0.5 + central(z);
    if (y <= sqrt32) {
        const double tail = midtail(y);
        // A negative z returns the tail itself, keeping its relative precision; subtracting from 1
        // is left to the positive side.
        return z > 0 ? 1 - tail : tail;
    }
    if (z < xlow) return 0.0;
    if (z >= xuppr) return 1.0;
    const double tail = fartail(z);
    return z > 0 ? 1 - tail : tail;
}

double old_lnnormal(double z) {
    if (miss(z) || !std::isfinite(z)) return stmissing;
    if (z == 0) return std::log(0.5);
    if (z > 38) return 0.0;
    // At this distance the dropped terms, ln|z| + ln sqrt(2 pi), come to about 21.6, under half
    // the spacing of 64 between doubles near 5e17.
    if (z < -1e9) return sf::clean(-z * z / 2);
    const double a = std::fabs(z);
    const double phi = std::exp(-z * z / 2) / sf::sqrt2pi;
    if ((z < 0 && a > 2.32) || (z >= 0 && a > 3.5)) {
        // Mills' ratio by Laplace's continued fraction, two quotients a step
        const double a2 = a * a;
        // The starting pairs are convergents of the fraction 1/(a + 1/(a + 2/(a + ...))): first
        // 1/a, then (a^2 + 2) / (a (a^2 + 3)).
        double A0 = 1, B0 = a, A1 = a2 + 2, B1 = a * (a2 + 3);
        double prev2 = A0 / B0, prev1 = A1 / B1, R = prev1;
        for (int k = 1;; ++k) {
            const double bk = a2 + 4.0 * k + 3, ck = -(2.0 * k) * (2.0 * k + 1);
            double A2 = bk * A1 + ck * A0, B2 = bk * B1 + ck * B0;
            // All four values are divided alike, so the ratios stay the same while the recurrence
            // is kept from overflowing.
            if (B2 > 1e30) {
                A2 /= 1e30;
                A1 /= 1e30;
                B2 /= 1e30;
                B1 /= 1e30;
            }
            const double r = A2 / B2;
            // Comparing with the last two ratios also ends the loop when rounding makes it
            // alternate between two values. A non-finite ratio keeps the previous R.
            if (!std::isfinite(r) || r == prev1 || r == prev2) {
                if (std::isfinite(r)) R = r;
                break;
            }
            R = r;
            prev2 = prev1;
            prev1 = r;
            A0 = A1;
            B0 = B1;
            A1 = A2;
            B1 = B2;
        }
        // The exponent enters directly as -z^2 / 2, because phi underflows to zero for z far below
        // -38.
        if (z < 0) return std::log(R) - z * z / 2 - std::log(sf::sqrt2pi);
        return log1px(-R * phi);
    }
    // Φ(a) - 0.5 is phi times a + a^3/3 + a^5/15 + ... For a = 1 the series is 1.4107, and times
    // 0.24197 it gives 0.3413.
    double sum = a, term = a;
    for (int j = 1;; ++j) {
        term *= z * z / (2 * j + 1);
        const double next = sum + term;
        if (next == sum) break;
        sum = next;
    }
    sum *= phi;
    return z >= 0 ? std::log(0.5 + sum) : std::log(0.5 - sum);
}

double stlnnormal(double z) {
    if (miss(z)) return stmissing;
    if (z == 0) return std::log(0.5);
    if (z > 38) return 0.0;
    // Φ itself is near the underflow limit here, so its logarithm must not be taken from a
    // computed tail.
    if (z < xlow) return old_lnnormal(z);
    const double y = std::fabs(z);
    if (y <= split1) return std::log(0.5 + central(z));
    const double v = y <= sqrt32 ? midtail(y) : fartail(z);
    // For a small tail the series avoids rounding 1 - v first; the 0.1 limit is the range log1px
    // is written for.
    if (z > 0) return v < 0.1 ? log1px(-v) : std::log(1 - v);
    return std::log(v);
}

double inormal(double p) {
    if (miss(p) || p <= 0 || p >= 1) return stmissing;
    const double q = p - 0.5;
    // Covers p from 0.075 to 0.925. The constant 0.180625 is 0.425^2, so r runs from 0 at the edge
    // to 0.180625 at p = 0.5.
    if (std::fabs(q) <= 0.425) {
        const double r = 0.180625 - q * q;
        return q *
               (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r + 6.7265770927008700853e+4) * r +
                    4.5921953931549871457e+4) * r + 1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
                 1.3314166789178437745e+2) * r + 3.3871328727963666080e0) /
               (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r + 3.9307895800092710610e+4) * r +
                    2.1213794301586595867e+4) * r + 5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
                 4.2313330701600911252e+1) * r + 1.0);
    }
    // The smaller tail is used, so one fit serves both ends and the sign is restored at the end.
    // For p = 0.975, r = sqrt(-ln 0.025) = 1.921, and after the shift 0.321. The split at r = 5 is
    // a tail of e^-25, about 1.4e-11.
    double r = std::sqrt(-std::log(q < 0 ? p : 1 - p));
    double val;
    if (r <= 5) {
        r -= 1.6;
        val = (((((((7.74545014278341407640e-4 * r + 2.27238449892691845833e-2) * r + 2.41780725177450611770e-1) * r +
                   1.27045825245236838258e0) * r + 3.64784832476320460504e0) * r + 5.76949722146069140550e0) * r +
                4.63033784615654529590e0) * r + 1.42343711074968357734e0) /
              (((((((1.05075007164441684324e-9 * r + 5.47593808499534494600e-4) * r + 1.51986665636164571966e-2) * r +
                   1.48103976427480074590e-1) * r + 6.89767334985100004550e-1) * r + 1.67638483018380384940e0) * r +
                2.05319162663775882187e0) * r + 1.0);
    } else {
        r -= 5;
        val = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r + 1.24266094738807843860e-3) * r +
                   2.65321895265761230930e-2) * r + 2.96560571828504891230e-1) * r + 1.78482653991729133580e0) * r +
                5.46378491116411436990e0) * r + 6.65790464350110377720e0) /
              (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r + 1.84631831751005468180e-5) * r +
                   7.86869131145613259100e-4) * r + 1.48753612908506148525e-2) * r + 1.36929880922735805310e-1) * r +
                5.99832206555887937690e-1) * r + 1.0);
    }
    return q < 0 ? -val : val;
}

double normald(double z) {
    if (miss(z)) return stmissing;
    const double e = sf::xexp(-z * z / 2);
    return miss(e) ? stmissing : e / sf::sqrt2pi;
}

double lnnormald(double z) {
    if (miss(z)) return stmissing;
    // Formed without an exponential, so it stays finite where normald underflows.
    return sf::clean(-z * z / 2 - lnsqrt2pi);
}

double normalden(double x, double m, double s) {
    if (miss(x) || miss(m) || miss(s) || s <= 0) return stmissing;
    const double d = normald((x - m) / s);
    if (miss(d)) return stmissing;
    // The division by s is the change of scale from z back to x; the logarithmic form subtracts ln
    // s instead.
    return sf::clean(d / s);
}

double lnnormalden(double x, double m, double s) {
    if (miss(x) || miss(m) || miss(s) || s <= 0) return stmissing;
    const double d = lnnormald((x - m) / s);
    if (miss(d)) return stmissing;
    return sf::clean(d - std::log(s));
}

double vhlam(double h, double a) {
    const double c = h * h / 2;
    const double E = sf::xexp(-c);
    if (miss(E)) return stmissing;
    // The bracket of term j is the chance that a Poisson count with mean c exceeds j, near 1 until
    // j passes c. The minimum count keeps a small early term from ending the sum; the comparison
    // precedes the cast because 8c may not fit an int.
    const int jmin = 8 * c < 2147483647.0 ? std::min(static_cast<int>(8 * c), 100) : 100;
    // term j: (-1)^j a^(2j+1)/(2j+1) (1 - E sum_{i<=j} c^i/i!)
    double apow = a, ci = 1, inner = 1;
    double sum = a * (E == 0 ? 1 : 1 - E);
    for (int j = 1; j <= 30000; ++j) {
        apow *= -a * a;
        double bracket = 1;
        // When E has underflowed the bracket is taken as 1 and ci is left alone, since c^i / i!
        // could overflow. The series is then that of atan(a).
        if (E != 0) {
            ci *= c / j;
            inner += ci;
            bracket = 1 - E * inner;
        }
        const double term = apow / (2 * j + 1) * bracket;
        sum += term;
        if (std::fabs(term) < 1e-15 * std::fabs(sum) && j > jmin) return sum / (2 * sf::pi);
    }
    return stmissing;
}

double vhk(double h, double q) {
    if (h == 0 || q == 0) return 0.0;
    const bool neg = (h < 0) != (q < 0);
    const double ah = std::fabs(h), aq = std::fabs(q);
    double v;
    if (ah >= aq) {
        v = vhlam(ah, aq / ah);
    } else {
        // vhlam is called with a ratio of at most 1, where its powers do not grow. The other case
        // swaps the arguments and uses V(h, q) + V(q, h) = (Φ(h) - 0.5)(Φ(q) - 0.5).
        const double t = vhlam(aq, ah / aq);
        v = miss(t) ? stmissing : (stnormal(ah) - 0.5) * (stnormal(aq) - 0.5) - t;
    }
    // With one argument under 1e-6 the region lies in a strip of probability below 1e-6, so a
    // failed series counts as 0.
    if (miss(v)) return ah < 1e-6 || aq < 1e-6 ? 0.0 : stmissing;
    return neg ? -v : v;
}

namespace {

// Gauss-Legendre nodes (the positive half) and weights of 20 points.
struct glrule {
    // n counts the stored positive nodes, 10 for the 20-point rule; each is used with both signs.
    int n;
    double x[10], w[10];
};
constexpr glrule gl20 = {
    10,
    {0.99312859918509492, 0.96397192727791379, 0.91223442825132591, 0.83911697182221882, 0.74633190646015079,
     0.63605368072651503, 0.5108670019508271, 0.37370608871541956, 0.22778585114164508, 0.076526521133497334},
    {0.017614007139152118, 0.040601429800386941, 0.062672048334109064, 0.083276741576704749, 0.10193011981724044,
     0.11819453196151842, 0.13168863844917663, 0.14209610931838205, 0.14917298647260375, 0.15275338713072585}};

// P(X > h, Y > k) for the standard bivariate normal with correlation r,
// |r| < 1 and r != 0, by the Drezner-Wesolowsky integral over the angle
// (|r| < 0.925) or its expansion about |r| = 1, each by Gauss-Legendre, as
// in Genz's method. Every term of the sum is formed directly, so small
// probabilities keep their relative precision for r > 0 (for r < 0 up to
// the cancellation against the product of the margins).
double bvnupper(double h, double k, double r) {
    constexpr double twopi = 2 * sf::pi;
    const double ar = std::fabs(r);
    // Genz chose 6, 12 or 20 points by |r| for an absolute error near 1e-16;
    // 20 points everywhere keep about 1e-14 of a lower-tail probability.
    const glrule& g = gl20;
    double hk = h * k;
    double bvn = 0;
    if (ar < 0.925) {
        const double hs = (h * h + k * k) / 2, asr = std::asin(r);
        for (int i = 0; i < g.n; ++i)
            for (const double sx : {g.x[i], -g.x[i]}) {
                // Maps the node from (-1, 1) to an angle between 0 and asin(r). The half length
                // asr / 2 and the factor 1 / (2 pi) make up the multiplier in the return, and the
                // product of the margins is the value at r = 0.
                const double sn = std::sin(asr * (sx + 1) / 2);
                bvn += g.w[i] * std::exp((sn * hk - hs) / (1 - sn * sn));
            }
        return bvn * asr / (2 * twopi) + stnormal(-h) * stnormal(-k);
    }
    // A strongly negative r is turned into a positive one by flipping Y; the end of the function
    // converts the probability back.
    if (r < 0) {
        k = -k;
        hk = -hk;
    }
    // The factored form keeps precision when r is close to 1, where 1 - r * r would cancel.
    const double as = (1 - r) * (1 + r);
    double a = std::sqrt(as);
    const double bs = (h - k) * (h - k);
    const double c = (4 - hk) / 8, d = (12 - hk) / 16;
    bvn = a * std::exp(-(bs / as + hk) / 2) * (1 - c * (bs - as) * (1 - d * bs / 5) / 3 + c * d * as * as / 5);
    // At hk <= -160, bs is at least 640 and a at most 0.38, so b / a exceeds 66 and the normal
    // value in this term is already zero.
    if (hk > -160) {
        const double b = std::sqrt(bs);
        bvn -= std::exp(-hk / 2) * std::sqrt(twopi) * stnormal(-b / a) * b * (1 - c * bs * (1 - d * bs / 5) / 3);
    }
    // Half of a maps the nodes onto 0 to a. The integrand below has its expansion subtracted,
    // since that part was integrated in closed form above; the quadrature handles only the
    // remainder.
    a /= 2;
    for (int i = 0; i < g.n; ++i)
        for (const double sx : {g.x[i], -g.x[i]}) {
            const double xs = (a * (sx + 1)) * (a * (sx + 1));
            const double rs = std::sqrt(1 - xs);
            bvn += a * g.w[i] * std::exp(-(bs / xs + hk) / 2) *
                   (std::exp(-hk * xs / (2 * (1 + rs) * (1 + rs))) / rs - (1 + c * xs * (1 + d * xs)));
        }
    bvn = -bvn / twopi;
    // At r = 1 both variables coincide and the probability is the upper tail beyond max(h, k); bvn
    // is the correction to it.
    if (r > 0) return bvn + stnormal(-std::max(h, k));
    bvn = -bvn;
    // k is already flipped, so this is P(X > h) less the flipped event, and nothing remains if k
    // <= h. Both differences are equal; the sign of h selects the one that avoids subtracting two
    // values close to 1.
    if (k > h) bvn += h < 0 ? stnormal(k) - stnormal(h) : stnormal(-h) - stnormal(-k);
    return bvn;
}

}  // namespace

double binorm(double h, double k, double rho) {
    if (miss(h) || miss(k) || miss(rho)) return stmissing;
    const double r = sf::xsqrt(1 - rho * rho);
    if (miss(r)) return stmissing;
    // Φ(-8) is about 6e-16, below the 1e-15 under which the final line returns 0 anyway.
    if (h < -8 || k < -8) return 0.0;
    double res;
    if (h > 8 || k > 8 || rho == 1) {
        // A limit above 8 barely restricts its variable, so the other margin is the answer; with
        // rho = 1 the smaller limit governs exactly.
        res = stnormal(std::min(h, k));
    } else if (rho == -1) {
        // With Y = -X the event is -k < X < h, empty when h + k <= 0. For h = 1, k = 0 it is
        // 0.8413 + 0.5 - 1 = 0.3413.
        res = h + k <= 0 ? 0.0 : stnormal(h) + stnormal(k) - 1;
    } else if (rho == 0) {
        res = stnormal(h) * stnormal(k);
    } else {
        // P(X < h, Y < k) = P(-X > -h, -Y > -k): the upper form at -h, -k,
        // free of the cancellation between the margins and the angle term
        // that the sum of Owen's T functions suffers in the lower tail
        res = bvnupper(-h, -k, rho);
    }
    return res < 1e-15 ? 0.0 : res;
}

namespace {

// The part of the k-th absolute moment of N(mu, 1) that comes from the
// positive half-line.
double intcp(double mu, double k) {
    const double lgk1 = stlgma(k + 1);
    if (miss(lgk1)) return stmissing;
    double sum = 0, biggest = 0;
    for (int i = 0; i < 1000; ++i) {
        const double l = (k - i) / 2 + 1;
        const double rl = std::round(l);
        // At l = 0, -1, -2, ... the gamma function has a pole and its reciprocal makes the term
        // zero, so the term is skipped. For k = 2 this starts at i = 4. The tolerance allows for
        // rounding in a fractional k.
        if (rl <= 0 && std::fabs(l - rl) <= 1e-12 * std::max(1.0, std::fabs(l))) continue;
        const double lf = lnfact(i), lg = stlgma(l);
        if (miss(lf) || miss(lg)) return stmissing;
        // gamma(l) is negative for l in (-1, 0), (-3, -2), ...
        const double sg = l < 0 && static_cast<long long>(std::floor(l)) % 2 != 0 ? -1.0 : 1.0;
        const double e = sg * sf::xexp(lf - lgk1 + lg);
        if (miss(std::fabs(e)) || e == 0) return stmissing;
        const double pw = sf::xpow(-mu, i), two = sf::xpow(2, l);
        if (miss(pw) || miss(two) || two == 0) return stmissing;
        // Term i is (-mu)^i gamma(k+1) / (i! 2^l gamma(l)) with l = (k - i) / 2 + 1; e collects
        // the factorial and gamma factors.
        const double t = pw / (two * e);
        if (!std::isfinite(t)) return stmissing;
        sum += t;
        biggest = std::max(biggest, std::fabs(t));
        if (sum == 0) return stmissing;
        const double ratio = t / sum;
        if (!std::isfinite(ratio)) return stmissing;
        // For large |mu| the alternating terms cancel: `.` rather than a sum
        // that has lost more than six digits.
        if (std::fabs(ratio) <= 1e-14) return biggest > 1e6 * std::fabs(sum) ? stmissing : sum;
    }
    return stmissing;
}

}  // namespace

double eabsk(double m, double s, double k) {
    if (miss(m) || miss(s) || miss(k) || s <= 0 || k < 0) return stmissing;
    if (k == 0) return 1.0;
    const double ms = m / s;
    if (!std::isfinite(ms)) return stmissing;
    // Scaling by s leaves a unit-variance variable with mean ms. Adding the series at ms and -ms
    // cancels the odd powers: for ms = 1, k = 2 the even terms are 0.5 and 0.5, so the sum is 2,
    // which is 1 + ms^2.
    const double i1 = intcp(ms, k), i2 = intcp(-ms, k);
    if (miss(i1) || miss(i2)) return stmissing;
    return sf::clean(sf::xpow(s, k) * (i1 + i2));
}

}  // namespace talvo
