// The multinomial logit's likelihood passes, scores, robust variance and
// constraint transform (see mlogit_lf.h). Sums over observations are formed
// in the fixed blocks of the observation range and added in block order, so
// a fit has the same bits at any number of processors.
#include "engine/stats/ml/mlogit_lf.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/est/est_sample.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_post.h"
#include "engine/est/ml_shares.h"
#include "engine/est/svy_design.h"
#include "engine/expr/fn_math.h"
#include "engine/matrix/matrix_arith.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Tests against this value are written !(v < dmiss()), so that an infinity or a NaN counts as
// missing too.
inline double dmiss() { return misval_code(0); }
inline std::size_t ix(int r, int c, int ld) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(c);
}

int brk() { return breakcode(); }

// Outcome position of y (exact comparison); -1 when none.
int outpos(const mlogitdf& rec, double y) {
    for (int o = 0; o < rec.kout; ++o)
        if (rec.val[o] == y) return o;
    // No outcome index equals -1, so in mlobs ey stays 0, its logarithm is not finite and mlpass
    // returns a missing f.
    return -1;
}

// The accumulator of one share. p and xx are scratch that mlobs overwrites for each observation,
// while f, g and H build up. Once fmiss is set the share takes in nothing more.
struct mlacc : mlsharedf {
    std::vector<double> p, xx;  // probabilities of the equations; x x'
    bool fmiss = false;
};

// Observation j into the share: f, and with mode the gradient and the upper
// triangle of the Hessian (leading dimension K) of the full coefficients.
void mlobs(const mlprobdf* ctx, const mlogitrun& run, const double* beta, std::int32_t j, int mode, mlacc& a) {
    if (a.fmiss) return;
    const mlogitdf& rec = *run.rec;
    const int m = run.m, nreg = static_cast<int>(run.vars.size());
    const int neq = rec.kout - 1, K = neq * m;
    double* x = a.x.data();
    for (int c = 0; c < nreg; ++c) x[c] = talvo_data(run.vars[static_cast<std::size_t>(c)], j);
    if (ctx->cons) x[nreg] = 1;
    const double w = ctx->weighted ? talvo_data(estsample.fastaccess2, j) : 1.0;
    const int yo = outpos(rec, talvo_data(vlist.varlist_vr[0], j));
    double* p = a.p.data();
    // S starts with the base's exp(0) = 1. ey becomes the numerator of the observed outcome: 1
    // here if that is the base, otherwise picked up in the loop.
    double S = 1, ey = yo == rec.ibase ? 1 : 0;
    for (int q = 0; q < neq; ++q) {
        const double* bq = beta + static_cast<std::ptrdiff_t>(q) * m;
        double eta = 0;
        for (int c = 0; c < m; ++c) eta += bq[c] * x[c];
        const double e = stexp(eta);
        // Leaving before f, g or H is touched is enough, because mlpass discards the sums of the
        // whole evaluation when a share has fmiss set.
        if (!(e < dmiss())) {
            a.fmiss = true;
            return;
        }
        p[q] = e;
        S += e;
        // Equations skip the base outcome: with ibase = 1 and three outcomes, q = 0 is outcome 0
        // and q = 1 is outcome 2.
        if (q + (q >= rec.ibase ? 1 : 0) == yo) ey = e;
    }
    a.f -= w * std::log(ey / S);
    if (!mode) return;
    for (int q = 0; q < neq; ++q) p[q] /= S;
    double* xx = a.xx.data();
    for (int c = 0; c < m; ++c)
        for (int d = 0; d < m; ++d) xx[ix(c, d, m)] = x[c] * x[d];
    double* H = a.H.data();
    for (int q = 0; q < neq; ++q) {
        const int oq = q + (q >= rec.ibase ? 1 : 0);
        // Derivative of -w ln p_y by eta_q. With w = 1, p = (0.2, 0.5) and the outcome of equation
        // 1 observed, r is 0.2 and then -0.5.
        const double r = w * (p[q] - (oq == yo ? 1 : 0));
        for (int c = 0; c < m; ++c) a.g[static_cast<std::size_t>(q * m + c)] += r * x[c];
        for (int s = q; s < neq; ++s) {
            // Second derivative by eta_q and eta_s. For p = (0.2, 0.5) and w = 1 the values are
            // 0.16, -0.1 and 0.25. A block of H is this number times x x', which is why x x' is
            // formed once per observation.
            const double h = w * ((s == q ? p[q] : 0) - p[q] * p[s]);
            if (h == 0) continue;
            for (int c = 0; c < m; ++c) {
                double* Hr = H + ix(q * m + c, s * m, K);
                const double* xr = xx + ix(c, 0, m);
                // A block on the diagonal is filled from d = c. A block to its right lies wholly
                // above the diagonal of H, so its full rows are needed.
                for (int d = s == q ? c : 0; d < m; ++d) Hr[d] += h * xr[d];
            }
        }
    }
}

