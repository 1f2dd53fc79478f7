// _mlogit (handler mlogit): the multinomial logistic regression of an
// outcome with 2 to 50 values, its replay and its table.
//
//   _mlogit depvar [indepvars] [weight] [if] [in] [, baseoutcome(#)
//       basecategory(#) (before version 10) robust cluster(var)
//       constraints(numlist) score(newvars) noconstant rrr level(#)
//       iterate(#) tolerance(#) ltolerance(#) nrtolerance(#)
//       nonrtolerance log nolog trace crittype(text) notable collinear]
//
// The base outcome is the one given, else the one of greatest weight (ties
// to the lowest value). Each other outcome has an equation of the
// regressors and _cons; the coefficients "_b" are stored as one row per
// equation, the equations named after the outcomes ("_bv", "_bn").
// Results: e(N), e(ll), e(ll_0), e(df_m), e(chi2) (LR; Wald under robust),
// e(r2_p), e(k_out), e(baseout), e(ibaseout), e(out), e(eqnames), e(cmd),
// e(predict), e(properties), e(crittype); estres.lastest 10.
#include "engine/stats/ml/mlogit_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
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
#include "engine/est/lincons.h"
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
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/ml/mlogit_lf.h"

namespace talvo {

namespace {

// Stored in estres.lastest once a fit is complete. A replay and the table both refuse with 301
// unless they find this value there, and the constraint routines get it to identify the command.
constexpr int kMlogit = 10;
constexpr int kMlSplit = 100;

// The missing-value code, used as the "not given" mark for the base and for statistics that could
// not be computed. Tests are written as x < dmiss(), so any value at or above it counts as
// missing.
inline double dmiss() { return misval_code(0); }
inline int brkflag() { return breakcode(); }

// Options that outlive the parsing step. The default base of 0 is itself a possible outcome value,
// so mlogit() sets base to missing before it reads the options. The constraint record points into
// cns, so this struct must last as long as the fit.
struct mlopts_t {
    robdf rob{};
    double base = 0;
    char cns[100] = {};
    char score[1650] = {};
};

// A store into the posted-estimation kind.
template <class F>
bool estkind(F&& f) {
    // f runs with the storage kind switched to posted estimates, and the kind is put back whether
    // or not the store succeeded. Callers do the null test inside f and return a bool.
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEstResult;
    const bool ok = f();
    curcmd.dynmattype = saved;
    return ok;
}

// The outcome table, the base and the sizes. 0, 149, 111, 148, 908, or -2
// (fewer than 2 observations, reported).
int outcomes(const mlprobdf& ctx, mlogitdf* rec) {
    // One pass keeps val sorted ascending with wsum in step. With unit weights the outcomes 3, 1,
    // 3 give val {3}, then {1, 3}, then wsum {1, 2}; with no base asked for, ibase becomes 1 and
    // basevalue 3.
    rec->ibase = rec->kout = 0;
    std::int64_t nobs = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (talvo_data(estsample.fastaccess0, j) != 1) continue;
        const double w = ctx.weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
        const double y = talvo_data(vlist.varlist_vr[0], j);
        int o = 0;
        while (o < rec->kout && rec->val[o] < y) ++o;
        // Outcomes are matched by exact equality; a value is inserted at o, the place that keeps
        // the order, only when it has not been seen.
        if (o < rec->kout && rec->val[o] == y) {
            rec->wsum[o] += w;
        } else {
            // Tested before the shift, so val and wsum are never written past kMlogitMaxOut
            // entries. A further observation with a value already in the table is still accepted
            // when the table is full.
            if (rec->kout >= kMlogitMaxOut) return error(149);
            // Runs from the top down so that each entry is copied before it is overwritten.
            for (int i = rec->kout; i > o; --i) {
                rec->val[i] = rec->val[i - 1];
                rec->wsum[i] = rec->wsum[i - 1];
            }
            rec->val[o] = y;
            rec->wsum[o] = w;
            ++rec->kout;
        }
        ++nobs;
    }
    // No base was given. The strict comparison below keeps the first of equal weights, and val is
    // ascending, so weights 2, 5, 5 choose index 1. With an empty sample basevalue stays missing.
    if (!(rec->basevalue < dmiss())) {
        double best = 0;
        for (int o = 0; o < rec->kout; ++o)
            if (rec->wsum[o] > best) {
                best = rec->wsum[o];
                rec->ibase = o;
            }
        if (rec->kout > 0) rec->basevalue = rec->val[rec->ibase];
    } else {
        // A base the user names must occur in the estimation sample, not just in the data.
        int o = 0;
        while (o < rec->kout && rec->val[o] != rec->basevalue) ++o;
        if (o == rec->kout) return gnrnotfound("basecategory");
        rec->ibase = o;
    }
    // Counts observations, not weights. It comes after the base lookup, so a base that is not
    // found is reported first. The negative code tells estimate() to leave through skip2000.
    if (nobs < 2) {
        error(2001);
        return -2;
    }
    if (rec->kout < 2) return error(148);
    return 0;
}

// "_bv" (the non-base values ascending, the base last) and the equation
// names after the value labels of the outcome.
void setusbev(const mlogitdf& rec, std::int32_t depvar) {
    // The order here defines the equation numbers. Outcomes 1, 2, 3 with base 2 give 1, 3, 2, so
    // equations 0 and 1 belong to 1 and 3, and index kout - 1 names the base, which is how muout()
    // finds it.
    std::vector<double> bv;
    for (int o = 0; o < rec.kout; ++o)
        if (o != rec.ibase) bv.push_back(rec.val[o]);
    bv.push_back(rec.basevalue);
    if (!estkind([&] { return matstorx("_bv", kMatFull, bv.data(), rec.kout, 0, 0, 0, rec.kout - 1) != nullptr; }))
        return;
    setusben(depvar);
}

// The coefficient names: "colnames" with the equations, and "mlogit" with
// the m names of one equation.
int fix_colnames(const mlprobdf& ctx, int neq, int m) {
    // Called twice by estimate(), so each call first removes old stripes until none is found.
    // Column q * m + a holds name a of equation q: with m = 3, the last name of equation 1 is
    // column 5.
    const int nreg = ctx.nkept;
    while (void* old = dmfind0("mlogit", kDmEstNames)) dmrm(old);
    while (void* old = dmfind0("colnames", kDmEstNames)) dmrm(old);
    mstripedf* one = make_mstripe("mlogit", kDmEstNames, m);
    mstripedf* s = make_mstripe("colnames", kDmEstNames, neq * m);
    if (!one || !s) return error(950);
    for (int q = 0; q < neq; ++q) {
        const std::string eq = veqno(q);
        for (int a = 0; a < m; ++a) {
            // The offset of 1 skips the outcome, which is entry 0 of the variable list. Position a
            // == nreg is reached only when the model has a constant.
            const recipedf* r = a < nreg ? realrcp(a + 1) : nullptr;
            const char* op = r ? rcpstr(r, 0) : nullptr;
            const char* name = a < nreg ? dataset.varlist[realvarlist(a + 1) - 1] : "_cons";
            put_simple_mstripe(s, q * m + a, eq.c_str(), op, name);
            // All equations share the same regressors, so the names of the first one serve for the
            // single-equation stripe.
            if (q == 0) put_simple_mstripe(one, a, nullptr, op, name);
        }
    }
    return 0;
}

int post_results(const mlprobdf& ctx, const mlogitdf& rec, double df_m) {
    if (const int rc = ml_post(0, ctx.N, df_m, -1, 0, ctx.ll_0, ctx.ll, dmiss()); rc) return rc;
    std::string eqn;
    for (int q = 0; q < rec.kout - 1; ++q) {
        if (q) eqn += ' ';
        // Compound quotes keep an outcome label with blanks or quotes in it as one word of the
        // list.
        eqn += "`\"" + veqno(q) + "\"'";
    }
    const auto sc = [](const char* n, double v) { return estval_reset_scalar(n, v) != 0; };
    const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t) != 0; };
    if (lc("eqnames", eqn.c_str()) || lc("properties", "b V") || lc("predict", "mlogit_p") ||
        lc("crittype", ctx.crit) || postcmds("mlogit", ctx.depvar))
        return error(950);
    // Before version 10 the older names are posted in addition to the current ones. The posted
    // base index counts from 1, while ibase counts from 0.
    if (verstate.vernum < 1000 &&
        (sc("basecat", rec.basevalue) || sc("ibasecat", rec.ibase + 1) || sc("k_cat", rec.kout)))
        return error(950);
    if (sc("baseout", rec.basevalue) || sc("ibaseout", rec.ibase + 1) || sc("k_out", rec.kout)) return error(950);
    const std::int32_t saved = curcmd.dynmattype;
    curcmd.dynmattype = kDmEMatrix;
    bool ok = matstorx("out", kMatFull, rec.val, rec.kout, 0, 0, 0, rec.kout - 1) != nullptr;
    if (ok && verstate.vernum < 1000) ok = matstorx("cat", kMatFull, rec.val, rec.kout, 0, 0, 0, rec.kout - 1) != nullptr;
    // Restored before the result is tested, so the error return also leaves the caller's storage
    // kind in place.
    curcmd.dynmattype = saved;
    return ok ? 0 : error(950);
}

