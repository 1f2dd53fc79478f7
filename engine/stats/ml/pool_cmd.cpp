// _clogit (handler pool): conditional (fixed-effects) logistic regression of
// a 0/1 outcome within groups, with one or several positive outcomes per
// group, and its replay.
//
//   _clogit depvar [indepvars] [weight] [if] [in], group(var) [or nowarn
//       level(#) nodisplay offset(var) iterate(#) tolerance(#) ltolerance(#)
//       nrtolerance(#) nonrtolerance log nolog trace crittype(text)]
//
// fweights (the default) and iweights, constant within each group. Groups
// whose outcome does not vary are dropped, regressors without variation
// inside the kept groups omitted. Without an offset the starting values come
// from the previous "_b" and "colnames" (the calling program fits first):
// without them the command says so and returns 301, the estimates (if any)
// left as they were.
#include "engine/stats/ml/pool_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/est/ml_shares.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/ml/clogit_groups.h"

namespace talvo {

namespace {

constexpr int kClogit = 6;

// No coefficients of earlier estimates to start from.
constexpr int kNoStart = 301;
int nostart() {
    return errmsgline("starting values not found: _clogit starts from the last estimates", kNoStart);
}

inline double dmiss() { return misval_code(0); }
inline int brk() { return breakcode(); }

int poollf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    const clrundf& R = *static_cast<const clrundf*>(ctx->own);
    qdvinit(ctx, f, g, H, mode);
    std::vector<double> work;
    for (const clgrpdf& G : R.groups) {
        if (breakpending()) return brk();
        clgroup_eval(R, G, b, mode, f, g, H, memlimits.matsize, work, nullptr);
    }
    if (!(*f < dmiss())) *f = dmiss();
    return qdvclos(ctx, H, mode);
}

// Text at the text level.
int say(const std::string& t) {
    return spouttmlat(1, t.c_str());
}

int poolsetwrk(mlprobdf* ctx, std::int32_t grpvar, int warn, clrundf& R, double* wkept) {
    clvarydf vary;
    double ll0 = 0;
    if (const int rc = clgroups_build(grpvar, ctx->offset, warn, &R, &ll0, wkept, &vary); rc) return rc;
    const std::vector<bool>& varies = vary.x;
    const bool offvaries = vary.off;
    const int nreg = vlist.lnvar - 1;
    // Regressors without variation inside the kept groups, the last first.
    for (int r = nreg - 1; r >= 0; --r) {
        if (varies[static_cast<std::size_t>(r)]) continue;
        if (warn)
            say("{txt}note: " + std::string(dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(r + 1)] - 1]) +
                " omitted because of no within-group variance.\n");
        for (int q = r + 1; q < vlist.lnvar - 1; ++q) {
            vlist.varlist_vr[static_cast<std::size_t>(q)] = vlist.varlist_vr[static_cast<std::size_t>(q + 1)];
        }
        --vlist.lnvar;
    }
    if (ctx->offset > 0 && !offvaries) {
        if (warn)
            say("{txt}note: offset " + std::string(dataset.varlist[ctx->offset - 1]) +
                " omitted because of no within-group variance.\n");
        ctx->offset = 0;
    }
    std::vector<std::int32_t> vars;
    for (int r = 1; r < vlist.lnvar; ++r) vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(r)]);
    clrun_load(&R, vars, ctx->offset);
    ctx->ll_0 = ll0;
    ctx->N = static_cast<std::int32_t>(R.obs.size());
    return 0;
}

// Starting values: zero with an offset (ll_0 then at zero); otherwise the
// previous coefficients of the same names when they do better than zero.
int initbeta(mlprobdf* ctx, double* b, double* g, double* H) {
    const int p = ctx->k;
    for (int j = 0; j < p; ++j) b[j] = 0;
    if (ctx->offset > 0) {
        double f = 0;
        if (const int rc = poollf(ctx, b, &f, g, H, 0); rc) return rc;
        ctx->ll_0 = f < dmiss() ? -f : dmiss();
        return 0;
    }
    matdf h;
    const auto* s = static_cast<const mstripedf*>(dmfind0("colnames", kDmEstNames));
    if (!matset_f("_b", kDmEstResult, &h) || !s) return nostart();
    const std::int32_t ns = dm_length(s);
    if (h.cols > memlimits.matsize || ns != h.cols) return nostart();
    int at = 0;
    for (int j = 0; j < p; ++j) {
        const char* want = dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(j + 1)] - 1];
        for (int c = at; c < ns; ++c)
            if (get_siname_mstripe(s, c, "") == want) {
                b[j] = matel(h, 0, c);
                at = c + 1;
                break;
            }
    }
    double f = 0;
    if (const int rc = poollf(ctx, b, &f, g, H, 0); rc) return rc;
    if (!(f < dmiss()) || !(-f > ctx->ll_0))
        for (int j = 0; j < p; ++j) b[j] = 0;
    return 0;
}

