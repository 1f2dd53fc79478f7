// The incomplete beta ratio (bratio, with its series, continued fraction and
// asymptotic expansions) and the incomplete gamma ratio (gratio, with the
// Temme expansion), after the published algorithms for them, together with
// the small special functions they share. All coefficient tables are
// constants; nothing here keeps state, reads the missing value or the break
// flag.
#include "engine/statfn/toms.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace talvo {
namespace toms {
namespace {

// --- machine constants -------------------------------------------------

int ipmpar(int i) noexcept {
    // Indexing is 1-based, so slot 0 is filler. The callers below read 3 (the largest int), 8 (the
    // 53 significant bits of a double) and 9 and 10 (the exponent limits of a double).
    static constexpr int imach[11] = {0, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};
    return imach[i];
}

// 1: machine precision, 2: least positive normal number, 3: largest number.
double spmpar(int i) noexcept {
    // 2^(1 - 53) = 2^-52, about 2.22e-16, the gap between 1 and the next double. The tolerances in
    // bratio and gratio start from this value.
    if (i == 1) return std::ldexp(1.0, 1 - ipmpar(8));
    if (i == 2) return std::ldexp(1.0, ipmpar(9) - 1);
    return DBL_MAX;
}

// Largest (l = 0) or most negative (l != 0) argument of exp.
double exparg(int l) noexcept {
    constexpr double lnb = .69314718055995e0;
    const int m = l == 0 ? ipmpar(10) : ipmpar(9) - 1;
    // The factor just below 1 keeps the bound strictly inside the true limit: l = 0 gives about
    // 709.776 and any other l about -708.389, so exp of either neither overflows nor drops below
    // the normal range.
    return 0.99999e0 * (m * lnb);
}

// Returns mag with the sign of its second argument; a zero there counts as positive.
double fifdsign(double mag, double sign) noexcept {
    return (mag < 0) == (sign < 0) ? mag : -mag;
}

// --- elementary special functions ---------------------------------------

// exp(mu + x)
double esum(int mu, double x) noexcept {
    // The exponents are added first when mu and x have opposite signs and the sum has the sign of
    // x or is zero. With mu = 708 and x = -720, exp(-720) alone is denormal and has lost digits,
    // while exp(-12) is accurate. In the remaining cases the two factors are multiplied.
    if (x > 0) {
        if (mu <= 0) {
            const double w = mu + x;
            if (w >= 0) return std::exp(w);
        }
    } else if (mu >= 0) {
        const double w = mu + x;
        if (w <= 0) return std::exp(w);
    }
    return std::exp(static_cast<double>(mu)) * std::exp(x);
}

// exp(x) - 1
double rexp(double x) noexcept {
    constexpr double p1 = .914041914819518e-09, p2 = .238082361044469e-01,
                     q1 = -.499999999085958e+00, q2 = .107141568980644e+00,
                     q3 = -.119041179760821e-01, q4 = .595130811860248e-03;
    // Near zero exp(x) is close to 1 and subtracting 1 would cancel most digits. The rational form
    // has x as a factor, so the relative accuracy holds down to the smallest x.
    if (std::fabs(x) <= 0.15) return x * (((p2 * x + p1) * x + 1.0) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1.0));
    const double w = std::exp(x);
    if (x <= 0) return w - 0.5 - 0.5;
    return w * (0.5 + (0.5 - 1.0 / w));
}

// ln(1 + a)
double alnrel(double a) noexcept {
    constexpr double p1 = -.129418923021993e+01, p2 = .405303492862024e+00, p3 = -.178874546012214e-01,
                     q1 = -.162752256355323e+01, q2 = .747811014037616e+00, q3 = -.845104217945565e-01;
    // For small a the sum 1 + a already drops digits of a: at a = 1e-17 it is exactly 1 and the
    // log 0. Below the cutoff the code uses ln(1 + a) = 2 atanh(t) with t = a / (a + 2), which
    // gives 1e-17 there.
    if (std::fabs(a) > 0.375) return std::log(1.0 + a);
    const double t = a / (a + 2.0), t2 = t * t;
    const double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0);
    return 2.0 * t * w;
}

// rl_a and rl_b are x - 1 - ln x at the two shifted centres, x = 0.7 and x = 4/3. The other
// constants are the numerator and denominator of the rational part in rlog_series.
constexpr double rl_a = .566749439387324e-01, rl_b = .456512608815524e-01, rl_p0 = .333333333333333e+00,
                 rl_p1 = -.224696413112536e+00, rl_p2 = .620886815375787e-02,
                 rl_q1 = -.127408923933623e+01, rl_q2 = .354508718369557e+00;

// Computes h - ln(1 + h) + w1 without cancellation. With r = h / (h + 2), h equals 2r / (1 - r)
// and ln(1 + h) equals 2 atanh(r), so the terms linear in r drop out by algebra and the factor r^2
// comes out in front.
double rlog_series(double h, double w1) noexcept {
    const double r = h / (h + 2.0), t = r * r;
    const double w = ((rl_p2 * t + rl_p1) * t + rl_p0) / ((rl_q2 * t + rl_q1) * t + 1.0);
    return 2.0 * t * (1.0 / (1.0 - r) - r * w) + w1;
}

// x - ln(1 + x)
double rlog1(double x) noexcept {
    if (x < -0.39 || x > 0.57) return x - std::log(x + 0.5 + 0.5);
    if (x < -0.18) {
        // The argument is re-centred so that 1 + x = 0.7 (1 + h), which keeps h small enough for
        // the rational part. The second argument of rlog_series carries what the shift adds: the
        // value at the centre minus 0.3 h.
        const double h = (x + 0.3) / 0.7;
        return rlog_series(h, rl_a - h * 0.3);
    }
    if (x > 0.18) {
        // Here 1 + x = 4/3 (1 + h). For x = 0.3, h is -0.025, the correction is 0.0456513 -
        // 0.0083333 = 0.0373179 and the series adds 0.0003178, giving 0.0376357 = 0.3 - ln 1.3.
        const double h = 0.75 * x - 0.25;
        return rlog_series(h, rl_b + h / 3.0);
    }
    return rlog_series(x, 0.0);
}

// x - 1 - ln x
double rlog(double x) noexcept {
    // Same scheme as rlog1, but x is the ratio itself and not its distance from 1, so the cutoffs
    // and the shifts are moved by 1. Use rlog1 where the small difference is already known, since
    // forming 1 + x first would round it.
    if (x < 0.61 || x > 1.57) return (x - 0.5 - 0.5) - std::log(x);
    if (x < 0.82) {
        const double u = (x - 0.7) / 0.7;
        return rlog_series(u, rl_a - u * 0.3);
    }
    if (x > 1.18) {
        const double u = 0.75 * x - 1.0;
        return rlog_series(u, rl_b + u / 3.0);
    }
    return rlog_series(x - 0.5 - 0.5, 0.0);
}

// 1 / sqrt(pi), the limit of x exp(x^2) erfc(x) for large x, from which erf_tail gives the
// correction.
constexpr double erf_c = .564189583547756e0;
constexpr double erf_a[5] = {.771058495001320e-04, -.133733772997339e-02, .323076579225834e-01,
                             .479137145607681e-01, .128379167095513e+00};
constexpr double erf_b[3] = {.301048631703895e-02, .538971687740286e-01, .375795757275549e+00};
constexpr double erf_p[8] = {-1.36864857382717e-07, 5.64195517478974e-01, 7.21175825088309e+00,
                             4.31622272220567e+01, 1.52989285046940e+02, 3.39320816734344e+02,
                             4.51918953711873e+02, 3.00459261020162e+02};
constexpr double erf_q[8] = {1.00000000000000e+00, 1.27827273196294e+01, 7.70001529352295e+01,
                             2.77585444743988e+02, 6.38980264465631e+02, 9.31354094850610e+02,
                             7.90950925327898e+02, 3.00459260956983e+02};
constexpr double erf_r[5] = {2.10144126479064e+00, 2.62370141675169e+01, 2.13688200555087e+01,
                             4.65807828718470e+00, 2.82094791773523e-01};
constexpr double erf_s[4] = {9.41537750555460e+01, 1.87114811799590e+02, 9.90191814623914e+01,
                             1.80124575948747e+01};

double erf_small(double t) noexcept {  // top/bot of the first range, t = x^2
    // The last coefficient is 2 / sqrt(pi) - 1 and the 1 is added separately; at t = 0 the
    // quotient is 1.12837..., the slope of erf at the origin.
    const double top = (((erf_a[0] * t + erf_a[1]) * t + erf_a[2]) * t + erf_a[3]) * t + erf_a[4] + 1.0;
    const double bot = ((erf_b[0] * t + erf_b[1]) * t + erf_b[2]) * t + 1.0;
    return top / bot;
}
// Approximates exp(x^2) erfc(x) for x between 0.5 and 4; callers multiply by exp(-x^2) themselves
// when they need the unscaled value. The tables run from the highest power down, as the loop
// needs.
double erf_mid(double ax) noexcept {
    double top = erf_p[0], bot = erf_q[0];
    for (int i = 1; i < 8; ++i) {
        top = top * ax + erf_p[i];
        bot = bot * ax + erf_q[i];
    }
    return top / bot;
}
double erf_tail(double t) noexcept {  // t = 1/x^2
    const double top = (((erf_r[0] * t + erf_r[1]) * t + erf_r[2]) * t + erf_r[3]) * t + erf_r[4];
    const double bot = (((erf_s[0] * t + erf_s[1]) * t + erf_s[2]) * t + erf_s[3]) * t + 1.0;
    return top / bot;
}

