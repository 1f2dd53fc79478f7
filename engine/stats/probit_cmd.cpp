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
#include "engine/stats/probit_cmd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/interp.h"
#include "engine/core/macros.h"
#include "engine/core/memory.h"
#include "engine/core/results.h"
#include "engine/data/dataset.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/est/robust.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/matrix_store.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// These codes serve both as ctx.model and as estres.lastest, which is how a replay recognises the
// fit it may show.
constexpr int kProbit = 3;
constexpr int kLogit = 4;

// Rows are matsize apart, not k apart, so the matrix keeps its layout however many coefficients
// are kept: with matsize 40, element (1, 2) is at 42.
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(matsize) + static_cast<std::size_t>(c);
}

// One pass of either model: f, and with mode the gradient and the upper
// triangle of the Hessian.
int binlf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    // f accumulates -log L, so g and H are the derivatives of that negative sum. The two models
    // differ only in r and h; the accumulation below is shared.
    const bool logit = ctx->model == kLogit;
    qdvinit(ctx, f, g, H, mode);
    std::vector<double> x(static_cast<std::size_t>(matsize > 0 ? matsize : 1));
    const int k = ctx->k;
    double y = 0, eta = 0, w = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return static_cast<int>(stopflag.load(std::memory_order_relaxed));
        if (idata(fastaccess1, j) == 0) continue;
        // A false return means the observation adds nothing here. Otherwise y, the regressor row
        // x, the index eta and the weight w have been filled in for it.
        if (!qdvidx(ctx, b, j, &y, x.data(), &eta, &w, logit ? 18 : 6)) continue;
        double r = 0, h = 0;
        if (logit) {
            const double P = 1 / (1 + std::exp(-eta));
            *f -= w * std::log(y ? P : 1 - P);
            // r is the derivative of log L with respect to the index and h is minus the second
            // derivative. At eta = 0 a success gives r = 0.5 and h = 0.25; h does not depend on
            // the outcome.
            r = y ? 1 - P : -P;
            h = P * (1 - P);
        } else {
            // The sign q lets one formula serve both outcomes: by symmetry the probability of a
            // failure, 1 - Phi(eta), equals Phi(-eta). The density is even, so normald needs no
            // sign.
            const double q = y ? 1 : -1;
            const double Phi = stnormal(q * eta);
            *f -= w * std::log(Phi);
            const double lam = q * normald(eta) / Phi;
            r = lam;
            // Valid for both outcomes because lam carries the sign q. At eta = 0 with a success,
            // lam = 0.3989 / 0.5 = 0.798 and h = 0.637.
            h = lam * (lam + eta);
        }
        if (!mode) continue;
        for (int a = 0; a < k; ++a) {
            g[a] -= w * r * x[static_cast<std::size_t>(a)];
            const double wa = w * h * x[static_cast<std::size_t>(a)];
            // Starting at c = a fills only the upper triangle, including the diagonal.
            for (int c = a; c < k; ++c) H[at(a, c)] += wa * x[static_cast<std::size_t>(c)];
        }
    }
    return qdvclos(ctx, H, mode);
}

// The scores into the score variable, from the final coefficients and the
// index without the threshold rule.
void scores(const mlprobdf* ctx, const double* b, std::int32_t sv) {
    // The sample loop mirrors binlf but leaves out qdvidx, so observations that the maximiser
    // skipped as completely determined still receive their score.
    const bool logit = ctx->model == kLogit;
    const int nreg = vlist.lnvar - 1;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        const std::int32_t code = idata(fastaccess1, j);
        if (code == 0) continue;
        // The constant is stored after the regressors, so its index equals their number.
        double eta = ctx->cons ? b[nreg] : 0;
        // Position 0 is the outcome, hence a + 1 for regressor a.
        for (int a = 0; a < nreg; ++a) eta += rtalvo_data(a + 1, j) * b[a];
        if (ctx->offset > 0) eta += talvo_data(ctx->offset, j);
        const double w = ctx->weighted ? talvo_data(fastaccess2, j) : 1.0;
        double s = 0;
        if (logit) {
            const double P = 1 / (1 + std::exp(-eta));
            // Code 2 marks a success, and the other nonzero codes are treated as failures. At eta
            // = 0 the scores are 0.5 and -0.5.
            s = code == 2 ? 1 - P : -P;
        } else {
            const double Phi = stnormal(eta);
            // When Phi has reached exactly 0 or 1 in double precision the quotient would divide by
            // zero; the score is then set to 0.
            s = code == 2 ? (Phi == 0 ? 0 : normald(eta) / Phi) : (Phi == 1 ? 0 : -normald(eta) / (1 - Phi));
        }
        // The stored score already includes the weight, which matters to whatever sums it later.
        store(sv, j, w * s);
    }
}

