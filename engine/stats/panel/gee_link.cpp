/*
 * Turns option words into integer codes and evaluates one observation's mean, derivative, score
 * factor and variance from them. The codes set in geelinkdf pick the switch branches in gee_link
 * and gee_variance, so table order and case labels must change together. Nothing here keeps state
 * between calls.
 */
#include "engine/stats/panel/gee_link.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

// The code is the 1-based position in the table: "power" at index 7 gives 8, which gee_link
// handles as case 8. Reordering a table renumbers its codes, and n must not exceed its length.
int lookup(const char* word, const char* const* words, int n, int other) {
    for (int i = 0; i < n; ++i)
        if (std::strcmp(word, words[i]) == 0) return i + 1;
    return other;
}

// Large negative values pass; only the upper side has a missing-value limit.
bool bad(double x) { return !std::isfinite(x) || x >= stmissing; }

// Floor on p(1-p), which keeps the binomial variance above zero when mu reaches 0 or N.
constexpr double kBinomEps = 1e-24;
// At or below this |Q| the power links switch to their log and logit limits, since 1/Q would blow
// up.
constexpr double kQzero = 1e-15;

}  // namespace

int gee_linkcode(const char* word) {
    static const char* const w[] = {"log", "logit", "recip", "probit", "", "cloglog", "nbinom", "power", "opower"};
    return word[0] ? lookup(word, w, 9, kGeeIdentity) : kGeeIdentity;
}

int gee_famcode(const char* word) {
    static const char* const w[] = {"poiss", "binom", "gamma", "gauss", "nbinom", "igauss"};
    return lookup(word, w, 6, 0);
}

int gee_corrcode(const char* word) {
    static const char* const w[] = {"indep", "exchan", "statm", "arm", "nonst", "unstr", "fixed"};
    return lookup(word, w, 7, 0);
}

// Results build up in locals and are stored only at the end, so a false return leaves the outputs
// untouched.
bool gee_link(const geelinkdf& L, double eta, double N, bool score, double* mu, double* dmu, double* s) {
    double m = 0, d = 0, sf = 1;
    const int fam = L.family;
    const double k = L.k, Q = L.Q;
    // Factor for a mean that is its own derivative. For the binomial it is dmu over the variance:
    // mu 2 with N 10 gives 2/1.6 = 1.25.
    auto logscore = [&](double mm) {
        switch (fam) {
        case 1: return 1.0;
        case 2: return 1 / (1 - mm / N);
        case 3: return 1 / mm;
        case 4: return mm;
        case 5: return 1 / (k * mm + 1);
        default: return 1 / (mm * mm);
        }
    };
    // The derivative equals the binomial variance, hence a factor of 1. At eta 0 and N 10, m is 5
    // and d is 2.5.
    auto logitlike = [&]() {
        const double E = stexp(eta);
        m = N * E / (1 + E);
        d = m * (1 - m / N);
        sf = 1;
        return !bad(m) && !bad(d);
    };
    switch (L.link) {
    case 1: {
        const double E = stexp(eta);
        if (bad(E)) return false;
        m = d = E;
        if (score) sf = logscore(m);
        break;
    }
    case 2:
        if (!logitlike()) return false;
        break;
    case 3: {
        m = 1 / eta;
        d = -m * m;
        // Testing 1/m also rejects a mean that has shrunk to zero.
        if (bad(m) || bad(d) || bad(1 / m)) return false;
        if (score) {
            switch (fam) {
            case 1: sf = -m; break;
            case 2: sf = -N / (N / m - 1); break;
            case 3: sf = -1; break;
            case 4: sf = -m * m; break;
            case 5: sf = -1 / (1 / m + k); break;
            default: sf = -1 / m; break;
            }
        }
        break;
    }
    case 4: {
        const double P = stnormal(eta);
        const double f = stexp(-0.5 * eta * eta) / stsqrt(double2p);
        m = N * P;
        d = N * f;
        if (bad(P) || bad(f) || bad(m) || bad(d)) return false;
        if (score) sf = f / (P * (1 - P));
        break;
    }
    case 6: {
        const double u = stexp(eta);
        // One exponent for the product exp(eta)exp(-u) avoids multiplying a huge value by a
        // vanishing one.
        const double ex = stexp(eta - u);
        m = N * stinvcloglog(eta);
        d = N * ex;
        if (bad(u) || bad(m) || bad(ex)) return false;
        if (score) sf = u * N / m;
        break;
    }
    case 7: {
        const double E = stexp(eta);
        m = k * E / (1 - E);
        // With k 2 and E 0.5, m is 2 and d is 4, the same as gee_variance gives, so the factor
        // stays 1.
        d = m / (1 - E);
        if (bad(E) || bad(m)) return false;
        sf = 1;
        break;
    }
    case 8:
        if (std::fabs(Q) <= kQzero) {
            const double E = stexp(eta);
            if (bad(E)) return false;
            m = d = E;
            if (bad(m / N)) return false;
            if (score) sf = logscore(m);
        } else {
            m = stpow(eta, 1 / Q);
            // Derivative of eta^(1/Q): Q 0.5 and eta 3 give m 9 and d 6.
            d = m / (Q * eta);
            if (bad(eta) || bad(m) || bad(d)) return false;
            if (score) sf = logscore(m) / (Q * eta);
        }
        break;
    case 9:
        if (std::fabs(Q) <= kQzero) {
            if (!logitlike()) return false;
        } else {
            const double B = Q * eta + 1;
            // Lp is the odds, which tend to exp(eta) as Q goes to 0.
            const double Lp = stpow(B, 1 / Q);
            const double p = Lp / (1 + Lp);
            const double g = Lp / B / ((1 + Lp) * (1 + Lp));
            if (bad(Lp) || bad(p) || bad(g)) return false;
            m = N * p;
            d = N * g;
            if (score) sf = N / B / (N * (1 + Lp) - Lp);
        }
        break;
    default:
        m = eta;
        d = 1;
        break;
    }
    if (score && L.link != kGeeIdentity && bad(sf)) {
        // the factors that only repeat a value tested above are never tested
        const bool repeated = (L.link == 1 && fam == 4) || (L.link == 3 && (fam == 1 || fam == 4 || fam == 6)) ||
                              (L.link == 8 && std::fabs(Q) > kQzero && fam == 4) ||
                              (L.link == 8 && std::fabs(Q) <= kQzero && fam == 2);
        if (!repeated) return false;
    }
    *mu = m;
    *dmu = d;
    // s may be null; without score it receives 1.
    if (s) *s = sf;
    return true;
}

double gee_variance(const geelinkdf& L, double mu, double N) {
    switch (L.family) {
    case 1: return mu;
    // At mu equal to N this yields N times the floor instead of 0.
    case 2: return N * std::max((mu / N) * (1 - mu / N), kBinomEps);
    case 3: return mu * mu;
    case 5: return mu * (mu / L.k + 1);
    case 6: return mu * mu * mu;
    default: return 1;
    }
}

}  // namespace talvo
