// _ologit and _oprobit (handler ordpl, 1 and 0): ordered logit and probit
// models of an outcome with at most 50 ordered values, their replay and the
// table of observed proportions.
//
//   _ologit|_oprobit depvar [indepvars] [weight] [if] [in] [, nocoef table
//       or (ologit only) level(#) robust cluster(var) score(newvars)
//       offset(var) iterate(#) tolerance(#) ltolerance(#) nrtolerance(#)
//       nonrtolerance log nolog trace crittype(text)]
//
// P(y = c_m) = F(kappa_m - xb) - F(kappa_{m-1} - xb), F the logistic or the
// normal distribution; the coefficients are the slopes (no constant), then
// the cut points "_cut1" ... The category table "oprobit" keeps the values
// and their observed proportions for the replay.
#include "engine/stats/ml/ordpl_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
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
#include "engine/expr/fn_math.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/statfn.h"

namespace talvo {

namespace {

// These codes go into ctx->model and estres.lastest; a replay compares them to tell which of the
// two models was fitted last.
constexpr int kOprobit = 13;
constexpr int kOlogit = 14;
constexpr int kOrdSplit = 100;

inline double dmiss() { return misval_code(0); }

// For a very negative z the exponential overflows to infinity and the result is 0, which docalc
// then meets as a zero probability.
double logistic(double z) { return 1 / (1 + std::exp(-z)); }

// What a pass needs beside the context.
struct ordrun {
    const ordcatdf* cat = nullptr;
    std::vector<std::int32_t> vars;
    int nreg = 0;
    smpsplitdf split{1, 0};
    std::int64_t n = 0;
    // Stays null when the passes are not split; ordplset and calcscores choose their serial path
    // by it.
    const std::int32_t* list = nullptr;
};

struct ordacc : mlsharedf {
    std::int32_t ncd = 0;
    bool fmiss = false;
};

}  // namespace

int ordcat_index(const ordcatdf* cat, double y) {
    for (int m = 0; m < cat->J; ++m)
        if (cat->val[m] == y) return m;
    // A value that is not in the table is treated as the last category. In a fit this does not
    // arise, because the table is built from the same sample.
    return cat->J - 1;
}

// Keeps val ascending and free of duplicates. prop collects sums of weights here and turns into
// proportions when ordplset divides it by the total.
int ordcat_add(ordcatdf* cat, double y, double w) {
    int m = 0;
    while (m < cat->J && cat->val[m] < y) ++m;
    if (m < cat->J && cat->val[m] == y) {
        cat->prop[m] += w;
        return 0;
    }
    // Tested after the search, so a full table still takes further observations of values it
    // already has.
    if (cat->J >= kOrdMaxCat) return errmsgline("too many categories", 149);
    // Moves from the top down so that no entry is overwritten before it is copied. Adding 2 to the
    // values 1, 3 gives m = 1: 3 moves to slot 2 and 2 goes into slot 1.
    for (int i = cat->J; i > m; --i) {
        cat->val[i] = cat->val[i - 1];
        cat->prop[i] = cat->prop[i - 1];
    }
    cat->val[m] = y;
    cat->prop[m] = w;
    ++cat->J;
    return 0;
}

namespace {

// One observation: its probability and, with mode, the derivatives of
// -w log P into the share (k slopes, then the cut points).
void docalc(const mlprobdf* ctx, const ordrun& run, const double* b, std::int32_t j, int mode, ordacc& a) {
    const bool logit = ctx->model == kOlogit;
    const int nreg = run.nreg;
    const int k = ctx->k;
    const int J = run.cat->J;
    const double* kap = b + nreg;
    double* x = a.x.data();
    double xb = 0;
    for (int c = 0; c < nreg; ++c) {
        x[c] = talvo_data(run.vars[static_cast<std::size_t>(c)], j);
        xb += x[c] * b[c];
    }
    if (ctx->offset > 0) xb += talvo_data(ctx->offset, j);
    const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    const int m = ordcat_index(run.cat, talvo_data(vlist.varlist_vr[0], j));
    // In all branches lam is the derivative of -log P by a common shift of the cut points, and l
    // the second derivative. A slope sees the shift with the opposite sign times x, hence the
    // minus signs in the slope gradient and in the slope by cut terms.
    double P = 0, lam = 0, l = 0;
    double* H = a.H.data();
    const auto Hat = [&](int r, int c) -> double& {
        return H[static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
    };
    if (J == 1) {
        P = 1;
    } else if (m == 0 || m == J - 1) {
        // An end category touches one cut point: the first for m = 0, and the last, index J - 2,
        // for m = J - 1.
        const int cut = m == 0 ? 0 : J - 2;
        const double z = xb - kap[cut];
        if (m == 0) {
            if (logit) {
                const double L = logistic(z);
                P = 1 - L;
                lam = -L;
                l = L * (1 - L);
            } else {
                P = stnormal(-z);
                lam = -normald(z) / P;
                l = (z + lam) * lam;
            }
        } else {
            if (logit) {
                const double L = logistic(z);
                P = L;
                lam = 1 - L;
                l = L * (1 - L);
            } else {
                P = stnormal(z);
                lam = normald(z) / P;
                l = (z + lam) * lam;
            }
        }
        // With P = 0 the probit ratios are infinite or undefined, so the derivatives are skipped;
        // the test of P below marks the share as missing.
        if (mode && P > 0) {
            const int q = nreg + cut;
            a.g[static_cast<std::size_t>(q)] += w * lam;
            Hat(q, q) += w * l;
            // Slopes come before the cut points, so (c, q) lies in the upper triangle, the one
            // filled here.
            for (int c = 0; c < nreg; ++c) Hat(c, q) -= w * x[c] * l;
        }
    } else {
        // Category m lies between cut points m - 1 and m. As the cut points ascend, av > bv and P
        // is positive up to rounding.
        const double av = xb - kap[m - 1], bv = xb - kap[m];
        double g = 0, h = 0, o = 0, t = 0;
        if (logit) {
            const double A = logistic(av), B = logistic(bv);
            P = A - B;
            // g and h are the derivatives of -log P by the lower and the upper cut point, o and t
            // the matching second derivatives. The mixed one is simply g * h, because each cut
            // point enters P through a separate term.
            g = (1 - A) * A / P;
            h = (B - 1) * B / P;
            o = g * g + (2 * A - 1) * g;
            t = (2 * B - 1) * h + h * h;
        } else {
            P = stnormal(av) - stnormal(bv);
            g = normald(av) / P;
            h = -normald(bv) / P;
            o = (av + g) * g;
            t = (bv + h) * h;
        }
        if (mode && P > 0) {
            // With three slopes, m = 2 uses the positions 4 and 5 of the coefficient vector.
            const int q0 = nreg + m - 1, q1 = nreg + m;
            a.g[static_cast<std::size_t>(q0)] += w * g;
            a.g[static_cast<std::size_t>(q1)] += w * h;
            Hat(q0, q0) += w * o;
            Hat(q1, q1) += w * t;
            Hat(q0, q1) += w * g * h;
            for (int c = 0; c < nreg; ++c) {
                Hat(c, q0) -= w * x[c] * (o + g * h);
                Hat(c, q1) -= w * x[c] * (g * h + t);
            }
        }
        lam = g + h;
        // Second derivative by a shift of both cut points together: the two own terms plus the
        // mixed one twice.
        l = 2 * g * h + o + t;
    }
    if (!(P > 0)) {
        a.fmiss = true;
        return;
    }
    // Observations predicted almost with certainty are counted; ordplout prints a note when the
    // count is not 0.
    if (P > 0.999999) ++a.ncd;
    a.f -= w * std::log(P);
    if (!mode) return;
    for (int c = 0; c < nreg; ++c) {
        a.g[static_cast<std::size_t>(c)] -= w * lam * x[c];
        const double wc = w * l * x[c];
        for (int d = c; d < nreg; ++d) Hat(c, d) += wc * x[d];
    }
}

// The result goes back through f: an impossible point gives a missing f with code 0, so the
// maximiser sees a bad point and not a failed command.
int ordpass(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    const ordrun& run = *static_cast<const ordrun*>(ctx->own);
    const int k = ctx->k;
    qdvinit(ctx, f, g, H, mode);
    // Cut points must be strictly ascending, or an interior category would get a probability of 0
    // or less. The negated comparison rejects a NaN as well. With J = 2 there is a single cut
    // point and nothing to compare.
    for (int m = 1; m < run.cat->J - 1; ++m)
        if (!(b[run.nreg + m] > b[run.nreg + m - 1])) {
            *f = dmiss();
            return 0;
        }
    std::vector<ordacc> acc;
    // One zeroed share: the block runner makes one per block from it.
    if (mlshares_alloc(acc, 1, k, mode)) return error(909);
    if (const int rc = ml_run_shares(acc, run.split, run.n, run.list,
                                     [&](ordacc& a, std::int32_t j) { docalc(ctx, run, b, j, mode, a); });
        rc)
        return rc;
    // Counted anew in each pass, so after the fit it belongs to the last point evaluated and not
    // to the sum over iterations.
    ctx->N_cdf = 0;
    bool fmiss = false;
    for (const ordacc& a : acc) {
        ctx->N_cdf += a.ncd;
        fmiss = fmiss || a.fmiss;
        mlshare_add(a, k, mode, f, g, H);
    }
    // Done after the sums, because a missing share must override whatever the others added up to.
    if (fmiss || !(*f < dmiss())) *f = dmiss();
    return qdvclos(ctx, H, mode);
}

int ordpllf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    return ordpass(ctx, b, f, g, H, mode);
}
// The count and list arguments are ignored; ordpass takes both from the ordrun.
int ordpllf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int, const std::int32_t*) {
    return ordpass(ctx, b, f, g, H, mode);
}

}  // namespace

