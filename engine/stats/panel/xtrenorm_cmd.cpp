// _XTRENORM (handler xtrenormal): maximum-likelihood fit of a panel model
// with one normal random effect per panel, by Newton's method (doopt), for
// the probit, logit, complementary log-log and Poisson families (ancillary
// parameter t, rho = e^t/(1 + e^t), by Gauss-Hermite quadrature), linear
// regression (closed form) and interval regression (quadrature); the two
// ancillary parameters of the last two hold sigma_u and sigma_e.
//
//   _XTRENORM depvar [depvar2] [indepvars] [in], i(var) w(var) b(mat)
//       probit|logit|poisson|cloglog|regress|intreg [cvar(var) quad(#)
//       ll_0(#) norefine noconstant nodisplay level(#) maximise options]
//
// The caller sorts by panel and passes the sample as one in range. The
// linear model's panels are cut into fixed blocks (of about equal
// observation counts, not depending on the number of threads) whose sums
// are formed in panel order and added in block order, over shares of the
// blocks, so its results have the same bits at any number of processors.
#include "engine/stats/panel/xtrenorm_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_shares.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/panel/getquad_cmd.h"
#include "engine/stats/panel/panel_runs.h"
#include "engine/stats/panel/re_eval.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"
#include "engine/stats/panel/re_rho.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// One share's scratch for the linear model: a panel's rows of covariates
// (the constant last), outcomes and offsets when they are read from the
// cells, its residuals, its column sums and sums of rows times residuals,
// its cross products when they are not kept per fit, and the sums of the
// block at hand (g and the upper Hessian H, stride K), which go to the
// block's partial when it is done, so that shares never write next to each
// other's lines panel by panel. Sized once per fit for the largest panel,
// before the evaluations; each share's own lines.
struct alignas(kCacheLine) regscratch {
    linevec x, y, o, e, X, C, g, H;
};

// The estimation of one command: the evaluator's view, the panels and the
// buffers of one evaluation.
struct xtrerun {
    xtevaldf ev;
    redf* rec = nullptr;
    std::vector<grpinfodf> panels;
    std::vector<std::int32_t> covs;  // covariate variables in list order
    repaneldf pd;
    std::vector<double> g, H;        // one panel's gradient and negative Hessian (stride K)
    std::int32_t f0 = 0, f1 = 0;
    // the linear model's fixed blocks of panels bstart[b] ... bend[b]-1, the
    // threads that take them, each block's partial log likelihood, gradient
    // and upper Hessian (stride K), and each share's scratch: allocated once
    // per fit
    std::vector<int> bstart, bend;
    int nthreads = 1;
    // the linear model's data read once per fit: each observation's row of
    // covariates and constant (stride v), outcome and offset, and each
    // panel's weight; null when there was no room (the cells are then read
    // on every evaluation). Beside them each panel's cross products (stride
    // crosslen), null on short panels, when they would take more room than
    // the rows, or when there was none (they are then formed on every
    // evaluation). Left unset until the shares fill them, so that their
    // pages are first touched on all the threads.
    std::unique_ptr<double[]> px, py, po, pw, pc;
    std::vector<double> bll, bg, bH;
    std::vector<regscratch> scratch;
};

// What one evaluation's panels share: log(2 pi sigma_e^2), and within a
// block the size of the last panel and its log(1 + T sigma_u^2 / sigma_e^2),
// which panels of the same size share.
struct evallogdf {
    double l2v = 0;
    std::size_t n = 0;
    double lg = 0;
};

// The length of a panel's cross products over rows of as columns: the
// upper triangle of the rows' products.
std::size_t crosslen(std::size_t as) { return as * (as + 1) / 2; }

// The cross products of a panel's n rows x (stride as), which do not depend
// on b, into c (crosslen(as)): the sum of each product of columns r <= s,
// row by row, each taken in observation order.
void panel_cross(const double* x, std::size_t n, std::size_t as, double* c) {
    double* q = c;
    for (std::size_t r = 0; r < as; ++r)
        for (std::size_t s = r; s < as; ++s) {
            double t = 0;
            for (std::size_t i = 0; i < n; ++i) t += x[i * as + r] * x[i * as + s];
            *q++ = t;
        }
}

