// _GetAdap (handler getadap): for every panel, the mode of the integrand of
// a random-intercept model (the effect's posterior density times the
// likelihood) and the curvature of its log there, the location hh and the
// scale shat of the Laplace approximation that place adaptive quadrature
// points; found by bracketing the mode by the sign of the derivative,
// bisection and one guarded Newton step. Panels run on several threads.
//
//   _GetAdap depvar [depvar2] [indepvars] [in], shat(var) hh(var) ivar(var)
//       b(mat) logit|probit|poisson|cloglog|intreg [cvar(var) logF(var)
//       offset(var) noconstant]
#include "engine/stats/panel/getadap_cmd.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_eval.h"
#include "engine/stats/panel/re_record.h"
#include "engine/stats/panel/re_rho.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// One panel's integrand f(x) = exp(S(x) - L0) phi_su(x) at a point, with
// its first two derivatives in the effect x as far as asked, and the same
// in logs: lf = log f, g1 and g2 its first and second derivatives. Where
// L0 lets f underflow to 0 or overflow (a long panel or large counts far
// from its scale), the search takes its decisions on log f instead, which
// needs no scale; elsewhere it takes them on f.
struct adappt {
    double f[3] = {0, 0, 0};
    double lf = -stmissing, g1 = NAN, g2 = NAN;
    bool ok = false;  // f positive and below missing, its derivatives finite
};

struct adapfn {
    const xtevaldf& ev;
    repaneldf& pd;
    double su, se, l2, L0;

    // The point x up to the derivative of order order; the break code when
    // one is pending.
    int eval(double x, int order, adappt* p) const {
        if (const int rc = brk(); rc) return rc;
        double S = 0, S1 = 0, S2 = 0;
        if (order == 0) S = panel_lambda(ev.family, pd, x, se, l2);
        else panel_lambda_d(ev.family, pd, x, se, l2, &S, &S1, &S2);
        double E;
        if (ev.family == kReIntreg) E = S >= stmissing ? 0 : stexp(S - L0);
        else E = S - L0 >= stmissing ? 0 : stexp(S - L0);
        const double s2 = su * su;
        double* f = p->f;
        f[0] = E >= stmissing ? stmissing : E * stexp(-x * x / (2 * s2)) / (stsqrt(double2p) * su);
        if (order >= 1) f[1] = f[0] * S1 - f[0] * x / s2;
        if (order >= 2) f[2] = -f[0] / s2 - x * f[1] / s2 + f[1] * S1 + f[0] * S2;
        p->ok = f[0] > 0 && f[0] < stmissing && (order < 1 || std::isfinite(f[1])) &&
                (order < 2 || std::isfinite(f[2]));
        if (S >= stmissing) {
            p->lf = -stmissing;
            p->g1 = p->g2 = NAN;
        } else {
            p->lf = S - L0 - x * x / (2 * s2) - std::log(std::sqrt(double2p) * su);
            p->g1 = order >= 1 ? S1 - x / s2 : NAN;
            p->g2 = order >= 2 ? S2 - 1 / s2 : NAN;
        }
        return 0;
    }
    int d1(double x, adappt* p) const { return eval(x, 1, p); }
};

// The sign of f' at a point: +1, -1, or 0 for none (0 or not a number).
int dsign(const adappt& p) {
    const double d = p.ok ? p.f[1] : p.g1;
    if (!(std::fabs(d) > 0)) return 0;
    return d > 0 ? 1 : -1;
}

// log |f'| at a point, to compare two of them.
double lnabsd(const adappt& p) { return p.lf + std::log(std::fabs(p.g1)); }

int findstart_mp(double* x0, const adapfn& F) {
    adappt p[32];
    for (int k = 0; k < 32; ++k)
        if (const int rc = F.eval(k == 0 ? 0 : k - 16, 0, &p[k]); rc) return rc;
    double best = p[0].f[0];
    int at = 0;
    bool over = false;
    for (int k = 1; k < 32; ++k) {
        over = over || p[k].f[0] >= stmissing;
        if (p[k].f[0] > best && p[k].f[0] < stmissing) {
            best = p[k].f[0];
            at = k;
        }
    }
    // where every point underflowed or one overflowed, the largest log f
    if (over || !(best > 0) || !(best < stmissing)) {
        at = 0;
        for (int k = 1; k < 32; ++k)
            if (p[k].lf > p[at].lf) at = k;
    }
    *x0 = at == 0 ? 0 : at - 16;
    return 0;
}

