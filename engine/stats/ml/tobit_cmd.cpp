// _tobit and _cnreg (handler tobit, 1 and 0): linear regression with normal
// errors of an outcome censored at fixed limits (_tobit) or per observation
// by a censoring variable (_cnreg), the observation summary and the replay.
//
//   _tobit depvar [indepvars] [weight] [if] [in], ll[(#)] ul[(#)] [options]
//   _cnreg depvar [indepvars] [weight] [if] [in], censored(var) [options]
//   options: noconstant level(#) nocoef offset(var) iterate(#) tolerance(#)
//       ltolerance(#) nrtolerance(#) nonrtolerance log trace crittype(text)
//
// aweights (the default), fweights and iweights. The coefficients are the
// slopes, the constant and sigma (named "_se"); sigma itself is the
// parameter. The censoring record "tobit" keeps the limits and the
// category counts for the replay's summary.
#include "engine/stats/ml/tobit_cmd.h"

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
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_redux.h"
#include "engine/est/ml_shares.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

constexpr int kTobit = 8;
constexpr int kCnreg = 9;
// Passes with fewer observations than this per thread stay serial.
constexpr int kTobSplit = 100;
constexpr double kLn2pi = 1.8378770664093454836;

inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}
inline double dmiss() { return misval_code(0); }

// What an evaluation pass needs beside the context: the censoring record,
// the regressor variables in use (none while the constant-only model is
// fitted), the aweight scale and the split of the parallel passes.
struct tobrun {
    tobcensdf* rec = nullptr;
    std::vector<std::int32_t> vars;
    int nreg = 0;
    double awscale = 1;
    smpsplitdf split{1, 0};
    std::int64_t n = 0;
    const std::int32_t* list = nullptr;
};

using tobacc = mlsharedf;

bool aweighted() { return wgt.weclause && wgt.wgttype == wgt_aweight; }

}  // namespace

int tobcat(const tobcensdf* rec, std::int32_t obs, double y) {
    if (rec->censvar > 0) {
        const double c = talvo_data(rec->censvar, obs);
        return c < 0 ? 0 : (c > 0 ? 2 : 1);
    }
    if (rec->llflag && y <= rec->lower) return 0;
    if (rec->ulflag && y >= rec->upper) return 2;
    return 1;
}

double tobit_mills(double K) {
    const double K2 = K * K;
    return std::fabs(K) / (1 + (((105 / K2 - 15) / K2 + 3) / K2 - 1) / K2);
}

void tobit_obs(int cat, double K, double* l, double* F, double* h, int* skip) {
    *skip = 0;
    if (cat == 1) {
        *l = -0.5 * (kLn2pi + K * K);
        *F = -K;
        *h = -1;
        return;
    }
    const double Kc = cat == 0 ? K : -K;  // the side where the probability is large
    if (Kc > 6) {
        *skip = 1;
        return;
    }
    if (Kc < -10) {
        const double M = tobit_mills(K);
        *l = -0.5 * (kLn2pi + K * K) - stlog(M);
        *F = cat == 0 ? M : -M;
    } else {
        const double P = stnormal(Kc);
        *l = stlog(P);
        *F = (cat == 0 ? 1 : -1) * normald(K) / P;
    }
    *h = -*F * (K + *F);
}