int poolset(mlprobdf* ctx, std::int32_t grpvar, int warn) {
    clrundf R;
    double wkept = 0;
    if (const int rc = poolsetwrk(ctx, grpvar, warn, R, &wkept); rc) return rc;
    ctx->k = R.p;
    ctx->cons = 0;
    ctx->own = &R;
    struct own_reset {
        mlprobdf* c;
        ~own_reset() { c->own = nullptr; }
    } reset{ctx};
    mlworkdf wk;
    if (const int rc = wk.alloc(); rc) return rc;
    std::vector<double>&b = wk.b, &g = wk.g, &H = wk.H;
    if (const int rc = initbeta(ctx, b.data(), g.data(), H.data()); rc) return rc;
    ab_est(0);
    if (ctx->k > 0) {
        if (const int rc = doopt(1, ctx, poollf, b.data(), g.data(), H.data()); rc) return rc;
    } else {
        double f = 0;
        if (const int rc = poollf(ctx, b.data(), &f, g.data(), H.data(), 0); rc) return rc;
        ctx->ll = -f;
    }
    if (wgt.weclause && wgt.wgttype == wgt_fweight) {
        const double Nw = std::round(wkept);
        if (!(Nw <= 2147483647.0)) return errmsgline("numerical overflow", 1400);
        ctx->N = static_cast<std::int32_t>(Nw);
    }
    const int k = ctx->k;
    if (k > 0)
        if (const int rc = ml_store_fit(k, k, b.data(), H.data(), {}, {}); rc) return rc;
    stccpy(ctx->depvar, dataset.varlist[vlist.varlist_vr[0] - 1], sizeof ctx->depvar);
    mlprobdf keep = *ctx;
    keep.own = nullptr;
    while (void* old = dmfind0("probit", kDmEstResult)) dmrm(old);
    if (!dmsave2("probit", kDmEstResult, k, kUsbQdv, &keep, sizeof keep)) return error(950);
    if (const int rc = ml_post(0, ctx->N, k, -1, ctx->offset, ctx->ll_0, ctx->ll, dmiss()); rc) return rc;
    const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t); };
    if (lc("group", dataset.varlist[grpvar - 1]) || lc("properties", "b V") || lc("predict", "clogit_p") ||
        lc("crittype", ctx->crit) || postcmds("clogit", ctx->depvar))
        return error(950);
    estres.lastest = kClogit;
    estres.lastest_op = 0;
    return 0;
}

int poolout(int display, int eform) {
    if (estres.lastest != kClogit) return error(301);
    const void* saved = dmfind0("probit", kDmEstResult);
    if (!saved) return error(301);
    mlprobdf ctx;
    std::memcpy(&ctx, saved, sizeof ctx);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (!display || outlevs.s_outlev >= 3) return brk();
    if (const int rc = oo_ml1(&ctx, "Conditional (fixed-effects) logistic regression"); rc) return rc;
    if (const int rc = oo_ml2(&ctx); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_depvar(ctx.depvar); rc) return rc;
    if (const int rc = oo_chdr(eform ? "Odds Ratio" : "Coef."); rc) return rc;
    if (const int rc = oo_ccoef(eform); rc) return rc;
    if (const int rc = oo_close(); rc) return rc;
    return brk();
}

}  // namespace

int pool() {
    bool hasvl = false;
    if (const int rc = est_cmd_start(wgt_fweight | wgt_iweight, &hasvl); rc) return rc;
    const int warn = findopt("warn", 4, 1) == 1;
    const int eform = findopt("or", 2, 0) == 1;
    if (const int rc = findlevel(1); rc) return rc;
    mlprobdf ctx;
    mlinit(&ctx);
    std::int32_t grpvar = 0;
    if (hasvl) {
        ctx.model = kClogit;
        int v = 0;
        if (findvlist("group", 2, &v, 1) == 1 || findvlist("strata", 2, &v, 1) == 1) grpvar = v;
        ctx.log = 1;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
    }
    const int display = findopt("display", 7, 1) == 1;
    if (const int rc = chkopt(); rc) return rc;
    if (hasvl) {
        if (!grpvar) return errmsgline("group required", 100);
        if (wgt.weclause) wgtdflt(wgt_fweight);
        if (const int rc = rcpfixvarlist(); rc) return rc;
        if (const int rc = setfa(1, 3, 0, grpvar, ctx.offset); rc) return ret2000(rc);
        ctx.cons = 1;
        if (const int rc = qdvredux(1, &ctx, 1); rc) return ret2000(rc < 0 ? 2000 : rc);
        if (const int rc = poolset(&ctx, grpvar, warn); rc) {
            if (rc != kNoStart) ab_est(0);
            // "No observations" codes skip a by-group and return at once
            // (nothing to replay).
            return ret2000(rc < 0 ? 2000 : rc);
        }
    }
    return poolout(display, eform);
}

void register_builtins_pool(builtin_binder& b) { b.bind("pool", pool); }

}  // namespace talvo