// The linear predictor of every observation of the range from b.
void buildxb(const xtrerun& run, const double* b) {
    const redf& r = *run.rec;
    const std::size_t nc = run.covs.size();
    const std::int64_t n = run.f1 - run.f0 + 1;
    for_each_share(smp_split(n, 8192), n, run.f0, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int32_t j = static_cast<std::int32_t>(lo); j < hi; ++j) {
            double xb = r.offset ? talvo_data(r.offset, j) : 0.0;
            for (std::size_t c = 0; c < nc; ++c) xb += b[c] * talvo_data(run.covs[c], j);
            if (r.cons) xb += b[nc];
            store(r.xbvar, j, xb);
        }
    });
}

// One panel (number p) of the linear model in closed form: -w times the
// panel's log likelihood's gradient into g and Hessian into the upper
// triangle of H (stride ms); the log likelihood added to *ll. The panel's
// rows are those read once per fit, or else are read from the cells into S;
// the residuals are formed in S from b (the linear predictor in the order
// buildxb forms it), and the cross products are those kept per fit, or else
// are formed in S. L: the evaluation's logs.
int funcregress(const xtrerun& run, std::size_t p, const double* b, int todo, double* ll, double* g, double* H,
                std::size_t ms, regscratch& S, evallogdf& L) {
    if (const int r = brk(); r) return r;
    const grpinfodf& P = run.panels[p];
    const redf& rc = *run.rec;
    const int a = rc.v;
    const std::size_t as = static_cast<std::size_t>(a), nc = run.covs.size();
    const std::size_t n = static_cast<std::size_t>(P.last - P.first + 1);
    const double *x, *y, *off;  // the panel's rows (stride as), outcomes and offsets
    double w;
    if (run.px) {
        const std::size_t r0 = static_cast<std::size_t>(P.first - run.f0);
        x = run.px.get() + r0 * as;
        y = run.py.get() + r0;
        off = run.po ? run.po.get() + r0 : nullptr;
        w = run.pw[p];
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t j = P.first + static_cast<std::int32_t>(i);
            double* const xi = S.x.data() + i * as;
            for (std::size_t c = 0; c < nc; ++c) xi[c] = talvo_data(run.covs[c], j);
            if (rc.cons) xi[nc] = 1.0;
            S.y[i] = talvo_data(rc.depvar, j);
            if (rc.offset) S.o[i] = talvo_data(rc.offset, j);
        }
        x = S.x.data();
        y = S.y.data();
        off = rc.offset ? S.o.data() : nullptr;
        w = talvo_data(rc.wvar, P.first);
    }
    double* const e = S.e.data();
    for (std::size_t i = 0; i < n; ++i) {
        const double* const xi = x + i * as;
        double xb = off ? off[i] : 0.0;
        for (std::size_t c = 0; c < nc; ++c) xb += b[c] * xi[c];
        if (rc.cons) xb += b[nc];
        e[i] = y[i] - xb;
    }
    const double su = std::fabs(b[a]), se = std::fabs(b[a + 1]);
    const double qu = b[a] >= 0 ? 1 : -1, qe = b[a + 1] >= 0 ? 1 : -1;
    const double u = su * su, v = se * se;
    const double T = static_cast<double>(n);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        s1 += e[i];
        s2 += e[i] * e[i];
    }
    const double o = v + T * u;
    if (n != L.n) {
        L.n = n;
        L.lg = stlog(1 + T * u / v);
    }
    *ll += -0.5 * w * (s2 / v - (u / o) * s1 * s1 / v + L.lg + T * L.l2v);
    if (!todo) return 0;
    const double t = u / o;
    const double* Xrs;  // the upper triangle of the cross products
    if (run.pc) {
        Xrs = run.pc.get() + p * crosslen(as);
    } else {
        panel_cross(x, n, as, S.C.data());
        Xrs = S.C.data();
    }
    std::fill(S.X.begin(), S.X.end(), 0.0);  // X_r then E_r
    double* const X = S.X.data();
    double* const E = X + as;
    for (std::size_t i = 0; i < n; ++i) {
        const double* const xi = x + i * as;
        for (std::size_t r = 0; r < as; ++r) {
            X[r] += xi[r];
            E[r] += xi[r] * e[i];
        }
    }
    for (std::size_t r = 0; r < as; ++r) {
        const double Xr = X[r], Er = E[r];
        g[r] -= w * (Er - t * s1 * Xr) / v;
        for (std::size_t s = r; s < as; ++s) H[r * ms + s] += w * (*Xrs++ - t * Xr * X[s]) / v;
        H[r * ms + as] += 2 * w * qu * su * s1 * Xr / (o * o);
        H[r * ms + as + 1] += (2 * w * qe / (se * v)) * (Er - (2 * v + T * u) * u * s1 * Xr / (o * o));
    }
    g[as] -= w * qu * su * (s1 * s1 / o - T) / o;
    // Q = -2 log L: Qv and Qvv its derivatives in v = sigma_e^2
    const double Qv = -s2 / (v * v) + s1 * s1 * u * (o + v) / (v * v * o * o) + 1 / o + (T - 1) / v;
    const double Qvv = 2 * s2 / (v * v * v) + 2 * u * s1 * s1 * (v * o - (o + v) * (o + v)) / (v * v * v * o * o * o) -
                       1 / (o * o) - (T - 1) / (v * v);
    g[as + 1] += w * qe * se * Qv;
    H[as * ms + as] += w * (s1 * s1 * (3 * T * u - v) / o + T * (v - T * u)) / (o * o);
    H[as * ms + as + 1] += 2 * w * qu * qe * su * se * (2 * s1 * s1 / o - T) / (o * o);
    H[(as + 1) * ms + as + 1] += w * (Qv + 2 * v * Qvv);
    return 0;
}