// Derivatives of +log P, the opposite sign to docalc, without weights. which names the cut points
// the observation touches, -1 for none, and scut holds their scores in the same order. Shifting xb
// and the cut points together leaves P alone, so sxb is minus the sum of the cut scores, except
// where those are set to missing.
void ordpl_scores(int logit, const ordcatdf* cat, double xb, double y, const double* kap, double* sxb,
                  double* scut, int* which) {
    const int J = cat->J;
    const int m = ordcat_index(cat, y);
    *sxb = 0;
    scut[0] = scut[1] = 0;
    which[0] = which[1] = -1;
    if (J == 1) return;
    if (m == 0) {
        const double z = xb - kap[0];
        double s = 0;
        // When exp(z) overflows, the logistic function has reached its limit 1.
        if (logit) s = std::exp(z) >= dmiss() || std::isinf(std::exp(z)) ? 1 : logistic(z);
        else s = z > 35 ? z : normald(z) / stnormal(-z);
        which[0] = 0;
        scut[0] = s;
        *sxb = -s;
        return;
    }
    if (m == J - 1) {
        const double z = xb - kap[J - 2];
        // The mirror image of the first category. Far in the lower tail the probit ratio of
        // density to probability approaches -z, so s becomes z; at z = -40 the exact ratio is
        // about 40.02 and s is -40.
        double s = 0;
        if (logit) s = std::isinf(std::exp(-z)) ? -1 : -(1 - logistic(z));
        else s = z < -35 ? z : -normald(z) / stnormal(z);
        which[0] = J - 2;
        scut[0] = s;
        *sxb = -s;
        return;
    }
    const double a = xb - kap[m - 1], b = xb - kap[m];
    which[0] = m - 1;
    which[1] = m;
    if (!logit) {
        // Both arguments are mirrored when they are positive, to avoid subtracting two numbers
        // close to 1. For a = 10 and b = 9 the direct difference rounds to 0, while the mirrored
        // one keeps about 1.1e-19.
        const double P = b > 0 ? stnormal(-b) - stnormal(-a) : stnormal(a) - stnormal(b);
        if (!(P > 0)) {
            // Both bounds are so far out that P vanished. The bound nearer to zero dominates and
            // takes the limit of the density ratio; the other bound's score goes to 0.
            if (b > 0) {
                scut[0] = 0;
                scut[1] = b;
                *sxb = -b;
            } else {
                scut[0] = a;
                scut[1] = 0;
                *sxb = -a;
            }
            return;
        }
        scut[0] = -normald(a) / P;
        scut[1] = normald(b) / P;
        *sxb = (normald(a) - normald(b)) / P;
        return;
    }
    // r equals exp(b) / exp(a) and is below 1 for ascending cut points. Equal or reversed ones
    // give r >= 1, and the divisions by 1 - r below would fail.
    const double r = std::exp(kap[m - 1] - kap[m]);
    if (r >= 1) {
        scut[0] = scut[1] = dmiss();
        *sxb = 0;
        return;
    }
    const double ea = std::exp(a), eb = std::exp(b), eab = std::exp(a + b);
    if (std::isinf(ea) || std::isinf(eb) || std::isinf(eab)) {
        // The limit of the formulas below for large exponentials, where T tends to 1 / r. The two
        // cut scores still add up to 1, matching sxb = -1.
        scut[0] = -r / (1 - r);
        scut[1] = 1 / (1 - r);
        *sxb = -1;
        return;
    }
    // The density ratios are rewritten in T and r, so no two nearly equal probabilities are
    // subtracted. With cut points 0 and 1 and xb = 0.5, a = 0.5 and b = -0.5, T is 1.649 and r is
    // 0.368: the cut scores are -0.96 and 0.96, and sxb is 0.
    const double T = (1 + ea) / (1 + eb);
    scut[0] = -1 / (T * (1 - r));
    scut[1] = r * T / (1 - r);
    *sxb = (1 - eab) / ((1 + ea) * (1 + eb));
}

