// One panel of a random-intercept model by Gauss-Hermite quadrature. The
// quadrature sum S = sum_m omega_m is formed from node values
// exp(lambda_m - c) (lambda_m the panel's log probability at node m); its
// derivatives are those of ln S exactly: with p_m = omega_m / S and s_m the
// gradient of ln omega_m, the gradient is sum_m p_m s_m and the negative
// Hessian gamma gamma' - sum_m p_m (s_m s_m' + H_m), H_m the Hessian of
// ln omega_m. The parts of H_m that pair a covariate with another parameter
// are summed per observation over the nodes first (D, E0, E1), so a panel
// costs O(Q T K + K^2 (T + Q)).
#include "engine/stats/panel/re_eval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/expr/fn_math.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// At or below this, an interval's probability or a panel's quadrature sum is too small to divide
// by.
constexpr double kPhimin = 1e-307;
const double kSqrt2 = std::sqrt(2.0);
const double kSqrtPi = std::sqrt(M_PI);
const double kSqrt2Pi = std::sqrt(double2p);

// The family's derivatives of an observation's log probability at eta:
// r = dl/deta, d = -d2l/deta2; interval regression also rs = dl/dse,
// dhs = -d2l/deta dse, dss = -d2l/dse2.
struct obsd {
    double r = 0, d = 0, rs = 0, dhs = 0, dss = 0;
};

double phi(double z) { return stexp(-z * z / 2) / kSqrt2Pi; }

// The observation's log probability at eta. l2 = ln(2 pi se^2). Pn is the
// panel's view: gathered into memory (repaneldf) or read where it lies
// (revarpaneldf).
template <class Pn>
double ell(int fam, const Pn& pd, std::size_t i, double eta, double se, double l2) {
    // For logit and probit the outcome is coded as a sign of 1 or -1, and symmetry of the
    // distribution lets one formula serve both outcomes.
    switch (fam) {
    case kReLogit: return stlog(1 / (1 + stexp(-pd.sign_at(i) * eta)));
    case kReProbit: return stlnnormal(pd.sign_at(i) * eta);
    case kReCloglog:
        // The complementary log-log link is not symmetric, so the outcomes need separate forms.
        // For a zero outcome the probability is exp(-exp(eta)), whose log is taken directly
        // without forming the probability.
        if (pd.sign_at(i) == 1) return stlog(stinvcloglog(eta));
        return -stexp(eta);
    case kRePoisson: {
        const double y = pd.y1_at(i);
        return eta * y - stexp(eta) - stlgma(y + 1);
    }
    default: {
        const double z1 = (pd.y1_at(i) - eta) / se, z2 = (pd.y2_at(i) - eta) / se;
        // Type 1 is a point at y1, type 2 lies below y2, type 3 lies above y1, and the rest lie
        // between y1 and y2. Only type 1 is a density, so only it carries the l2 term.
        switch (pd.type_at(i)) {
        case 1: return -0.5 * (l2 + z1 * z1);
        case 2: return stlnnormal(z2);
        case 3: return stlnnormal(-z1);
        default: return stlog(stnormal(z2) - stnormal(z1));
        }
    }
    }
}