// The linear model's rows read from the data once per fit, over shares of
// the observations, then over shares of the panels their weights and, when
// the panels have 5 observations or more on average and their cross
// products take no more room than the rows, those; false (nothing kept)
// when there is no room for the rows.
bool regress_pack(xtrerun& run) {
    const redf& rc = *run.rec;
    const std::size_t as = static_cast<std::size_t>(run.ev.v), nc = run.covs.size();
    const std::int64_t n = run.f1 - run.f0 + 1;
    const std::size_t ns = static_cast<std::size_t>(n), np = run.panels.size();
    try {
        run.px = std::make_unique_for_overwrite<double[]>(std::max<std::size_t>(ns * as, 1));
        run.py = std::make_unique_for_overwrite<double[]>(ns);
        if (rc.offset) run.po = std::make_unique_for_overwrite<double[]>(ns);
        run.pw = std::make_unique_for_overwrite<double[]>(std::max<std::size_t>(np, 1));
    } catch (const std::bad_alloc&) {
        run.px.reset();
        run.py.reset();
        run.po.reset();
        run.pw.reset();
        return false;
    }
    // the cross products pay for their room and their reading on every
    // evaluation only on panels of several observations (timed with three
    // columns: a loss on panels of 2 to 4, a gain from 5)
    const std::size_t cs = crosslen(as);
    if (ns >= 5 * np && np * cs <= ns * as) {
        try {
            run.pc = std::make_unique_for_overwrite<double[]>(std::max<std::size_t>(np * cs, 1));
        } catch (const std::bad_alloc&) {
            run.pc.reset();
        }
    }
    const bool direct = dataset.mapj_identity;
    std::vector<datacolumn> cols;
    if (direct)
        for (const std::int32_t v : run.covs) cols.push_back(data_column(v));
    const datacolumn ycol = data_column(rc.depvar);
    const datacolumn ocol = rc.offset ? data_column(rc.offset) : datacolumn{};
    for_each_share(smp_split(n, 8192), n, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t k = lo; k < hi; ++k) {
            const std::int32_t j = run.f0 + static_cast<std::int32_t>(k);
            double* const xi = run.px.get() + static_cast<std::size_t>(k) * as;
            for (std::size_t c = 0; c < nc; ++c) xi[c] = direct ? cols[c].get(j) : talvo_data(run.covs[c], j);
            if (rc.cons) xi[nc] = 1.0;
            run.py[static_cast<std::size_t>(k)] = direct ? ycol.get(j) : talvo_data(rc.depvar, j);
            if (rc.offset) run.po[static_cast<std::size_t>(k)] = direct ? ocol.get(j) : talvo_data(rc.offset, j);
        }
    });
    const std::int64_t npl = static_cast<std::int64_t>(np);
    for_each_share(smp_split(npl, 8192), npl, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            const std::size_t p = static_cast<std::size_t>(i);
            const grpinfodf& P = run.panels[p];
            run.pw[p] = talvo_data(rc.wvar, P.first);
            if (run.pc)
                panel_cross(run.px.get() + static_cast<std::size_t>(P.first - run.f0) * as,
                            static_cast<std::size_t>(P.last - P.first + 1), as, run.pc.get() + p * cs);
        }
    });
    return true;
}