namespace {

// One observation's contribution (the arithmetic is the same on every path).
void docalc(const mlprobdf* ctx, const tobrun& run, const double* b, std::int32_t j, int mode, tobacc& a) {
    const int kb = ctx->k - 1;  // index coefficients; sigma is last
    const double sigma = b[kb];
    double* x = a.x.data();
    double eta = 0;
    for (int c = 0; c < run.nreg; ++c) {
        x[c] = talvo_data(run.vars[static_cast<std::size_t>(c)], j);
        eta += x[c] * b[c];
    }
    if (ctx->cons) {
        x[run.nreg] = 1;
        eta += b[run.nreg];
    }
    if (ctx->offset > 0) eta += talvo_data(ctx->offset, j);
    const double wt = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    double si = sigma, m = 1, w = wt;
    if (aweighted()) {
        const double wn = wt * run.awscale;
        m = 1 / std::sqrt(wn);
        si = sigma * m;
        w = 1;
    }
    const double y = talvo_data(vlist.varlist_vr[0], j);
    const tobcensdf* rec = run.rec;
    const int cat = tobcat(rec, j, y);
    double point = y;
    if (rec->censvar == 0 && cat == 0) point = rec->lower;
    if (rec->censvar == 0 && cat == 2) point = rec->upper;
    const double K = (point - eta) / si;
    double l = 0, F = 0, h = 0;
    int skip = 0;
    tobit_obs(cat, K, &l, &F, &h, &skip);
    if (skip) return;
    if (cat == 1) l -= stlog(si);
    a.f -= w * l;
    if (!mode) return;
    const double u = cat == 1 ? 1 : 0;
    const int k = ctx->k;
    double* H = a.H.data();
    const double si2 = si * si;
    for (int c = 0; c < kb; ++c) {
        a.g[static_cast<std::size_t>(c)] += w * F * x[c] / si;
        const double wc = w * h * x[c] / si2;
        double* Hc = H + static_cast<std::size_t>(c) * static_cast<std::size_t>(k);
        for (int d = c; d < kb; ++d) Hc[d] -= wc * x[d];
        Hc[kb] -= w * (h * K + F) * m * x[c] / si2;
    }
    a.g[static_cast<std::size_t>(kb)] += w * (K * F + u) * m / si;
    H[static_cast<std::size_t>(kb) * static_cast<std::size_t>(k) + static_cast<std::size_t>(kb)] -=
        w * (2 * K * F + h * K * K + u) * m * m / si2;
}

// One pass: serially over nobs1..nobs2, or over the list split into shares
// whose sums are added in share order.
int tobpass(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    const tobrun& run = *static_cast<const tobrun*>(ctx->own);
    const int k = ctx->k;
    qdvinit(ctx, f, g, H, mode);
    if (!(b[k - 1] > 0) || b[k - 1] >= dmiss()) {
        *f = dmiss();
        return 0;
    }
    std::vector<tobacc> acc;
    // One zeroed share: the block runner makes one per block from it.
    if (mlshares_alloc(acc, 1, k, mode)) return error(909);
    if (const int rc = ml_run_shares(acc, run.split, run.n, run.list,
                                     [&](tobacc& a, std::int32_t j) { docalc(ctx, run, b, j, mode, a); });
        rc)
        return rc;
    for (const tobacc& a : acc) mlshare_add(a, k, mode, f, g, H);
    if (!(*f < dmiss())) *f = dmiss();
    return qdvclos(ctx, H, mode);
}

int toblf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    return tobpass(ctx, b, f, g, H, mode);
}
int toblf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int, const std::int32_t*) {
    return tobpass(ctx, b, f, g, H, mode);
}

int evalf(mlprobdf* ctx, double* b, double* f, double* g, double* H) { return tobpass(ctx, b, f, g, H, 0); }

bool better(double fn, double fo) { return fn < dmiss() && fn < fo; }

// The constant moved by d, 2d, 4d, ... while f decreases, upward first.
int tobrescale0(mlprobdf* ctx, double* b, double* f, double* g, double* H) {
    const int c = ctx->k - 2;
    double d = std::fabs(b[c] / 2);
    if (d == 0) d = 1;
    const double b0 = b[c];
    for (const double dir : {1.0, -1.0}) {
        double step = d, best = b0, fbest = *f;
        for (int it = 0; it < 60; ++it) {
            b[c] = best + dir * step;
            double fn = 0;
            if (const int rc = evalf(ctx, b, &fn, g, H); rc) return rc;
            if (!better(fn, fbest)) break;
            best = b[c];
            fbest = fn;
            step *= 2;
        }
        b[c] = best;
        if (best != b0) {
            *f = fbest;
            return 0;
        }
    }
    b[c] = b0;
    return 0;
}

// Sigma doubled while f decreases, else halved while it decreases.
int tobrescale1(mlprobdf* ctx, double* b, double* f, double* g, double* H) {
    const int s = ctx->k - 1;
    const double s0 = b[s];
    for (const double fac : {2.0, 0.5}) {
        double best = s0, fbest = *f;
        for (int it = 0; it < 60; ++it) {
            b[s] = best * fac;
            double fn = 0;
            if (const int rc = evalf(ctx, b, &fn, g, H); rc) return rc;
            if (!better(fn, fbest)) break;
            best = b[s];
            fbest = fn;
        }
        b[s] = best;
        if (best != s0) {
            *f = fbest;
            return 0;
        }
    }
    b[s] = s0;
    return 0;
}