// The sums are made in the space of all K coefficients. Constraints are applied to b on the way in
// and to the gradient and Hessian on the way out, so mlobs needs no knowledge of them. An overflow
// is not an error code: the pass returns normally with f missing.
int mlpass(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    const mlogitrun& run = *static_cast<const mlogitrun*>(ctx->own);
    const int m = run.m, neq = run.rec->kout - 1, K = neq * m;
    std::vector<double> beta;
    std::vector<mlacc> acc;
    try {
        // Under constraints b holds the nfree free coefficients, so K entries must not be read
        // from it.
        beta.assign(b, b + (run.cns ? 0 : K));
        if (run.cns) {
            beta.assign(static_cast<std::size_t>(K), 0.0);
            mlcns_full(*run.cns, b, beta.data());
        }
        if (mlshares_alloc(acc, 1, K, mode)) return error(909);
        // p and xx belong to mlacc itself, so they are sized here, before the run uses the share.
        acc[0].p.assign(static_cast<std::size_t>(neq), 0.0);
        if (mode) acc[0].xx.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(m), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    *f = 0;
    if (const int rc = ml_run_blocks(
            acc, run.T, run.n, run.list, [](std::int32_t j) { return talvo_data(estsample.fastaccess0, j) == 1; },
            [&](mlacc& a, std::int32_t j) { mlobs(ctx, run, beta.data(), j, mode, a); });
        rc)
        return rc;
    bool fmiss = false;
    for (const mlacc& a : acc) fmiss = fmiss || a.fmiss;
    // On this exit g and H are left as they were; the caller must look at f before using them.
    if (fmiss) {
        *f = dmiss();
        return brk();
    }
    std::vector<double> gk, Hk;
    if (mode) {
        try {
            gk.assign(static_cast<std::size_t>(K), 0.0);
            Hk.assign(static_cast<std::size_t>(K) * static_cast<std::size_t>(K), 0.0);
        } catch (const std::bad_alloc&) {
            return error(909);
        }
    }
    // Adding the shares in index order fixes the rounding, whichever thread computed which share.
    for (const mlacc& a : acc) {
        *f += a.f;
        if (!mode) continue;
        for (int c = 0; c < K; ++c) {
            gk[static_cast<std::size_t>(c)] += a.g[static_cast<std::size_t>(c)];
            for (int d = c; d < K; ++d) Hk[ix(c, d, K)] += a.H[ix(c, d, K)];
        }
    }
    if (!(*f < dmiss())) *f = dmiss();
    if (!mode) return brk();
    const int ms = memlimits.matsize;
    if (run.cns) {
        mlcns_free(*run.cns, gk.data(), Hk.data(), K, g, H, ms);
        return brk();
    }
    for (int c = 0; c < K; ++c) {
        g[c] = gk[static_cast<std::size_t>(c)];
        // The caller's H has stride matsize, not K, and gets both triangles, whereas Hk has just
        // the upper one.
        for (int d = c; d < K; ++d) H[ix(c, d, ms)] = H[ix(d, c, ms)] = Hk[ix(c, d, K)];
    }
    return brk();
}

}  // namespace

// The evaluator leaves the gradient and the Hessian alone when the
// maximiser asks for f alone (its step trials): it evaluates them again at
// the point it accepts.
int mulf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode) {
    return mlpass(ctx, b, f, g, H, mode);
}
// The count and list arguments are ignored, since the mlogitrun behind ctx->own carries its own
// list and thread count.
int mulf_smp(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int, const std::int32_t*) {
    return mlpass(ctx, b, f, g, H, mode);
}