// The linear model's blocks, threads, partials and scratch, and its rows
// and cross products, once per fit.
int regress_alloc(xtrerun& run, std::int32_t mx) {
    const std::size_t Ks = static_cast<std::size_t>(run.ev.K);
    const std::size_t nb = run.bstart.size();
    run.nthreads = std::max(1, std::min(panel_threads(static_cast<std::int32_t>(run.panels.size())),
                                        static_cast<int>(nb)));
    const bool packed = regress_pack(run);
    const std::size_t as = static_cast<std::size_t>(run.ev.v), n = static_cast<std::size_t>(std::max(mx, 1));
    try {
        run.bll.assign(nb, 0.0);
        run.bg.assign(nb * Ks, 0.0);
        run.bH.assign(nb * Ks * Ks, 0.0);
        run.scratch.resize(static_cast<std::size_t>(run.nthreads));
        // the evaluations only reuse what is sized here: nothing is
        // allocated inside the parallel region
        for (regscratch& S : run.scratch) {
            if (!packed) {
                S.x.resize(n * as);
                S.y.resize(n);
                if (run.rec->offset) S.o.resize(n);
            }
            S.e.resize(n);
            S.X.resize(2 * as);
            if (!run.pc) S.C.resize(crosslen(as));
            S.g.resize(Ks);
            S.H.resize(Ks * Ks);
        }
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

// The linear model over all panels: each fixed block's log likelihood,
// gradient and upper Hessian (stride K) summed in panel order by whichever
// share takes the block next, then the blocks added in block order into *ll,
// g and H (stride ms). 0 or the break code.
int regress_lf(xtrerun& run, const double* b, int todo, double* ll, double* g, double* H, std::size_t ms) {
    const std::size_t Ks = static_cast<std::size_t>(run.ev.K);
    const int nb = static_cast<int>(run.bstart.size());
    const double se = std::fabs(b[run.rec->v + 1]);
    const double l2v = stlog(double2p * (se * se));
    for_each_block_taken(nb, run.nthreads, [&](int t, std::int64_t blk) {
        const std::size_t k = static_cast<std::size_t>(blk);
        regscratch& S = run.scratch[static_cast<std::size_t>(t)];
        evallogdf L{l2v};
        std::fill(S.g.begin(), S.g.end(), 0.0);
        std::fill(S.H.begin(), S.H.end(), 0.0);
        double l = 0;
        for (int i = run.bstart[k]; i < run.bend[k]; ++i)
            if (funcregress(run, static_cast<std::size_t>(i), b, todo, &l, S.g.data(), S.H.data(), Ks, S, L))
                return;
        run.bll[k] = l;
        std::copy(S.g.begin(), S.g.end(), run.bg.begin() + static_cast<std::ptrdiff_t>(k * Ks));
        std::copy(S.H.begin(), S.H.end(), run.bH.begin() + static_cast<std::ptrdiff_t>(k * Ks * Ks));
    });
    if (const int r = brk(); r) return r;
    for (std::size_t k = 0; k < static_cast<std::size_t>(nb); ++k) {
        *ll += run.bll[k];
        if (!todo) continue;
        for (std::size_t i = 0; i < Ks; ++i) {
            g[i] += run.bg[k * Ks + i];
            for (std::size_t j = i; j < Ks; ++j) H[i * ms + j] += run.bH[(k * Ks + i) * Ks + j];
        }
    }
    return 0;
}

// The maximiser's evaluator: f = -log L, g its gradient and H its Hessian.
int xtestlf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    xtrerun& run = *static_cast<xtrerun*>(ctx->own);
    redf& rc = *run.rec;
    const int K = ctx->k;
    const std::size_t Ks = static_cast<std::size_t>(K), ms = static_cast<std::size_t>(memlimits.matsize);
    const int todo = mode ? 1 : 0;
    if (todo) {
        for (std::size_t i = 0; i < Ks; ++i) {
            g[i] = 0;
            for (std::size_t j = 0; j < Ks; ++j) H[i * ms + j] = 0;
        }
    }
    if (rc.neq == 2) {
        double& t = b[rc.v];
        if (t <= -14) t = -14;
        else if (t >= 14) t = 14;
    }
    // the linear model forms its residuals from b panel by panel
    if (rc.family != kReRegress && (rc.rebuild || rc.neq == 3)) buildxb(run, b);
    double ll = 0;
    rc.ncd = 0;
    run.ev.b = b;
    if (rc.family == kReRegress) {
        if (const int r = regress_lf(run, b, todo, &ll, g, H, ms); r) return r;
    } else {
        for (const grpinfodf& P : run.panels) {
            if (const int r = brk(); r) return r;
            run.pd.load(run.ev, P.first, P.last, -1);
            if (todo) {
                run.g.assign(Ks, 0.0);
                run.H.assign(Ks * Ks, 0.0);
            }
            double l = 0;
            if (const int r = re_panel_eval(run.ev, run.pd, 0, 1, 0, todo, &l, run.g.data(), run.H.data(), &rc.ncd); r)
                return r;
            if (l >= stmissing) {
                ll = stmissing;
                break;
            }
            ll += l;
            if (todo)
                for (std::size_t i = 0; i < Ks; ++i) {
                    g[i] -= run.g[i];
                    for (std::size_t j = i; j < Ks; ++j) H[i * ms + j] += run.H[i * Ks + j];
                }
        }
    }
    *f = ll >= stmissing || !std::isfinite(ll) ? stmissing : -ll;
    rc.rebuild = 1;
    if (todo)
        for (std::size_t i = 0; i < Ks; ++i)
            for (std::size_t j = 0; j < i; ++j) H[i * ms + j] = H[j * ms + i];
    return 0;
}

const char* const kCmdNames[] = {"", "xtprobit", "xtlogit", "xtclog", "xtpoiss", "xtreg", "xtintreg"};

// Starting values, starting rho, maximisation and posting.
int doestwrk(mlprobdf* ctx, xtrerun& run, std::vector<double>& b, std::vector<double>& g, std::vector<double>& V) {
    redf& rc = *run.rec;
    const int k = ctx->k;
    rc.rebuild = 1;
    {
        matdf h;
        int found = 0;
        {
            const dynmattype_guard um(kDmMatrix);
            found = ismatname(rc.bname, &h);
        }
        if (found || h.kind != kMatFull || h.rows != 1 || h.cols != k) return error(198);
        if (k > memlimits.matsize) return error(908);
        for (int j = 0; j < k; ++j) b[static_cast<std::size_t>(j)] = matel(h, 0, j);
    }
    rc.rebuild = 0;
    if (rc.family != kReRegress) buildxb(run, b.data());
    if (rc.refine) {
        if (rc.neq == 2) {
            double rho0 = 0;
            run.ev.b = b.data();
            if (const int r = re_getrho(run.ev, run.panels, ctx->log != 0, ctx->crit, &rho0); r) return r;
            b[static_cast<std::size_t>(rc.v)] = std::log(rho0 / (1 - rho0));
        } else {
            rc.rebuild = 1;
        }
    }
    rc.ncd = 0;
    ctx->own = &run;
    if (const int r = doopt(0, ctx, xtestlf, b.data(), g.data(), V.data()); r) return r;
    if (ctx->stop == 3) {
        spouttml("{res}convergence not achieved\n");
    }
    // The likelihood depends on the standard deviations through their
    // absolute values: post them positive, V turned to match.
    if (rc.neq == 3) {
        const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
        for (int a = rc.v; a < k; ++a) {
            const std::size_t as = static_cast<std::size_t>(a);
            if (b[as] >= 0) continue;
            b[as] = -b[as];
            for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j)
                if (j != as) {
                    V[as * ms + j] = -V[as * ms + j];
                    V[j * ms + as] = -V[j * ms + as];
                }
        }
    }
    ctx->ll_0 = stmissing;
    ab_est(0);
    std::vector<std::string> names;
    for (std::size_t c = 0; c < run.covs.size(); ++c) names.emplace_back(dataset.varlist[run.covs[c] - 1]);
    if (rc.cons) names.emplace_back("_cons");
    if (rc.neq == 2) names.emplace_back("_atanrho");
    else {
        names.emplace_back("_lnsigu");
        names.emplace_back("_lnsige");
    }
    if (const int r = ml_store_fit(k, 0, b.data(), V.data(), names, {}); r) return r;
    {
        mlprobdf keep = *ctx;
        keep.own = nullptr;
        while (void* old = dmfind0("probit", kDmEstResult)) dmrm(old);
        if (!dmsave2("probit", kDmEstResult, k, kUsbQdv, &keep, sizeof keep)) return error(950);
    }
    double df = 0, chi2 = 0;
    tzerocons(&df, &chi2, rc.cons ? rc.v - 1 : -1, rc.v, -1, b.data(), V.data());
    int r = 0;
    if (rc.ll0given) {
        ctx->ll_0 = rc.ll0;
        r = ml_post(0, ctx->N, df, -1, rc.offset, rc.ll0, ctx->ll, stmissing);
    } else {
        r = ml_post(1, ctx->N, df, -1, rc.offset, stmissing, ctx->ll, chi2);
    }
    if (r) return r;
    if (rc.ncd && estval_reset_scalar("N_cd", rc.ncd)) return error(950);
    if (estval_reset_scalar("converged", ctx->stop == 3 || ctx->stop == 4 ? 0 : 1)) return error(950);
    if (estval_reset_scalar("N_g", static_cast<double>(run.panels.size()))) return error(950);
    if (estval_reset_local("crittype", ctx->crit) || estval_reset_local("properties", "b V") ||
        postcmd(kCmdNames[rc.family], rc.depvar))
        return error(950);
    estres.lastest = 23;
    estres.lastest_op = 0;
    return brk();
}