int tobrescale(mlprobdf* ctx, double* b, double* g, double* H) {
    double f = 0;
    if (const int rc = evalf(ctx, b, &f, g, H); rc) return rc;
    if (const int rc = tobrescale0(ctx, b, &f, g, H); rc) return rc;
    if (const int rc = tobrescale1(ctx, b, &f, g, H); rc) return rc;
    return tobrescale0(ctx, b, &f, g, H);
}

int run_opt(mlprobdf* ctx, tobrun& run, double* b, double* g, double* H) {
    if (run.list && run.split.T > 1)
        return doopt_smp(0, ctx, toblf_smp, b, g, H, static_cast<int>(run.n), run.list);
    return doopt(0, ctx, toblf, b, g, H);
}

// Least squares of the uncensored observations (the stored weights) into
// the slopes and their root mean squared residual into sigma; zero slopes
// and the root mean square of y when the cross products are singular. W is
// scratch of matsize x matsize.
int ols_start(const mlprobdf* ctx, const tobrun& run, double* b, double* W) {
    const int p = run.nreg;
    std::vector<double> xy(static_cast<std::size_t>(p), 0.0), x(static_cast<std::size_t>(p), 0.0);
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) W[at(r, c)] = 0;
    const std::int32_t yv = vlist.varlist_vr[0];
    double sw = 0, syy = 0;
    const auto uncensored = [&](std::int32_t j) {
        return talvo_data(estsample.fastaccess0, j) == 1 && tobcat(run.rec, j, talvo_data(yv, j)) == 1;
    };
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (!uncensored(j)) continue;
        const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
        const double y = talvo_data(yv, j) - (ctx->offset > 0 ? talvo_data(ctx->offset, j) : 0);
        for (int r = 0; r < p; ++r) x[static_cast<std::size_t>(r)] = talvo_data(run.vars[static_cast<std::size_t>(r)], j);
        for (int r = 0; r < p; ++r) {
            xy[static_cast<std::size_t>(r)] += w * x[static_cast<std::size_t>(r)] * y;
            for (int c = r; c < p; ++c) W[at(r, c)] += w * x[static_cast<std::size_t>(r)] * x[static_cast<std::size_t>(c)];
        }
        sw += w;
        syy += w * y * y;
    }
    if (const int rc = matrin(W, 0, p - 1, -1); rc) return rc;
    for (int r = 0; r < p; ++r) {
        double v = 0;
        for (int c = 0; c < p; ++c) v += (c >= r ? W[at(r, c)] : W[at(c, r)]) * xy[static_cast<std::size_t>(c)];
        b[r] = v < dmiss() ? v : 0;
    }
    double rss = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (!uncensored(j)) continue;
        const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
        double e = talvo_data(yv, j) - (ctx->offset > 0 ? talvo_data(ctx->offset, j) : 0);
        for (int r = 0; r < p; ++r) e -= b[r] * talvo_data(run.vars[static_cast<std::size_t>(r)], j);
        rss += w * e * e;
    }
    double s = sw > 0 ? std::sqrt(rss / sw) : 1;
    if (!(s > 0) || s >= dmiss()) {
        for (int r = 0; r < p; ++r) b[r] = 0;
        s = sw > 0 ? std::sqrt(syy / sw) : 1;
    }
    if (!(s > 0) || s >= dmiss()) s = 1;
    b[p] = s;
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) W[at(r, c)] = 0;
    return 0;
}