int walkout_mp(double* x, const adapfn& F, bool* failed, double* h) {
    for (;;) {
        *failed = false;
        double lo = *x - *h, hi = *x + *h;
        adappt plo, phi, px;
        if (const int rc = F.d1(lo, &plo); rc) return rc;
        if (const int rc = F.d1(hi, &phi); rc) return rc;
        if (const int rc = F.d1(*x, &px); rc) return rc;
        const int s = dsign(px);
        if (!s) {
            *failed = true;
            return 0;
        }
        auto found = [&]() {
            if (dsign(plo) && dsign(plo) != s) {
                *x = lo;
                return true;
            }
            if (dsign(phi) && dsign(phi) != s) {
                *x = hi;
                return true;
            }
            return false;
        };
        if (found()) return 0;
        for (int i = 0; i < 11; ++i) {
            if (!dsign(plo) && !dsign(phi)) break;
            hi += *h;
            lo -= *h;
            if (const int rc = F.d1(hi, &phi); rc) return rc;
            if (const int rc = F.d1(lo, &plo); rc) return rc;
            if (found()) return 0;
        }
        if (!(*h > 1e-7)) {
            *failed = true;
            return 0;
        }
        *h *= 0.1;
    }
}

int halving_mp(double* lo, double* hi, double* x, const adapfn& F, bool* failed) {
    *failed = false;
    adappt plo, phi;
    if (const int rc = F.d1(*lo, &plo); rc) return rc;
    if (const int rc = F.d1(*hi, &phi); rc) return rc;
    if (!dsign(plo) || !dsign(phi)) {
        *failed = true;
        return 0;
    }
    const int s = dsign(plo);
    double m = *x;
    for (int i = 0; i < 11; ++i) {
        m = (*lo + *hi) / 2;
        adappt pm;
        if (const int rc = F.d1(m, &pm); rc) return rc;
        const double d = pm.ok ? pm.f[1] : pm.g1;
        if (d == 0) break;
        if (std::isnan(d) || dsign(pm) != s) *hi = m;
        else *lo = m;
    }
    *x = m;
    return 0;
}

int newtonstep_mp(double* x, const adapfn& F, bool* failed, double lo, double hi) {
    *failed = false;
    const double m = (lo + hi) / 2;
    adappt pm;
    if (const int rc = F.eval(m, 2, &pm); rc) return rc;
    const double xn = pm.ok ? m - pm.f[1] / pm.f[2] : m - pm.g1 / (pm.g2 + pm.g1 * pm.g1);
    // A mode that lies at an end of the bracket draws the step a rounding
    // beyond it: a step that leaves the bracket by no more than its width
    // stands when it lowers |f'|, so that the search does not turn on which
    // side of an end its own error falls.
    const double w = hi - lo;
    const bool inside = xn >= lo && xn <= hi;
    if (!std::isfinite(xn) || !(xn >= lo - w && xn <= hi + w)) {
        *failed = true;
        return 0;
    }
    adappt pn;
    if (const int rc = F.d1(xn, &pn); rc) return rc;
    const bool both = pm.ok && pn.ok;
    const bool rises = both ? std::fabs(pn.f[1]) > std::fabs(pm.f[1]) : lnabsd(pn) > lnabsd(pm);
    const bool falls = both ? std::fabs(pn.f[1]) <= std::fabs(pm.f[1]) : lnabsd(pn) <= lnabsd(pm);
    if (inside ? rises : !falls) {
        *failed = true;
        return 0;
    }
    *x = xn;
    return 0;
}

// The whole search of one panel: *shat and *hh written only when it ends
// without a break.
int adaphermite_mp(const adapfn& F, double* shat, double* hh) {
    double h = 1, x0 = 0;
    bool failed = false;
    if (const int rc = findstart_mp(&x0, F); rc) return rc;
    double x = x0;
    if (const int rc = walkout_mp(&x, F, &failed, &h); rc) return rc;
    if (x == x0) failed = true;
    if (!failed) {
        double lo = std::min(x0, x), hi = std::max(x0, x);
        if (const int rc = halving_mp(&lo, &hi, &x, F, &failed); rc) return rc;
        if (!failed)
            if (const int rc = newtonstep_mp(&x, F, &failed, lo, hi); rc) return rc;
    }
    double s = 1, at = 0;
    if (!failed) {
        adappt p;
        if (const int rc = F.eval(x, 2, &p); rc) return rc;
        const double* f = p.f;
        const bool convex = p.ok ? f[2] > 0 : p.g2 + p.g1 * p.g1 > 0;
        if (!convex) {
            const double q = f[1] / f[0];
            const double v = p.ok ? stsqrt(-1 / (f[2] / f[0] - q * q)) : stsqrt(-1 / p.g2);
            if (std::isfinite(v) && v < stmissing) {
                at = x;
                s = std::max(v, 1e-6);
            }
        }
    }
    *shat = s;
    *hh = at;
    return brk();
}

}  // namespace