// Set-up of the record, the work variables, the sample marker and the rule.
int xtestset(mlprobdf* ctx, redf& rec, xtrerun& run) {
    const int ndep = rec.family == kReIntreg ? 2 : 1;
    const int ncov = vlist.lnvar - ndep;
    if (ncov < 0) return error(102);
    rec.depvar = vlist.varlist_vr[0];
    rec.ncov = ncov;
    const int nlin = ncov + (rec.cons ? 1 : 0);
    if (rec.nobs < nlin || rec.nobs < 1) {
        error(rec.nobs < 1 ? 2000 : 2001);
        return 2000;
    }
    if (nlin == 0) return error(102);
    if (rec.family != kReRegress)
        if (const int rc = quad_limit(rec.nquad); rc) return rc;
    estsample.fastaccess2 = rec.wvar;
    // the linear model forms its residuals panel by panel and needs no
    // variable of the linear predictor
    int xb = 0;
    if (rec.family != kReRegress) {
        xb = addwrkvar(kTypeDouble, 1);
        if (xb < 0) return -xb;
    }
    rec.xbvar = xb;
    for_each_share(smp_split(dataset.nobs, 8192), dataset.nobs, 1, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t j = lo; j < hi; ++j)
            store(estsample.fastaccess0, static_cast<std::int32_t>(j), j >= run.f0 && j <= run.f1 ? 1 : 0);
    });
    for (int c = 0; c < ncov; ++c) run.covs.push_back(vlist.varlist_vr[static_cast<std::size_t>(ndep + c)]);
    xtevaldf& ev = run.ev;
    ev.family = rec.family;
    ev.v = nlin;
    ev.nanc = rec.neq - 1;
    ev.K = nlin + ev.nanc;
    ev.xvars = run.covs;
    if (rec.cons) ev.xvars.push_back(0);
    ev.y1 = rec.depvar;
    ev.y2 = ndep == 2 ? vlist.varlist_vr[1] : 0;
    ev.cvar = rec.cvar;
    ev.wvar = rec.wvar;
    ev.logfvar = -1;
    ev.xbvar = xb;
    if (rec.family != kReRegress)
        if (const int rc = gh_rule(rec.nquad, &ev.x, &ev.w); rc) return rc;
    std::int32_t np = 0, mx = 0;
    if (const int rc = getgrpinfo(run.f0, run.f1, rec.ivar, &run.panels, &np, &mx); rc) return rc;
    if (rec.family == kReRegress && np > 0) {
        const std::size_t Ks = static_cast<std::size_t>(ev.K);
        const int nb = std::min<int>(np, smp_blocks_for((Ks * Ks + Ks + 1) * sizeof(double)));
        if (computeworkload(nb, run.panels, np, &run.bstart, &run.bend)) return error(909);
        if (const int rc = regress_alloc(run, mx); rc) return rc;
    }
    ctx->model = 23;
    ctx->nanc = rec.neq - 1;
    ctx->k = ev.K;
    ctx->N = rec.nobs;
    ctx->offset = rec.offset;
    ctx->cons = rec.cons;
    rec.v = nlin;
    rec.rebuild = 0;
    mlworkdf w;
    if (const int rc = w.alloc(); rc) return rc;
    return doestwrk(ctx, run, w.b, w.g, w.H);
}

}  // namespace