// Counts, starting values, the constant-only fit, the full fit and the
// stored results.
int doestwrk(mlprobdf* ctx, tobrun& run) {
    tobcensdf& rec = *run.rec;
    rec.count[0] = rec.count[1] = rec.count[2] = 0;
    double S1 = 0, S2 = 0, sw = 0;
    std::int64_t n = 0;
    const std::int32_t yv = vlist.varlist_vr[0];
    const auto visit = [&](std::int32_t j) {
        const double y = talvo_data(yv, j);
        const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
        const int c = tobcat(&rec, j, y);
        rec.count[c] += aweighted() ? 1 : w;
        if (c == 1) {
            S1 += w * y;
            S2 += w * y * y;
        }
        sw += w;
        ++n;
    };
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return breakcode();
        if (talvo_data(estsample.fastaccess0, j) == 1) visit(j);
    }
    run.awscale = aweighted() && sw > 0 ? static_cast<double>(n) / sw : 1;
    if (n <= ctx->nkept + (ctx->cons ? 1 : 0) + 1) {
        error(2001);
        return 2000;
    }
    ctx->nanc = 1;
    // The uncensored weight total of the starting moments (the stored
    // weights, also under aweights).
    double Uw = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (talvo_data(estsample.fastaccess0, j) == 1 && tobcat(&rec, j, talvo_data(yv, j)) == 1)
            Uw += ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    mlworkdf wk;
    if (const int rc = wk.alloc(); rc) return rc;
    std::vector<double>&b = wk.b, &g = wk.g, &H = wk.H;
    const int nreg = ctx->nkept;
    if (ctx->cons) {
        const double mean = S1 / Uw;
        double s = std::sqrt(S2 / Uw - mean * mean);
        if (!(s > 0) || s >= dmiss()) s = 1;
        // The constant-only model, regressors hidden.
        const int kfull = ctx->k;
        const unsigned char logsave = ctx->log, tracesave = ctx->trace;
        ctx->k = 2;
        run.nreg = 0;
        ctx->log = 0;
        ctx->trace = 0;
        b[0] = mean;
        b[1] = s;
        int rc = tobrescale(ctx, b.data(), g.data(), H.data());
        if (!rc) rc = run_opt(ctx, run, b.data(), g.data(), H.data());
        ctx->log = logsave;
        ctx->trace = tracesave;
        ctx->k = kfull;
        run.nreg = nreg;
        if (!rc && (ctx->stop == 3 || ctx->stop == 4)) rc = error(9477);
        if (rc) return rc;
        ctx->ll_0 = ctx->ll;
        const double c0 = b[0], s0 = b[1];
        std::fill(b.begin(), b.end(), 0.0);
        b[static_cast<std::size_t>(nreg)] = c0;
        b[static_cast<std::size_t>(nreg) + 1] = s0;
    } else {
        ctx->ll_0 = dmiss();
        std::fill(b.begin(), b.end(), 0.0);
        // Zero slopes with the mean square as sigma leave the Hessian
        // indefinite on ordinary data (the fit then stops as singular), so
        // the start is the least-squares fit of the uncensored observations.
        if (const int rc = ols_start(ctx, run, b.data(), H.data()); rc) return rc;
    }
    ctx->k = nreg + (ctx->cons ? 1 : 0) + 1;
    std::fill(g.begin(), g.end(), 0.0);
    std::fill(H.begin(), H.end(), 0.0);
    if (const int rc = run_opt(ctx, run, b.data(), g.data(), H.data()); rc) return rc;
    const int k = ctx->k;
    // The stored results.
    std::vector<std::string> tail;
    std::vector<double> tailmns;
    if (ctx->cons) {
        tail.emplace_back("_cons");
        tailmns.push_back(1);
    }
    tail.emplace_back("_se");
    if (const int rc = ml_store_fit(k, nreg, b.data(), H.data(), tail, tailmns); rc) return rc;
    if (const int rc = ml_save_ctx(ctx, sizeof *ctx, k, "tobit", &rec, sizeof rec, k, kUsbTob); rc) return rc;
    // The model test is the likelihood-ratio chi2 of the slopes, with its
    // p-value; the table keeps t statistics on N - k + 2 degrees of freedom.
    if (const int rc = ml_post(0, ctx->N, k - 2, ctx->N - k + 2, ctx->offset, ctx->ll_0, ctx->ll, dmiss()); rc)
        return rc;
    const double chi2 = estval_get_double("chi2");
    if (chi2 < dmiss() && k > 2)
        if (estval_reset_scalar("p", chi2tail2(k - 2, chi2))) return error(950);
    return 0;
}