namespace {

// The scores of the fit into first (xb) and first + 1 ... (the cut points).
void calcscores(const mlprobdf* ctx, const ordrun& run, const double* b, std::int32_t first) {
    const int J = run.cat->J;
    const auto one = [&](std::int32_t j) {
        double xb = 0;
        for (int c = 0; c < run.nreg; ++c) xb += talvo_data(run.vars[static_cast<std::size_t>(c)], j) * b[c];
        if (ctx->offset > 0) xb += talvo_data(ctx->offset, j);
        double sxb = 0, sc[2];
        int which[2];
        ordpl_scores(ctx->model == kOlogit, run.cat, xb, talvo_data(vlist.varlist_vr[0], j), b + run.nreg, &sxb,
                     sc, which);
        // An observation touches at most two cut points, so the remaining score variables need an
        // explicit 0; the loop after this one then overwrites the touched ones.
        for (int m = 1; m < J; ++m) store(first + m, j, 0);
        for (int i = 0; i < 2; ++i)
            if (which[i] >= 0) store(first + 1 + which[i], j, sc[i]);
        store(first, j, run.nreg > 0 ? sxb : 0);
    };
    if (run.list && run.split.T > 1) {
        for_each_share(run.split, run.n, [&](int, std::int64_t lo, std::int64_t hi) {
            for (std::int64_t i = lo; i < hi; ++i) one(run.list[i]);
        });
        return;
    }
    // The serial path walks the whole range and must test sample membership itself; the list used
    // above holds sample observations already.
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (talvo_data(estsample.fastaccess0, j) == 1) one(j);
}

struct ordopts {
    robdf rob{};
    char score[400] = {};
};

// Fits the model and stores its results; ordplout displays them from the stored copies. The
// category table must exist before k is known, and k before the work arrays and the starting
// values.
int ordplset(mlprobdf* ctx, ordopts& op) {
    if (const int rc = rcpfixvarlist(); rc) return rc;
    if (const int rc = setfa(1, 3, op.rob.clustvar, 0, ctx->offset); rc) return rc;
    // The regressors are reduced as if the model had a constant, and the flag is then cleared. The
    // cut points take the constant's place, so a regressor that is constant in the sample could
    // not be told apart from them.
    ctx->cons = 1;
    if (const int rc = qdvredux(1, ctx, 1); rc) return rc < 0 ? 2000 : rc;
    ctx->cons = 0;
    const int nreg = ctx->nkept;
    ordrun run;
    ordcatdf cat{};
    run.cat = &cat;
    run.nreg = nreg;
    run.vars.assign(static_cast<std::size_t>(nreg), 0);
    // Slot 0 of the variable list is the outcome, so the regressors start at slot 1.
    for (int a = 0; a < nreg; ++a) run.vars[static_cast<std::size_t>(a)] = vlist.varlist_vr[static_cast<std::size_t>(a + 1)];
    ctx->own = &run;
    // run lives on this function's stack while ctx belongs to the caller; the destructor clears
    // the pointer on every way out, so it cannot dangle.
    struct own_reset {
        mlprobdf* c;
        ~own_reset() { c->own = nullptr; }
    } reset{ctx};
    // The category table.
    const std::int32_t yv = vlist.varlist_vr[0];
    double tot = 0;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (talvo_data(estsample.fastaccess0, j) != 1) continue;
        const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
        if (const int rc = ordcat_add(&cat, talvo_data(yv, j), w); rc) return rc;
        // Checked as the categories turn up, so the walk ends at the first one that makes the
        // model too large for matsize.
        if (vlist.lnvar + cat.J > memlimits.matsize) return error(908);
        tot += w;
    }
    // One outcome value leaves no cut point and nothing to fit: refused
    // before the fit, as the binary models refuse it.
    if (cat.J < 2) return errmsgline("outcome does not vary", 2000);
    for (int m = 0; m < cat.J; ++m) cat.prop[m] /= tot;
    const int J = cat.J;
    ctx->k = nreg + J - 1;
    ctx->nanc = J - 1;
    // Score variables: the robust variance or score() asks for them.
    std::int32_t first = 0;
    // J variables: one for xb and one for each of the J - 1 cut points. A robust variance needs
    // them even if score() was not given.
    if (op.rob.robust || op.score[0])
        if (const int rc = setscorevars(&first, op.rob.robust, J, op.score, 0); rc) return rc;
    // Starting values.
    mlworkdf wk;
    if (const int rc = wk.alloc(); rc) return rc;
    std::vector<double>&b = wk.b, &g = wk.g, &H = wk.H;
    double P = 0;
    const bool logit = ctx->model == kOlogit;
    for (int m = 0; m < J - 1; ++m) {
        P += cat.prop[m];
        // The cut points that reproduce the observed proportions when xb is 0. Proportions 0.2,
        // 0.3 and 0.5 give logit starts of ln(0.25) = -1.386 and 0. If the cumulated P reaches 1
        // the inverse would be infinite, so 99 is used.
        b[static_cast<std::size_t>(nreg + m)] = P >= 1 ? 99 : (logit ? std::log(P / (1 - P)) : inormal(P));
    }
    // The evaluator: split passes when the work-split rule gives threads.
    std::vector<std::int32_t> list;
    if (const int rc = ml_sample_list(&list, kOrdSplit, &run.n, &run.split); rc) return rc;
    // The list is attached just when there are several threads; a null list selects the serial
    // maximiser below.
    if (run.split.T > 1) run.list = list.data();
    double f0 = 0;
    // This pass at the starting values supplies the comparison log likelihood ll_0, so it has to
    // run before the maximiser moves b.
    if (const int rc = ordpass(ctx, b.data(), &f0, g.data(), H.data(), 0); rc) return rc;
    ctx->ll_0 = f0 < dmiss() ? -f0 : dmiss();
    const int orc = run.list ? doopt_smp(0, ctx, ordpllf_smp, b.data(), g.data(), H.data(), static_cast<int>(run.n),
                                         run.list)
                             : doopt(0, ctx, ordpllf, b.data(), g.data(), H.data());
    if (orc) return orc;
    const int k = ctx->k;
    // Results.
    std::vector<std::string> cuts;
    for (int m = 0; m < J - 1; ++m) cuts.push_back("_cut" + std::to_string(m + 1));
    if (const int rc = ml_store_fit(k, nreg, b.data(), H.data(), cuts, {}); rc) return rc;
    // The scores are taken at the final b, and before callrobust, which works from them.
    if (first > 0) calcscores(ctx, run, b.data(), first);
    stccpy(ctx->depvar, dataset.varlist[realvarlist(0) - 1], sizeof ctx->depvar);
    {
        const recipedf* r = realrcp(0);
        stccpy(ctx->depop, r ? rcpstr(r, 0) : "", sizeof ctx->depop);
    }
    // The replay works from this saved context and category table, so depvar and depop must be
    // filled in before the save.
    if (const int rc = ml_save_ctx(ctx, sizeof *ctx, k, "oprobit", &cat, sizeof cat, J, kUsbOrd); rc) return rc;
    if (const int rc = ml_post(0, ctx->N, nreg, -1, ctx->offset, ctx->ll_0, ctx->ll, dmiss()); rc) return rc;
    const std::int32_t saved = curcmd.dynmattype;
    if (op.rob.robust) {
        svydesigndf d;
        robustsvyinit(&d);
        d.cluster = op.rob.clustvar;
        d.post = 1;
        // Without slopes there is no xb equation and the cut points number their equations from 0.
        // With two slopes and J = 3, colvar is x1, x2, 0, 0 and coleq is 0, 0, 1, 2; without
        // slopes coleq is 0, 1.
        const int eq0 = nreg > 0 ? 1 : 0;
        if (nreg > 0) d.scores.push_back(first);
        for (int m = 1; m < J; ++m) d.scores.push_back(first + m);
        for (int a = 0; a < nreg; ++a) {
            d.colvar.push_back(run.vars[static_cast<std::size_t>(a)]);
            d.coleq.push_back(0);
        }
        for (int m = 0; m < J - 1; ++m) {
            d.colvar.push_back(0);
            d.coleq.push_back(eq0 + m);
        }
        if (const int rc = callrobust(&d, H.data(), k); rc) return rc;
        curcmd.dynmattype = kDmEstResult;
        const bool ok = symatstor("VCE", H.data(), 0, k - 1) != nullptr;
        // The storage type is global state, so it is put back before the result is tested; an
        // error return would otherwise leave it changed.
        curcmd.dynmattype = saved;
        if (!ok) return error(9803);
    }
    // The likelihood-ratio statistic is replaced by a Wald test of the slopes. Under a robust
    // variance the ratio has no chi-squared basis, and with an offset ll_0 comes from cut points
    // that ignore the offset, so it is not the maximum of the model without slopes.
    if (op.rob.robust || ctx->offset > 0) {
        double df = 0, chi2 = 0;
        tzero(&df, &chi2, -1, nreg, nullptr, b.data(), H.data());
        if (const int rc = ml_repost_chi2(1, df, chi2); rc) return rc;
    }
    // e(k_cat) and e(cat).
    if (estval_reset_scalar("k_cat", J)) return error(950);
    curcmd.dynmattype = kDmEMatrix;
    const bool catok = matstorx("cat", kMatFull, cat.val, J, 0, 0, 0, J - 1) != nullptr;
    curcmd.dynmattype = saved;
    if (!catok) return error(950);
    if (op.score[0]) {
        if (const int rc = ml_post_score(first, J); rc) return rc;
        // Made real at the very end, when nothing in this function can fail any more.
        makescorevarsreal(J, op.score);
    }
    return 0;
}