// Works from the saved record only, so a replay and a fresh fit print alike. It returns 301 when
// the last fit was of the other model or no record exists.
int output(int which, int eform, int alttitle, int grouped) {
    if (estres.lastest != (which ? kLogit : kProbit)) return error(301);
    mlprobdf ctx;
    const void* saved = dmfind0("probit", kDmEstResult);
    if (!saved) return error(301);
    std::memcpy(&ctx, saved, sizeof ctx);
    // Stops the display of a saved fit that has more coefficients than the present matsize.
    if (ctx.k > matsize) return error(908);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (s_outlev >= 3) return 0;
    std::string title = alttitle ? "Logistic" : (estres.lastest == kProbit ? "Probit" : "Logistic");
    title += " regression";
    if (grouped) title += " for grouped data";
    if (const int rc = oo_ml1(&ctx, title.c_str()); rc) return rc;
    if (const int rc = oo_ml2(&ctx); rc) return rc;
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    // An operator recorded for the outcome is put back in front of its name: depop "D" with depvar
    // "y" shows as D.y.
    const std::string dep = (ctx.depop[0] ? std::string(ctx.depop) + "." : std::string()) + ctx.depvar;
    if (const int rc = oo_depvar(dep.c_str()); rc) return rc;
    if (const int rc = oo_rchdr(-1, eform ? "Odds Ratio" : "Coef."); rc) return rc;
    if (const int rc = oo_ccoef(eform); rc) return rc;
    if (const int rc = oo_close(); rc) return rc;
    // The note appears only if at least one observation was completely determined, and singular
    // and plural are chosen separately, as in "1 failure and 0 successes".
    if (ctx.N_cdf + ctx.N_cds > 0) {
        const outlev_keeper keep;
        c_outlev = 1;
        const std::string t = "Note: " + std::to_string(ctx.N_cdf) + " failure" + (ctx.N_cdf == 1 ? "" : "s") +
                              " and " + std::to_string(ctx.N_cds) + " success" + (ctx.N_cds == 1 ? "" : "es") +
                              " completely determined.\n";
        return spout21(t.c_str());
    }
    return 0;
}

// Runs the whole fit: options, sample, reduction, starting values, maximisation, optional robust
// covariance, stored results. Nothing is printed as a table here; output later reads the record
// saved near the end.
int estimate_binary(int which, robdf* rob) {
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.log = 1;
    if (const int rc = mlopts(&ctx, 2, 3, 4, 2, 2, 3); rc) return rc;
    ctx.model = which ? kLogit : kProbit;
    if (findopt("asis", 4, 0) == 1) ctx.model += 18;
    ctx.cons = static_cast<unsigned char>(findopt("constant", 3, 1) == 1);
    if (const int rc = robustopts(rob, 2, 1, 0, nullptr); rc) return rc;
    // Robust variances are refused with iweights before any sample work starts.
    if (rob->robust && wgt.weclause && wgt.wgttype == wgt_iweight) return error(5101);
    reset_ll_str(ctx.crit, rob->robust, ctx.critgiven);
    // Options read by the output step are consumed here.
    findopt("or", 2, 0);
    findopt("alttitle", 3, 0);
    findopt("grouped", 3, 0);
    findopt("coef", 4, 1);
    if (const int rc = findlevel(1); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = setfa(1, 3, rob->clustvar, 0, ctx.offset); rc) return ret2000(rc);
    if (rob->robust)
        if (const int rc = setrobust(rob, 1); rc) return rc;
    if (const int rc = qdvredux(1, &ctx, 1); rc) return ret2000(rc);
    // The coefficient names.
    while (void* old = dmfind0("colnames", kDmEstNames)) dmrm(old);
    // The names can be built only after qdvredux, since ctx.k and ctx.nkept count what survived
    // the reduction. The constant, if present, takes the last place.
    mstripedf* s = make_mstripe("colnames", kDmEstNames, ctx.k);
    if (!s) return error(950);
    for (int a = 0; a < ctx.nkept; ++a) {
        const recipedf* r = realrcp(a + 1);
        const int v = realvarlist(a + 1);
        put_simple_mstripe(s, a, nullptr, r ? rcpstr(r, 0) : nullptr, varlist[v - 1]);
    }
    if (ctx.cons) put_simple_mstripe(s, ctx.k - 1, nullptr, nullptr, "_cons");
    {
        const recipedf* r = realrcp(0);
        stccpy(ctx.depvar, varlist[realvarlist(0) - 1], sizeof ctx.depvar);
        stccpy(ctx.depop, r ? rcpstr(r, 0) : "", sizeof ctx.depop);
    }
    // Starting values: 0, the constant at the inverse of the success share.
    const std::size_t ms = static_cast<std::size_t>(matsize);
    std::vector<double> b(ms, 0.0), g(ms, 0.0), H(ms * ms, 0.0);
    double obar = 0;
    if (ctx.offset > 0) {
        double so = 0;
        std::int64_t n = 0;
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
            if (talvo_data(fastaccess0, j) == 1) {
                so += talvo_data(ctx.offset, j);
                ++n;
            }
        obar = n ? so / static_cast<double>(n) : 0;
    }
    const double phat = ctx.N1 / (ctx.N0 + ctx.N1);
    // In a constant-only model this start is already the solution. With N1 = 30 and N0 = 70, phat
    // is 0.3 and the logit start is log(0.3 / 0.7) = -0.847. The mean offset is subtracted so that
    // the average index still lands there; a share of 0 or 1 has no finite inverse and leaves 0.
    if (ctx.cons && phat > 0 && phat < 1)
        b[static_cast<std::size_t>(ctx.k - 1)] = (ctx.model == kLogit ? std::log(phat / (1 - phat)) : inormal(phat)) - obar;
    if (const int rc = doopt(1, &ctx, binlf, b.data(), g.data(), H.data()); rc) {
        ab_est(0);
        return rc;
    }
    if (rob->robust) {
        // The scores must be written at the final coefficients before robust runs, because it
        // finds them through scorevar.
        scores(&ctx, b.data(), rob->scorevar);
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
        if (const int rc = robust(&r2, H.data(), g.data()); rc) return rc;
        estval_erase("df_r");
    }
    // Unless the weights are flagged nonfw, the counts shown in the note are taken from the
    // weighted sums, cut to whole numbers.
    if (ctx.weighted && !ctx.nonfw) {
        ctx.N_cdf = static_cast<std::int32_t>(ctx.wcdf);
        ctx.N_cds = static_cast<std::int32_t>(ctx.wcds);
    }
    // The constant-only log likelihood has a closed form: N1 = 30 and N0 = 70 give 30 log 0.3 + 70
    // log 0.7 = -61.09. Without a constant, with a nonzero mean offset or with a share of 0 or 1
    // it is stored as missing.
    ctx.ll_0 = ctx.cons && obar == 0 && phat > 0 && phat < 1
                   ? ctx.N1 * std::log(phat) + ctx.N0 * std::log(1 - phat)
                   : misval_code(0);
    // The matrix type is a global, switched so that _b and VCE are stored as estimation results.
    // It is restored before the outcome is tested, so a failure does not leave it changed.
    const std::int32_t saved = dynmattype;
    dynmattype = kDmEstResult;
    const bool stored = vecstor("_b", b.data(), 0, ctx.k - 1) && symatstor("VCE", H.data(), 0, ctx.k - 1);
    dynmattype = saved;
    if (!stored) return ab_est(0), error(950);
    // This branch computes a Wald chi2 that all coefficients except the constant are zero. The
    // other passes chi2 as missing along with both log likelihoods, on which the likelihood-ratio
    // test rests.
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
    // The record is saved as a block of bytes once its counts, names and likelihoods are final;
    // output copies it back with the same size.
    if (!dmsave("probit", kDmEstResult, ctx.k, &ctx, sizeof ctx)) return ab_est(0), error(950);
    estres.lastest = ctx.model;
    // Records whether the outcome was given with an operator.
    estres.lastest_op = static_cast<unsigned char>(realrcp(0) != nullptr);
    return 0;
}

}  // namespace