// Sample, classification, reduction, estimation and posting.
int tobset(mlprobdf* ctx, tobcensdf* rec) {
    if (const int rc = rcpfixvarlist(); rc) return rc;
    // Binary mode: the list work variable marks the sample for the reduction.
    if (const int rc = setfa(1, 3, rec->censvar, 0, ctx->offset); rc) return rc;
    tobrun run;
    run.rec = rec;
    ctx->own = &run;
    std::vector<std::int32_t> list;
    if (smpprocs.smpprocs_avail > 1 && ifin.nobs2 >= ifin.nobs1) {
        const std::int64_t range = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
        if (smp_split(range, kTobSplit).T > 1) {
            try {
                list.resize(static_cast<std::size_t>(range));
            } catch (const std::bad_alloc&) {
                return error(909);
            }
            run.n = collect_obs(list.data(), ifin.nobs1, ifin.nobs2,
                                [](std::int32_t j) { return talvo_data(estsample.fastaccess0, j) == 1; });
            run.split = smp_split(run.n, kTobSplit);
            if (run.split.T > 1) run.list = list.data();
        }
    }
    // The limits and the uncensored count.
    const std::int32_t yv = vlist.varlist_vr[0];
    double lo = dmiss(), hi = -dmiss();
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (talvo_data(estsample.fastaccess0, j) != 1) continue;
        const double y = talvo_data(yv, j);
        if (y < lo) lo = y;
        if (y > hi) hi = y;
    }
    if (rec->llflag && rec->lower >= dmiss()) rec->lower = lo;
    if (rec->ulflag && rec->upper >= dmiss()) rec->upper = hi;
    std::int64_t unc = 0, other = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (talvo_data(estsample.fastaccess0, j) != 1) continue;
        if (tobcat(rec, j, talvo_data(yv, j)) == 1) ++unc;
        if (rec->censvar > 0) {
            const double c = talvo_data(rec->censvar, j);
            if (c != -1 && c != 0 && c != 1) ++other;
        }
    }
    // Codes such as 1, 2, 3 are read by their sign alone: say how the
    // censoring variable is read before the fit (or the refusal) follows.
    if (other > 0) {
        const std::string t = std::string("{txt}{p 0 6 2}note: ") + dataset.varlist[rec->censvar - 1] +
                              " has values other than -1, 0 and 1: censored() is -1 for left-censored, 0 for"
                              " uncensored and 1 for right-censored observations; other negative values are"
                              " taken as -1, other positive values as 1{p_end}\n";
        if (const int rc = spouttml(t.c_str()); rc) return rc;
    }
    if (unc == 0) {
        spoutat(1, "no uncensored observations\n");
        return 2000;
    }
    // One value throughout has no spread to estimate (the likelihood has no
    // maximum): refused before the fit, as by the other estimators.
    if (lo == hi) {
        spoutat(1, "outcome does not vary\n");
        return 2000;
    }
    if (const int rc = qdvredux(1, ctx, 1); rc) return rc < 0 ? 2000 : rc;
    run.vars.assign(static_cast<std::size_t>(ctx->nkept), 0);
    for (int a = 0; a < ctx->nkept; ++a) run.vars[static_cast<std::size_t>(a)] = vlist.varlist_vr[static_cast<std::size_t>(a + 1)];
    run.nreg = ctx->nkept;
    stccpy(ctx->depvar, dataset.varlist[realvarlist(0) - 1], sizeof ctx->depvar);
    {
        const recipedf* r = realrcp(0);
        stccpy(ctx->depop, r ? rcpstr(r, 0) : "", sizeof ctx->depop);
    }
    if (const int rc = doestwrk(ctx, run); rc) {
        ab_est(0);
        return rc;
    }
    ctx->own = nullptr;
    const bool tob = ctx->model == kTobit;
    const auto sc = [](const char* n, double v) { return estval_reset_scalar(n, v); };
    const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t); };
    if (!tob && lc("censored", dataset.varlist[rec->censvar - 1])) return ab_est(0), error(950);
    if (tob && rec->llflag && sc("llopt", rec->lower)) return ab_est(0), error(950);
    if (tob && rec->ulflag && sc("ulopt", rec->upper)) return ab_est(0), error(950);
    if (lc("properties", "b V") || lc("predict", "tobit_p") || lc("crittype", ctx->crit) ||
        postcmds(tob ? "tobit" : "cnreg", ctx->depvar))
        return ab_est(0), error(950);
    estres.lastest = ctx->model;
    estres.lastest_op = 0;
    return 0;
}

