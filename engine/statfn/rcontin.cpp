// Continuous variates other than beta: normal (rectangle-wedge-tail with an
// alias table, and the polar pair), gamma (exponential, RGS, G2PE, G4PE),
// chi-squared through gamma, and Student's t by a ratio of uniforms.
#include <algorithm>
#include <cmath>

#include "engine/statfn/rbase.h"

namespace talvo {

using namespace rnd;

namespace {

// Cell probabilities, alias origins and widths of the 64-cell table, and the
// wedge acceptance constants (D, E; entry 0 unused).
constexpr double Ptab[64] = {
    0.0, 0.844724120355528, 0.6217009867662424, 0.7558700540153123,
    0.23696983029195817, 0.940229590553144, 0.2973535154714907, 0.8430987520048363,
    0.8451220303623262, 0.3039521097395871, 0.243802995994592, 0.7329442276829976,
    0.8108672892551441, 0.5189824855487387, 0.8994195867729229, 1.0,
    0.8638554642110088, 0.6675357641014177, 0.5078344293706786, 0.38035041327862074,
    0.2804528078970966, 0.20358690554930292, 0.14549700002545685, 0.10236992497157693,
    0.0709095745910081, 0.04835612856318006, 0.03246476891679628, 0.02145790197584607,
    0.01396292312073211, 0.00894498435571467, 0.00564153091787911, 0.00350290620423377,
    0.03308978713846145, 0.08122704031419214, 0.12563894477810233, 0.16441968073624746,
    0.19608174188665028, 0.21964769951767504, 0.2346911650610597, 0.24132586958856805,
    0.24014797730378223, 0.23214179792971024, 0.21856232105380347, 0.20080916790287295,
    0.18030570717636984, 0.1583945853553288, 0.13625735938806183, 0.11486195237551056,
    0.0949378998640763, 0.07697629618504798, 0.06124927431258625, 0.04784284265806577,
    0.03669686568443153, 0.02764669635317396, 0.02046217040231749, 0.01488107607342735,
    0.01063558119959891, 0.00747126394305985, 0.00515926130296832, 0.00350259690992244,
    0.00233800484803496, 0.00153458948921613, 0.00099052553332399, 0.0068239807681465};
constexpr double Ytab[64] = {
    0.0, -0.5550187851854823, 0.04457354995065688, -0.01202239649797088,
    0.461179478921746, -1.3413358492406182, 0.6971011522118727, 0.20332054972658353,
    0.31791297340461777, 1.070414655731183, 1.209699159957124, 1.0319329782109272,
    0.9640884130634194, 1.4901342025090325, 0.6322132984004392, 1.75,
    -0.6681418796986168, -0.12598029051801846, -0.0039795700056085, 0.17327308420976112,
    0.20127963617690892, 0.34304627727622294, 0.35371613674413793, 0.6107444163498622,
    0.6154598125419556, 0.8686483423559789, 0.9958057381434511, 0.9972589449627188,
    1.1232299191064747, 1.2488717850908233, 1.3742908077050062, 1.4995605975388635,
    -0.00427777402419472, 0.11394897816458795, 0.2320384633973923, 0.35040336982788184,
    -0.03048844517271236, 0.08981593964323648, 0.46166724557025, 0.21023887926399704,
    0.5854942853788073, 0.33720952688533307, -0.03496157258320082, 0.09359179938039061,
    0.47250412306836, 0.7264743396075043, 0.23028096666451375, 0.6087790906339732,
    0.36188793014178, 0.8645755255435347, -0.0081556893428412, 0.11871915099713883,
    0.49523814669842936, 0.7464459039413086, 0.24738879783607723, 0.9981117665451353,
    0.6236562609037812, 0.374059062011048, 0.8743517478348186, 1.1245606364729275,
    -0.00029293549060156, 0.12480788149080309, 0.4998760615441294, 0.7491411415705768};
constexpr double Ztab[64] = {
    0.125, 0.8050187851854823, 0.3304264500493431, 0.5120223964979709,
    0.163820521078254, 2.091335849240618, 0.17789884778812726, 0.7966794502734165,
    0.8070870265953822, 0.17958534426881698, 0.16530084004287598, 0.4680670217890727,
    0.6609115869365806, 0.2598657974909675, 1.2427867015995608, 0.0,
    0.9181418796986168, 0.37598029051801846, 0.2539795700056085, 0.20172691579023888,
    0.17372036382309108, 0.15695372272377708, 0.1462838632558621, 0.13925558365013777,
    0.1345401874580444, 0.1313516576440211, 0.12919426185654892, 0.12774105503728114,
    0.1267700808935253, 0.1261282149091768, 0.1257091922949938, 0.1254394024611365,
    0.1292777740241947, 0.13605102183541204, 0.1429615366026077, 0.14959663017211816,
    0.15548844517271235, 0.16018406035676352, 0.16333275442974998, 0.16476112073600296,
    0.16450571462119265, 0.16279047311466693, 0.15996157258320082, 0.1564082006196094,
    0.15249587693164002, 0.14852566039249573, 0.14471903333548625, 0.14122090936602688,
    0.13811206985822, 0.13542447445646533, 0.1331556893428412, 0.13128084900286116,
    0.12976185330157064, 0.1285540960586914, 0.12761120216392277, 0.12688823345486466,
    0.1263437390962188, 0.125940937988952, 0.1256482521651814, 0.12543936352707258,
    0.12529293549060155, 0.12519211850919693, 0.1251239384558706, 0.12585885842942326};
// Indexed by wedge w = 1..31: hi <= Dtab[w] accepts without an exp, and Etab[w] scales the exact
// test.
constexpr double Dtab[32] = {
    0.0, 0.5019582212126683, 0.758858131275454, 0.8498233885062395,
    0.899367957070911, 0.9323954231664314, 0.9572076537396617, 0.9773631764448686,
    0.9946417747580057, 0.9980728531202765, 0.9947291337849318, 0.9916712112620804,
    0.9888252273936892, 0.9861409753623365, 0.9835831398433964, 0.9803206197020079,
    0.9778162036338723, 0.9753801886155229, 0.9730010652320481, 0.9706698251704412,
    0.968379319873901, 0.9661238069050326, 0.9638986229034114, 0.9616999437525701,
    0.9595246059791432, 0.9573699718891527, 0.9552338264351352, 0.9531142974321434,
    0.9510097931790079, 0.948918953209316, 0.9468406090556795, 0.9447737527274271};
constexpr double Etab[32] = {
    0.0, 64.0, 32.0, 21.333333333333332,
    16.0, 12.8, 10.666666666666666, 9.142857142857144,
    8.0, 7.040476220653794, 6.249207356775373, 5.608903840848162,
    5.080183297941503, 4.636265703027819, 4.25830584399938, 3.932657179300356,
    3.6491948474446505, 3.400248491255745, 3.1799009709399213, 2.9835145215692385,
    2.80740270826317, 2.6485983944888467, 2.5046864633947443, 2.3736811467896466,
    2.2539346743831823, 2.1440682946417553, 2.042919526032115, 1.9495013513803356,
    1.8629703152804964, 1.7826013378390437, 1.7077676510481015, 1.6379246821023652};

constexpr double tailt = 3.875, tailt2 = 15.015625;

// Left end of rectangle j (1..32) and of wedge w (w = 1..31, right end at w + 1).
inline double S(int j) noexcept { return j == 0 ? 0.0 : (j - 1) / 8.0; }

// Draws a standard normal variate. One integer gives the sign (bit 0) and the cell (bits 1 to 6):
// k = 7 means negative, j = 3. f then chooses between the cell's own region and its alias and also
// places X there. Cell 0 has Ptab 0 and so takes the alias branch, which keeps the division by
// Ptab[j] below away from zero.
double normal_rwt() {
    const std::uint32_t k = iurnuni();
    const bool neg = (k & 1u) != 0;
    const int j = static_cast<int>((k >> 1) & 63u);
    const double f = urnuni();
    double X;
    if (f >= Ptab[j]) {
        X = Ytab[j] + f * Ztab[j];
    } else if (j < 32) {
        X = S(j) + f / (8 * Ptab[j]);
    } else if (j < 63) {
        const int w = j - 31;
        const double hiend = S(w + 1) * S(w + 1);
        int tries = 0;
        for (;;) {
            if (++tries > 100) return stmissing;
            const double u = urnuni(), v = urnuni();
            // The smaller uniform places X, so its density falls linearly to the right end of the
            // strip, and hi - lo acts as the height. At that right end the exp term of the exact
            // test is 0.
            const double lo = std::min(u, v), hi = std::max(u, v);
            X = S(w) + lo / 8;
            if (hi <= Dtab[w]) break;
            if (hi <= lo + Etab[w] * (std::exp((hiend - X * X) / 2) - 1)) break;
        }
    } else {
        int tries = 0;
        for (;;) {
            if (++tries > 100) return stmissing;
            const double u = urnuni();
            const double v = nzuni();
            // X has density proportional to x * exp(-x^2 / 2) beyond 3.875; accepting with
            // probability 3.875 / X removes the factor x. v = 0 would make the logarithm infinite,
            // hence nzuni.
            X = std::sqrt(tailt2 - 2 * std::log(v));
            if (u * X < tailt) break;
        }
    }
    return neg ? -X : X;
}

// The gamma density relative to its value at the mode x3 = a - 1, in logs.
inline double rgamma_lf(double x, double x3) noexcept { return x3 * std::log(x / x3) + x3 - x; }
inline double rgamma_f(double x, double x3) noexcept { return std::exp(rgamma_lf(x, x3)); }
inline bool final_ok(double x, double y, double x3) noexcept { return std::log(y) <= rgamma_lf(x, x3); }

// Best's RGS for a < 1.
double rgamma_RGS(double a) {
    // The set-up outlives the call and is redone when a moves by more than a relative 2^-42.
    static bool have = false;
    static double ca, t, c, ia;
    if (!have || moved(ca, a, randc_eps)) {
        have = true;
        ca = a;
        // The envelope is x^(a-1) up to t and exp(-x) beyond it; c is the total weight when the
        // left piece counts 1. For a = 0.5, t = 0.6003 and c = 1.4569, so about 69% of the draws
        // go left.
        t = 0.07 + 0.75 * std::sqrt(1 - a);
        c = 1 + a * std::exp(-t) / t;
        ia = 1 / a;
    }
    for (;;) {
        const double u = urnuni(), w = urnuni();
        const double v = c * u;
        if (v <= 1) {
            const double x = t * std::pow(v, ia);
            // x was drawn from x^(a-1), which leaves exp(-x) as the acceptance probability. (2 -
            // x) / (2 + x) does not exceed it, so passing that test saves the exp.
            if (w <= (2 - x) / (2 + x) || w <= std::exp(-x)) return x;
        } else {
            const double x = -std::log(t * (c - v) / a);
            const double y = x / t;
            // The acceptance probability is y^(a-1). 1 / (a + y - a * y) is a lower bound for it,
            // by the weighted arithmetic-geometric mean inequality, so the first test saves a pow.
            if (w * (a + y - a * y) < 1 || w <= std::pow(y, a - 1)) return x;
        }
    }
}

// 1 < a <= 2: rectangles and parallelogram right of the mode, the diagonal
// squeeze left of it, a triangle and an exponential tail.
double rgamma_G2PE(double a) {
    static bool have = false;
    static double ca, x3, s, x4, x5, lr, f4, f5, p1, p2, p3, p4, p5, p6;
    if (!have || moved(ca, a, randc_eps)) {
        have = true;
        ca = a;
        x3 = a - 1;
        s = std::sqrt(x3);
        // x4 is the right inflection point of the density, x5 the zero of the tangent there, and
        // lr the decay rate of the log density at x5. For a = 2: s = 1, x4 = 2, x5 = 4, lr = 0.75.
        x4 = x3 + s;
        x5 = x4 * (1 + 1 / s);
        lr = 1 - x3 / x5;
        f4 = rgamma_f(x4, x3);
        f5 = rgamma_f(x5, x3);
        // Running totals of the region areas, so that a single uniform scaled by p6 picks a region
        // in proportion to its area. For a = 2: p1 = 0.736, p2 = 1.134, p3 = 2.134, p6 = 3.200.
        // The order must match the tests in the loop.
        p1 = f4 * s;
        p2 = p1 + f5 * (x5 - x4);
        p3 = p2 + x3;
        p4 = p3 + (1 - f4) * s;
        p5 = p4 + (f4 - f5) * (x5 - x4) / 2;
        p6 = p5 + f5 / lr;
    }
    for (;;) {
        const double u = p6 * urnuni();
        // This rectangle lies under the density, so the point is accepted at once and the rescaled
        // u places it.
        if (u <= p1) return x3 + u / f4;
        if (u <= p2) return x4 + (u - p1) / f5;
        double x, y;
        if (u <= p3) {
            const double w = urnuni();
            x = w * x3;
            y = (u - p2) / x3;
            // For a up to 2, x3 - s is not positive, so the density is concave on all of (0, x3]
            // and lies above the chord from (0, 0) to (x3, 1). Points below that chord need no
            // logarithm.
            if (w >= y) return x;
        } else if (u <= p4) {
            const double w = urnuni();
            x = x3 + w * s;
            if (1 - w >= (u - p3) / (p4 - p3)) return x;
            y = (u - p3) / s + f4;
        } else if (u <= p5) {
            // The larger of two uniforms has a density rising linearly toward x4, as the triangle
            // widens; y is then uniform between f5 and the chord.
            const double w = std::max(urnuni(), urnuni());
            x = x5 - w * (x5 - x4);
            y = 2 * w * (u - p4) / (x5 - x4) + f5;
            // f4 * w is the tangent at x4, which reaches 0 at x5. The density is convex beyond x4
            // and stays above it.
            if (f4 * w >= y) return x;
        } else {
            // The position of u within this last region serves as the uniform for the exponential;
            // r = 0 has no logarithm, so the draw starts over.
            const double r = (p6 - u) / (p6 - p5);
            if (r <= 0) continue;
            x = x5 - std::log(r) / lr;
            // The density lies below the exponential envelope but no simple
            // line lies below the density here: only the exact test decides.
            y = r * nzuni() * f5;
        }
        if (final_ok(x, y, x3)) return x;
    }
}

// a > 2: four rectangles, two parallelograms, two triangles, two tails.
double rgamma_G4PE(double a) {
    static bool have = false;
    static double ca, x1, x2, x3, x4, x5, s, ll, lr, f1, f2, f4, f5;
    static double p1, p2, p3, p4, p5, p6, p7, p8, p9, p10;
    if (!have || moved(ca, a, randc_eps)) {
        have = true;
        ca = a;
        x3 = a - 1;
        s = std::sqrt(x3);
        x2 = x3 - s;
        // x1 is the zero of the tangent at x2. It is positive because a > 2 makes s > 1. For a =
        // 5, s = 2 and x1 to x5 are 1, 2, 4, 6, 9.
        x1 = x2 * (1 - 1 / s);
        x4 = x3 + s;
        x5 = x4 * (1 + 1 / s);
        ll = 1 - x3 / x1;
        lr = 1 - x3 / x5;
        f1 = rgamma_f(x1, x3);
        f2 = rgamma_f(x2, x3);
        f4 = rgamma_f(x4, x3);
        f5 = rgamma_f(x5, x3);
        p1 = f1 * (x2 - x1);
        p2 = p1 + f2 * (x3 - x2);
        p3 = p2 + f4 * (x4 - x3);
        p4 = p3 + f5 * (x5 - x4);
        p5 = p4 + (1 - f2) * (x3 - x2);
        p6 = p5 + (1 - f4) * (x4 - x3);
        p7 = p6 + (f2 - f1) * (x2 - x1) / 2;
        p8 = p7 + (f4 - f5) * (x5 - x4) / 2;
        // ll is negative, since x1 lies left of the mode (-3 for a = 5), so subtracting f1 / ll
        // adds an area.
        p9 = p8 - f1 / ll;
        p10 = p9 + f5 / lr;
    }
    for (;;) {
        const double u = p10 * urnuni();
        if (u <= p1) return x1 + u / f1;
        if (u <= p2) return x2 + (u - p1) / f2;
        if (u <= p3) return x3 + (u - p2) / f4;
        if (u <= p4) return x4 + (u - p3) / f5;
        double x, y;
        if (u <= p5) {
            const double w = urnuni();
            const double t = (u - p4) / (p5 - p4);
            x = x2 + w * s;
            // The chord rises here from (x2, f2) to (x3, 1), so w itself is compared; right of the
            // mode it falls and 1 - w is used.
            if (w >= t) return x;
            y = f2 + t * (1 - f2);
        } else if (u <= p6) {
            const double w = urnuni();
            const double t = (u - p5) / (p6 - p5);
            x = x3 + w * s;
            if (1 - w >= t) return x;
            y = f4 + t * (1 - f4);
        } else if (u <= p7) {
            // Left of x2 the density is convex: its tangent at x2 runs
            // through (x1, 0) and bounds it from below.
            const double w = std::max(urnuni(), urnuni());
            x = x1 + w * (x2 - x1);
            y = 2 * w * (u - p6) / (x2 - x1) + f1;
            if (f2 * w >= y) return x;
        } else if (u <= p8) {
            const double w = std::max(urnuni(), urnuni());
            x = x5 - w * (x5 - x4);
            y = 2 * w * (u - p7) / (x5 - x4) + f5;
            if (f4 * w >= y) return x;
        } else if (u <= p9) {
            const double r = (p9 - u) / (p9 - p8);
            if (r <= 0) continue;
            x = x1 - std::log(r) / ll;
            // The exponential runs on below 0, where the density is 0 and the exact test could not
            // take its logarithm.
            if (x <= 0) continue;
            y = r * nzuni() * f1;
        } else {
            const double r = (p10 - u) / (p10 - p9);
            if (r <= 0) continue;
            x = x5 - std::log(r) / lr;
            y = r * nzuni() * f5;
        }
        if (final_ok(x, y, x3)) return x;
    }
}

double gamma_one(double a) {
    // This test comes first because at a = 1 the mode is 0, and G2PE would divide by s = 0.
    if (near(a, 1, randc_eps)) return -std::log(nzuni());
    if (a < 1) return rgamma_RGS(a);
    // A shape a hair above 2 stays with G2PE: in G4PE, s near 1 would put x1 almost at 0 and make
    // x3 / x1 huge.
    if (a <= 2 || near(a, 2, randc_eps)) return rgamma_G2PE(a);
    return rgamma_G4PE(a);
}

}  // namespace

void random_set(long n, double* out, long stride, double value) {
    for (long i = 0; i < n; ++i) out[i * stride] = value;
}

void rnormal_(long n, double* out, long stride, double m, double s) {
    // The negated comparisons also catch NaN. Bad parameters fill the output with missing values
    // and use up no uniforms.
    if (!(m >= -sf::maxdata && m < stmissing) || !(s >= 0x1p-1022 && s < stmissing)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    fill(n, out, stride, [&] { return scale(normal_rwt(), m, s, randc_eps); });
}

void rnormal_rpolar(double* pair) {
    double p, q, r;
    do {
        p = 2 * (urnuni() - 0.5);
        q = 2 * (urnuni() - 0.5);
        r = p * p + q * q;
    } while (r >= 1 || r == 0);
    // Within the circle r is uniform and independent of the direction, so it can supply the radius
    // sqrt(-2 ln r), while p / sqrt(r) and q / sqrt(r) give the direction. r = 0 was excluded for
    // this logarithm and division.
    const double e = std::sqrt(-2 * std::log(r) / r);
    pair[0] = p * e;
    pair[1] = q * e;
}

void rgamma_(long n, double* out, long stride, double a, double b) {
    if (!(a >= 1e-4 && a <= 1e8) || !(b >= 0x1p-1022 && b < stmissing)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    fill(n, out, stride, [&] { return scale(gamma_one(a), 0, b, randc_eps); });
}

void rt_(long n, double* out, long stride, double df) {
    if (!(df >= 1 && df < sf::two53)) {
        random_set(n, out, stride, stmissing);
        return;
    }
    static bool have = false;
    static double cdf, e, A, B, V;
    if (!have || moved(cdf, df, randc_eps)) {
        have = true;
        cdf = df;
        // Ratio of uniforms: x is accepted when u <= (1 + x^2 / df)^e, where e is half the
        // exponent of the t density. V is the full width of the box around that region; at df = 1
        // its limit 2 is set directly. For df = 3: e = -1, A = 16/3, B = 3, V = sqrt(3).
        e = -(df + 1) / 4;
        const double q = std::pow(1 + 1 / df, (df + 1) / 4);
        A = 4 * q;
        B = 4 / q;
        V = df <= 1 ? 2.0 : 2 * std::sqrt(2 * df / (df + 1)) * std::pow((df - 1) / (df + 1), (df - 1) / 4);
    }
    fill(n, out, stride, [&] {
        for (;;) {
            const double u = nzuni(), v = urnuni();
            const double x = (v - 0.5) * V / u;
            const double x2 = x * x;
            // As a function of x^2, A times the acceptance curve is convex and 5 - x^2 is its
            // tangent at x^2 = 1, so passing here implies passing the exact test.
            if (5 - x2 >= A * u) return x;
            // On the acceptance curve u * (3 + x^2) is at most B, reached at x^2 = 1, so a larger
            // product is rejected without a pow. Below df = 3 that point is a minimum instead and
            // the bound does not hold.
            if (df >= 3 && x2 >= B / u - 3) continue;
            if (u <= std::pow(1 + x2 / df, e)) return x;
        }
    });
}

}  // namespace talvo