double erf1(double x) noexcept {
    const double ax = std::fabs(x);
    if (ax <= 0.5) return x * erf_small(x * x);
    if (ax <= 4.0) {
        const double r = 0.5 + (0.5 - std::exp(-(x * x)) * erf_mid(ax));
        return x < 0 ? -r : r;
    }
    // At 5.8 the complement is about 2.4e-16, the level of double rounding next to 1, so the
    // result is set to plus or minus 1.
    if (ax >= 5.8) return fifdsign(1.0, x);
    const double x2 = x * x, t = 1.0 / x2;
    double r = (erf_c - erf_tail(t) / x2) / ax;
    r = 0.5 + (0.5 - std::exp(-x2) * r);
    return x < 0 ? -r : r;
}

}  // namespace

// erfc(x), or exp(x^2) erfc(x) when ind != 0.
double erfc1(int ind, double x) noexcept {
    // The three ranges split at 0.5 and 4 as in erf1. Beyond 0.5 the work is done on |x| in the
    // scaled form exp(x^2) erfc(|x|), and the sign and scaling are settled at the end.
    const double ax = std::fabs(x);
    if (ax <= 0.5) {
        const double t = x * x;
        double r = 0.5 + (0.5 - x * erf_small(t));
        if (ind != 0) r = std::exp(t) * r;
        return r;
    }
    double r;
    if (ax <= 4.0) {
        r = erf_mid(ax);
    } else {
        if (x <= -5.6) return ind != 0 ? 2.0 * std::exp(x * x) : 2.0;
        // For the unscaled form the result falls below the normal range once x^2 passes about
        // 708.39, that is x above 26.6. The scaled form goes on, since exp(x^2) erfc(x) shrinks
        // like 1/x and does not underflow there.
        if (ind == 0 && (x > 100.0 || x * x > -exparg(1))) return 0.0;
        const double t = 1.0 / (x * x);
        r = (erf_c - t * erf_tail(t)) / ax;
    }
    if (ind != 0) {
        // Reflection erfc(x) = 2 - erfc(|x|) multiplied through by exp(x^2); r already holds the
        // scaled value for |x|.
        if (x < 0) r = 2.0 * std::exp(x * x) - r;
        return r;
    }
    r = std::exp(-(x * x)) * r;
    if (x < 0) r = 2.0 - r;
    return r;
}

namespace {

// 1/gamma(a + 1) - 1 for -0.5 <= a <= 1.5
double gam1(double a) noexcept {
    constexpr double s1 = .273076135303957e+00, s2 = .559398236957378e-01;
    constexpr double p[7] = {.577215664901533e+00, -.409078193005776e+00, -.230975380857675e+00,
                             .597275330452234e-01, .766968181649490e-02, -.514889771323592e-02,
                             .589597428611429e-03};
    constexpr double q[5] = {.100000000000000e+01, .427569613095214e+00, .158451672430138e+00,
                             .261132021441447e-01, .423244297896961e-02};
    constexpr double r[9] = {-.422784335098468e+00, -.771330383816272e+00, -.244757765222226e+00,
                             .118378989872749e+00, .930357293360349e-03, -.118290993445146e-01,
                             .223047661158249e-02, .266505979058923e-03, -.132674909766242e-03};
    // t is a itself up to 0.5 and a - 1 above it, so both polynomials see arguments between -0.5
    // and 0.5. The recurrence gamma(a + 1) = a gamma(a) brings the result back. At a = 1.5, t =
    // 0.5 and w = 0.256758, and t / a * (w - 1) = -0.247747 = 1 / gamma(2.5) - 1.
    double t = a;
    const double d = a - 0.5;
    if (d > 0) t = d - 0.5;
    // a = 0 and a = 1 are the zeros of the function. Near them the result is a product with t or
    // a, so it keeps its relative accuracy.
    if (t == 0) return 0.0;
    if (t > 0) {
        const double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
        const double bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1.0;
        const double w = top / bot;
        return d > 0 ? t / a * (w - 0.5 - 0.5) : a * w;
    }
    const double top =
        (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t + r[2]) * t + r[1]) * t + r[0];
    const double bot = (s2 * t + s1) * t + 1.0;
    const double w = top / bot;
    return d > 0 ? t * w / a : a * (w + 0.5 + 0.5);
}

// ln gamma(1 + a) for -0.2 <= a <= 1.25
double gamln1(double a) noexcept {
    constexpr double p0 = .577215664901533e+00, p1 = .844203922187225e+00, p2 = -.168860593646662e+00,
                     p3 = -.780427615533591e+00, p4 = -.402055799310489e+00, p5 = -.673562214325671e-01,
                     p6 = -.271935708322958e-02;
    constexpr double q1 = .288743195473681e+01, q2 = .312755088914843e+01, q3 = .156875193295039e+01,
                     q4 = .361951990101499e+00, q5 = .325038868253937e-01, q6 = .667465618796164e-03;
    constexpr double r0 = .422784335098467e+00, r1 = .848044614534529e+00, r2 = .565221050691933e+00,
                     r3 = .156513060486551e+00, r4 = .170502484022650e-01, r5 = .497958207639485e-03;
    constexpr double s1 = .124313399877507e+01, s2 = .548042109832463e+00, s3 = .101552187439830e+00,
                     s4 = .713309612391000e-02, s5 = .116165475989616e-03;
    // ln gamma(1 + a) vanishes at a = 0 and a = 1. Each branch expands about the nearer zero and
    // multiplies by the distance to it, so small results are not left over from a subtraction.
    if (a < 0.6) {
        const double w = ((((((p6 * a + p5) * a + p4) * a + p3) * a + p2) * a + p1) * a + p0) /
                         ((((((q6 * a + q5) * a + q4) * a + q3) * a + q2) * a + q1) * a + 1.0);
        return -(a * w);
    }
    const double x = a - 0.5 - 0.5;
    const double w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
                     (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0);
    return x * w;
}

// Coefficients of the Stirling correction del(a) = ln gamma(a) - (a - 0.5) ln a + a - 0.5 ln(2
// pi), in odd powers of 1/a; the first is 1/12. The code uses them for arguments of 8 and above.
constexpr double st_c0 = .833333333333333e-01, st_c1 = -.277777777760991e-02, st_c2 = .793650666825390e-03,
                 st_c3 = -.595202931351870e-03, st_c4 = .837308034031215e-03, st_c5 = -.165322962780713e-02;

// ln(gamma(b) / gamma(a + b)) for b >= 8
double algdiv(double a, double b) noexcept {
    double h, c, x, d;
    // Both branches give c = a / (a + b) and x = b / (a + b). Dividing the smaller by the larger
    // keeps h at most 1, so extreme ratios do not overflow.
    if (a > b) {
        h = b / a;
        c = 1.0 / (1.0 + h);
        x = h / (1.0 + h);
        d = a + (b - 0.5);
    } else {
        h = a / b;
        c = h / (1.0 + h);
        x = 1.0 / (1.0 + h);
        d = b + (a - 0.5);
    }
    const double x2 = x * x;
    // s3 to s11 are 1 + x + ... up to x^2, x^4, ... x^10, that is (1 - x^n) / (1 - x). They let
    // del(b) - del(a + b) be factored as c / b times a polynomial, so two nearly equal corrections
    // are never subtracted when a is small beside b.
    const double s3 = 1.0 + (x + x2), s5 = 1.0 + (x + x2 * s3), s7 = 1.0 + (x + x2 * s5),
                 s9 = 1.0 + (x + x2 * s7), s11 = 1.0 + (x + x2 * s9);
    const double t = (1.0 / b) * (1.0 / b);
    double w = ((((st_c5 * s11 * t + st_c4 * s9) * t + st_c3 * s7) * t + st_c2 * s5) * t + st_c1 * s3) * t + st_c0;
    w *= c / b;
    const double u = d * alnrel(a / b);
    const double v = a * (std::log(b) - 1.0);
    // The smaller of u and v is taken off first, which limits the rounding error of the larger
    // subtraction.
    return u > v ? (w - v) - u : (w - u) - v;
}