// Must stay in step with ell: each branch differentiates the expression of the same family there.
// The se derivatives are set only for interval regression, and the other families leave those
// fields of o alone.
template <class Pn>
void deriv(int fam, const Pn& pd, std::size_t i, double eta, double se, obsd* o) {
    switch (fam) {
    case kReLogit: {
        const int s = pd.sign_at(i);
        o->r = s / (1 + stexp(s * eta));
        // The logistic density is even in eta, so the exponent is kept at or below zero and e
        // cannot overflow. At eta = 0, e is 1 and d is 1/4.
        const double e = std::exp(-std::fabs(eta));
        o->d = e / ((1 + e) * (1 + e));
        return;
    }
    case kReProbit:
        o->r = millsratio(pd.sign_at(i), eta);
        // One formula serves both outcomes because r carries the sign. For a positive outcome at
        // eta = 0, r is about 0.798 and d about 0.637.
        o->d = o->r * (o->r + eta);
        return;
    case kReCloglog: {
        const double ee = stexp(eta);
        o->r = pd.sign_at(i) == 1 ? stexp(eta - ee) / stinvcloglog(eta) : -ee;
        // For a zero outcome r is -ee, so the product becomes -ee * (-1) = ee, the negative second
        // derivative of -exp(eta).
        o->d = o->r * (o->r + ee - 1);
        return;
    }
    case kRePoisson: {
        const double ee = stexp(eta);
        o->r = pd.y1_at(i) - ee;
        o->d = ee;
        return;
    }
    default: break;
    }
    // Only interval regression reaches this point. Both z fall as eta rises, with slope -1 / se,
    // which is where the minus signs on r come from.
    const double z1 = (pd.y1_at(i) - eta) / se, z2 = (pd.y2_at(i) - eta) / se, s2 = se * se;
    const int ty = pd.type_at(i);
    if (ty == 1) {
        o->r = z1 / se;
        o->d = 1 / s2;
        o->rs = (z1 * z1 - 1) / se;
        o->dhs = 2 * z1 / s2;
        o->dss = (3 * z1 * z1 - 1) / s2;
    } else if (ty == 2 || ty == 3) {
        // Both censored cases share the formulas below: P is the one finite bound in standard
        // units, and xi is the Mills ratio signed for the side on which the observation lies.
        const double P = ty == 2 ? z2 : z1;
        const double xi = millsratio(ty == 2 ? 1 : -1, P);
        const double c = xi * (P + xi);
        o->r = -xi / se;
        o->d = c / s2;
        o->rs = -xi * P / se;
        o->dhs = (P * c - xi) / s2;
        o->dss = P * (P * c - 2 * xi) / s2;
    } else {
        const double dl = stnormal(z2) - stnormal(z1);
        // Written as a negated comparison so that a NaN is caught too. Such an observation
        // contributes zero derivatives instead of a division by almost nothing.
        if (!(dl > kPhimin)) {
            *o = obsd{};
            return;
        }
        const double f1 = phi(z1), f2 = phi(z2);
        // Derivatives of ln dl by the quotient rule: each negative second derivative is a product
        // of two first derivatives less the matching second derivative of dl divided by dl. psi
        // holds that last ratio for se twice, already negated; chi holds it for eta and se, times
        // se.
        const double ka = (f2 - f1) / dl;
        const double tau = -(z2 * f2 - z1 * f1) / (se * dl);
        const double c4 = (z2 * f2 - z1 * f1) / dl + ka * ka;
        const double psi = (z2 * (z2 * z2 - 2) * f2 - z1 * (z1 * z1 - 2) * f1) / (s2 * dl);
        const double chi = ((1 - z2 * z2) * f2 - (1 - z1 * z1) * f1) / (se * dl);
        o->r = -ka / se;
        o->d = c4 / s2;
        o->rs = tau;
        o->dhs = -(tau * ka + chi) / se;
        o->dss = tau * tau + psi;
    }
}

// Observations of a panel are independent given the shift delta, so their log probabilities add.
// delta is the panel effect at one node, added to each stored linear predictor.
template <class Pn>
double lambda_of(int fam, const Pn& pd, double delta, double se, double l2) {
    double lam = 0;
    const std::size_t T = static_cast<std::size_t>(pd.T);
    for (std::size_t t = 0; t < T; ++t) lam += ell(fam, pd, t, pd.xb_at(t) + delta, se, l2);
    return lam;
}

}  // namespace

double panel_lambda(int fam, const repaneldf& pd, double delta, double se, double l2) {
    return lambda_of(fam, pd, delta, se, l2);
}

// Gives the sum and its first two derivatives with respect to the common shift delta. Since delta
// enters each eta with slope 1, these are plain sums over the observations.
void panel_lambda_d(int fam, const repaneldf& pd, double delta, double se, double l2, double* s0, double* s1,
                    double* s2) {
    double a = 0, b = 0, c = 0;
    obsd o;
    for (std::size_t t = 0; t < static_cast<std::size_t>(pd.T); ++t) {
        const double eta = pd.xb[t] + delta;
        a += ell(fam, pd, t, eta, se, l2);
        deriv(fam, pd, t, eta, se, &o);
        b += o.r;
        // deriv returns the negative second derivative, so subtracting it yields the true one.
        c -= o.d;
    }
    *s0 = a;
    *s1 = b;
    *s2 = c;
}