int estimate(mlprobdf* ctx, mlopts_t& op) {
    if (const int rc = rcpfixvarlist(); rc) return rc;
    // With the observation list (mode 3): the reduction's moment matrix reads
    // the sample from it.
    if (const int rc = setfa(1, 3, op.rob.clustvar, 0, 0); rc) {
        estval_clear();  // e(sample) was rewritten: no earlier results beside it
        return skip2000(rc);
    }
    // The reduction settles how many regressors are kept, so m, K and all names can be worked out
    // only after it.
    if (const int rc = qdvredux(1, ctx, 1); rc) return skip2000(rc);
    const int nreg = ctx->nkept;
    const int m = nreg + (ctx->cons ? 1 : 0);
    mlogitdf rec{};
    rec.basevalue = op.base;
    rec.cnstext = op.cns;
    rec.hascns = static_cast<unsigned char>(op.cns[0] != '\0');
    if (const int rc = outcomes(*ctx, &rec); rc) return rc < 0 ? skip2000(rc) : rc;
    const int neq = rec.kout - 1, K = neq * m;
    // Four outcomes, five kept regressors and a constant give neq = 3, m = 6 and K = 18. Keeping K
    // below matsize ensures that b, g and H, sized by matsize, can hold the problem.
    if (K >= memlimits.matsize) return error(908);
    {
        const recipedf* r = realrcp(0);
        stccpy(ctx->depvar, dataset.varlist[realvarlist(0) - 1], sizeof ctx->depvar);
        stccpy(ctx->depop, r ? rcpstr(r, 0) : "", sizeof ctx->depop);
    }
    ctx->k = K;
    ctx->nfree = 0;
    mlogitrun run;
    run.rec = &rec;
    run.m = m;
    for (int a = 0; a < nreg; ++a) run.vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(a + 1)]);
    // Starting values: the constant-only fit.
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> b, g, H;
    try {
        b.assign(ms, 0.0);
        g.assign(ms, 0.0);
        H.assign(ms * ms, 0.0);
    } catch (const std::bad_alloc&) {
        return 9801;
    }
    // With zero slopes, the log ratio of each outcome's weight to the base's reproduces the sample
    // shares. Weights 20, 50, 30 with base index 1 give ln 0.4 and ln 0.6; o steps over the base,
    // so equation 1 reads outcome 2. Without a constant the start is all zeros.
    if (ctx->cons)
        for (int q = 0; q < neq; ++q) {
            const int o = q + (q >= rec.ibase ? 1 : 0);
            b[static_cast<std::size_t>(q * m + m - 1)] = std::log(rec.wsum[o] / rec.wsum[rec.ibase]);
        }
    // Must precede fix_colnames(), which takes its equation names from the outcome names set here.
    setusbev(rec, realvarlist(0));
    if (!estkind([&] { return matstorx("_b", kMatFull, b.data(), m, 0, neq - 1, 0, m - 1) != nullptr; }))
        return ab_est(0);
    if (const int rc = fix_colnames(*ctx, neq, m); rc) return rc;
    mlcnsdf cns;
    if (rec.hascns) {
        std::vector<double> C;
        int r = 0;
        if (const int rc = mkconstr(kMlogit, op.cns, &C, &r); rc) return rc;
        if (r > 0) {
            // From here on b holds the cns.nfree free parameters rather than the K coefficients;
            // mlcns_full() turns them back after the fit. run.cns stays null when the list yields
            // no constraints.
            if (const int rc = mlcns_setup(C.data(), r, K, b.data(), &cns); rc) return rc;
            run.cns = &cns;
            ctx->nfree = cns.nfree;
        }
    }
    // Stays 0 when neither robust nor score() asks for score variables; the steps after the fit
    // test it for that.
    std::int32_t first = 0;
    if (op.rob.robust || op.score[0])
        if (const int rc = setscorevars(&first, op.rob.robust, neq, op.score, 0); rc) return rc;
    // Split passes over the list of the sample when the work split gives threads.
    std::vector<std::int32_t> list;
    smpsplitdf split{1, 0};
    if (const int rc = ml_sample_list(&list, kMlSplit, &run.n, &split); rc) return rc;
    if (split.T > 1) {
        run.T = split.T;
        run.list = list.data();
    }
    // The likelihood reaches the run through the context. The run is local to this function while
    // the context belongs to the caller, so the guard below clears the pointer on every way out.
    ctx->own = &run;
    struct own_reset {
        mlprobdf* c;
        ~own_reset() { c->own = nullptr; }
    } reset{ctx};
    double f0 = 0;
    // Evaluated at the starting values before the maximizer moves b. The function value is the
    // negated log likelihood, hence the sign change when ll_0 is set.
    if (const int rc = mulf(ctx, b.data(), &f0, g.data(), H.data(), 0); rc) return rc;
    const int orc = run.list ? doopt_smp(1, ctx, mulf_smp, b.data(), g.data(), H.data(), static_cast<int>(run.n),
                                         run.list)
                             : doopt(1, ctx, mulf, b.data(), g.data(), H.data());
    if (orc) return orc;
    ctx->ll_0 = f0 < dmiss() ? -f0 : dmiss();
    const int nfree = run.cns ? cns.nfree : K;
    // All K coefficients and their variance.
    std::vector<double> beta(b.begin(), b.begin() + K), V;
    if (run.cns) {
        mlcns_full(cns, b.data(), beta.data());
        try {
            V.assign(ms * ms, 0.0);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
        mlcns_var(cns, H.data(), memlimits.matsize, V.data(), memlimits.matsize);
        // H now holds the full K by K variance with matsize as its row length, so the steps below
        // need not know whether there were constraints.
        H.swap(V);
    }
    // Constants do not count as model terms: K = 18 with three equations and no constraints gives
    // 15.
    const double df_m = nfree - (ctx->cons ? neq : 0);
    if (const int rc = post_results(*ctx, rec, df_m); rc) return rc;
    // The record is kept as raw bytes and read back by muout() in a later call, so pointers into
    // this call's storage are cleared. hascns survives and tells the table to list the
    // constraints.
    mlogitdf saved = rec;
    saved.map = nullptr;
    saved.cnstext = nullptr;
    if (const int rc = ml_save_ctx(ctx, sizeof *ctx, K, "mlogit", &saved, sizeof saved, rec.kout, kUsbMu); rc) return rc;
    // Replaces the starting values stored earlier under "_b" with the fitted coefficients,
    // expanded to all K.
    if (!estkind([&] {
            return symatstor("VCE", H.data(), 0, K - 1) != nullptr &&
                   matstorx("_b", kMatFull, beta.data(), m, 0, neq - 1, 0, m - 1) != nullptr;
        }))
        return error(950);
    if (const int rc = fix_colnames(*ctx, neq, m); rc) return rc;
    estres.lastest = kMlogit;
    estres.lastest_op = 0;
    if (first > 0) {
        // Scores are computed at the full coefficient vector and must exist before makerob() uses
        // them. That call starts from the model-based variance in H and leaves the robust one
        // there, so VCE is stored a second time.
        if (const int rc = mlogscore(run, beta.data(), first); rc) return rc;
        if (op.score[0])
            if (const int rc = ml_post_score(first, neq); rc) return rc;
        if (op.rob.robust) {
            if (const int rc = makerob(run, *ctx, beta.data(), H.data(), first, op.rob.clustvar); rc) return rc;
            if (!estkind([&] { return symatstor("VCE", H.data(), 0, K - 1) != nullptr; })) return error(9803);
        }
        makescorevarsreal(neq, op.score);
    }
    return 0;
}