// del(a0) + del(b0) - del(a0 + b0) for a0, b0 >= 8
double bcorr(double a0, double b0) noexcept {
    const double a = std::min(a0, b0), b = std::max(a0, b0);
    const double h = a / b, c = h / (1.0 + h), x = 1.0 / (1.0 + h), x2 = x * x;
    const double s3 = 1.0 + (x + x2), s5 = 1.0 + (x + x2 * s3), s7 = 1.0 + (x + x2 * s5),
                 s9 = 1.0 + (x + x2 * s7), s11 = 1.0 + (x + x2 * s9);
    double t = (1.0 / b) * (1.0 / b);
    // This is del(b) - del(a + b) formed as in algdiv, with b the larger argument. del(a) for the
    // smaller one is then summed directly and added, which is why both must be at least 8.
    double w = ((((st_c5 * s11 * t + st_c4 * s9) * t + st_c3 * s7) * t + st_c2 * s5) * t + st_c1 * s3) * t + st_c0;
    w *= c / b;
    t = (1.0 / a) * (1.0 / a);
    return (((((st_c5 * t + st_c4) * t + st_c3) * t + st_c2) * t + st_c1) * t + st_c0) / a + w;
}

// ln gamma(a + b) for 1 <= a, b <= 2
double gsumln(double a, double b) noexcept {
    const double x = a + b - 2.0;
    // Each branch shifts by the gamma recurrence so that gamln1 gets an argument between 0.25 and
    // 1.25. For a = b = 2, x = 2 and the result is gamln1(1) + ln(2 * 3) = ln 6 = ln gamma(4).
    if (x <= 0.25) return gamln1(1.0 + x);
    if (x <= 1.25) return gamln1(x) + alnrel(x);
    return gamln1(x - 1.0) + std::log(x * (1.0 + x));
}

}  // namespace

// ln gamma(a) for a > 0
double gamln(double a) noexcept {
    // Half of ln(2 pi) - 1. The missing half is made up in the last line of the function, where (a
    // - 0.5) multiplies ln a - 1 and not ln a.
    constexpr double d = .418938533204673e0;
    if (a <= 0.8) return gamln1(a) - std::log(a);
    if (a <= 2.25) return gamln1(a - 0.5 - 0.5);
    if (a < 10.0) {
        // Steps a down until t lies from 1.25 up to 2.25, collecting the factors in w. For a =
        // 9.5, n = 8, t ends at 1.5, w = 8.5 * 7.5 * ... * 1.5 and gamln1 is called with 0.5.
        const int n = static_cast<int>(a - 1.25);
        double t = a, w = 1.0;
        for (int i = 1; i <= n; ++i) {
            t -= 1.0;
            w *= t;
        }
        return gamln1(t - 1.0) + std::log(w);
    }
    const double t = (1.0 / a) * (1.0 / a);
    const double w = (((((st_c5 * t + st_c4) * t + st_c3) * t + st_c2) * t + st_c1) * t + st_c0) / a;
    return d + w + (a - 0.5) * (std::log(a) - 1.0);
}

// ln beta(a0, b0)
double betaln(double a0, double b0) noexcept {
    constexpr double e = .918938533204673e0;
    double a = std::min(a0, b0), b = std::max(a0, b0);
    if (a >= 8.0) {
        const double w = bcorr(a, b), h = a / b, c = h / (1.0 + h);
        // For a and b both at least 8 the Stirling forms are combined: c is a / (a + b), so u and
        // v are both positive and hold the large logarithms. As in algdiv, the larger one is
        // subtracted last.
        const double u = -((a - 0.5) * std::log(c)), v = b * alnrel(h);
        return u > v ? (((-(0.5 * std::log(b)) + e) + w) - v) - u : (((-(0.5 * std::log(b)) + e) + w) - u) - v;
    }
    if (a < 1.0) {
        if (b < 8.0) return gamln(a) + (gamln(b) - gamln(a + b));
        return gamln(a) + algdiv(a, b);
    }
    double w;
    if (a <= 2.0) {
        if (b <= 2.0) return gamln(a) + gamln(b) - gsumln(a, b);
        w = 0.0;
        if (b >= 8.0) return gamln(a) + algdiv(a, b);
    } else {
        if (b > 1000.0) {
            // Lowers a to between 1 and 2 by B(a, b) = (a - 1) / (a + b - 1) * B(a - 1, b). The
            // powers of b are kept out of w and subtracted as n ln b. With n up to 6, a b of 1e60
            // would otherwise drive the product down to about 1e-360, which underflows.
            const int n = static_cast<int>(a - 1.0);
            w = 1.0;
            for (int i = 1; i <= n; ++i) {
                a -= 1.0;
                w *= a / (1.0 + a / b);
            }
            return (std::log(w) - n * std::log(b)) + (gamln(a) + algdiv(a, b));
        }
        const int n = static_cast<int>(a - 1.0);
        w = 1.0;
        for (int i = 1; i <= n; ++i) {
            a -= 1.0;
            const double h = a / b;
            // The same recurrence with b left in the factor, since b is at most 1000 here and the
            // product stays in range.
            w *= h / (1.0 + h);
        }
        w = std::log(w);
        if (b >= 8.0) return w + gamln(a) + algdiv(a, b);
    }
    // reduction of b when b < 8
    const int n = static_cast<int>(b - 1.0);
    // By now a is between 1 and 2; b is brought into the same interval because gsumln accepts
    // nothing else. w holds the logarithm from reducing a, or 0 if a needed no reduction.
    double z = 1.0;
    for (int i = 1; i <= n; ++i) {
        b -= 1.0;
        z *= b / (a + b);
    }
    return w + std::log(z) + (gamln(a) + (gamln(b) - gsumln(a, b)));
}

// digamma; 0 where it is undefined or beyond the reach of the series
double psi(double xx) noexcept {
    // The positive zero of the function. The range up to 3 returns a quotient times (x - dx0), so
    // values near the zero keep their leading digits.
    constexpr double dx0 = 1.461632144968362341262659542325721325e0;
    constexpr double piov4 = .785398163397448e0;
    constexpr double p1[7] = {.895385022981970e-02, .477762828042627e+01, .142441585084029e+03,
                              .118645200713425e+04, .363351846806499e+04, .413810161269013e+04,
                              .130560269827897e+04};
    constexpr double p2[4] = {-.212940445131011e+01, -.701677227766759e+01, -.448616543918019e+01,
                              -.648157123766197e+00};
    constexpr double q1[6] = {.448452573429826e+02, .520752771467162e+03, .221000799247830e+04,
                              .364127349079381e+04, .190831076596300e+04, .691091682714533e-05};
    constexpr double q2[4] = {.322703493791143e+02, .892920700481861e+02, .546117738103215e+02,
                              .777788548522962e+01};
    // Comes to 2147483647, the smaller of the largest int and about 4.5e15. It guards the
    // conversion of w to int below, and for larger positive x the result is just ln x, the other
    // terms being negligible.
    const double xmax1 = std::min(static_cast<double>(ipmpar(3)), 1.0 / spmpar(1));
    constexpr double xsmall = 1.e-9;
    double x = xx, aug = 0.0;
    if (x < 0.5) {
        if (std::fabs(x) <= xsmall) {
            if (x == 0.0) return 0.0;
            // Below 0.5 the reflection psi(x) = psi(1 - x) - pi cot(pi x) is used, and aug holds
            // the cotangent term. For tiny x that term is -1/x to full accuracy.
            aug = -(1.0 / x);
        } else {
            double w = -x, sgn = piov4;
            if (w <= 0) {
                w = -w;
                sgn = -sgn;
            }
            if (w >= xmax1) return 0.0;
            int nq = static_cast<int>(w);
            w -= nq;
            // The fraction of |x| is cut into quarters so that z lies between 0 and pi/4, where
            // sine and cosine are accurate; the parity of nq then picks cotangent or tangent and
            // the sign. For x = 0.25, nq = 1, z = pi/4 and the tangent branch gives aug = -pi, as
            // pi cot(pi/4) requires.
            nq = static_cast<int>(w * 4.0);
            w = 4.0 * (w - nq * .25e0);
            int n = nq / 2;
            if (n + n != nq) w = 1.0 - w;
            const double z = piov4 * w;
            int m = n / 2;
            if (m + m != n) sgn = -sgn;
            n = (nq + 1) / 2;
            m = n / 2;
            m += m;
            if (m == n) {
                // z is 0 on this branch at the negative integers, which are poles; returning here
                // avoids a division by sin 0.
                if (z == 0.0) return 0.0;
                aug = sgn * (std::cos(z) / std::sin(z) * 4.0);
            } else {
                aug = sgn * (std::sin(z) / std::cos(z) * 4.0);
            }
        }
        x = 1.0 - x;
    }
    if (x <= 3.0) {
        double den = x, upper = p1[0] * x;
        for (int i = 1; i <= 5; ++i) {
            den = (den + q1[i - 1]) * x;
            upper = (upper + p1[i]) * x;
        }
        den = (upper + p1[6]) / (den + q1[5]);
        return den * (x - dx0) + aug;
    }
    if (x < xmax1) {
        const double w = 1.0 / (x * x);
        double den = w, upper = p2[0] * w;
        for (int i = 1; i <= 3; ++i) {
            den = (den + q2[i - 1]) * w;
            upper = (upper + p2[i]) * w;
        }
        aug = upper / (den + q2[3]) - 0.5 / x + aug;
    }
    return aug + std::log(x);
}