// One entry point for both models: which is 0 for probit and nonzero for logit. The permissions in
// prsperm must be set before parse, which applies them to the command line.
int probit(int which) {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    prsperm.byable = perm_allowed;
    prsperm.opable = perm_allowed;
    prsperm.wgtable = perm_allowed;
    prsperm.wgtallowt = wgt_fweight | wgt_pweight | wgt_iweight | (vernum < 910 ? wgt_aweight : 0);
    prsperm.parinfo.tsable = 0;
    if (const int rc = parse(); rc) return rc;
    const bool hasvl = vrange != 0 && vlist.lnvar > 0;
    // A by prefix needs a model to fit in each group, so a replay under it is refused.
    if (byvar && !hasvl) return error(190);
    if (hasvl)
        if (const int rc = estvars_numeric(); rc) return rc;
    if (wgt.weclause) wgtdflt(vernum < 500 ? wgt_aweight : wgt_fweight);
    const int eform = findopt("or", 2, 0) == 1;
    if (eform && which == 0) return errmsgline("option or not allowed", 198);
    const int alttitle = findopt("alttitle", 3, 0) == 1;
    const int grouped = findopt("grouped", 3, 0) == 1;
    const int coef = findopt("coef", 4, 1) == 1;
    // A replay accepts only the display options looked up above and the level, then shows the
    // stored fit if it came from the same model.
    if (!hasvl) {
        if (const int rc = findlevel(1); rc) return rc;
        if (const int rc = chkopt(); rc) return rc;
        if (estres.lastest != (which ? kLogit : kProbit)) return error(301);
        if (const int rc = pr_rules(); rc) return rc;
        return coef ? output(which, eform, alttitle, grouped) : 0;
    }
    // estimate_binary looks the options up again, including the four read above, before it makes
    // its own chkopt call.
    resetopt();
    robdf rob{};
    if (const int rc = estimate_binary(which, &rob); rc) return rc;
    return coef ? output(which, eform, alttitle, grouped) : 0;
}

void register_builtins_probit(builtin_binder& b) { b.bind("probit", probit); }

}  // namespace talvo