// The table of cut-point intervals and observed proportions.
int dotab(const ordcatdf& cat, const char* depvar) {
    // Holds the output levels and restores them on every return, including the early ones after a
    // failed write.
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    char buf[200];
    const std::string dep = abbrev_name(depvar, 12);
    std::snprintf(buf, sizeof buf, "\n%12s {c |}      Probability            Observed\n", dep.c_str());
    if (const int rc = spouttml(buf); rc) return rc;
    if (const int rc = spouttml("{hline 13}{c +}{hline 37}\n"); rc) return rc;
    const int yv = talvo_findvar(depvar, 1, 0);
    // The variable is looked up by name at display time. If it no longer exists, or has no value
    // label attached, the plain values are shown.
    const vallabdf* vl = yv > 0 && dataset.lbllist[yv - 1][0] ? vlfind(dataset.lbllist[yv - 1]) : nullptr;
    for (int m = 0; m < cat.J; ++m) {
        std::string value = est_fmt("%12.0g", cat.val[m]);
        if (vl) {
            char lab[200];
            if (vlfindval(vl, lab, sizeof lab, cat.val[m]) > 0) {
                std::string t = abbrev_name(lab, 12);
                // Pads on the left to 12 columns. The min keeps the unsigned subtraction from
                // wrapping round for a longer text.
                value = std::string(12 - std::min<std::size_t>(12, t.size()), ' ') + t;
            }
        }
        std::string iv;
        if (cat.J == 1) {
            iv = std::string(13, ' ') + "1";
        } else {
            iv = "Pr(";
            // The six blanks are as wide as "_cut1<", which keeps xb+u aligned. For J = 3 the rows
            // read Pr( xb+u<_cut1), Pr(_cut1<xb+u<_cut2) and Pr(_cut2<xb+u), the first with its
            // blanks.
            iv += m == 0 ? std::string(6, ' ') : "_cut" + std::to_string(m) + "<";
            iv += "xb+u";
            if (m < cat.J - 1) iv += "<_cut" + std::to_string(m + 1);
            iv += ")";
        }
        if (iv.size() < 27) iv += std::string(27 - iv.size(), ' ');
        const std::string line = "{res}" + value + "{txt} {c |}   " + iv + "{res}" + est_fmt("%7.4f", cat.prop[m]) + "{txt}\n";
        if (const int rc = spouttml(line.c_str()); rc) return rc;
    }
    return 0;
}

