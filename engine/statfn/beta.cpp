// Beta, Student t, F, binomial and negative binomial distributions in their
// current form, all on the incomplete beta ratio kernel, with their inverses
// by the library's bisection scheme.
#include <cmath>

#include "engine/statfn/invert.h"
#include "engine/statfn/sfbase.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/toms.h"

namespace talvo {

namespace {

using namespace sf;

// Computes beta, F, t, binomial and negative binomial probabilities by mapping each onto the
// incomplete beta ratio that bratio returns together with its complement. Public functions screen
// their arguments first and answer stmissing for those they reject or when the kernel reports an
// error. Beta and F inverses bisect the matching forward function, on whichever tail is at most
// one half; t inverses go through F, and binomial ones mostly through beta.
bool bad(double v) { return !std::isfinite(v) || v >= stmissing; }
// A NaN passes these comparisons, and those in baddf, so callers test bad first.
bool badparm(double a) { return a < parmmin || a > parmmax; }
bool baddf(double df) { return df <= 0 || df < dfmin || df > dfmax; }

// I_x(a, b) (tail 0) or its complement (tail 1); `.` on a kernel error
double betaprob(int tail, double a, double b, double x) {
    double w, w1;
    int ierr;
    bratio(a, b, x, 1 - x, w, w1, ierr);
    if (ierr != 0) return stmissing;
    return tail ? w1 : w;
}

// P(F > f) (tail 1) or P(F <= f) (tail 0)
double fprob(int tail, double f, double df1, double df2) {
    const double den = df2 + df1 * f;
    double w, w1;
    int ierr;
    bratio(df2 / 2, df1 / 2, df2 / den, df1 * f / den, w, w1, ierr);
    if (ierr != 0) return stmissing;
    return tail ? w : w1;
}

sf::invrule unit_rule(bool increasing) {
    sf::invrule r;
    r.increasing = increasing;
    r.lo = 0;
    r.hi = 1;
    return r;
}

// F has no upper bound, so 500 is only the first upper end and grow is set.
sf::invrule f_rule(bool increasing) {
    sf::invrule r;
    r.increasing = increasing;
    r.lo = 0;
    r.hi = 500;
    r.grow = true;
    r.strict = false;
    return r;
}

}  // namespace

double ibeta2(double a, double b, double x) {
    if (bad(a) || bad(b) || bad(x) || badparm(a) || badparm(b)) return stmissing;
    if (x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    return betaprob(0, a, b, x);
}

double ibetatail2(double a, double b, double x) {
    if (bad(a) || bad(b) || bad(x) || badparm(a) || badparm(b)) return stmissing;
    if (x <= 0) return 1.0;
    if (x >= 1) return 0.0;
    return betaprob(1, a, b, x);
}

double invibeta2(double a, double b, double p) {
    if (bad(a) || bad(b) || bad(p) || a <= 0 || b <= 0 || badparm(a) || badparm(b)) return stmissing;
    if (p < 0 || p > 1) return stmissing;
    if (p == 0) return 0.0;
    if (p == 1) return 1.0;
    // A p of 0.9 becomes an upper tail of 0.1. The partner hands back only values above 0.5, so
    // the two cannot call each other endlessly; exactly 0.5 is solved here.
    if (p > 0.5) return invibetatail2(a, b, 1 - p);
    return sf::invert([a, b](double x) { return ibeta2(a, b, x); }, p, unit_rule(true));
}

double invibetatail2(double a, double b, double q) {
    if (bad(a) || bad(b) || bad(q) || a <= 0 || b <= 0 || badparm(a) || badparm(b)) return stmissing;
    if (q < 0 || q > 1) return stmissing;
    if (q == 0) return 1.0;
    if (q == 1) return 0.0;
    if (q > 0.5) return invibeta2(a, b, 1 - q);
    return sf::invert([a, b](double x) { return ibetatail2(a, b, x); }, q, unit_rule(false));
}

namespace {

// w = P(|T| > |t|) and its complement
bool tprob_pair(double df, double t, double& w, double& w1) {
    if (bad(df) || bad(t) || baddf(df)) return false;
    const double t2 = t * t;
    int ierr;
    bratio(df / 2, 0.5, df / (df + t2), t2 / (df + t2), w, w1, ierr);
    return ierr == 0;
}

}  // namespace

double ttail2(double df, double t) {
    double w, w1;
    if (!tprob_pair(df, t, w, w1)) return stmissing;
    // For t at or below 0 the upper tail is 1 - w / 2, written as w1 + w / 2 because w and w1 add
    // to 1. At t = 0, w is 1 and w1 is 0, giving 0.5.
    return t > 0 ? w / 2 : w1 + w / 2;
}

double ttest2(double df, double t) {
    double w, w1;
    if (!tprob_pair(df, t, w, w1)) return stmissing;
    return w;
}

double invttail2(double df, double p) {
    if (bad(df) || bad(p) || p <= 0 || p >= 1 || baddf(df)) return stmissing;
    // One tail of T is half of an upper F tail. Both p = 0.025 and p = 0.975 give q = 0.05 and the
    // same root; the sign is put back at the end.
    const double q = p > 0.5 ? 2 * (1 - p) : 2 * p;
    const double f = invftail2(1, df, q);
    if (miss(f) || f < 0) return stmissing;
    const double r = std::sqrt(f);
    return p > 0.5 ? -r : r;
}

double invttest2(double df, double p) {
    if (bad(df) || bad(p) || baddf(df)) return stmissing;
    // p is the mass between -t and t, so 0.95 asks for the upper 0.05 point of F. A p of 1 or
    // outside 0..1 gets no test here because invftail2 rejects the resulting tail.
    const double f = invftail2(1, df, 1 - p);
    if (miss(f)) return stmissing;
    return std::sqrt(f);
}

double fcumm2(double df1, double df2, double f) {
    if (bad(df1) || bad(df2) || bad(f) || baddf(df1) || baddf(df2)) return stmissing;
    if (f <= 0) return 0.0;
    return fprob(0, f, df1, df2);
}

double ftail2(double df1, double df2, double f) {
    if (bad(df1) || bad(df2) || bad(f) || baddf(df1) || baddf(df2)) return stmissing;
    if (f <= 0) return 1.0;
    return fprob(1, f, df1, df2);
}

double invfcumm2(double df1, double df2, double p) {
    if (bad(df1) || bad(df2) || bad(p) || baddf(df1) || baddf(df2)) return stmissing;
    if (p == 0) return 0.0;
    // p = 1 would need an infinite f, so it is missing, while p = 0 has the answer 0.
    if (p < 0 || p >= 1) return stmissing;
    if (p > 0.5) return invftail2(df1, df2, 1 - p);
    return sf::invert([df1, df2](double f) { return fcumm2(df1, df2, f); }, p, f_rule(true));
}

double invftail2(double df1, double df2, double q) {
    if (bad(df1) || bad(df2) || bad(q) || baddf(df1) || baddf(df2)) return stmissing;
    if (q == 1) return 0.0;
    if (q <= 0 || q > 1) return stmissing;
    if (q > 0.5) return invfcumm2(df1, df2, 1 - q);
    return sf::invert([df1, df2](double f) { return ftail2(df1, df2, f); }, q, f_rule(false));
}

// --- binomial (n and k already floored)

double biprob2(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p) || n < 0 || p < 0 || p > 1 || n > 1e17) return stmissing;
    if (k <= 0) return 1.0;
    if (n < k) return 0.0;
    // P(X >= k) equals I_p(k, n - k + 1). For n = 2, k = 1, p = 0.5 that is I_0.5(1, 2) = 0.75.
    // The returns above keep both parameters at 1 or more for whole n and k.
    return ibeta2(k, n - k + 1, p);
}

