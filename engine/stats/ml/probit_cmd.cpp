// _probit and _logit (handler probit, 0 and 1): maximum-likelihood probit
// and logit models of a 0/1 outcome, and their replay.
//
//   _probit|_logit depvar [indepvars] [weight] [if] [in] [, noconstant asis
//       robust cluster(var) offset(var) or (logit only) level(#) iterate(#)
//       tolerance(#) ltolerance(#) nrtolerance(#) nonrtolerance log nolog
//       trace crittype(text) alttitle grouped nocoef]
//
// fweights, pweights and iweights (aweights too before version 9.1).
// The reduction step applies the perfect-prediction rules unless asis is
// given; the Newton maximiser runs on the evaluators below, observations
// with |index| above 6 (probit) or 18 (logit) on the side of their outcome
// being completely determined. Results: e(N), e(ll), e(ll_0), e(df_m),
// e(chi2) (LR; Wald under robust or an offset), e(r2_p), e(N_cdf), e(N_cds),
// e(cmd), e(depvar), e(predict), e(estat_cmd), e(properties), e(crittype),
// e(chi2type), e(rules), the sample marker; estres.lastest 3 or 4.
#include "engine/stats/ml/probit_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sample.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/est/ml_shares.h"
#include "engine/est/robust.h"
#include "engine/est/svy_design.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

constexpr int kProbit = 3;
constexpr int kLogit = 4;
// Passes with fewer observations than this per thread stay serial.
constexpr int kBinSplit = 100;

inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// The accumulators of one share of a pass: f, the gradient, the upper
// triangle of the Hessian (leading dimension k), and the counts and weighted
// sums of completely determined failures and successes and of the four
// outcome-by-sign cells, in that order.
struct binacc : mlsharedf {
    std::int32_t n[6] = {};
    double w[6] = {};
};

// The regressor variables of the pass (parsed-list elements 1 ...).
std::vector<std::int32_t> pass_vars(int nreg) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(nreg));
    for (int a = 0; a < nreg; ++a) v[static_cast<std::size_t>(a)] = vlist.varlist_vr[static_cast<std::size_t>(a + 1)];
    return v;
}

// Observation j of the sample into acc: the index, the cell, the completely
// determined rule with threshold 6 (probit) or 18 (logit), and the
// contribution to f and, with mode, to the gradient and the Hessian.
void binobs(const mlprobdf* ctx, const double* b, const std::int32_t* vars, int nreg, std::int32_t j, int mode,
            binacc& a) {
    const bool logit = ctx->model == kLogit;
    const double thresh = logit ? 18 : 6;
    const bool success = idata(estsample.fastaccess1, j) == 2;
    double* x = a.x.data();
    double eta = 0;
    for (int c = 0; c < nreg; ++c) {
        x[c] = talvo_data(vars[c], j);
        eta += x[c] * b[c];
    }
    if (ctx->cons) {
        x[nreg] = 1;
        eta += b[nreg];
    }
    if (ctx->offset > 0) eta += talvo_data(ctx->offset, j);
    const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    const int cell = 2 + (success ? 2 : 0) + (eta >= 0 ? 1 : 0);
    ++a.n[cell];
    if (ctx->weighted) a.w[cell] += w;
    if (std::fabs(eta) > thresh) {
        if (success == (eta >= 0)) {
            ++a.n[success ? 1 : 0];
            if (ctx->weighted) a.w[success ? 1 : 0] += w;
            return;
        }
        eta = eta < 0 ? -thresh : thresh;
    }
    double r = 0, h = 0;
    if (logit) {
        const double P = 1 / (1 + std::exp(-eta));
        a.f -= w * std::log(success ? P : 1 - P);
        r = success ? 1 - P : -P;
        h = P * (1 - P);
    } else {
        const double q = success ? 1 : -1;
        const double Phi = stnormal(q * eta);
        a.f -= w * std::log(Phi);
        const double lam = q * normald(eta) / Phi;
        r = lam;
        h = lam * (lam + eta);
    }
    if (!mode) return;
    const int k = ctx->k;
    for (int c = 0; c < k; ++c) {
        a.g[static_cast<std::size_t>(c)] -= w * r * x[c];
        const double wc = w * h * x[c];
        double* Hc = a.H.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(k);
        for (int d = c; d < k; ++d) Hc[d] += wc * x[d];
    }
}