int ordplout(int model, int coef, int table, int eform) {
    const void* saved = dmfind0("probit", kDmEstResult);
    const void* scat = dmfind0("oprobit", kDmEstResult);
    // Both stored objects are needed: the context for the coefficient table and the categories for
    // dotab.
    if (!saved || !scat) return error(301);
    mlprobdf ctx;
    ordcatdf cat;
    std::memcpy(&ctx, saved, sizeof ctx);
    std::memcpy(&cat, scat, sizeof cat);
    // matsize may have been lowered since the fit, so the size is checked again.
    if (ctx.k > memlimits.matsize) return error(908);
    if (const int rc = set_old_usresult(); rc) return rc;
    if (coef && outlevs.s_outlev < 3) {
        const char* title = model == kOlogit ? "Ordered logit estimates" : "Ordered probit estimates";
        if (const int rc = oo_mlhead(&ctx, title); rc) return rc;
        if (const int rc = oo_chdr(eform ? "Odds Ratio" : "Coef."); rc) return rc;
        const int nreg = ctx.k - ctx.nanc;
        // Slopes and cut points are printed by separate calls, because the odds-ratio form applies
        // to the slopes and not to the cut points.
        if (const int rc = oo_ccoef2(eform, 0, nreg, -1, 1); rc) return rc;
        if (const int rc = oo_ccoef2(0, nreg, ctx.k, -1, 1); rc) return rc;
        if (const int rc = oo_close(); rc) return rc;
        if (ctx.N_cdf > 0) {
            const std::string t = "{txt}Note: {res}" + std::to_string(ctx.N_cdf) + " {txt}observation" +
                                  (ctx.N_cdf == 1 ? "" : "s") +
                                  " completely determined.  Standard errors questionable.\n";
            if (const int rc = spouttml(t.c_str()); rc) return rc;
        }
        if (table)
            if (const int rc = dotab(cat, ctx.depvar); rc) return rc;
    }
    // Tested after the output, so the estimates are shown even when the command ends with 430.
    if (ctx.stop == 3 || ctx.stop == 4) return 430;
    return breakcode();
}