namespace {

// gamma(a); 0 where it cannot be formed
double Xgamm(double a) noexcept {
    constexpr double d = .41893853320467274178e0, pi = 3.1415926535898e0;
    constexpr double r1 = .820756370353826e-03, r2 = -.595156336428591e-03, r3 = .793650663183693e-03,
                     r4 = -.277777777770481e-02, r5 = .833333333333333e-01;
    constexpr double p[7] = {.539637273585445e-03, .261939260042690e-02, .204493667594920e-01,
                             .730981088720487e-01, .279648642639792e+00, .553413866010467e+00, 1.0e0};
    constexpr double q[7] = {-.832979206704073e-03, .470059485860584e-02, .225211131035340e-01,
                             -.170458969313360e+00, -.567902761974940e-01, .113062953091122e+01, 1.0e0};
    double x = a;
    // For moderate a the argument is moved into [0, 1) and a rational form of gamma(1 + x) is
    // used. At a = 4.5, t = 3.5 * 2.5 * 1.5 = 13.125, x ends at 0.5 and 0.886227 * 13.125 =
    // 11.6317.
    if (std::fabs(a) < 15.0) {
        double t = 1.0;
        int m = static_cast<int>(a) - 1;
        if (m >= 0) {
            for (int j = 1; j <= m; ++j) {
                x -= 1.0;
                t = x * t;
            }
            x -= 1.0;
        } else {
            t = a;
            if (a <= 0.0) {
                m = -m - 1;
                for (int j = 1; j <= m; ++j) {
                    x += 1.0;
                    t = x * t;
                }
                x += 0.5 + 0.5;
                t = x * t;
                // The product is zero when a is 0 or a negative integer, where gamma has a pole.
                if (t == 0.0) return 0.0;
            }
            if (std::fabs(t) < 1.e-30) {
                // For such a small t gamma is 1/t to working accuracy. The test against the
                // largest double catches a reciprocal that would overflow.
                if (std::fabs(t) * spmpar(3) <= 1.0001) return 0.0;
                return 1.0 / t;
            }
        }
        double top = p[0], bot = q[0];
        for (int i = 1; i < 7; ++i) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        const double g = top / bot;
        return a >= 1.0 ? g * t : g / t;
    }
    if (std::fabs(a) >= 1.e3) return 0.0;
    double s = 0.0;
    if (a <= 0.0) {
        // Negative arguments use the reflection gamma(-x) = -pi / (x sin(pi x) gamma(x)). s holds
        // sin / pi with its sign from the parity of n, and is combined with gamma(x) at the end.
        x = -a;
        const int n = static_cast<int>(x);
        double t = x - n;
        if (t > 0.9) t = 1.0 - t;
        s = std::sin(pi * t) / pi;
        if (n % 2 == 0) s = -s;
        if (s == 0.0) return 0.0;
    }
    const double t = 1.0 / (x * x);
    double g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    const double lnx = std::log(x);
    g = d + g + (x - 0.5) * (lnx - 1.0);
    if (g > 0.99999 * exparg(0)) return 0.0;
    double r = std::exp(g);
    if (a < 0.0) r = 1.0 / (r * s) / x;
    return r;
}

// I_x(a, b) for b < min(eps, eps a) and x <= 0.5
double fpser(double a, double b, double x, double eps) noexcept {
    double r = 1.0;
    // For smaller a, x^a is 1 to working accuracy and the power is skipped. When the exponent is
    // below the underflow limit the result is 0.
    if (a > 1.e-3 * eps) {
        const double t = a * std::log(x);
        if (t < exparg(1)) return 0.0;
        r = std::exp(t);
    }
    r = b / a * r;  // 1/B(a, b) = b
    // The sum s is multiplied by a before it is added to 1, so an absolute error of eps / a in s
    // means only eps in the result. For tiny a this ends the loop early.
    const double tol = eps / a;
    double an = a + 1.0, t = x, s = t / an, c;
    do {
        an += 1.0;
        t = x * t;
        c = t / an;
        s += c;
    } while (std::fabs(c) > tol);
    return r * (1.0 + a * s);
}

// I_x(a, b) for a <= min(eps, eps b), b x <= 1 and x <= 0.5 (returns the complement)
double apser(double a, double b, double x, double eps) noexcept {
    constexpr double g = .577215664901533e0;
    const double bx = b * x;
    double t = x - bx;
    // psi(b) approaches ln b for large b, so past the cutoff ln x + psi(b) becomes ln(b x). c
    // holds the logarithmic part and is large and negative for small x, hence the minus sign on
    // the return value.
    const double c = b * eps <= 2.e-2 ? std::log(x) + psi(b) + g + t : std::log(bx) + g + t;
    const double tol = 5.0 * eps * std::fabs(c);
    double j = 1.0, s = 0.0, aj;
    do {
        j += 1.0;
        t *= x - bx / j;
        aj = t / j;
        s += aj;
    } while (std::fabs(aj) > tol);
    return -(a * (c + s));
}

// power series for I_x(a, b) when b <= 1 or b x <= 0.7
double bpser(double a, double b, double x, double eps) noexcept {
    if (x == 0.0) return 0.0;
    double r;
    double a0 = std::min(a, b);
    // What follows forms the factor x^a / (a B(a, b)), choosing a way to get B from the sizes of
    // the smaller and larger parameter: betaln, algdiv, a reduction of the larger one, or gam1
    // alone when both are at most 1.
    if (a0 >= 1.0) {
        r = std::exp(a * std::log(x) - betaln(a, b)) / a;
    } else {
        double b0 = std::max(a, b);
        if (b0 >= 8.0) {
            const double u = gamln1(a0) + algdiv(a0, b0);
            r = a0 / a * std::exp(a * std::log(x) - u);
        } else if (b0 > 1.0) {
            double u = gamln1(a0);
            const int m = static_cast<int>(b0 - 1.0);
            if (m >= 1) {
                double c = 1.0;
                for (int i = 1; i <= m; ++i) {
                    // Reduces the larger parameter to between 1 and 2, and one more step after the
                    // loop brings it to at most 1 for gam1. A value of 3.5 goes through m = 2
                    // steps to 1.5 and ends at 0.5.
                    b0 -= 1.0;
                    c *= b0 / (a0 + b0);
                }
                u = std::log(c) + u;
            }
            const double z = a * std::log(x) - u;
            b0 -= 1.0;
            const double apb = a0 + b0;
            // t is 1 / gamma(1 + apb). For apb above 1 the recurrence is used so that the argument
            // of gam1 stays at most 1, inside its range.
            const double t = apb <= 1.0 ? 1.0 + gam1(apb) : (1.0 + gam1(a0 + b0 - 1.0)) / apb;
            r = std::exp(z) * (a0 / a) * (1.0 + gam1(b0)) / t;
        } else {
            r = std::pow(x, a);
            if (r == 0.0) return 0.0;
            const double apb = a + b;
            const double z = apb <= 1.0 ? 1.0 + gam1(apb) : (1.0 + gam1(a + b - 1.0)) / apb;
            const double c = (1.0 + gam1(a)) * (1.0 + gam1(b)) / z;
            r *= c * (b / apb);
        }
    }
    if (r == 0.0 || a <= 0.1 * eps) return r;
    const double tol = eps / a;
    double n = 0.0, sum = 0.0, c = 1.0, w;
    do {
        n += 1.0;
        // Each pass multiplies by (1 - b/n) x. When b is a positive integer the factor is 0 at n =
        // b, the next term vanishes and the series ends exactly there.
        c *= (0.5 + (0.5 - b / n)) * x;
        w = c / (a + n);
        sum += w;
    } while (std::fabs(w) > tol);
    return r * (1.0 + a * sum);
}

// x^a y^b / B(a, b), or exp(mu) times it (brcmp1) when scaled
template <bool Scaled>
double brcomp_t(int mu, double a, double b, double x, double y) noexcept {
    constexpr double cnst = .398942280401433e0;
    // In the scaled form mu is merged with the exponent before exp is taken, so a product that
    // would underflow alone can still be returned multiplied by exp(mu).
    auto ex = [mu](double z) { return Scaled ? esum(mu, z) : std::exp(z); };
    // The scaled form does not test for zeros and expects x and y strictly between 0 and 1; bratio
    // returns for the end points before bup can be reached.
    if (!Scaled && (x == 0.0 || y == 0.0)) return 0.0;
    const double a0 = std::min(a, b);
    if (a0 < 8.0) {
        double lnx, lny;
        if (x <= 0.375) {
            lnx = std::log(x);
            // When x is small, y is near 1 and ln y is taken from x by alnrel, which keeps the
            // digits that a rounded y has lost. The next branch does the mirror image for small y.
            lny = alnrel(-x);
        } else if (y <= 0.375) {
            lnx = alnrel(-y);
            lny = std::log(y);
        } else {
            lnx = std::log(x);
            lny = std::log(y);
        }
        double z = a * lnx + b * lny;
        if (a0 >= 1.0) return ex(z - betaln(a, b));
        double b0 = std::max(a, b);
        if (b0 >= 8.0) {
            const double u = gamln1(a0) + algdiv(a0, b0);
            return a0 * ex(z - u);
        }
        if (b0 <= 1.0) {
            const double r = ex(z);
            if (r == 0.0) return 0.0;
            const double apb = a + b;
            const double zz = apb <= 1.0 ? 1.0 + gam1(apb) : (1.0 + gam1(a + b - 1.0)) / apb;
            const double c = (1.0 + gam1(a)) * (1.0 + gam1(b)) / zz;
            // For both parameters at most 1, 1/B(a, b) is c * a b / (a + b); a0 / (1 + a0 / b0) is
            // that last ratio written without the product a b, which could underflow.
            return r * (a0 * c) / (1.0 + a0 / b0);
        }
        double u = gamln1(a0);
        const int n = static_cast<int>(b0 - 1.0);
        if (n >= 1) {
            double c = 1.0;
            for (int i = 1; i <= n; ++i) {
                b0 -= 1.0;
                c *= b0 / (a0 + b0);
            }
            u = std::log(c) + u;
        }
        z -= u;
        b0 -= 1.0;
        const double apb = a0 + b0;
        const double t = apb <= 1.0 ? 1.0 + gam1(apb) : (1.0 + gam1(a0 + b0 - 1.0)) / apb;
        return a0 * ex(z) * (1.0 + gam1(b0)) / t;
    }
    // With both parameters at least 8 the power term is measured from its peak at x0 = a / (a +
    // b). lambda is a - (a + b) x; the branch for the larger a writes it through y, to the same
    // value.
    double h, x0, y0, lambda;
    if (a > b) {
        h = b / a;
        x0 = 1.0 / (1.0 + h);
        y0 = h / (1.0 + h);
        lambda = (a + b) * y - b;
    } else {
        h = a / b;
        x0 = h / (1.0 + h);
        y0 = 1.0 / (1.0 + h);
        lambda = a - (a + b) * x;
    }
    double e = -(lambda / a);
    // x / x0 equals 1 + e, so u is e - ln(1 + e), which rlog1 gives without cancellation for small
    // e. The linear parts of a u and b v cancel each other, leaving the exact exponent of the
    // peak.
    const double u = std::fabs(e) > 0.6 ? e - std::log(x / x0) : rlog1(e);
    e = lambda / b;
    const double v = std::fabs(e) > 0.6 ? e - std::log(y / y0) : rlog1(e);
    const double z = ex(-(a * u + b * v));
    return cnst * std::sqrt(b * x0) * z * std::exp(-bcorr(a, b));
}

double brcomp(double a, double b, double x, double y) noexcept { return brcomp_t<false>(0, a, b, x, y); }
double brcmp1(int mu, double a, double b, double x, double y) noexcept { return brcomp_t<true>(mu, a, b, x, y); }

// I_x(a, b) - I_x(a + n, b), n a positive integer
double bup(double a, double b, double x, double y, int n, double eps) noexcept {
    const double apb = a + b, ap1 = a + 1.0;
    int mu = 0;
    double d = 1.0;
    // The terms can grow from the first one when (a + b) / (a + 1) is at least 1.1, and then the
    // first term may underflow although the sum does not. r is scaled up by exp(mu) and the terms
    // down by exp(-mu), with mu = 708, so r * w needs no further correction.
    if (n != 1 && a >= 1.0 && apb >= 1.1 * ap1) {
        mu = static_cast<int>(std::fabs(exparg(1)));
        const int k = static_cast<int>(exparg(0));
        if (k < mu) mu = k;
        d = std::exp(-static_cast<double>(mu));
    }
    double r = brcmp1(mu, a, b, x, y) / a;
    if (n == 1 || r == 0.0) return r;
    const int nm1 = n - 1;
    double w = d;
    int k = 0;
    if (b > 1.0) {
        if (y <= 1.e-4) {
            k = nm1;
        } else {
            // The terms increase as long as their index is below rr, so the first k are added
            // without a stopping test, which could otherwise fire before the peak. For a = 2, b =
            // 10 and x = 0.5, rr is 7, and the seventh ratio is 18 / 9 * 0.5 = 1.
            const double rr = (b - 1.0) * x / y - a;
            if (rr >= 1.0) k = rr < nm1 ? static_cast<int>(rr) : nm1;
        }
        for (int i = 1; i <= k; ++i) {
            const double l = i - 1;
            d = (apb + l) / (ap1 + l) * x * d;
            w += d;
        }
    }
    if (k != nm1) {
        for (int i = k + 1; i <= nm1; ++i) {
            const double l = i - 1;
            d = (apb + l) / (ap1 + l) * x * d;
            w += d;
            // Past the peak the terms fall, so one that is small against the sum ends the loop
            // before all n - 1 are added.
            if (d <= eps * w) break;
        }
    }
    return r * w;
}

// continued fraction for I_x(a, b), a, b > 1; lambda = (a + b) y - b
double bfrac(double a, double b, double x, double y, double lambda, double eps) noexcept {
    double r0 = brcomp(a, b, x, y);
    if (r0 == 0.0) return 0.0;
    const double c = 1.0 + lambda, c0 = b / a, c1 = 1.0 + 1.0 / a, yp1 = y + 1.0;
    // an / bn and anp1 / bnp1 are two successive convergents; the loop needs both to form the
    // next. bratio arranges its arguments so that lambda is not negative here.
    double n = 0.0, p = 1.0, s = a + 1.0, an = 0.0, bn = 1.0, anp1 = 1.0, bnp1 = c / c1, r = c1 / c;
    for (;;) {
        n += 1.0;
        double t = n / a;
        const double w = n * (b - n) * x;
        double e = a / s;
        const double alpha = p * (p + c0) * e * e * (w * x);
        e = (1.0 + t) / (c1 + t + t);
        const double beta = n + w / s + e * (c + n * yp1);
        p = 1.0 + t;
        s += 2.0;
        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;
        const double rprev = r;
        r = anp1 / bnp1;
        if (std::fabs(r - rprev) <= eps * r) break;
        // Dividing both convergents by bnp1 leaves their values alone but keeps the numbers from
        // growing without bound. This is why anp1 becomes r and bnp1 becomes 1.
        an /= bnp1;
        bn /= bnp1;
        anp1 = r;
        bnp1 = 1.0;
    }
    return r0 * r;
}

// P(a, x) and Q(a, x) for a = 0.5
void gam_half(double x, double& p, double& q) noexcept {
    // P(0.5, x) is erf(sqrt(x)) and Q is its complement. The one that is small at the end of its
    // range is computed directly and the other obtained from it; the switch at x = 0.25 is where
    // erf is about 0.52.
    if (x < 0.25) {
        p = erf1(std::sqrt(x));
        q = 0.5 + (0.5 - p);
    } else {
        q = erfc1(0, std::sqrt(x));
        p = 0.5 + (0.5 - q);
    }
}

// P(a, x) and Q(a, x) by the Taylor series for P(a, x)/x^a (small x)
void gam_taylor(double a, double x, double tol, double& p, double& q) noexcept {
    // The loop starts at the cubic term of the series. The factor 1/3! is divided out and the
    // lower terms are added when j is formed. j is then 1 - gamma(a + 1) P / x^a.
    double an = 3.0, c = x, sum = x / (a + 3.0), t;
    do {
        an += 1.0;
        c = -(c * (x / an));
        t = c / (a + an);
        sum += t;
    } while (std::fabs(t) > tol);
    const double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    const double z = a * std::log(x), h = gam1(a), g = 1.0 + h;
    // Decides whether P or Q is built directly, so that a small result does not come from 1 minus
    // a number near 1. For x below 0.25 the test asks whether x^a is at most about 0.875.
    const bool direct = x < 0.25 ? !(z > -.13394) : !(a < x / 2.59);
    if (direct) {
        p = std::exp(z) * g * (0.5 + (0.5 - j));
        q = 0.5 + (0.5 - p);
        return;
    }
    const double l = rexp(z), w = 0.5 + (0.5 + l);
    // This is 1 - x^a g (1 - j) multiplied out with x^a = 1 + l and g = 1 + h, so that the leading
    // ones cancel by algebra. Rounding can still leave it just below 0, which is then set to 0.
    q = (w * j - l) * g - h;
    if (q < 0.0) {
        p = 1.0;
        q = 0.0;
        return;
    }
    p = 0.5 + (0.5 - q);
}

// Q(a, x)/r by the continued fraction (r = exp(-x) x^a / gamma(a))
double gam_cfrac(double a, double x, double tol) noexcept {
    double a2nm1 = 1.0, a2n = 1.0, b2nm1 = x, b2n = x + (1.0 - a), c = 1.0, am0, an0;
    do {
        // Each pass advances the fraction by two convergents, am0 and an0, and stops when they
        // agree to the relative tolerance. The starting value is 1 / (x + 1 - a).
        a2nm1 = x * a2n + c * a2nm1;
        b2nm1 = x * b2n + c * b2nm1;
        am0 = a2nm1 / b2nm1;
        c += 1.0;
        const double cma = c - a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
    } while (std::fabs(an0 - am0) >= tol * an0);
    return an0;
}

// incomplete gamma ratio for a <= 1 (r = exp(-x) x^a / gamma(a))
void grat1(double a, double x, double r, double& p, double& q, double eps) noexcept {
    if (a * x == 0.0) {
        // With a or x zero the distribution is degenerate: x = 0 gives P = 0, and a = 0 with
        // positive x gives P = 1.
        if (x <= a) {
            p = 0.0;
            q = 1.0;
        } else {
            p = 1.0;
            q = 0.0;
        }
        return;
    }
    if (a == 0.5) return gam_half(x, p, q);
    if (x < 1.1) return gam_taylor(a, x, 0.1 * eps / (a + 1.0), p, q);
    q = r * gam_cfrac(a, x, eps);
    p = 0.5 + (0.5 - q);
}

// asymptotic expansion for I_x(a, b) for large a and b <= 1; adds to w
void bgrat(double a, double b, double x, double y, double& w, double eps, int& ierr) noexcept {
    double c[30], d[30];
    // nu = a + (b - 1) / 2 and z = -nu ln x turn the beta integral for large a into an incomplete
    // gamma ratio in b and z, with corrections in powers of 1 / nu^2. algdiv below needs a of at
    // least 8 and grat1 needs b at most 1.
    const double bm1 = b - 0.5 - 0.5, nu = a + 0.5 * bm1;
    const double lnx = y > 0.375 ? std::log(x) : alnrel(-y);
    const double z = -(nu * lnx);
    // ierr stays 1 until the sum is finished; the early returns leave w as it came in.
    ierr = 1;
    if (b * z == 0.0) return;
    // r becomes exp(-z) z^b / gamma(b), the form grat1 expects: b (1 + gam1(b)) is 1 / gamma(b),
    // and the two exponentials on the next line multiply to exp(-z).
    double r = b * (1.0 + gam1(b)) * std::exp(b * std::log(z));
    r *= std::exp(a * lnx) * std::exp(0.5 * bm1 * lnx);
    double u = algdiv(b, a) + b * std::log(nu);
    u = r * std::exp(-u);
    if (u == 0.0) return;
    double p, q;
    grat1(b, z, r, p, q, eps);
    // l is what w already holds, measured in units of u. It enters the stopping test so that terms
    // are judged against the whole total and not just the part added here.
    const double v = 0.25 * (1.0 / nu) * (1.0 / nu), t2 = 0.25 * lnx * lnx, l = w / u;
    double j = q / r, sum = j, t = 1.0, cn = 1.0, n2 = 0.0;
    for (int n = 1; n <= 30; ++n) {
        const double bp2n = b + n2;
        j = (bp2n * (bp2n + 1.0) * j + (z + bp2n + 1.0) * t) * v;
        n2 += 2.0;
        t *= t2;
        cn /= n2 * (n2 + 1.0);
        c[n - 1] = cn;
        double s = 0.0;
        if (n > 1) {
            double coef = b - n;
            for (int i = 1; i <= n - 1; ++i) {
                // The coefficient d of order n is built from all earlier c and d, so both arrays
                // must keep their history. Their length of 30 matches the limit on n.
                s += coef * c[i - 1] * d[n - i - 1];
                coef += b;
            }
        }
        d[n - 1] = bm1 * cn + s / n;
        const double dj = d[n - 1] * j;
        sum += dj;
        if (sum <= 0.0) return;
        if (std::fabs(dj) <= eps * (sum + l)) break;
    }
    ierr = 0;
    w += u * sum;
}

// asymptotic expansion for I_x(a, b) for large a and b
double basym(double a, double b, double lambda, double eps) noexcept {
    constexpr double e0 = 1.12837916709551e0, e1 = .353553390593274e0;
    constexpr int num = 20;
    double a0[21], b0[21], c[21], d[21];
    double h, r0, r1, w0;
    if (a < b) {
        h = a / b;
        r0 = 1.0 / (1.0 + h);
        r1 = (b - a) / b;
        w0 = 1.0 / std::sqrt(a * (1.0 + h));
    } else {
        h = b / a;
        r0 = 1.0 / (1.0 + h);
        r1 = (b - a) / a;
        w0 = 1.0 / std::sqrt(b * (1.0 + h));
    }
    // exp(-f) is the height of the integrand relative to its peak, from the same rlog1 pair as in
    // brcomp_t. bratio calls this when both parameters exceed 100 and lambda is at most 0.03 times
    // the smaller, so both arguments are small.
    const double f = a * rlog1(-(lambda / a)) + b * rlog1(lambda / b);
    const double t = std::exp(-f);
    if (t == 0.0) return 0.0;
    const double z0 = std::sqrt(f), z = 0.5 * (z0 / e1), z2 = f + f;
    a0[0] = 2.0 / 3.0 * r1;
    c[0] = -(0.5 * a0[0]);
    d[0] = -c[0];
    // The scaled erfc is used because exp(-f) has been taken out as t and multiplies the finished
    // sum.
    double j0 = 0.5 / e0 * erfc1(1, z0), j1 = e1;
    double sum = j0 + d[0] * w0 * j1;
    double s = 1.0, h2 = h * h, hn = 1.0, w = w0, znm1 = z, zn = z2;
    // Each pass adds an even and an odd order together. The last has n = 20 and np1 = 21, which
    // fills the 21-element arrays exactly. For a = b, r1 is 0, so half of the a0 coefficients
    // vanish; that is why the test uses both terms and not one.
    for (int n = 2; n <= num; n += 2) {
        hn = h2 * hn;
        a0[n - 1] = 2.0 * r0 * (1.0 + h * hn) / (n + 2.0);
        const int np1 = n + 1;
        s += hn;
        a0[np1 - 1] = 2.0 * r1 * s / (n + 3.0);
        for (int i = n; i <= np1; ++i) {
            const double r = -(0.5 * (i + 1.0));
            b0[0] = r * a0[0];
            for (int m = 2; m <= i; ++m) {
                double bsum = 0.0;
                for (int jj = 1; jj <= m - 1; ++jj) {
                    const int mmj = m - jj;
                    bsum += (jj * r - mmj) * a0[jj - 1] * b0[mmj - 1];
                }
                b0[m - 1] = r * a0[m - 1] + bsum / m;
            }
            c[i - 1] = b0[i - 1] / (i + 1.0);
            double dsum = 0.0;
            for (int jj = 1; jj <= i - 1; ++jj) dsum += d[i - jj - 1] * c[jj - 1];
            d[i - 1] = -(dsum + c[i - 1]);
        }
        j0 = e1 * znm1 + (n - 1.0) * j0;
        j1 = e1 * zn + n * j1;
        znm1 = z2 * znm1;
        zn = z2 * zn;
        w = w0 * w;
        const double t0 = d[n - 1] * w * j0;
        w = w0 * w;
        const double t1 = d[np1 - 1] * w * j1;
        sum += t0 + t1;
        if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
    }
    const double u = std::exp(-bcorr(a, b));
    return e0 * t * u * sum;
}

}  // namespace
}  // namespace toms