// One pass over the sample: the observations of list (n of them) split by
// split, or with a null list those of nobs1..nobs2 in the sample on this
// thread. The sums are formed in the fixed blocks of the observation range
// and added in block order into f, g and H (leading dimension matsize) and
// the context's counts, so any number of threads gives the same bits.
int binpass(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, const smpsplitdf& split,
            std::int64_t n, const std::int32_t* list) {
    const int k = ctx->k;
    const int nreg = vlist.lnvar - 1;
    const std::vector<std::int32_t> vars = pass_vars(nreg);
    std::vector<binacc> acc;
    if (mlshares_alloc(acc, 1, k, mode)) return error(909);
    qdvinit(ctx, f, g, H, mode);
    if (const int rc = ml_run_blocks(
            acc, split.T, n, list, [](std::int32_t j) { return idata(estsample.fastaccess1, j) != 0; },
            [&](binacc& a, std::int32_t j) { binobs(ctx, b, vars.data(), nreg, j, mode, a); });
        rc)
        return rc;
    for (const binacc& a : acc) {
        mlshare_add(a, k, mode, f, g, H);
        ctx->N_cdf += a.n[0];
        ctx->N_cds += a.n[1];
        ctx->wcdf += a.w[0];
        ctx->wcds += a.w[1];
        for (int c = 0; c < 4; ++c) {
            ctx->ncell[c] += a.n[2 + c];
            ctx->wcell[c] += a.w[2 + c];
        }
    }
    return qdvclos(ctx, H, mode);
}

// The split of the parallel passes of the estimation at hand.
smpsplitdf g_binsplit{1, 0};

int binlf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    return binpass(ctx, b, f, g, H, mode, smpsplitdf{1, 0}, 0, nullptr);
}
int binlf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int n, const std::int32_t* list) {
    if (g_binsplit.T < 1 || g_binsplit.T > smpprocs.smpprocs_avail) return error(909);
    return binpass(ctx, b, f, g, H, mode, g_binsplit, n, list);
}

// The score of observation j from the final coefficients and the index
// without the threshold rule.
double binscore(const mlprobdf* ctx, const double* b, const std::int32_t* vars, int nreg, std::int32_t j) {
    const bool logit = ctx->model == kLogit;
    const std::int32_t code = idata(estsample.fastaccess1, j);
    double eta = ctx->cons ? b[nreg] : 0;
    for (int a = 0; a < nreg; ++a) eta += talvo_data(vars[a], j) * b[a];
    if (ctx->offset > 0) eta += talvo_data(ctx->offset, j);
    const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    double s = 0;
    if (logit) {
        const double P = 1 / (1 + std::exp(-eta));
        s = code == 2 ? 1 - P : -P;
    } else {
        const double Phi = stnormal(eta);
        s = code == 2 ? (Phi == 0 ? 0 : normald(eta) / Phi) : (Phi == 1 ? 0 : -normald(eta) / (1 - Phi));
    }
    return w * s;
}

// The scores into the score variable: serially over nobs1..nobs2, or by the
// shares of the list.
int scores(const mlprobdf* ctx, const double* b, std::int32_t sv, std::int64_t n, const std::int32_t* list) {
    const int nreg = vlist.lnvar - 1;
    const std::vector<std::int32_t> vars = pass_vars(nreg);
    if (!list) {
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (breakpending()) return breakcode();
            if (idata(estsample.fastaccess1, j) != 0) store(sv, j, binscore(ctx, b, vars.data(), nreg, j));
        }
        return 0;
    }
    std::vector<int> codes(static_cast<std::size_t>(g_binsplit.T > 1 ? g_binsplit.T : 1), 0);
    for_each_share(g_binsplit, n, [&](int t, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            if (breakpending()) {
                codes[static_cast<std::size_t>(t)] = breakcode();
                return;
            }
            store(sv, list[i], binscore(ctx, b, vars.data(), nreg, list[i]));
        }
    });
    for (const int c : codes)
        if (c) return c;
    return 0;
}

// The outcome table's pieces: a count row, a row of weighted sums, the rule.
std::string long3(const char* label, std::int64_t a, std::int64_t b) {
    std::string t(static_cast<std::size_t>(12 - static_cast<int>(std::strlen(label))), ' ');
    t += label;
    t += " {c |}";
    char buf[80];
    const auto clamp = [](std::int64_t v) { return int4ofdouble(static_cast<double>(v)); };
    std::snprintf(buf, sizeof buf, " %10d  %10d {c |} %10d\n", clamp(a), clamp(b), clamp(a + b));
    return t + buf;
}
std::string dbl3(bool sep, double a, double b) {
    std::string t = "   (wgt) | " + est_fmt("%10.0g", a) + "  " + est_fmt("%10.0g", b) + " {c |} " +
                    est_fmt("%10.0g", a + b) + "\n";
    if (sep) t += "         {c |}                        {c |}\n";
    return t;
}
std::string divider() { return "{hline 13}{c +}{hline 24}{c +}{hline 11}\n"; }