// One line of the observation summary.
int present(const tobcensdf& rec, const char* yname, int cat, bool* first, bool tob) {
    const double cnt = rec.count[cat];
    if (cnt == 0) return 0;
    std::string t = *first ? "{txt}  Obs. summary:  " : "{txt}" + std::string(17, ' ');
    *first = false;
    t += "{res}" + est_fmt("%9.0g", cnt) + "{txt}";
    static const char* const lead[] = {"  left-", "     un", " right-"};
    t += lead[cat];
    t += "censored observation";
    t += cnt == 1 ? " " : "s";
    if (tob && cat != 1) {
        t += " at ";
        t += abvar(yname, 8);
        t += cat == 0 ? "<=" : ">=";
        t += est_fmt_trim("%9.0g", cat == 0 ? rec.lower : rec.upper);
    }
    t += "\n";
    return spouttml(t.c_str());
}

int tobout(int coef) {
    int klen = 0;
    const void* saved = dmfind0("probit", kDmEstResult);
    const void* srec = dmfind("tobit", kDmEstResult, &klen);
    if (!saved || !srec) return error(301);
    mlprobdf ctx;
    tobcensdf rec;
    std::memcpy(&ctx, saved, sizeof ctx);
    std::memcpy(&rec, srec, sizeof rec);
    if (ctx.k > memlimits.matsize) return error(908);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (coef && outlevs.s_outlev < 3) {
        const bool tob = ctx.model == kTobit;
        if (const int rc = oo_ml1(&ctx, tob ? "Tobit estimates" : "Censored normal regression"); rc) return rc;
        if (const int rc = oo_ml2(&ctx); rc) return rc;
        if (const int rc = oo_init(); rc) return rc;
        if (const int rc = oo_depvar(ctx.depvar); rc) return rc;
        if (const int rc = oo_chdr("Coef."); rc) return rc;
        if (const int rc = oo_ccoef(0); rc) return rc;
        if (const int rc = oo_close(); rc) return rc;
        if (const int rc = newline(); rc) return rc;
        bool first = true;
        for (int c = 0; c < 3; ++c)
            if (const int rc = present(rec, ctx.depvar, c, &first, tob); rc) return rc;
    }
    if (ctx.stop == 3 || ctx.stop == 4) return 430;
    return breakcode();
}

// A non-converged group of the current by-prefix.
bynoconvdf g_noconv;

}  // namespace

int tobit(int which) {
    bool hasvl = false;
    if (const int rc = est_cmd_start(wgt_aweight | wgt_fweight | wgt_iweight, &hasvl); rc) return rc;
    g_noconv.start();
    const int model = which ? kTobit : kCnreg;
    const int coef = findopt("coef", 3, 1) == 1;
    if (const int rc = findlevel(1); rc) return rc;
    if (hasvl) {
        mlprobdf ctx;
        mlinit(&ctx);
        ctx.model = model;
        if (wgt.weclause) wgtdflt(wgt_aweight);
        ctx.cons = static_cast<unsigned char>(findopt("constant", 3, 1) == 1);
        if (vlist.lnvar == 1 && !ctx.cons) return error(102);
        ctx.log = 0;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
        tobcensdf rec{};
        rec.upper = rec.lower = dmiss();
        if (which) {
            double v = 0;
            if (findopt("ul", 2, 0) == 1) rec.ulflag = 1;
            else if (findoptv("ul", 2, &v, 1, 0) == 1) rec.ulflag = 1, rec.upper = v;
            if (findopt("ll", 2, 0) == 1) rec.llflag = 1;
            else if (findoptv("ll", 2, &v, 1, 0) == 1) rec.llflag = 1, rec.lower = v;
            if (!rec.ulflag && !rec.llflag) {
                if (const int rc = chkopt(); rc) return rc;
                return errmsgline("must specify ll and/or ul", 198);
            }
        } else {
            int cv = 0;
            if (findnumvlist("censored", 3, &cv, 1) != 1) {
                if (const int rc = chkopt(); rc) return rc;
                return errmsgline("option censored() required", 198);
            }
            rec.censvar = cv;
        }
        if (const int rc = chkopt(); rc) return rc;
        ctx.own = nullptr;
        if (const int rc = tobset(&ctx, &rec); rc) {
            const int r = ret2000(rc);
            // A group skipped under by returns at once (nothing to replay).
            return r ? r : g_noconv.skipped();
        }
    } else {
        if (const int rc = chkopt(); rc) return rc;
    }
    if (estres.lastest != model) return error(301);
    return g_noconv.finish(tobout(coef));
}

void register_builtins_tobit(builtin_binder& b) { b.bind("tobit", tobit); }

}  // namespace talvo