// Sets w to I_x(a, b) and w1 to 1 - w. The caller passes y = 1 - x separately, so that an x near 1
// keeps its distance from 1. ierr is 0 on success and 1 to 7 for rejected arguments, with w and w1
// both 0. The routine chooses one expansion, possibly after exchanging the tails, and undoes the
// exchange at the end.
void bratio(double a, double b, double x, double y, double& w, double& w1, int& ierr) noexcept {
    using namespace toms;
    double eps = spmpar(1);
    w = w1 = 0.0;
    if (a < 0.0 || b < 0.0) { ierr = 1; return; }
    if (a == 0.0 && b == 0.0) { ierr = 2; return; }
    if (x < 0.0 || x > 1.0) { ierr = 3; return; }
    if (y < 0.0 || y > 1.0) { ierr = 4; return; }
    const double z = x + y - 0.5 - 0.5;
    // x and y may miss a sum of 1 by three units of machine precision, about 6.7e-16, which allows
    // for a y computed by rounding 1 - x.
    if (std::fabs(z) > 3.0 * eps) { ierr = 5; return; }
    ierr = 0;
    if (x == 0.0) {
        // At x = 0 with a = 0, and at y = 0 with b = 0, the ratio has no defined limit; these two
        // cases get their own codes.
        if (a == 0.0) { ierr = 6; return; }
        w = 0.0; w1 = 1.0;
        return;
    }
    if (y == 0.0) {
        if (b == 0.0) { ierr = 7; return; }
        w = 1.0; w1 = 0.0;
        return;
    }
    if (a == 0.0) { w = 1.0; w1 = 0.0; return; }
    if (b == 0.0) { w = 0.0; w1 = 1.0; return; }
    eps = std::max(eps, 1.e-15);
    // For parameters this small nearly all mass sits at the two ends, in the proportion b to a.
    // With a = 1e-20 and b = 3e-20, w is 0.75.
    if (std::max(a, b) < 1.e-3 * eps) {
        w = b / (a + b);
        w1 = a / (a + b);
        return;
    }
    bool ind = false;
    double a0 = a, b0 = b, x0 = x, y0 = y;
    int n = 0;
    int ierr1 = 0;
    // Uses I_x(a, b) = 1 - I_y(b, a). From here on the methods work on a0, b0, x0 and y0, and ind
    // records that w and w1 have changed places.
    auto swap_all = [&] {
        ind = true;
        a0 = b; b0 = a; x0 = y; y0 = x;
    };
    enum class how { bpser, bpser_c, bup_bgrat, bgrat, fpser, apser, bup_bpser, bfrac, basym };
    how m;
    double lambda = 0.0;
    if (std::min(a0, b0) <= 1.0) {
        // With a parameter at most 1, the exchange makes x0 at most 0.5, which fpser and apser
        // require and which helps the power series converge.
        if (x > 0.5) swap_all();
        if (b0 < std::min(eps, eps * a0)) {
            m = how::fpser;
        } else if (a0 < std::min(eps, eps * b0) && b0 * x0 <= 1.0) {
            m = how::apser;
        } else if (std::max(a0, b0) <= 1.0) {
            if (a0 >= std::min(0.2, b0) || std::pow(x0, a0) <= 0.9) m = how::bpser;
            else if (x0 >= 0.3) m = how::bpser_c;
            else { n = 20; m = how::bup_bgrat; }
        } else if (b0 <= 1.0) {
            m = how::bpser;
        } else if (x0 >= 0.3) {
            m = how::bpser_c;
        } else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7) {
            m = how::bpser;
        } else if (b0 > 15.0) {
            m = how::bgrat;
        } else {
            n = 20;
            m = how::bup_bgrat;
        }
    } else {
        lambda = a > b ? (a + b) * y - b : a - (a + b) * x;
        // The sign of lambda tells on which side of a / (a + b) x lies; after the exchange x0 is
        // at or below that point and w is the lower tail there. For a = 2, b = 3, x = 0.9, lambda
        // is -2.5, so I_0.1(3, 2) = 0.0037 is computed and the final swap returns w = 0.9963.
        if (lambda < 0.0) {
            swap_all();
            lambda = std::fabs(lambda);
        }
        if (b0 < 40.0 && b0 * x0 <= 0.7) m = how::bpser;
        else if (b0 < 40.0) m = how::bup_bpser;
        else if (a0 > b0) m = b0 <= 100.0 || lambda > 0.03 * b0 ? how::bfrac : how::basym;
        else m = a0 <= 100.0 || lambda > 0.03 * a0 ? how::bfrac : how::basym;
    }
    switch (m) {
    case how::fpser:
        w = fpser(a0, b0, x0, eps);
        w1 = 0.5 + (0.5 - w);
        break;
    case how::apser:
        w1 = apser(a0, b0, x0, eps);
        w = 0.5 + (0.5 - w1);
        break;
    case how::bpser:
        w = bpser(a0, b0, x0, eps);
        w1 = 0.5 + (0.5 - w);
        break;
    case how::bpser_c:
        // The complement is summed as I_y0(b0, a0), hence the exchanged arguments and the result
        // going to w1.
        w1 = bpser(b0, a0, y0, eps);
        w = 0.5 + (0.5 - w1);
        break;
    case how::bup_bgrat:
        w1 = bup(b0, a0, y0, x0, n, eps);
        // bup has left in w1 the difference between b0 and b0 + 20; bgrat adds the rest for the
        // raised parameter, now large enough for its expansion. Entered directly, bgrat adds to
        // the 0 that w1 was given at the start.
        b0 += n;
        [[fallthrough]];
    case how::bgrat:
        bgrat(b0, a0, y0, x0, w1, 15.0 * eps, ierr1);
        w = 0.5 + (0.5 - w1);
        break;
    case how::bup_bpser: {
        // Splits b0 into n steps for bup and a remainder of at most 1 for bpser or bgrat. 7.25
        // gives n = 7 and 0.25; a whole 7 would leave 0, which is not a usable parameter, so it
        // becomes n = 6 and 1.
        n = static_cast<int>(b0);
        b0 -= n;
        if (b0 == 0.0) {
            n -= 1;
            b0 = 1.0;
        }
        w = bup(b0, a0, y0, x0, n, eps);
        if (x0 <= 0.7) {
            w += bpser(a0, b0, x0, eps);
            w1 = 0.5 + (0.5 - w);
            break;
        }
        // bgrat needs a large first parameter, so a small a0 is raised by 20 and the difference
        // added to w first. The order matters, because bgrat takes w as the sum so far.
        if (a0 <= 15.0) {
            n = 20;
            w += bup(a0, b0, x0, y0, n, eps);
            a0 += n;
        }
        bgrat(a0, b0, x0, y0, w, 15.0 * eps, ierr1);
        w1 = 0.5 + (0.5 - w);
        break;
    }
    case how::bfrac:
        w = bfrac(a0, b0, x0, y0, lambda, 15.0 * eps);
        w1 = 0.5 + (0.5 - w);
        break;
    case how::basym:
        w = basym(a0, b0, lambda, 100.0 * eps);
        w1 = 0.5 + (0.5 - w);
        break;
    }
    if (ind) std::swap(w, w1);
}