// The table of outcomes against the sign of the index (probability below
// or at least one half) of the last pass.
int outcome_table(const mlprobdf& ctx) {
    const bool fw = ctx.weighted && !ctx.nonfw;
    const bool wl = ctx.weighted && ctx.nonfw;
    std::int64_t c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = fw ? int4ofdouble(std::trunc(ctx.wcell[i])) : ctx.ncell[i];
    std::string t = "\n    Comparison of Outcomes and Probabilities\n\n";
    t += "     Outcome {c |}    Pr < .5    Pr >= .5 {c |}      Total\n";
    t += divider();
    t += long3("Failure", c[0], c[1]);
    if (wl) t += dbl3(true, ctx.wcell[0], ctx.wcell[1]);
    t += long3("Success", c[2], c[3]);
    if (wl) t += dbl3(false, ctx.wcell[2], ctx.wcell[3]);
    t += divider();
    t += long3("Total", c[0] + c[2], c[1] + c[3]);
    if (wl) t += dbl3(false, ctx.wcell[0] + ctx.wcell[2], ctx.wcell[1] + ctx.wcell[3]);
    t += "\n";
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    // One line at a time, as the other tables are written.
    for (std::size_t p = 0; p < t.size();) {
        const std::size_t e = t.find('\n', p);
        const std::string ln = t.substr(p, e - p + 1);
        if (const int rc = spouttml(ln.c_str()); rc) return rc;
        p = e + 1;
    }
    return 0;
}

int coef_output(const mlprobdf& ctx, int eform, int alttitle, int grouped) {
    std::string title = alttitle ? "Logistic" : (estres.lastest == kProbit ? "Probit" : "Logistic");
    title += " regression";
    if (grouped) title += " for grouped data";
    if (const int rc = oo_mlhead(&ctx, title.c_str()); rc) return rc;
    if (const int rc = oo_rchdr(-1, eform ? "Odds Ratio" : "Coef."); rc) return rc;
    if (const int rc = oo_ccoef(eform); rc) return rc;
    if (const int rc = oo_close(); rc) return rc;
    if (ctx.N_cdf + ctx.N_cds > 0) {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        const std::string t = "Note: " + std::to_string(ctx.N_cdf) + " failure" + (ctx.N_cdf == 1 ? "" : "s") +
                              " and " + std::to_string(ctx.N_cds) + " success" + (ctx.N_cds == 1 ? "" : "es") +
                              " completely determined.\n";
        return spout21(t.c_str());
    }
    return 0;
}

int output(int which, int coef, int tab, int eform, int alttitle, int grouped) {
    if (estres.lastest != (which ? kLogit : kProbit)) return error(301);
    mlprobdf ctx;
    const void* saved = dmfind0("probit", kDmEstResult);
    if (!saved) return error(301);
    std::memcpy(&ctx, saved, sizeof ctx);
    if (ctx.k > memlimits.matsize) return error(908);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (outlevs.s_outlev >= 3) return 0;
    if (coef)
        if (const int rc = coef_output(ctx, eform, alttitle, grouped); rc) return rc;
    return tab ? outcome_table(ctx) : 0;
}