double biprobcumm2(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p) || n < 0 || p < 0 || p > 1 || n > 1e17) return stmissing;
    if (k < 0) return 0.0;
    // At k = n the second beta parameter n - k would be 0, so certainty is returned before the
    // kernel is reached.
    if (n <= k) return 1.0;
    return ibetatail2(k + 1, n - k, p);
}

double binomialp(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p)) return stmissing;
    n = std::floor(n);
    k = std::floor(k);
    if (n <= 0 || n > 1e6 || p < 0 || p > 1 || k < 0 || k > n) return stmissing;
    // p of 0 and 1 are settled before the logarithms below, which would be infinite there.
    if (p == 0) return k == 0 ? 1.0 : 0.0;
    if (p == 1) return k == n ? 1.0 : 0.0;
    // (1 - p)^n through log1p, which keeps the digits of a small p that forming 1 - p would lose.
    if (k == 0) return std::exp(n * std::log1p(-p));
    if (k == n) return std::exp(k * std::log(p));
    return sf::pmf_by_difference(k, p * n, [=](double j) { return biprob2(n, j, p); },
                                 [=](double j) { return biprobcumm2(n, j, p); });
}

double invbiprobcumm2(double n, double k, double P) {
    if (bad(n) || bad(k) || bad(P)) return stmissing;
    n = std::floor(n);
    k = std::floor(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || n <= k || n > 1e17) return stmissing;
    // With k = 0 the probability is (1 - p)^n, solved directly: n = 2 and P = 0.25 give p = 0.5. k
    // = n was refused above, since the cumulative is then 1 whatever p is.
    if (k == 0) return 1 - std::exp(std::log(P) / n);
    return invibetatail2(k + 1, n - k, P);
}