// Copies the panel into memory, so the evaluation does not go back to the dataset at each node.
// One object can be loaded with panel after panel; the vectors are resized to fit each.
void repaneldf::load(const xtevaldf& ev, std::int32_t f, std::int32_t l, std::int32_t logfvar) {
    first = f;
    last = l;
    T = l - f + 1;
    const std::size_t n = static_cast<std::size_t>(T);
    const std::size_t v = static_cast<std::size_t>(ev.v);
    xb.resize(n);
    y1.resize(n);
    y2.resize(n);
    sign.resize(n);
    ctype.resize(n);
    X.resize(n * v);
    nv = v;
    for (std::size_t t = 0; t < n; ++t) {
        const std::int32_t j = f + static_cast<std::int32_t>(t);
        xb[t] = talvo_data(ev.xbvar, j);
        y1[t] = talvo_data(ev.y1, j);
        // Any nonzero outcome counts as a success, so 2 is treated like 1.
        sign[t] = y1[t] != 0 ? 1 : -1;
        // For other families y2 and ctype may keep values of an earlier panel; their branches in
        // ell and deriv do not read them.
        if (ev.family == kReIntreg) {
            y2[t] = talvo_data(ev.y2, j);
            const double c = talvo_data(ev.cvar, j);
            // The code is truncated to an integer from 1 to 4, and anything outside that range,
            // NaN included, becomes 4, the two-sided interval.
            ctype[t] = c >= 1 && c < 5 ? static_cast<int>(c) : 4;
        }
        // Stored by observation, then column: with v = 3, column 1 of observation 2 is at 2 * 3 +
        // 1 = 7. A variable number of 0 stands for the constant.
        for (std::size_t k = 0; k < v; ++k) X[t * v + k] = ev.xvars[k] ? talvo_data(ev.xvars[k], j) : 1.0;
    }
    // Weight and log factor belong to the panel and are read from its first observation only, so
    // they must be held there.
    W = talvo_data(ev.wvar, f);
    c = logfvar > 0 ? talvo_data(logfvar, f) : 0;
}

// Nothing is copied except the weight and log factor, so e must outlive the view. signvar, nodevar
// and sumvar are not set here and must name usable variables before an evaluation.
void revarpaneldf::load(const xtevaldf& e, std::int32_t f, std::int32_t l, std::int32_t logfvar) {
    ev = &e;
    first = f;
    last = l;
    T = l - f + 1;
    nv = static_cast<std::size_t>(e.v);
    W = talvo_data(e.wvar, f);
    c = logfvar > 0 ? talvo_data(logfvar, f) : 0;
}

// Reads what re_fill_sign stored, so that must have covered the panel's observations beforehand.
int revarpaneldf::sign_at(std::size_t t) const { return idata(signvar, first + static_cast<std::int32_t>(t)); }
double revarpaneldf::xb_at(std::size_t t) const {
    return talvo_data(ev->xbvar, first + static_cast<std::int32_t>(t));
}
double revarpaneldf::y1_at(std::size_t t) const {
    return talvo_data(ev->y1, first + static_cast<std::int32_t>(t));
}
double revarpaneldf::y2_at(std::size_t t) const {
    return talvo_data(ev->y2, first + static_cast<std::int32_t>(t));
}
int revarpaneldf::type_at(std::size_t t) const {
    const double c = talvo_data(ev->cvar, first + static_cast<std::int32_t>(t));
    return c >= 1 && c < 5 ? static_cast<int>(c) : 4;
}
double revarpaneldf::x_at(std::size_t t, std::size_t j) const {
    const std::int32_t v = ev->xvars[j];
    return v ? talvo_data(v, first + static_cast<std::int32_t>(t)) : 1.0;
}
// Node values occupy observations 1..Q whichever panel is loaded, so each panel overwrites the
// last one's and the dataset must have at least Q observations.
void revarpaneldf::node_put(std::size_t m, double a) { store(nodevar, static_cast<std::int32_t>(m) + 1, a); }
double revarpaneldf::node_at(std::size_t m) const { return talvo_data(nodevar, static_cast<std::int32_t>(m) + 1); }
// Unlike the node values, these sums lie on the panel's own observations, one variable for each
// kind of sum.
void revarpaneldf::sums_zero() {
    for (const std::int32_t v : sumvar)
        for (std::int32_t j = first; j <= last; ++j) store(v, j, 0.0);
}
void revarpaneldf::sum_add(int k, std::size_t t, double a) {
    const std::int32_t j = first + static_cast<std::int32_t>(t);
    store(sumvar[k], j, talvo_data(sumvar[k], j) + a);
}
double revarpaneldf::sum_at(int k, std::size_t t) const {
    return talvo_data(sumvar[k], first + static_cast<std::int32_t>(t));
}

