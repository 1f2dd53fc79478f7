/*
 * Finds a starting value for the random-intercept parameter by walking rho up a coarse grid and
 * comparing log likelihoods. Each grid point loads the panels one after another into the same
 * scratch buffer, integrates the effect out by quadrature and adds up the weighted logs. The
 * linear predictor stays fixed, so between grid points only the scale of the nodes changes. A
 * separate loader copies a one-row matrix into a vector.
 */
#include "engine/stats/panel/re_rho.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/est/coef_table.h"
#include "engine/expr/fn_math.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/re_record.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

void rhomsg(bool probit, double rho, double ll, const char* crit) {
    std::string t = probit ? "{txt}rho = " : "{txt}tau = ";
    t += "{res}" + est_fmt("%4.1f", rho) + "     {txt}" + crit + " = {res}" + est_fmt("%10.0g", ll) + "\n";
    spouttml(t.c_str());
    spoutflush();
}

}  // namespace

int re_rho_ll(const xtevaldf& ev, const std::vector<grpinfodf>& panels, repaneldf& pd, double rho, double* ll) {
    // The effect's standard deviation sqrt(rho / (1 - rho)), times the sqrt(2) that fits it to the
    // weight exp(-x^2); rho = 0.5 gives 1.414. At rho = 0 every node has shift 0, which is the
    // model without the effect.
    const double g = std::sqrt(2 * rho / (1 - rho));
    const double sqpi = std::sqrt(M_PI);
    const std::size_t Q = ev.x.size();
    std::vector<double> r(Q);
    double total = 0;
    for (const grpinfodf& P : panels) {
        pd.load(ev, P.first, P.last, ev.logfvar);
        double h = 0, c = pd.c, top = -stmissing;
        bool over = false;
        for (std::size_t k = 0; k < Q; ++k) {
            if (const int rc = brk(); rc) return rc;
            r[k] = panel_lambda(ev.family, pd, g * ev.x[k], 1, 0);
            // Written as a negation so that NaN is skipped along with missing.
            if (!(r[k] < stmissing)) continue;
            top = std::max(top, r[k]);
            const double e = stexp(r[k] - c);
            over = over || e >= stmissing;
            h += ev.w[k] * e;
        }
        // A panel whose sum the given normaliser cannot hold (every node
        // value underflowed, or one overflowed) is summed again scaled by
        // its largest node value, so that its likelihood is found in logs.
        if ((!(h > 1e-307) || over) && top > -stmissing) {
            // Node values -1000 and -1002 with c = 0 both underflow; with c = -1000 they become 1
            // and 0.135. Adding c back to the log below undoes the scaling.
            c = top;
            h = 0;
            for (std::size_t k = 0; k < Q; ++k)
                if (r[k] < stmissing) h += ev.w[k] * stexp(r[k] - c);
        }
        if (!(h > 1e-307)) {
            *ll = stmissing;
            errmsgline("cannot compute lnsig2u initial value ", 430);
            spoutflush();
            return 430;
        }
        total += pd.W * (stlog(h / sqpi) + c);
    }
    *ll = total;
    return brk();
}

int re_loadb(const char* name, std::vector<double>* b) {
    matdf h;
    {
        const dynmattype_guard um(kDmMatrix);
        if (const int rc = ismatname(name, &h); rc) return rc;
    }
    // The size is checked before *b is touched, so a failure leaves the caller's vector as it was.
    if (h.kind != kMatFull || static_cast<std::int64_t>(h.rows) * h.cols > memlimits.matsize)
        return errmsgline(std::string("could not load vector ") + name + " ", 198);
    if (!h.data || h.rows < 1 || h.cols < 1) return errmsgline(std::string("could not load matrix ") + name, 198);
    if (h.rows != 1) return errmsgline("rowsof(beta) not 1 ", 198);
    b->resize(static_cast<std::size_t>(h.cols));
    for (int j = 0; j < h.cols; ++j) (*b)[static_cast<std::size_t>(j)] = matel(h, 0, j);
    return 0;
}

int re_getrho(const xtevaldf& ev, const std::vector<grpinfodf>& panels, bool log, const char* crit, double* rho0) {
    repaneldf pd;
    const bool probit = ev.family == kReProbit;
    double rho = 0, ll = 0;
    if (const int rc = re_rho_ll(ev, panels, pd, rho, &ll); rc) return rc;
    if (log) rhomsg(probit, rho, ll, crit);
    for (;;) {
        const double prev = ll;
        rho += 0.1;
        if (const int rc = re_rho_ll(ev, panels, pd, rho, &ll); rc) return rc;
        if (log) rhomsg(probit, rho, ll, crit);
        // A tie also stops the search. If ll rises up to 0.3 and falls at 0.4, *rho0 is 0.3; if it
        // still rises at 0.8, *rho0 is 0.7. The limit 0.75 lies between grid points, so rounding
        // in the repeated += 0.1 cannot add or drop a step.
        if (ll <= prev || rho >= 0.75) break;
    }
    *rho0 = std::max(0.1, rho - 0.1);
    return 0;
}

}  // namespace talvo