// Works only from the stored copies, so a new fit and a replay print through the same path.
int muout(int rrr) {
    if (estres.lastest != kMlogit) return error(301);
    // The general context is looked up under "probit"; the record under "mlogit" holds only what
    // is specific to this model. Both are needed.
    const void* sc = dmfind0("probit", kDmEstResult);
    const void* sr = dmfind0("mlogit", kDmEstResult);
    if (!sc || !sr) return error(301);
    mlprobdf ctx;
    mlogitdf rec;
    std::memcpy(&ctx, sc, sizeof ctx);
    std::memcpy(&rec, sr, sizeof rec);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (outlevs.s_outlev >= 3) return brkflag();
    if (const int rc = oo_ml1(&ctx, "Multinomial logistic regression"); rc) return rc;
    if (const int rc = oo_ml2(&ctx); rc) return rc;
    if (rec.hascns)
        if (const int rc = diconstr(kMlogit, nullptr); rc) return rc;
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    // A time-series operator is put back in front of the name: operator L on y shows as L.y.
    const std::string dep = (ctx.depop[0] ? std::string(ctx.depop) + "." : std::string()) + ctx.depvar;
    if (const int rc = oo_depvar(dep.c_str()); rc) return rc;
    if (const int rc = oo_chdr(rrr ? "RRR" : "Coef."); rc) return rc;
    // m is recovered from the saved sizes: k = 18 with four outcomes gives 6. Equation q then
    // covers coefficients q * m up to but not including (q + 1) * m, so equation 1 prints 6 to 11.
    const int neq = rec.kout - 1, m = neq > 0 ? ctx.k / neq : 0;
    for (int q = 0; q < neq; ++q) {
        if (const int rc = oo_stub(veqno(q).c_str()); rc) return rc;
        if (const int rc = oo_ccoef2(rrr, q * m, (q + 1) * m, q, 0); rc) return rc;
    }
    if (const int rc = oo_close(); rc) return rc;
    {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        const std::string t = "(" + std::string(ctx.depvar) + "==" + veqno(neq) + " is the base outcome)\n";
        if (const int rc = spout21(t.c_str()); rc) return rc;
    }
    return brkflag();
}

}  // namespace