void re_fill_sign(std::int32_t y, std::int32_t signvar, std::int32_t f0, std::int32_t f1) {
    for (std::int32_t j = f0; j <= f1; ++j) istore(signvar, j, talvo_data(y, j) != 0 ? 1 : -1);
}

namespace {

// The one core of both forms: Pn says where the panel and its scratch live,
// ldh is the row stride of negH. The forms read the same values and add them
// in the same order, so they give the same sums.
template <class Pn>
int eval_core(const xtevaldf& ev, Pn& pd, int adapt, double shat, double hh, int todo, double* lnf, double* g,
              double* negH, std::size_t ldh, std::int32_t* nfloored) {
    // A scale of 1 with a centre of 0 is how adaph reports that it found no usable adaptation; the
    // plain rule is then used for this panel.
    if (adapt && shat == 1 && hh == 0) adapt = 0;
    const int K = ev.K, v = ev.v, fam = ev.family;
    const int Q = static_cast<int>(ev.x.size());
    const bool ir = fam == kReIntreg;
    const double* b = ev.b;
    double qu = 1, qe = 1, se = 1, l2 = 0, kappa = 0, sig = 0;
    // The two standard deviations enter by absolute value, so a search may cross zero. qu and qe
    // keep the signs for the chain rule when the gradient is formed.
    if (ir) {
        qu = b[v] >= 0 ? 1 : -1;
        qe = b[v + 1] >= 0 ? 1 : -1;
        sig = std::fabs(b[v]);
        se = std::fabs(b[v + 1]);
        l2 = stlog(double2p * se * se);
    } else if (!adapt) {
        const double et = stexp(b[v]);
        const double rho = et / (1 + et);
        // Since rho / (1 - rho) equals exp(b[v]), kappa is sqrt(2) times the standard deviation of
        // the panel effect. b[v] = 0 gives rho = 0.5 and kappa of about 1.414.
        kappa = stsqrt(2 * rho / (1 - rho));
    } else {
        sig = stsqrt(stexp(b[v]));
    }
    auto shift = [&](int m) {
        const double xm = ev.x[static_cast<std::size_t>(m)];
        // Adaptive nodes are centred and scaled to the panel and do not move with b[v], whereas
        // the plain nodes below do. The derivative pass depends on this difference.
        if (adapt) return hh + kSqrt2 * shat * xm;
        return ir ? kSqrt2 * sig * xm : kappa * xm;
    };
    pd.nodes_size(static_cast<std::size_t>(Q));
    double S = 0;
    for (int m = 0; m < Q; ++m) {
        if (const int rc = brk(); rc) return rc;
        const double delta = shift(m);
        const double lam = lambda_of(fam, pd, delta, se, l2);
        // Subtracting the log factor keeps the exponential in range: exp(-800) is 0 in double
        // precision, but with c = -795 the term is exp(-5), about 0.0067. c is added back to the
        // log of the sum.
        const double L = lam >= stmissing ? 0 : stexp(lam - pd.c);
        // On overflow the log likelihood becomes missing and the function leaves before g or negH
        // is touched.
        if (L >= stmissing) {
            *lnf = stmissing;
            return brk();
        }
        const double xm = ev.x[static_cast<std::size_t>(m)], wm = ev.w[static_cast<std::size_t>(m)];
        // The factor exp(xm^2) cancels the weight function built into the rule, and the normal
        // density of the panel effect is put in its place. Its constant combines with the step
        // sqrt(2) * shat to shat / (sqrt(pi) * sig), so the adaptive sum needs no later division
        // by sqrt(pi).
        const double om =
            adapt ? wm * stexp(xm * xm) * shat * stexp(-delta * delta / (2 * sig * sig)) * L / (kSqrtPi * sig) : wm * L;
        pd.node_put(static_cast<std::size_t>(m), om);
        S += om;
    }
    // S is divided by in the derivative pass and must stay positive. A caller that passes a
    // counter gets the floor and one more count; without a counter the log likelihood becomes
    // missing.
    if (S <= kPhimin) {
        if (!nfloored) {
            *lnf = stmissing;
            return brk();
        }
        S = kPhimin;
        ++*nfloored;
    }
    *lnf += pd.W * (pd.c + (adapt ? stlog(S) : stlog(S / kSqrtPi)));
    // The value is complete here. lnf, g and negH are added to rather than set, so the caller must
    // zero them before the first panel.
    if (!todo) return brk();

    const std::size_t T = static_cast<std::size_t>(pd.T), Ks = static_cast<std::size_t>(K),
                      vs = static_cast<std::size_t>(v);
    // The second pass adds to these sums node by node, so anything left by an earlier evaluation
    // has to go first.
    pd.sums_zero();
    pd.gam.assign(Ks, 0.0);
    pd.P.assign(Ks * Ks, 0.0);
    pd.s.resize(Ks);
    double Haa[2][2] = {{0, 0}, {0, 0}};
    obsd o;
    for (int m = 0; m < Q; ++m) {
        if (const int rc = brk(); rc) return rc;
        // The share of the panel's likelihood that this node carries. The shares sum to 1 unless S
        // was raised to its floor.
        const double p = pd.node_at(static_cast<std::size_t>(m)) / S;
        const double delta = shift(m), xm = ev.x[static_cast<std::size_t>(m)];
        std::fill(pd.s.begin(), pd.s.end(), 0.0);
        double h[2][2] = {{0, 0}, {0, 0}};
        // The slope of the node's shift with respect to b[v] under the plain rule: kappa is
        // sqrt(2) * exp(b[v] / 2), so its derivative is kappa / 2.
        const double cm = ir ? qu * kSqrt2 * xm : xm * kappa / 2;
        for (std::size_t t = 0; t < T; ++t) {
            deriv(fam, pd, t, pd.xb_at(t) + delta, se, &o);
            for (std::size_t j = 0; j < vs; ++j) pd.s[j] += pd.x_at(t, j) * o.r;
            // Only these weighted curvatures are kept per observation. Products of covariates are
            // then formed once after the node loop instead of once per node.
            pd.sum_add(0, t, p * o.d);
            if (!adapt) {
                pd.s[vs] += cm * o.r;
                // The extra r * cm / 2 arises because kappa is curved in b[v]: the second
                // derivative of the shift is cm / 2. In interval regression the shift is linear in
                // b[v], so there is no such term.
                h[0][0] += ir ? -cm * cm * o.d : -o.d * cm * cm + o.r * cm / 2;
                pd.sum_add(1, t, p * cm * o.d);
            }
            if (ir) {
                pd.s[vs + 1] += qe * o.rs;
                if (!adapt) h[0][1] -= cm * qe * o.dhs;
                h[1][1] -= o.dss;
                pd.sum_add(2, t, p * qe * o.dhs);
            }
        }
        // With adaptive nodes b[v] acts only through the normal density of the panel effect, so
        // its derivatives do not involve the observations.
        if (adapt) {
            // A and B are the first and second derivatives of -ln(sig) - delta^2 / (2 sig^2) with
            // respect to sig.
            const double A = delta * delta / (sig * sig * sig) - 1 / sig;
            const double B = -3 * delta * delta / (sig * sig * sig * sig) + 1 / (sig * sig);
            if (ir) {
                pd.s[vs] = qu * A;
                h[0][0] = B;
            } else {
                // Chain rule for sig = exp(b[v] / 2), whose first derivative is sig / 2 and second
                // sig / 4.
                pd.s[vs] = A * sig / 2;
                h[0][0] = sig * sig / 4 * B + A * sig / 4;
            }
        }
        for (std::size_t j = 0; j < Ks; ++j) {
            pd.gam[j] += p * pd.s[j];
            const double ps = p * pd.s[j];
            // Only the upper triangle is accumulated, and negH is likewise filled only for k >= j;
            // a user of the full matrix must mirror it.
            for (std::size_t k = j; k < Ks; ++k) pd.P[j * Ks + k] += ps * pd.s[k];
        }
        for (int a = 0; a < 2; ++a)
            for (int c = a; c < 2; ++c) Haa[a][c] += p * h[a][c];
    }
    const double W = pd.W;
    const std::vector<double>& gm = pd.gam;
    const int nanc = ev.nanc;
    for (std::size_t j = 0; j < vs; ++j) {
        g[j] += W * gm[j];
        for (std::size_t k = j; k < vs; ++k) {
            double sx = 0;
            for (std::size_t t = 0; t < T; ++t) sx += pd.x_at(t, j) * pd.x_at(t, k) * pd.sum_at(0, t);
            // The weighted curvature less the variance of the node gradients. P is their second
            // moment and gm their mean, so P - gm gm' is what the uncertainty about the panel
            // effect takes away.
            negH[j * ldh + k] += W * (sx - pd.P[j * Ks + k] + gm[j] * gm[k]);
        }
        for (int a = 0; a < nanc; ++a) {
            double sx = 0;
            // Sum 1 belongs to b[v] and sum 2 to the residual scale. Under adaptive nodes sum 1
            // stays zero, and just the variance part links the covariates to b[v].
            for (std::size_t t = 0; t < T; ++t) sx += pd.x_at(t, j) * pd.sum_at(1 + a, t);
            const std::size_t k = vs + static_cast<std::size_t>(a);
            negH[j * ldh + k] += W * (sx - pd.P[j * Ks + k] + gm[j] * gm[k]);
        }
    }
    for (int a = 0; a < nanc; ++a) {
        const std::size_t ja = vs + static_cast<std::size_t>(a);
        g[ja] += W * gm[ja];
        for (int c = a; c < nanc; ++c) {
            const std::size_t kc = vs + static_cast<std::size_t>(c);
            negH[ja * ldh + kc] += W * (-Haa[a][c] - pd.P[ja * Ks + kc] + gm[ja] * gm[kc]);
        }
    }
    return brk();
}

}  // namespace

