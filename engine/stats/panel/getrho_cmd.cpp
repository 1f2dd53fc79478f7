// _GetRho (handler getrho): the starting value of the random-intercept
// parameter of a probit, logit, Poisson or complementary log-log panel
// model by a grid search over rho with the coefficients held fixed; the
// result log(rho0/(1 - rho0)) goes into a scalar and into the last column
// of the caller's coefficient vector.
//
//   _GetRho depvar [indepvars] [in], ivar(var) w(var) b(mat) rho(name)
//       probit|logit|poisson|cloglog [quad(#) avar(var) wvar(var) logF(var)
//       noconstant offset(var) nolog crittype(text)]
#include "engine/stats/panel/getrho_cmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/est/ml_context.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/panel/getquad_cmd.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"
#include "engine/stats/panel/re_rho.h"

namespace talvo {

namespace {

// Used for a missing or repeated model type: the text is printed and flushed before error()
// supplies the return code.
int famerr(const char* text, int rc) {
    errmsgline(text, rc);
    spoutflush();
    return error(rc);
}

}  // namespace

// Runs in three stages: read and check the options, build an xtevaldf with the nodes, the linear
// predictor and the panel runs, then let re_getrho search and store its answer twice. The caller's
// matrix is not replaced until the search has succeeded.
int getrho() {
    killus();
    if (const int rc = parse({.ifable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    const dynmattype_guard um(kDmMatrix);
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.log = 1;
    if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
    const bool cons = findopt("constant", 3, 1) == 1;
    // logf stays -1 without logF(), and the panel loaders read a log factor only from a variable
    // number above zero. v is scratch, so an option that is not found leaves its own variable at
    // the default.
    int v = 0, w = 0, ivar = 0, logf = -1, avar = 0, wvar = 0;
    if (findnumvlist("w", 1, &w, 1) != 1) return errmsgline("w() required ", 100);
    if (findnumvlist("logF", 4, &v, 1) == 1) logf = v;
    char bn[40] = {}, rn[40] = {};
    findargn("b", 1, bn, sizeof bn, 1);
    if (!bn[0]) return errmsgline("b() required", 100);
    std::vector<double> b;
    if (const int rc = re_loadb(bn, &b); rc) return rc;
    static const struct {
        const char* name;
        int min, code;
    } fams[] = {{"probit", 3, kReProbit}, {"logit", 4, kReLogit}, {"poisson", 3, kRePoisson}, {"cloglog", 3, kReCloglog}};
    int nf = 0, family = 0;
    // The loop does not stop at the first match. Counting the matches is what lets two model types
    // given together be told apart from one; family is meaningful only when nf is 1.
    for (const auto& f : fams)
        if (findopt(f.name, f.min, 0) == 1) {
            ++nf;
            family = f.code;
        }
    findargn("rho", 3, rn, sizeof rn, 1);
    if (!rn[0]) return errmsgline("rho() required", 100);
    if (findnumvlist("ivar", 4, &ivar, 1) != 1) return errmsgline("ivar() required and must contain 1 variable", 100);
    if (findnumvlist("avar", 3, &v, 1) == 1) avar = v;
    if (findnumvlist("wvar", 3, &v, 1) == 1) wvar = v;
    const int quad = findopta("quad", 4, 12);
    if (nf > 1) return famerr("too many type options", 198);
    if (nf == 0) return famerr("option logit, probit, poisson or cloglog required", 197);
    if (const int rc = chkopt(); rc) return rc;
    // The dependent variable comes first in the list and is not counted as a covariate, so at
    // least one variable is needed.
    if (vlist.lnvar < 1) return error(102);
    // the covariates' coefficients, the constant's, then the ancillary one
    const int ncov = vlist.lnvar - 1;
    const int m = static_cast<int>(b.size());
    // Two covariates with a constant need 2 + 1 + 1 = 4 elements: m is 4, and the ancillary
    // parameter sits at index 3, which is also ev.v. Without the constant, 3 elements are needed.
    if (m != ncov + (cons ? 1 : 0) + 1) return error(503);
    // Nodes are taken from the data only if both variables were given; with just one of them,
    // gh_rule computes the rule.
    const bool given = avar && wvar;
    // Must come before the nodes are read, because they occupy observations 1..quad of avar and
    // wvar.
    if (const int rc = quad_limit(quad); rc) return rc;
    // quad_limit bounds the count from above only, so zero and negative counts are turned away
    // here.
    if (quad < 1) return error(198);
    xtevaldf ev;
    ev.family = family;
    ev.v = m - 1;
    ev.K = m;
    ev.y1 = vlist.varlist_vr[0];
    ev.wvar = w;
    ev.logfvar = logf;
    for (int c = 0; c < ncov; ++c) ev.xvars.push_back(vlist.varlist_vr[static_cast<std::size_t>(1 + c)]);
    // Variable number 0 marks the constant; the panel loaders supply 1.0 for that column instead
    // of reading data.
    if (cons) ev.xvars.push_back(0);
    if (given) {
        ev.x.resize(static_cast<std::size_t>(quad));
        ev.w.resize(ev.x.size());
        for (int k = 0; k < quad; ++k) {
            // Node k, counted from 0, is in observation k + 1 whatever the in range is, the layout
            // that _GetQuad writes.
            ev.x[static_cast<std::size_t>(k)] = talvo_data(avar, k + 1);
            ev.w[static_cast<std::size_t>(k)] = talvo_data(wvar, k + 1);
        }
    } else if (const int rc = gh_rule(quad, &ev.x, &ev.w); rc) {
        return rc;
    }
    const int xb = addwrkvar(kTypeDouble, 1);
    // A negative result is an error code with its sign turned, so it is turned back for the
    // caller.
    if (xb < 0) return -xb;
    ev.xbvar = xb;
    const std::int32_t f0 = ifin.nobs1, f1 = ifin.nobs2;
    for (std::int32_t j = f0; j <= f1; ++j) {
        // The work variable holds offset plus x'b without the panel effect. The evaluator adds the
        // shift of each quadrature node to it, so this sum is formed once and serves the whole
        // search.
        double s = ctx.offset ? talvo_data(ctx.offset, j) : 0.0;
        // The bound is ncov, not ev.v, because the last entry of xvars may be the 0 that stands
        // for the constant; its coefficient is added separately.
        for (int c = 0; c < ncov; ++c) s += b[static_cast<std::size_t>(c)] * talvo_data(ev.xvars[static_cast<std::size_t>(c)], j);
        if (cons) s += b[static_cast<std::size_t>(ncov)];
        store(xb, j, s);
    }
    std::vector<grpinfodf> panels;
    std::int32_t np = 0, mx = 0;
    // Panels are runs of equal values, so the data must already be ordered by ivar: an identifier
    // that returns after another one would start a second panel.
    if (const int rc = getgrpinfo(f0, f1, ivar, &panels, &np, &mx); rc) return rc;
    double rho0 = 0;
    if (const int rc = re_getrho(ev, panels, ctx.log != 0, ctx.crit, &rho0); rc) return rc;
    // The evaluator undoes this with rho = exp(d) / (1 + exp(d)). For rho0 = 0.2, d = log(0.25),
    // about -1.386, and exp(d) = 0.25 gives back 0.25 / 1.25 = 0.2.
    const double d = std::log(rho0 / (1 - rho0));
    if (const int rc = sclrsv(rn, &d); rc) return rc;
    b[static_cast<std::size_t>(m - 1)] = d;
    // The old matrix is dropped so that one of the same name can be made. From here on the
    // coefficients survive only in the local vector b, from which the new 1 by m matrix is filled.
    killusermat(bn);
    matdf h;
    if (makeusermat(&h, bn, kMatFull, 1, m)) return errmsgline("could not save beta matrix", 950);
    for (int j = 0; j < m; ++j) matstel(h, 0, j, b[static_cast<std::size_t>(j)]);
    for (int rc = 0; rc < 2; ++rc)
        if (const int r = make_contig_mstripe(bn, kDmMatrix, rc, "r"); r) {
            // A matrix whose stripes could not be made is not left behind under the caller's name.
            killusermat(bn);
            return r;
        }
    return breakcode();
}

void register_builtins_getrho(builtin_binder& b) { b.bind("getrho", getrho); }

}  // namespace talvo