// Sets ans to P(a, x) and qans to Q(a, x) = 1 - P. ind picks the accuracy: 0 the tightest, 1 about
// six digits, 2 or any other value about three. Arguments that are rejected give ans = 2, a value
// no probability can have, and leave qans unset. The method is chosen from the size of a and the
// distance of x from a.
void gratio(double a, double x, double& ans, double& qans, int ind) noexcept {
    using namespace toms;
    constexpr double alog10 = 2.30258509299405e0, rt2pin = .398942280401433e0,
                     rtpi = 1.77245385090552e0, third = .333333333333333e0;
    constexpr double d10 = -.185185185185185e-02, d20 = .413359788359788e-02, d30 = .649434156378601e-03,
                     d40 = -.861888290916712e-03, d50 = -.336798553366358e-03, d60 = .531307936463992e-03,
                     d70 = .344367606892378e-03;
    // The rows indexed by iop - 1 belong together: the tolerance, the a from which the large-a
    // branch starts, the width of its central zone, and the x from which the fraction gives way to
    // the asymptotic sum.
    constexpr double acc0[3] = {5.e-15, 5.e-7, 5.e-4};
    constexpr double big[3] = {20.0, 14.0, 10.0};
    constexpr double e00[3] = {.25e-3, .25e-1, .14e0};
    constexpr double x00[3] = {31.0, 17.0, 9.7};
    constexpr double d0[13] = {.833333333333333e-01, -.148148148148148e-01, .115740740740741e-02,
                               .352733686067019e-03, -.178755144032922e-03, .391926317852244e-04,
                               -.218544851067999e-05, -.185406221071516e-05, .829671134095309e-06,
                               -.176659527368261e-06, .670785354340150e-08, .102618097842403e-07,
                               -.438203601845335e-08};
    constexpr double d1[12] = {-.347222222222222e-02, .264550264550265e-02, -.990226337448560e-03,
                               .205761316872428e-03, -.401877572016461e-06, -.180985503344900e-04,
                               .764916091608111e-05, -.161209008945634e-05, .464712780280743e-08,
                               .137863344691572e-06, -.575254560351770e-07, .119516285997781e-07};
    constexpr double d2[10] = {-.268132716049383e-02, .771604938271605e-03, .200938786008230e-05,
                               -.107366532263652e-03, .529234488291201e-04, -.127606351886187e-04,
                               .342357873409614e-07, .137219573090629e-05, -.629899213838006e-06,
                               .142806142060642e-06};
    constexpr double d3[8] = {.229472093621399e-03, -.469189494395256e-03, .267720632062839e-03,
                              -.756180167188398e-04, -.239650511386730e-06, .110826541153473e-04,
                              -.567495282699160e-05, .142309007324359e-05};
    constexpr double d4[6] = {.784039221720067e-03, -.299072480303190e-03, -.146384525788434e-05,
                              .664149821546512e-04, -.396836504717943e-04, .113757269706784e-04};
    constexpr double d5[4] = {-.697281375836586e-04, .277275324495939e-03, -.199325705161888e-03,
                              .679778047793721e-04};
    constexpr double d6[2] = {-.592166437353694e-03, .270878209671804e-03};

    const double e = spmpar(1);
    auto err = [&] { ans = 2.0; };
    auto p0q1 = [&] { ans = 0.0; qans = 1.0; };
    auto p1q0 = [&] { ans = 1.0; qans = 0.0; };
    auto set_q = [&](double q) { qans = q; ans = 0.5 + (0.5 - q); };
    auto set_p = [&](double p) { ans = p; qans = 0.5 + (0.5 - p); };
    auto poly = [](const double* c, int n, double z) {  // c[n-1] z^(n-1) + ... + c[0]
        double r = c[n - 1];
        for (int i = n - 2; i >= 0; --i) r = r * z + c[i];
        return r;
    };
    if (a < 0.0 || x < 0.0) return err();
    if (a == 0.0 && x == 0.0) return err();
    if (a * x == 0.0) return x <= a ? p0q1() : p1q0();
    int iop = ind + 1;
    if (iop != 1 && iop != 2 && iop != 3) iop = 3;
    const double acc = std::max(acc0[iop - 1], e);
    const double e0 = e00[iop - 1], x0 = x00[iop - 1];
    double r = 0.0;

    // r is captured by reference and read when the lambda runs, so it must hold exp(-x) x^a /
    // gamma(a) before each call.
    auto cfrac = [&] { set_q(r * gam_cfrac(a, x, std::max(5.0 * e, acc))); };
    // Temme's expansion; s = 1 - x/a, z = rlog(x/a), y = a z
    auto temme = [&](double l, double s, double z, double y, double rta, bool near) {
        double c, w;
        if (near) {
            // Fails when a exceeds about 6.6e28: near the centre the result depends on x / a - 1
            // times sqrt(a), and rounding of the ratio then swamps it.
            if (a * e * e > 3.28e-3) return err();
            // In the central zone y is tiny, so exp(-y) is replaced by 1 - y and the erfc by the
            // first terms of its series.
            c = 0.5 + (0.5 - y);
            w = (0.5 - std::sqrt(y) * (0.5 + (0.5 - y / 3.0)) / rtpi) / c;
        } else {
            if (std::fabs(s) <= 2.0 * e && a * e * e > 3.28e-3) return err();
            c = std::exp(-y);
            w = 0.5 * erfc1(1, std::sqrt(y));
        }
        const double u = 1.0 / a;
        double zz = std::sqrt(z + z);
        // zz is sqrt(2 z) with the sign of x - a, which z alone does not carry. The polynomials
        // are in this signed variable, followed by one in u = 1/a.
        if (l < 1.0) zz = -zz;
        double t;
        // The full tables are needed away from the centre at the tightest accuracy. Closer in, zz
        // is small and the shorter forms below reach the same tolerance.
        if (iop == 1 && !near && std::fabs(s) > 1.e-3) {
            const double c0 = poly(d0, 13, zz) * zz - third;
            const double c1 = poly(d1, 12, zz) * zz + d10;
            const double c2 = poly(d2, 10, zz) * zz + d20;
            const double c3 = poly(d3, 8, zz) * zz + d30;
            const double c4 = poly(d4, 6, zz) * zz + d40;
            const double c5 = poly(d5, 4, zz) * zz + d50;
            const double c6 = poly(d6, 2, zz) * zz + d60;
            t = ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
        } else if (iop == 1) {
            const double c0 = poly(d0, 7, zz) * zz - third;
            const double c1 = poly(d1, 6, zz) * zz + d10;
            const double c2 = poly(d2, 5, zz) * zz + d20;
            const double c3 = poly(d3, 4, zz) * zz + d30;
            const double c4 = poly(d4, 2, zz) * zz + d40;
            const double c5 = poly(d5, 2, zz) * zz + d50;
            const double c6 = d6[0] * zz + d60;
            t = ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
        } else if (iop == 2) {
            const double c0 = (d0[1] * zz + d0[0]) * zz - third;
            const double c1 = d1[0] * zz + d10;
            t = (d20 * u + c1) * u + c0;
        } else {
            t = d0[0] * zz - third;
        }
        // The smaller tail is formed directly, Q for x at or above a and P below it, and the other
        // follows by subtraction.
        if (l >= 1.0) set_q(c * (w + rt2pin * t / rta));
        else set_p(c * (w - rt2pin * t / rta));
    };

    if (a < 1.0) {
        if (a == 0.5) return gam_half(x, ans, qans);
        if (x < 1.1) return gam_taylor(a, x, 3.0 * acc / (a + 1.0), ans, qans);
        const double t1 = a * std::log(x) - x;
        // r is built as a x^a exp(-x) / gamma(a + 1), using gam1 since a is below 1. If this
        // underflows, x is so large that Q is 0.
        const double u = a * std::exp(t1);
        if (u == 0.0) return p1q0();
        r = u * (1.0 + gam1(a));
        return cfrac();
    }
    if (a < big[iop - 1]) {
        if (a <= x && x < x0) {
            const double twoa = a + a;
            const int m = static_cast<int>(twoa);
            // For whole a, Q is exp(-x) times the first a terms of the exponential series; for a =
            // 3 and x = 4 it is exp(-4) (1 + 4 + 8) = 0.2381. For a half above a whole number the
            // sum starts from erfc(sqrt(x)) and c runs through 0.5, 1.5 and so on.
            if (twoa == m) {
                // finite sums for Q when 2a is an integer
                const int i = m / 2;
                double sum, t, c;
                int n;
                if (a == i) {
                    sum = std::exp(-x);
                    t = sum;
                    n = 1;
                    c = 0.0;
                } else {
                    const double rtx = std::sqrt(x);
                    sum = erfc1(0, rtx);
                    t = std::exp(-x) / (rtpi * rtx);
                    n = 0;
                    c = -0.5;
                }
                while (n != i) {
                    n += 1;
                    c += 1.0;
                    t = x * t / c;
                    sum += t;
                }
                return set_q(sum);
            }
        }
        const double t1 = a * std::log(x) - x;
        r = std::exp(t1) / Xgamm(a);
    } else {
        const double l = x / a;
        if (l == 0.0) return p0q1();
        const double s = 0.5 + (0.5 - l);
        const double z = rlog(l);
        // exp(-a z) is negligible here, so one tail is 0. When x / a is nonetheless within
        // rounding of 1, a is so large that the side cannot be told, and the error value is given.
        if (z >= 700.0 / a) {
            if (std::fabs(s) <= 2.0 * e) return err();
            return x <= a ? p0q1() : p1q0();
        }
        const double y = a * z, rta = std::sqrt(a);
        if (std::fabs(s) <= e0 / rta) return temme(l, s, z, y, rta, true);
        if (std::fabs(s) <= 0.4) return temme(l, s, z, y, rta, false);
        const double t = (1.0 / a) * (1.0 / a);
        // The Stirling correction for gamma(a), with -105 / 1260 = -1/12 as its leading
        // coefficient. Adding -y makes r the same exp(-x) x^a / gamma(a) as in the other branches,
        // without forming gamma(a), which would overflow for large a.
        double t1 = (((0.75 * t - 1.0) * t + 3.5) * t - 105.0) / (a * 1260.0);
        t1 -= y;
        r = rt2pin * rta * std::exp(t1);
    }
    if (r == 0.0) return x <= a ? p0q1() : p1q0();
    if (x <= std::max(a, alog10)) {
        // Taylor series for P/r
        double wk[20];
        double apn = a + 1.0, t = x / apn;
        wk[0] = t;
        int n;
        for (n = 2; n <= 20; ++n) {
            apn += 1.0;
            t *= x / apn;
            // Terms above 1e-3 are stored and added last, from the smallest to the largest, after
            // the small tail has been summed. This keeps the rounding error of the long sum down.
            if (t <= 1.e-3) break;
            wk[n - 1] = t;
        }
        // When the loop runs to its end, n is 21 and the twentieth term is in both wk and t.
        // Setting n to 20 makes the backward sum start at the nineteenth, so it is counted once.
        if (n > 20) n = 20;
        double sum = t;
        const double tol = 0.5 * acc;
        do {
            apn += 1.0;
            t *= x / apn;
            sum += t;
        } while (t > tol);
        for (int m = n - 1; m >= 1; --m) sum += wk[m - 1];
        return set_p(r / a * (1.0 + sum));
    }
    if (x < x0) return cfrac();
    // asymptotic expansion
    double wk[20];
    // Terms are (a - 1) / x, (a - 1)(a - 2) / x^2 and so on. For a whole a one factor becomes 0
    // and the sum ends; otherwise x is large enough here for the terms to shrink below acc first.
    // Storage and backward summation are as in the Taylor branch.
    double amn = a - 1.0, t = amn / x;
    wk[0] = t;
    int n;
    for (n = 2; n <= 20; ++n) {
        amn -= 1.0;
        t *= amn / x;
        if (std::fabs(t) <= 1.e-3) break;
        wk[n - 1] = t;
    }
    if (n > 20) n = 20;
    double sum = t;
    while (std::fabs(t) > acc) {
        amn -= 1.0;
        t *= amn / x;
        sum += t;
    }
    for (int m = n - 1; m >= 1; --m) sum += wk[m - 1];
    set_q(r / x * (1.0 + sum));
}

}  // namespace talvo