// The scores have the sign of the log likelihood, opposite to the gradient in mlobs. All etas and
// the sum of their exponentials are found before the first score is stored, so an overflow in the
// last equation still changes the scores of the earlier ones.
int mlogscore(const mlogitrun& run, const double* b, std::int32_t first) {
    const mlogitdf& rec = *run.rec;
    const int neq = rec.kout - 1, m = run.m, nreg = static_cast<int>(run.vars.size());
    const bool cons = m > nreg;
    const auto one = [&](std::int32_t j, double* eta) {
        const int yo = outpos(rec, talvo_data(vlist.varlist_vr[0], j));
        int big = 0;
        // Starting at -1 is enough: big is read just when an exponent has overflowed, and such an
        // eta lies far above -1.
        double best = -1, T = 0;
        bool over = false;
        for (int q = 0; q < neq; ++q) {
            const double* bq = b + static_cast<std::ptrdiff_t>(q) * m;
            double e = cons ? bq[nreg] : 0;
            for (int c = 0; c < nreg; ++c) e += bq[c] * talvo_data(run.vars[static_cast<std::size_t>(c)], j);
            eta[q] = e;
            if (e > best) {
                best = e;
                big = q;
            }
        }
        for (int q = 0; q < neq && !over; ++q) {
            const double e = stexp(eta[q]);
            if (!(e < dmiss())) over = true;
            else T += e;
        }
        for (int q = 0; q < neq; ++q) {
            const double ind = q + (q >= rec.ibase ? 1 : 0) == yo ? 1 : 0;
            // After an overflow the largest equation is taken to have probability 1. If that is q
            // = 1 and the observed outcome belongs to q = 0, the scores are 1 and -1; if it
            // belongs to q = 1, they are all 0.
            const double s = over ? ind - (q == big ? 1 : 0) : ind - stexp(eta[q]) / (1 + T);
            store(first + q, j, s);
        }
    };
    if (!run.list || run.T <= 1) {
        std::vector<double> eta(static_cast<std::size_t>(neq));
        for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
            if (breakpending()) return brk();
            if (talvo_data(estsample.fastaccess0, j) == 1) one(j, eta.data());
        }
        return 0;
    }
    // Each share writes its break code to its own slot, so the threads need no lock; the first
    // nonzero code is returned after they have finished.
    std::vector<int> codes(static_cast<std::size_t>(run.T), 0);
    const smpsplitdf split = smp_split(run.n, 100);
    for_each_share(split, run.n, [&](int t, std::int64_t lo, std::int64_t hi) {
        // Scratch local to the share: threads writing to one eta would mix their observations.
        std::vector<double> eta(static_cast<std::size_t>(neq));
        for (std::int64_t i = lo; i < hi; ++i) {
            if (breakpending()) {
                codes[static_cast<std::size_t>(t)] = brk();
                return;
            }
            one(run.list[i], eta.data());
        }
    });
    for (const int c : codes)
        if (c) return c;
    return brk();
}

// Run mlogscore first: the variables from first on must already hold the scores at b. The score of
// a coefficient is its equation's score times its variable, so callrobust is given one score
// variable per equation and, for each coefficient, a variable and an equation number.
int makerob(const mlogitrun& run, const mlprobdf& ctx, const double* b, double* V, std::int32_t first,
            std::int32_t cluster) {
    const int neq = run.rec->kout - 1, m = run.m, nreg = static_cast<int>(run.vars.size());
    const int K = neq * m;
    svydesigndf d;
    robustsvyinit(&d);
    d.cluster = cluster;
    d.post = 1;
    for (int q = 0; q < neq; ++q) {
        d.scores.push_back(first + q);
        for (int c = 0; c < m; ++c) {
            // Variable 0 stands for the constant. Two equations with one regressor x and a
            // constant give colvar x, 0, x, 0 and coleq 0, 0, 1, 1, the order of the rows of V.
            d.colvar.push_back(c < nreg ? run.vars[static_cast<std::size_t>(c)] : 0);
            d.coleq.push_back(q);
        }
    }
    if (const int rc = callrobust(&d, V, K); rc) return rc;
    // Wald test of every coefficient but the constants.
    std::vector<int> excl;
    // The constant is the last coefficient of its equation: with m = 3 and two equations,
    // positions 2 and 5 are left out of the test.
    if (ctx.cons)
        for (int q = 0; q < neq; ++q) excl.push_back((q + 1) * m - 1);
    excl.push_back(-1);
    double df = 0, chi2 = 0;
    tzero(&df, &chi2, run.cns ? -2 : -1, K, excl.data(), b, V);
    if (const int rc = ml_repost_chi2(1, df, chi2); rc) return rc;
    return brk();
}