int xtrenormal() {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    redf rec;
    redf_p = &rec;
    struct unset {
        ~unset() { redf_p = nullptr; }
    } un;
    if (const int rc = parse({.ifable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    if (const int rc = findlevel(1); rc) return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    mlprobdf ctx;
    mlinit(&ctx);
    int nf = 0;
    if (hasvl) {
        ctx.log = 1;
        if (const int rc = mlopts(&ctx, 4, 3, 4, 2, 2, 3); rc) return rc;
        rec.offset = ctx.offset;
        rec.cons = findopt("constant", 3, 1) == 1;
        int v = 0;
        if (findnumvlist("i", 1, &v, 1) != 1) return 101;
        rec.ivar = v;
        if (findnumvlist("w", 1, &v, 1) != 1) return 101;
        rec.wvar = v;
        char bn[40] = {};
        findargn("b", 1, bn, sizeof bn, 1);
        if (!bn[0] || std::strlen(bn) > 32) return 110;
        std::strcpy(rec.bname, bn);
        rec.nquad = findopta("quad", 4, 8);
        double l0 = 0;
        if (findoptv("ll_0", 3, &l0, 1, 0) == 1) {
            rec.ll0given = 1;
            rec.ll0 = l0;
        }
        rec.display = findopt("display", 4, 1) == 1;
        static const struct {
            const char* name;
            int min, code;
        } fams[] = {{"probit", 3, kReProbit}, {"logit", 4, kReLogit},     {"poisson", 3, kRePoisson},
                    {"cloglog", 3, kReCloglog}, {"regress", 3, kReRegress}, {"intreg", 3, kReIntreg}};
        for (const auto& f : fams)
            if (findopt(f.name, f.min, 0) == 1) {
                ++nf;
                rec.family = f.code;
            }
        rec.refine = findopt("refine", 6, 1) == 1;
        rec.logfvar = -1;
        if (rec.family == kReIntreg) {
            if (findnumvlist("cvar", 4, &v, 1) != 1) return 101;
            rec.cvar = v;
        }
        if (nf > 1) return 198;
        if (nf == 0) return 197;
        rec.neq = rec.family >= kReRegress ? 3 : 2;
    }
    if (const int rc = chkopt(); rc) return rc;
    wgtdflt(wgt_iweight);
    if (!hasvl) return 0;
    xtrerun run;
    run.rec = &rec;
    run.f0 = ifin.nobs1;
    run.f1 = ifin.nobs2;
    rec.nobs = run.f1 - run.f0 + 1;
    if (const int rc = xtestset(&ctx, rec, run); rc) {
        ab_est(0);
        return ret2000(rc);
    }
    return brk();
}

void register_builtins_xtrenorm(builtin_binder& b) { b.bind("xtrenormal", xtrenormal); }

}  // namespace talvo