int estimate_binary(int which, robdf* rob) {
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.log = 1;
    if (const int rc = mlopts(&ctx, 2, 3, 4, 2, 2, 3); rc) return rc;
    ctx.model = which ? kLogit : kProbit;
    if (findopt("asis", 4, 0) == 1) ctx.model += 18;
    ctx.cons = static_cast<unsigned char>(findopt("constant", 3, 1) == 1);
    if (const int rc = robustopts(rob, 2, 1, 2, nullptr); rc) return rc;
    if (rob->robust && wgt.weclause && wgt.wgttype == wgt_iweight) return error(5101);
    reset_ll_str(ctx.crit, rob->robust, ctx.critgiven);
    // Options read by the output step are consumed here.
    findopt("tabulate", 2, 0);
    findopt("or", 2, 0);
    findopt("alttitle", 3, 0);
    findopt("grouped", 3, 0);
    findopt("coef", 4, 1);
    if (const int rc = findlevel(1); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = rcpfixvarlist(); rc) return rc;
    // The sample set-up rewrites e(sample): when it finds no sample, the
    // earlier results go too rather than stay beside an empty marker.
    if (const int rc = setfa(1, 3, rob->clustvar, 0, ctx.offset); rc) {
        estval_clear();
        return skip2000(rc);
    }
    if (rob->robust)
        if (const int rc = setrobust(rob, 1); rc) return rc;
    if (const int rc = qdvredux(1, &ctx, 1); rc) return skip2000(rc);
    // Both outcomes must remain (before or after the perfect-prediction
    // rules): a fit of one outcome only would run the constant off to the
    // evaluators' threshold and report every observation as determined.
    if (!(ctx.N1 > 0) || !(ctx.N0 > 0)) return skip2000(errmsgline("outcome does not vary", 2000));
    // The coefficient names.
    while (void* old = dmfind0("colnames", kDmEstNames)) dmrm(old);
    mstripedf* s = make_mstripe("colnames", kDmEstNames, ctx.k);
    if (!s) return error(950);
    for (int a = 0; a < ctx.nkept; ++a) {
        const recipedf* r = realrcp(a + 1);
        const int v = realvarlist(a + 1);
        put_simple_mstripe(s, a, nullptr, r ? rcpstr(r, 0) : nullptr, dataset.varlist[v - 1]);
    }
    if (ctx.cons) put_simple_mstripe(s, ctx.k - 1, nullptr, nullptr, "_cons");
    {
        const recipedf* r = realrcp(0);
        stccpy(ctx.depvar, dataset.varlist[realvarlist(0) - 1], sizeof ctx.depvar);
        stccpy(ctx.depop, r ? rcpstr(r, 0) : "", sizeof ctx.depop);
    }
    // Starting values: 0, the constant at the inverse of the success share.
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> b(ms, 0.0), g(ms, 0.0), H(ms * ms, 0.0);
    double obar = 0;
    if (ctx.offset > 0) {
        double so = 0;
        std::int64_t n = 0;
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
            if (talvo_data(estsample.fastaccess0, j) == 1) {
                so += talvo_data(ctx.offset, j);
                ++n;
            }
        obar = n ? so / static_cast<double>(n) : 0;
    }
    const double phat = ctx.N1 / (ctx.N0 + ctx.N1);
    if (ctx.cons && phat > 0 && phat < 1)
        b[static_cast<std::size_t>(ctx.k - 1)] = (ctx.model == kLogit ? std::log(phat / (1 - phat)) : inormal(phat)) - obar;
    // The parallel passes run over the list of the sample's observations
    // when the work split gives more than one thread.
    struct split_reset {
        ~split_reset() { g_binsplit = smpsplitdf{1, 0}; }
    } reset_split;
    std::vector<std::int32_t> list;
    std::int64_t nlist = 0;
    if (smpprocs.smpprocs_avail > 1 && ifin.nobs2 >= ifin.nobs1) {
        try {
            list.resize(static_cast<std::size_t>(ifin.nobs2 - ifin.nobs1 + 1));
        } catch (const std::bad_alloc&) {
            return ab_est(0), error(909);
        }
        nlist = collect_obs(list.data(), ifin.nobs1, ifin.nobs2,
                            [](std::int32_t j) { return idata(estsample.fastaccess1, j) > 0; });
        g_binsplit = smp_split(nlist, kBinSplit);
    }
    const std::int32_t* lp = g_binsplit.T > 1 ? list.data() : nullptr;
    const int orc = lp ? doopt_smp(1, &ctx, binlf_smp, b.data(), g.data(), H.data(), static_cast<int>(nlist), lp)
                       : doopt(1, &ctx, binlf, b.data(), g.data(), H.data());
    if (orc) {
        ab_est(0);
        return orc;
    }
    if (rob->scorevar)
        if (const int rc = scores(&ctx, b.data(), rob->scorevar, nlist, lp); rc) return ab_est(0), rc;
    if (rob->robust) {
        robdf r2;
        resetrobust(&r2);
        r2.scorevar = rob->scorevar;
        r2.clustvar = rob->clustvar;
        r2.robust = rob->robust;
        r2.pweights = rob->pweights;
        r2.N = ctx.N;
        r2.hascons = ctx.cons;
        r2.k = ctx.nkept;
        r2.rank = 1;
        if (const int rc = robust(&r2, H.data(), g.data()); rc) return ab_est(0), rc;
        estval_erase("df_r");
    }
    if (ctx.weighted && !ctx.nonfw) {
        ctx.N_cdf = int4ofdouble(std::trunc(ctx.wcdf));
        ctx.N_cds = int4ofdouble(std::trunc(ctx.wcds));
    }
    ctx.ll_0 = ctx.cons && obar == 0 && phat > 0 && phat < 1
                   ? ctx.N1 * std::log(phat) + ctx.N0 * std::log(1 - phat)
                   : misval_code(0);
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEstResult;
    const bool stored = vecstor("_b", b.data(), 0, ctx.k - 1) && symatstor("VCE", H.data(), 0, ctx.k - 1);
    curcmd.dynmattype = saved;
    if (!stored) return ab_est(0), error(950);
    if (rob->robust || obar != 0) {
        double df = 0, chi2 = 0;
        tzerocons(&df, &chi2, ctx.cons ? ctx.k - 1 : -1, ctx.k, -1, b.data(), H.data());
        if (const int rc = ml_post(1, ctx.N, df, -1, ctx.offset, ctx.ll_0, ctx.ll, chi2); rc) return rc;
    } else if (const int rc = ml_post(0, ctx.N, ctx.nkept, -1, ctx.offset, ctx.ll_0, ctx.ll, misval_code(0)); rc) {
        return rc;
    }
    const auto sc = [](const char* n, double v) { return estval_reset_scalar(n, v); };
    const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t); };
    const bool logit = ctx.model == kLogit;
    if (sc("N_cdf", ctx.N_cdf) || sc("N_cds", ctx.N_cds) || lc("crittype", ctx.crit) ||
        lc("properties", "b V") || lc("predict", logit ? "logit_p" : "probit_p") ||
        lc("estat_cmd", logit ? "logit_estat" : "probit_estat") ||
        postcmds(logit ? "logit" : "probit", ctx.depvar) || erulesmat())
        return ab_est(0), error(950);
    if (rob->scoregiven) {
        if (const int rc = ml_post_score(rob->scorevar, 1); rc) return ab_est(0), rc;
        makescorevarsreal(1, dataset.varlist[rob->scorevar - 1]);
    }
    ctx.own = nullptr;
    if (!dmsave2("probit", kDmEstResult, ctx.k, kUsbQdv, &ctx, sizeof ctx)) return ab_est(0), error(950);
    estres.lastest = ctx.model;
    estres.lastest_op = static_cast<unsigned char>(realrcp(0) != nullptr);
    return 0;
}

}  // namespace