int re_panel_eval(const xtevaldf& ev, repaneldf& pd, int adapt, double shat, double hh, int todo, double* lnf,
                  double* g, double* negH, std::int32_t* nfloored) {
    // The matrix of this form is packed K by K, so its row stride is K; the other form takes the
    // stride from its caller.
    return eval_core(ev, pd, adapt, shat, hh, todo, lnf, g, negH, static_cast<std::size_t>(ev.K), nfloored);
}

int re_panel_eval(const xtevaldf& ev, revarpaneldf& pd, int adapt, double shat, double hh, int todo, double* lnf,
                  double* g, double* negH, std::size_t ldh) {
    // No counter is passed, so a sum at or below the floor makes the log likelihood missing in
    // this form.
    return eval_core(ev, pd, adapt, shat, hh, todo, lnf, g, negH, ldh, nullptr);
}

namespace {

// The integrand exp(S(x) - L0) phi_su(x) of the adaptive step.
template <class Pn>
double integrand(const xtevaldf& ev, const Pn& pd, double x, double L0, double su, double se, double l2,
                 double* Sout) {
    // Sout receives the log probability before scaling, which lets adaph use the same call to
    // choose a new scale L0.
    const double S = lambda_of(ev.family, pd, x, se, l2);
    if (Sout) *Sout = S;
    double E;
    if (ev.family == kReIntreg) E = S >= stmissing ? 0 : stexp(S - L0);
    else E = S - L0 >= stmissing ? 0 : stexp(S - L0);
    if (E >= stmissing) return stmissing;
    return E * stexp(-x * x / (2 * su * su)) / (stsqrt(double2p) * su);
}

template <class Pn>
int adaph(const xtevaldf& ev, const Pn& pd, std::int32_t* logfvar, double* shat, double* hh) {
    // eps is the relative change accepted as converged, and tmin the smallest scale at which nodes
    // are placed.
    const double eps = 0x1p-17, tmin = 0x1p-18;
    const bool ir = ev.family == kReIntreg;
    const double* b = ev.b;
    const int v = ev.v;
    // standard deviations in absolute value: the model has |b[v]|, |b[K-1]|
    const double su = ir ? std::fabs(b[v]) : stexp(b[v] / 2);
    const double se = ir ? std::fabs(b[ev.K - 1]) : 1;
    const double l2 = ir ? stlog(double2p * se * se) : 0;
    // mu0 and tau0 start away from mu and tau so that the first convergence test fails and at
    // least one step is made.
    double mu = 0, tau = 1, mu0 = -1, tau0 = 0, lam = *logfvar > 0 ? talvo_data(*logfvar, pd.first) : 0;
    int i = 0, c = 0;
    bool mark = false;
    auto within = [eps](double a, double a0) {
        // When both values are 0 the ratio is 0 / 0; the NaN is counted as converged, since
        // nothing has changed.
        const double r = std::fabs((a - a0) / a);
        return std::isnan(r) || r <= eps;
    };
    // Read afresh at each use, because lam moves with the centre in interval regression and
    // *logfvar may be set to -1 during the loop, after which the scale is 0.
    auto L0 = [&]() { return ir ? lam : (*logfvar > 0 ? talvo_data(*logfvar, pd.first) : 0.0); };
    const int n = static_cast<int>(ev.x.size());
    // Ends on convergence, after 1000 steps, or at the third marked failure.
    while (c < 3) {
        if (within(mu, mu0) && within(tau, tau0)) break;
        if (i >= 1000) break;
        // A scale of zero would put all nodes on one point and leave no spread to measure.
        tau = std::max(tau, tmin);
        mu0 = mu;
        tau0 = tau;
        double W0 = 0, W1 = 0, W2 = 0;
        for (int j = 0; j < n; ++j) {
            if (const int rc = brk(); rc) return rc;
            const double tj = ev.x[static_cast<std::size_t>(j)], wj = ev.w[static_cast<std::size_t>(j)];
            // The nodes are placed around the current centre and scale, and exp(tj^2) removes the
            // rule's own weight. W0, W1 and W2 then approximate the integral of F and its first
            // two moments.
            const double a = mu + kSqrt2 * tau * tj;
            const double F = integrand(ev, pd, a, L0(), su, se, l2, nullptr);
            const double W = kSqrt2 * tau * wj * stexp(tj * tj) * F;
            W0 += W;
            W1 += a * W;
            W2 += a * a * W;
        }
        // The mean and standard deviation of the integrand become the next centre and scale. If
        // the whole integrand vanishes, W0 is 0 and the NaN is caught by the tests that follow.
        mu = W1 / W0;
        tau = stsqrt(W2 / W0 - mu * mu);
        // c == 1 means an earlier reset did not help. The log factor is given up, also for the
        // caller through the pointer, and the iteration restarts from a very narrow scale.
        if (c == 1 && !std::isfinite(mu)) {
            *logfvar = -1;
            mu0 = tau0 = -1;
            if (!ir) {
                mu = 0;
                tau = tmin;
            } else {
                double best = -stmissing, xs = 0;
                lam = 0;
                for (int k = 0; k <= 30; ++k) {
                    // The grid visits 0 to 15 and then -1 to -15; k = 16 gives -1. The centre with
                    // the highest log probability becomes the new start, and lam follows the
                    // values passed so that neighbouring points stay in range.
                    const double x = k <= 15 ? k : 15 - k;
                    if (k == 16) lam = 0;
                    double Sx = 0;
                    integrand(ev, pd, x, lam, su, se, l2, &Sx);
                    if (Sx < stmissing) lam = Sx;
                    if (lam > best && lam != 0) {
                        xs = x;
                        best = lam;
                    }
                }
                lam = best == -stmissing ? 0 : best;
                mu = xs;
                tau = tmin;
                // Keeps the old centre different from the new one so that the restart is not taken
                // for convergence.
                mu0 = xs - 1;
            }
            mark = true;
        }
        if (!std::isfinite(mu) || mu >= stmissing) {
            mu = 0;
            // With the centre reset to 0, -1 makes the next convergence test fail and forces
            // another step.
            mu0 = -1;
            mark = true;
        }
        if (!std::isfinite(tau) || tau >= stmissing) {
            tau = tmin;
            tau0 = -1;
        }
        if (mark) {
            ++c;
            mark = false;
        }
        // The scale is moved to the log probability at the new centre, so that the exponential is
        // near 1 where most of the integrand lies.
        if (ir) {
            double Sx = 0;
            integrand(ev, pd, mu, lam, su, se, l2, &Sx);
            if (Sx < stmissing) lam = Sx;
        }
        ++i;
    }
    // A collapsed scale is replaced by 1 and the centre by 0. The restart state, tmin at centre 0,
    // ends up the same way, and eval_core takes that pair as the request for the plain rule.
    if (tau < tmin / 2) {
        tau = 1;
        mu = 0;
    } else if (tau == tmin && mu == 0) {
        tau = 1;
    }
    *shat = tau;
    *hh = mu;
    return brk();
}

}  // namespace

// logfvar is both input and output: it may come back as -1, after which the caller's variable no
// longer names a log factor.
int adaphermite2_mp(const xtevaldf& ev, repaneldf& pd, std::int32_t* logfvar, double* shat, double* hh) {
    return adaph(ev, pd, logfvar, shat, hh);
}

int adaphermite2_mp(const xtevaldf& ev, revarpaneldf& pd, std::int32_t* logfvar, double* shat, double* hh) {
    return adaph(ev, pd, logfvar, shat, hh);
}

}  // namespace talvo