// --- constraints --------------------------------------------------------------------------------

int mlcns_setup(const double* cns, int r, int K, double* b, mlcnsdf* t) {
    const auto fail = [] { return error(412); };
    const int w = K + 1;
    std::vector<double> cnst(static_cast<std::size_t>(r) * K), cval(static_cast<std::size_t>(r));
    for (int i = 0; i < r; ++i) {
        for (int k = 0; k < K; ++k) cnst[ix(i, k, K)] = cns[ix(i, k, w)];
        cval[static_cast<std::size_t>(i)] = cns[ix(i, K, w)];
    }
    // Code 1 is passed on as it is; other failures of orthrows are reported as 412.
    if (const int rc = orthrows(cnst.data(), r, K, K, cval.data(), 1, 1); rc) return rc == 1 ? rc : fail();
    t->K = K;
    t->r = r;
    t->nfree = K;
    t->map.assign(static_cast<std::size_t>(K), -1);
    // Pivots: the first coefficient of each constraint above 1e-4 not yet taken.
    for (int j = 0; j < r; ++j)
        for (int k = 0; k < K; ++k)
            if (t->map[static_cast<std::size_t>(k)] < 0 && std::fabs(cnst[ix(j, k, K)]) > 0.0001) {
                // A constraint that finds no pivot leaves more than K - r coefficients free, which
                // the n >= nfr test below turns into 412.
                t->map[static_cast<std::size_t>(k)] = j;
                --t->nfree;
                break;
            }
    // The free starting values wait here, and b is written after the last failure exit, so a
    // failed setup leaves b unchanged.
    std::vector<double> start(static_cast<std::size_t>(K), 0.0);
    int nf = 0;
    for (int k = 0; k < K; ++k)
        if (t->map[static_cast<std::size_t>(k)] < 0) {
            start[static_cast<std::size_t>(nf)] = b[k];
            // The shift by one keeps free coefficient 0 apart from pivot 0: free coefficients 0
            // and 1 are stored as -1 and -2.
            t->map[static_cast<std::size_t>(k)] = -(nf + 1);
            ++nf;
        }
    const int nfr = K - r;  // free coefficients when every constraint has its pivot
    if (nfr < 0) return fail();
    // The constraints are split into pivot columns (ocns) and free columns (ocn2). The right-hand
    // side rides along as the last column of ocn2, so that the second orthrows transforms it
    // together with the rest.
    std::vector<double> ocns(static_cast<std::size_t>(r) * r, 0.0), ocn2(static_cast<std::size_t>(r) * (nfr + 1), 0.0);
    for (int j = 0; j < r; ++j) {
        int n = 0;
        for (int k = 0; k < K; ++k) {
            const std::int32_t v = t->map[static_cast<std::size_t>(k)];
            if (v < 0) {
                if (n >= nfr) return fail();
                ocn2[ix(j, n++, nfr + 1)] = cnst[ix(j, k, K)];
            } else {
                if (v >= r) return fail();
                ocns[ix(j, v, r)] = cnst[ix(j, k, K)];
            }
        }
        ocn2[ix(j, nfr, nfr + 1)] = cval[static_cast<std::size_t>(j)];
    }
    if (const int rc = orthrows(ocns.data(), r, r, r, ocn2.data(), nfr + 1, nfr + 1); rc) return rc == 1 ? rc : fail();
    for (int k = 0; k < nf; ++k) b[k] = start[static_cast<std::size_t>(k)];
    t->kk.assign(static_cast<std::size_t>(r), 0.0);
    for (int j = 0; j < r; ++j) {
        t->kk[static_cast<std::size_t>(j)] = ocn2[ix(j, nfr, nfr + 1)];
        ocn2[ix(j, nfr, nfr + 1)] = 0;
    }
    // ocn2 := ocns' ocn2
    std::vector<double> prod(static_cast<std::size_t>(r) * (nfr + 1), 0.0);
    // The constraints now read ocns p + ocn2 a = kk for pivots p and free values a, hence p =
    // ocns' kk - ocns' ocn2 a. Using the transpose as the inverse relies on orthrows leaving
    // orthonormal rows in the square ocns.
    for (int v = 0; v < r; ++v)
        for (int n = 0; n <= nfr; ++n) {
            double s = 0;
            for (int c = 0; c < r; ++c) s += ocns[ix(c, v, r)] * ocn2[ix(c, n, nfr + 1)];
            prod[ix(v, n, nfr + 1)] = s;
        }
    // The first r columns of T multiply kk and the rest multiply a. The row of a free coefficient
    // is a unit vector: with r = 1, map value -2 puts its 1 in column 2.
    t->T.assign(static_cast<std::size_t>(K) * K, 0.0);
    for (int k = 0; k < K; ++k) {
        const std::int32_t v = t->map[static_cast<std::size_t>(k)];
        if (v < 0) {
            t->T[ix(k, r + (-v - 1), K)] = 1;
            continue;
        }
        for (int c = 0; c < r; ++c) t->T[ix(k, c, K)] = ocns[ix(c, v, r)];
        for (int c = r; c < K; ++c) t->T[ix(k, c, K)] = -prod[ix(v, c - r, nfr + 1)];
    }
    return 0;
}