double invbiprobtail2(double n, double k, double P) {
    if (bad(n) || bad(k) || bad(P)) return stmissing;
    n = std::floor(n);
    k = std::floor(k);
    // k = 0 is refused because P(X >= 0) is 1 for every p and fixes no answer.
    if (P <= 0 || P >= 1 || n <= 0 || k <= 0 || n < k || n > 1e17) return stmissing;
    if (k == n) return std::exp(std::log(P) / n);
    return invibeta2(k, n - k + 1, P);
}

double invbiprob2(double n, double k, double P) {
    if (bad(n) || bad(k) || bad(P)) return stmissing;
    n = std::floor(n);
    k = std::floor(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || k > n || n > 1e17) return stmissing;
    return sf::binom_inverse(n, k, P, invibeta2);
}

// --- negative binomial (k floored; n may be fractional)

double nbinomial(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p)) return stmissing;
    k = std::floor(k);
    if (badparm(n) || p <= 0 || p > 1 || k < 0 || k >= two53) return stmissing;
    if (p == 1) return 1.0;
    // The chance of at most k failures before the n-th success. With n = 1, k = 0, p = 0.3 it is
    // I_0.3(1, 1) = 0.3.
    return ibeta2(n, k + 1, p);
}

double nbinomialtail(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p)) return stmissing;
    k = std::floor(k);
    if (badparm(n) || p <= 0 || p > 1 || k < 0 || k >= two53) return stmissing;
    // Tested before p == 1, because at least zero failures is certain even then.
    if (k == 0) return 1.0;
    if (p == 1) return 0.0;
    return ibetatail2(n, k, p);
}

double nbinomialp(double n, double k, double p) {
    if (bad(n) || bad(k) || bad(p)) return stmissing;
    k = std::floor(k);
    if (n < 1e-10 || n > 1e6 || p <= 0 || p > 1 || k < 0 || k > 1e10) return stmissing;
    if (p == 1) return k == 0 ? 1.0 : 0.0;
    if (k == 0) return std::exp(n * std::log(p));
    // Both tails are passed along with the mean number of failures, (1 - p) * n / p.
    return sf::pmf_by_difference(k, (1 - p) * n / p, [=](double j) { return nbinomialtail(n, j, p); },
                                 [=](double j) { return nbinomial(n, j, p); });
}

double invnbinomial(double n, double k, double q) {
    if (bad(n) || bad(k) || bad(q)) return stmissing;
    k = std::floor(k);
    if (badparm(n) || q <= 0 || q >= 1 || k < 0 || k >= two53) return stmissing;
    // No failures has probability p^n, so p is the n-th root of q.
    if (k == 0) return std::exp(std::log(q) / n);
    return invibeta2(n, k + 1, q);
}

double invnbinomialtail(double n, double k, double q) {
    if (bad(n) || bad(k) || bad(q)) return stmissing;
    k = std::floor(k);
    if (badparm(n) || q <= 0 || q >= 1 || k <= 0 || k >= two53) return stmissing;
    return invibetatail2(n, k, q);
}

}  // namespace talvo