bynoconvdf g_noconv;

}  // namespace

// With a variable list the model is fitted and then displayed; without one the last fit is
// replayed. Both ways end in ordplout, so a fresh fit and its replay print the same table.
int ordpl(int which) {
    bool hasvl = false;
    if (const int rc = est_cmd_start(wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight, &hasvl); rc) return rc;
    g_noconv.start();
    const int model = which ? kOlogit : kOprobit;
    const int coef = findopt("coef", 3, 1) == 1;
    const int table = findopt("table", 1, 0) == 1;
    const int eform = findopt("or", 2, 0) == 1;
    if (eform && !which) return errmsgline("option or not allowed", 198);
    if (const int rc = findlevel(1); rc) return rc;
    if (hasvl) {
        if (wgt.weclause) wgtdflt(verstate.vernum < 600 ? wgt_aweight : wgt_fweight);
        ordopts op;
        if (const int rc = robustopts(&op.rob, 2, 1, 0, nullptr); rc) return rc;
        findargasis("score", 2, op.score, sizeof op.score);
        mlprobdf ctx;
        mlinit(&ctx);
        ctx.model = model;
        ctx.log = 1;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
        reset_ll_str(ctx.crit, op.rob.robust, ctx.critgiven);
        // Comes after the last option has been read, so that whatever is left over can be reported
        // before the costly fit begins.
        if (const int rc = chkopt(); rc) return rc;
        if (const int rc = ordplset(&ctx, op); rc) {
            // A failed fit may have stored part of its results, so the estimates are dropped
            // before returning. ret2000 can turn the code into 0, and the call then ends through
            // skipped() without any display.
            ab_est(0);
            const int r = ret2000(rc);
            // A group skipped under by returns at once (nothing to replay).
            return r ? r : g_noconv.skipped();
        }
        const bool lg = model == kOlogit;
        const auto lc = [](const char* n, const char* t) { return estval_reset_local(n, t); };
        if (lc("properties", "b V") || lc("predict", lg ? "ologit_p" : "oprobi_p") || lc("crittype", ctx.crit) ||
            postcmds(lg ? "ologit" : "oprobit", ctx.depvar) || estval_reset_scalar("N_cd", ctx.N_cdf)) {
            ab_est(0);
            return error(950);
        }
        // Set after the results are stored, because the test below and later replays take it as
        // proof that a fit of this model exists.
        estres.lastest = model;
        estres.lastest_op = 0;
    } else if (const int rc = chkopt(); rc) {
        return rc;
    }
    // A replay must match the model: _ologit without variables after an _oprobit fit ends here
    // with 301.
    if (estres.lastest != model) return error(301);
    return g_noconv.finish(ordplout(model, coef, table, eform));
}

void register_builtins_ordpl(builtin_binder& b) { b.bind("ordpl", ordpl); }

}  // namespace talvo