// Works from T and kk alone. For the constraint b0 + b1 = 2 the pivot is b0, and a = 0.5 gives
// beta = (1.5, 0.5).
void mlcns_full(const mlcnsdf& t, const double* a, double* beta) {
    const int K = t.K, r = K - t.nfree;
    for (int k = 0; k < K; ++k) {
        const double* Tk = t.T.data() + ix(k, 0, K);
        double s = 0;
        for (int c = 0; c < r; ++c) s += Tk[c] * t.kk[static_cast<std::size_t>(c)];
        for (int f = 0; f < t.nfree; ++f) s += Tk[r + f] * a[f];
        beta[k] = s;
    }
}

// The chain rule for beta = T z: kk is constant, so just the free columns matter. gf is written
// while g is still being read, so the two must not overlap; H is copied before Hf is written.
void mlcns_free(const mlcnsdf& t, const double* g, const double* H, int ld, double* gf, double* Hf, int ldf) {
    const int K = t.K, r = K - t.nfree, n = t.nfree;
    // The full symmetric Hessian, then T1' H T1 with T1 the free columns of T.
    std::vector<double> Hs(static_cast<std::size_t>(K) * K), HT(static_cast<std::size_t>(K) * n, 0.0);
    for (int c = 0; c < K; ++c)
        for (int d = c; d < K; ++d) Hs[ix(c, d, K)] = Hs[ix(d, c, K)] = H[ix(c, d, ld)];
    for (int c = 0; c < K; ++c)
        for (int f = 0; f < n; ++f) {
            double s = 0;
            for (int d = 0; d < K; ++d) s += Hs[ix(c, d, K)] * t.T[ix(d, r + f, K)];
            HT[ix(c, f, n)] = s;
        }
    for (int f = 0; f < n; ++f) {
        double s = 0;
        for (int k = 0; k < K; ++k) s += g[k] * t.T[ix(k, r + f, K)];
        gf[f] = s;
        for (int e = 0; e < n; ++e) {
            double h = 0;
            for (int k = 0; k < K; ++k) h += t.T[ix(k, r + f, K)] * HT[ix(k, e, n)];
            Hf[ix(f, e, ldf)] = h;
        }
    }
}

// Computes T1 Va T1', T1 being the free columns of T. With b0 = 2 - b1 and a variance of 4 for b1,
// V is 4 on the diagonal and -4 off it. Va is read completely into TV before V is written, so both
// may share storage.
void mlcns_var(const mlcnsdf& t, const double* Va, int lda, double* V, int ldv) {
    const int K = t.K, r = K - t.nfree, n = t.nfree;
    std::vector<double> TV(static_cast<std::size_t>(K) * n, 0.0);
    for (int k = 0; k < K; ++k)
        for (int e = 0; e < n; ++e) {
            double s = 0;
            for (int f = 0; f < n; ++f) s += t.T[ix(k, r + f, K)] * Va[ix(f, e, lda)];
            TV[ix(k, e, n)] = s;
        }
    for (int k = 0; k < K; ++k)
        for (int l = 0; l < K; ++l) {
            double s = 0;
            for (int e = 0; e < n; ++e) s += TV[ix(k, e, n)] * t.T[ix(l, r + e, K)];
            V[ix(k, l, ldv)] = s;
        }
}

}  // namespace talvo