int getadap() {
    killus();
    if (const int rc = parse({.vable = perm_required, .ifable = perm_notallowed, .opable = perm_allowed}); rc)
        return rc;
    int shat = 0, hh = 0, ivar = 0, logf = -1, offset = 0, cvar = 0, v = 0;
    if (findnumvlist("shat", 4, &shat, 1) != 1) return errmsgline("shat() required", 100);
    if (findnumvlist("hh", 2, &hh, 1) != 1) return errmsgline("hh() required", 100);
    if (findnumvlist("ivar", 1, &ivar, 1) != 1) return errmsgline("ivar() required", 100);
    if (findnumvlist("logF", 4, &v, 1) == 1) logf = v;
    const bool cons = findopt("constant", 3, 1) == 1;
    if (findnumvlist("offset", 3, &v, 1) == 1) offset = v;
    static const struct {
        const char* name;
        int min, code;
    } fams[] = {{"logit", 4, kReLogit}, {"probit", 3, kReProbit}, {"poisson", 3, kRePoisson},
                {"cloglog", 3, kReCloglog}, {"intreg", 3, kReIntreg}};
    int nf = 0, family = 0;
    for (const auto& f : fams)
        if (findopt(f.name, f.min, 0) == 1) {
            ++nf;
            family = f.code;
        }
    const bool ir = family == kReIntreg;
    if (findnumvlist("cvar", 4, &v, 1) == 1) cvar = v;
    if (ir && nf == 1 && !cvar) return errmsgline("cvar() required ", 101);
    char bn[40] = {};
    findargn("b", 1, bn, sizeof bn, 1);
    if (!bn[0]) return errmsgline("b() required", 100);
    std::vector<double> b;
    if (const int rc = re_loadb(bn, &b); rc) return rc;
    if (nf > 1) return errmsgline("may only specify one of logit, probit, poisson, cloglog, intreg", 198);
    if (nf == 0) return errmsgline("must specify one of logit, probit, poisson, cloglog, intreg", 197);
    if (const int rc = chkopt(); rc) return rc;
    const int K = static_cast<int>(b.size());
    const int ndep = ir ? 2 : 1;
    const int nreg = vlist.lnvar - ndep;
    if (nreg < 0) return error(102);
    // the regressors' coefficients, the constant's and the variance parameters
    if (K < nreg + (cons ? 1 : 0) + (ir ? 2 : 1)) return error(503);
    xtevaldf ev;
    ev.family = family;
    ev.K = K;
    ev.v = 0;  // the panel buffers hold no covariates: the search moves the whole predictor
    ev.y1 = vlist.varlist_vr[0];
    ev.y2 = ir ? vlist.varlist_vr[1] : 0;
    ev.cvar = cvar;
    ev.logfvar = logf;
    ev.wvar = ivar;
    const int vpar = ir ? K - 2 : K - 1;
    const double su = ir ? b[static_cast<std::size_t>(vpar)] : stexp(b[static_cast<std::size_t>(vpar)] / 2);
    const double se = ir ? b[static_cast<std::size_t>(K - 1)] : 1;
    const double l2 = ir ? stlog(double2p * se * se) : 0;
    const int xb = addwrkvar(kTypeDouble, 1);
    if (xb < 0) return -xb;
    ev.xbvar = xb;
    const std::int32_t f0 = ifin.nobs1, f1 = ifin.nobs2;
    const std::int64_t nrange = f1 >= f0 ? static_cast<std::int64_t>(f1) - f0 + 1 : 0;
    for_each_share(smp_split(nrange, 1000), nrange, f0, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t jj = lo; jj < hi; ++jj) {
            const std::int32_t j = static_cast<std::int32_t>(jj);
            double s = offset ? talvo_data(offset, j) : 0.0;
            for (int k = 0; k < nreg; ++k)
                s += b[static_cast<std::size_t>(k)] * talvo_data(vlist.varlist_vr[static_cast<std::size_t>(ndep + k)], j);
            if (cons) s += b[static_cast<std::size_t>(nreg)];
            store(xb, j, s);
        }
    });
    std::vector<grpinfodf> panels;
    std::int32_t np = 0, mx = 0;
    if (const int rc = getgrpinfo(f0, f1, ivar, &panels, &np, &mx); rc) return rc;
    const int p = panel_threads(np);
    std::vector<int> start{0}, end{np};
    if (p > 1 && computeworkload(p, panels, np, &start, &end, family != kRePoisson)) return error(909);
    const int T = p > 1 ? p : 1;
    std::vector<repaneldf> bufs;
    try {
        bufs.resize(static_cast<std::size_t>(T));
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    smp_run_shares(T, [&](int t) {
        repaneldf& pd = bufs[static_cast<std::size_t>(t)];
        for (int i = start[static_cast<std::size_t>(t)]; i < end[static_cast<std::size_t>(t)]; ++i) {
            const grpinfodf& P = panels[static_cast<std::size_t>(i)];
            pd.load(ev, P.first, P.last, logf);
            const adapfn F{ev, pd, su, se, l2, pd.c};
            double s = 1, h = 0;
            // a search that a break cut short stores nothing
            if (adaphermite_mp(F, &s, &h)) return;
            for (std::int32_t j = P.first; j <= P.last; ++j) {
                store(shat, j, s);
                store(hh, j, h);
            }
        }
    });
    return brk();
}

void register_builtins_getadap(builtin_binder& b) { b.bind("getadap", getadap); }

}  // namespace talvo
