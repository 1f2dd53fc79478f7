// Gamma, chi-squared and Poisson distributions in their current form:
// P(a, x) and Q(a, x) from the incomplete gamma ratio kernel, the
// chi-squared and Poisson functions built on them, and their inverses by the
// library's bisection scheme.
#include <cmath>

#include "engine/statfn/invert.h"
#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/toms.h"

namespace talvo {

namespace {

using namespace sf;

// P (upper = false) or Q of (a, x)
double gamma_pq(double a, double x, bool upper) {
    if (miss(a) || miss(x) || a < parmmin || a > parmmax) return stmissing;
    // The whole mass lies above zero, so Q is 1 and P is 0 here, and gratio sees only positive x.
    if (x <= 0) return upper ? 1.0 : 0.0;
    double p, q;
    gratio(a, x, p, q, 0);
    // A p of 2 cannot be a probability; it is how gratio reports that it has no answer.
    if (p == 2) return stmissing;
    return upper ? q : p;
}

// Bracket [0, 500] grown up to 1e17; the upper inverse always allows 60
// second-phase steps.
sf::invrule gamma_rule(bool lower) {
    sf::invrule r;
    // P rises with x and Q falls, so the direction of the search follows the tail.
    r.increasing = lower;
    r.lo = 0;
    r.hi = 500;
    r.grow = true;
    r.strict = true;
    r.cap = true;
    if (!lower) r.limit_small = 60;
    return r;
}

bool baddf(double df) { return miss(df) || df <= 0 || df < dfmin || df > dfmax; }

}  // namespace

double gammap2(double a, double x) { return gamma_pq(a, x, false); }
double gammaptail2(double a, double x) { return gamma_pq(a, x, true); }

double invgammap2(double a, double p) {
    if (miss(a) || miss(p) || a < parmmin || a > parmmax) return stmissing;
    if (p < 0 || p >= 1) return stmissing;
    if (p == 0) return 0.0;
    // The search runs on the smaller tail: p = 0.75 becomes q = 0.25. The two inverses call each
    // other at most once, since the complement is below 0.5 and 0.5 itself is solved where it
    // arrives.
    if (p > 0.5) return invgammaptail2(a, 1 - p);
    return sf::invert([a](double x) { return gammap2(a, x); }, p, gamma_rule(true));
}

double invgammaptail2(double a, double q) {
    // The mirror of invgammap2, with the ends exchanged: q = 1 gives 0, and q = 0 is missing
    // because no finite x reaches it.
    if (miss(a) || miss(q) || a < parmmin || a > parmmax) return stmissing;
    if (q <= 0 || q > 1) return stmissing;
    if (q == 1) return 0.0;
    if (q > 0.5) return invgammap2(a, 1 - q);
    return sf::invert([a](double x) { return gammaptail2(a, x); }, q, gamma_rule(false));
}

double chi2cumm2(double df, double x) {
    if (miss(x) || baddf(df)) return stmissing;
    if (x < 0) return 0.0;
    // Chi-squared with df degrees of freedom is twice a gamma variable of shape df / 2, which is
    // why both arguments are halved here and the inverses double their result.
    return gammap2(df / 2, x / 2);
}

double chi2tail2(double df, double x) {
    if (miss(x) || baddf(df)) return stmissing;
    if (x < 0) return 1.0;
    return gammaptail2(df / 2, x / 2);
}

double invchi2cumm2(double df, double p) {
    if (miss(p) || miss(df) || df < dfmin || df > dfmax) return stmissing;
    const double v = invgammap2(df / 2, p);
    // Missing is tested before the doubling so that it comes back as stmissing itself.
    return miss(v) ? stmissing : 2 * v;
}

double invchi2tail2(double df, double q) {
    if (miss(q) || miss(df) || df < dfmin || df > dfmax) return stmissing;
    const double v = invgammaptail2(df / 2, q);
    return miss(v) ? stmissing : 2 * v;
}

double poisson(double m, double k) {
    if (miss(m) || miss(k) || m < parmmin || m >= two53) return stmissing;
    const double n = std::floor(k);
    if (n < 0 || n >= two53) return stmissing;
    // The chance of at most n events with mean m equals Q(n + 1, m). A fractional k is floored
    // first: k = 2.7 uses shape 3.
    return gammaptail2(n + 1, m);
}

double poissontail(double m, double k) {
    if (miss(m) || miss(k) || m < parmmin || m >= two53) return stmissing;
    const double n = std::floor(k);
    if (n < 0 || n >= two53) return stmissing;
    // Zero or more events are certain, and P(n, m) would have shape 0. For n of 1 or more, the
    // chance of at least n events is P(n, m).
    if (n == 0 && m > 0) return 1.0;
    return gammap2(n, m);
}

double poissonp(double m, double k) {
    if (miss(m) || miss(k) || m < parmmin || m > 1e8) return stmissing;
    const double n = std::floor(k);
    if (n < 0 || n > 1e9) return stmissing;
    // With no events the probability has this closed form; other counts are worked out from the
    // two tails at mean m.
    if (n == 0) return std::exp(-m);
    return sf::pmf_by_difference(n, m, [=](double j) { return poissontail(m, j); },
                                 [=](double j) { return poisson(m, j); });
}

double invpoisson(double k, double p) {
    if (miss(k) || miss(p) || p <= 0 || p >= 1) return stmissing;
    const double n = std::floor(k);
    if (n < 0 || n >= two53) return stmissing;
    // Solves poisson(m, k) = p for the mean m, which is the x argument of Q. With k = 0 and p =
    // 0.5 it solves exp(-m) = 0.5, so m is about 0.693.
    return invgammaptail2(n + 1, p);
}

double invpoissontail(double k, double q) {
    if (miss(k) || miss(q) || q <= 0 || q >= 1) return stmissing;
    const double n = std::floor(k);
    if (n < 0 || n >= two53) return stmissing;
    // Solves poissontail(m, k) = q for m, hence shape n rather than n + 1.
    return invgammap2(n, q);
}

}  // namespace talvo