int probit(int which) {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    const unsigned char wgts = wgt_fweight | wgt_pweight | wgt_iweight | (verstate.vernum < 910 ? wgt_aweight : 0);
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = wgts, .byable = perm_allowed,
                              .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}}); rc) return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (bystate.byvar && !hasvl) return error(190);
    // Every by-group reads its options afresh.
    if (bystate.byvar) resetopt();
    if (hasvl)
        if (const int rc = estvars_numeric(); rc) return rc;
    if (wgt.weclause) wgtdflt(verstate.vernum < 500 ? wgt_aweight : wgt_fweight);
    const int tab = findopt("tabulate", 2, 0) == 1;
    const int eform = findopt("or", 2, 0) == 1;
    if (eform && which == 0) return errmsgline("option or not allowed", 198);
    const int alttitle = findopt("alttitle", 3, 0) == 1;
    const int grouped = findopt("grouped", 3, 0) == 1;
    const int coef = findopt("coef", 4, 1) == 1;
    if (!hasvl) {
        if (const int rc = findlevel(1); rc) return rc;
        if (const int rc = chkopt(); rc) return rc;
        if (estres.lastest != (which ? kLogit : kProbit)) return error(301);
        if (const int rc = pr_rules(); rc) return rc;
        return output(which, coef, tab, eform, alttitle, grouped);
    }
    resetopt();
    robdf rob{};
    // A by-group skipped for want of observations or of both outcomes
    // ends here, with nothing to show.
    if (const int rc = estimate_binary(which, &rob); rc) return rc == kByGroupSkipped ? 0 : rc;
    return output(which, coef, tab, eform, alttitle, grouped);
}

void register_builtins_probit(builtin_binder& b) { b.bind("probit", probit); }

}  // namespace talvo