// Without a variable list this is a replay: the estimation options are not read, and the last
// results must be from this command.
int mlogit() {
    bool hasvl = false;
    if (const int rc = est_cmd_start(wgt_fweight | wgt_aweight | wgt_pweight | wgt_iweight, &hasvl); rc) return rc;
    if (const int rc = findlevel(1); rc) return rc;
    const int table = findopt("table", 5, 1) == 1;
    mlprobdf ctx;
    mlinit(&ctx);
    mlopts_t op;
    op.base = dmiss();
    if (hasvl) {
        if (wgt.weclause) wgtdflt(wgt_fweight);
        if (const int rc = robustopts(&op.rob, 2, 2, 0, nullptr); rc) return rc;
        double v = 0;
        if (verstate.vernum < 1000 && findoptv("basecategory", 1, &v, 1, 0) == 1) op.base = v;
        // Read after basecategory(), so baseoutcome() wins when both are given.
        if (findoptv("baseoutcome", 1, &v, 1, 0) == 1) op.base = v;
        findargn("constraints", 1, op.cns, sizeof op.cns, 20);
        findargn("score", 2, op.score, sizeof op.score, 49);
        if (op.score[0] && bystate.byvar) return errmsgline("option score may not be combined with by", 190);
        ctx.mlint1 = kMlogit;
        ctx.mlint2 = 0;
        ctx.model = kMlogit;
        ctx.log = 1;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 0); rc) return rc;
        reset_ll_str(ctx.crit, op.rob.robust, ctx.critgiven);
        ctx.cons = static_cast<unsigned char>(findopt("constant", 1, 1) == 1);
        findopt("collinear", 3, 0);
    }
    // Read outside the block above because a replay may also ask for relative-risk ratios.
    const int rrr = findopt("rrr", 2, 0) == 1;
    // Comes after every option has been looked up and before the fit, so a bad option stops the
    // command before any estimation work.
    if (const int rc = chkopt(); rc) return rc;
    if (!hasvl) {
        if (estres.lastest != kMlogit) return error(301);
    } else if (const int rc = estimate(&ctx, op); rc) {
        // A failure part way may leave some results posted, so they are dropped here for every
        // error path of estimate(). A skipped by-group counts as success, which lets the remaining
        // groups run.
        ab_est(0);
        return rc == kByGroupSkipped ? 0 : rc;
    }
    return table ? muout(rrr) : brkflag();
}

void register_builtins_mlogit(builtin_binder& b) { b.bind("mlogit", mlogit); }

}  // namespace talvo
