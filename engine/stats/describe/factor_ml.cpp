// Maximum-likelihood factoring for factor_cmd8: the discrepancy of a set of
// uniquenesses with its gradient, approximate Hessian and step control for
// the Newton minimiser, the identifiability of the factor count, the fit
// that lowers a defaulted factor count when it does not converge, the
// search for differing maxima from random starts, the loadings of the
// solution and the two likelihood-ratio tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/data/sort.h"
#include "engine/est/maximize.h"
#include "engine/core/base/version_state.h"
#include "engine/matrix/eigen.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/urand.h"
#include "engine/stats/describe/facmat.h"
#include "engine/stats/describe/factor_cmd.h"

namespace talvo {

namespace {

// Fits factors by minimising a discrepancy over the uniquenesses alone; the loadings follow from
// an eigen decomposition at the solution. facml sets up one mlfitdf, caps the factor count,
// optionally tries several starts through solnsrch, and runs a last fit with myopt. myopt hands
// faclf to the optimiser and passes the fit state through ctx->own; faclf calls decompose for the
// value and part2 to shape the step. The factor count in that state can fall during a fit, and
// later steps use the lowered count. facmltests then works from the finished record and the log
// likelihood.
inline int brk() { return breakcode(); }

void text(const char* s) {
    outlevs.c_outlev = 1;
    spout21(s);
}
void result(const std::string& s) {
    outlevs.c_outlev = 0;
    spout21(s.c_str());
}
std::string num(const char* fmt, double v) {
    char buf[512];
    return safereforms(buf, fmt, v);
}

// The state of one fit, reached by the discrepancy through the context.
struct mlfitdf {
    // Points at the caller's record, so evaluations count into nevals and part2 can raise the
    // bound flag there.
    facrecdf* f = nullptr;
    int p = 0, q = 0;
    dmat R;
    double lowest = 0;  // the lowest discrepancy of the run
    bool first = true;  // no evaluation yet in this run
};

// R* = Psi^-1/2 R Psi^-1/2 decomposed: theta descending, W in columns.
int decompose(const mlfitdf& s, const double* psi, std::vector<double>* theta, dmat* W) {
    const int p = s.p;
    *W = dmat(p, p);
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k) (*W)(j, k) = s.R(j, k) / (std::sqrt(psi[j]) * std::sqrt(psi[k]));
    theta->assign(static_cast<std::size_t>(p), 0.0);
    if (const int rc = eigenrs_ld(p, W->v.data(), p, theta->data()); rc) return rc;
    return 0;
}

// Bounds, step limit and the fall-back to steepest descent: leaves in g and
// A what the minimiser needs to step psi - A^-1 g inside [0, 1].
int part2(mlfitdf& s, const double* psi, std::vector<double>& g, dmat& A) {
    const int p = s.p;
    std::vector<bool> zeroed(static_cast<std::size_t>(p), false);
    bool newton = true, firstnewton = true, marked = false;
    // A round either pins at least one more variable or settles the current direction. With p pins
    // and one settling round for Newton and again for the fall-back, at most 2p + 2 rounds are
    // needed.
    for (int guard = 0; guard < 4 * p + 8; ++guard) {
        dmat Ai;
        if (const int rc = syminv(A, &Ai); rc) return rc;
        std::vector<double> d(static_cast<std::size_t>(p), 0.0);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j) d[static_cast<std::size_t>(i)] += Ai(i, j) * g[static_cast<std::size_t>(j)];
        bool newly = false;
        for (int i = 0; i < p; ++i) {
            const double di = d[static_cast<std::size_t>(i)];
            // The step is subtracted, so a positive d pushes psi down and a negative one up. A
            // variable already within 2e-5 of the end it is pushed towards is held there.
            if (((psi[i] < 2e-5 && di > 0) || (1 - psi[i] < 2e-5 && di < 0)) && !zeroed[static_cast<std::size_t>(i)]) {
                s.f->bound = 1;
                zeroed[static_cast<std::size_t>(i)] = true;
                // A zero row and column make syminv drop this pivot, so the variable's component
                // of d becomes 0 when the step is recomputed for the rest.
                for (int k = 0; k < p; ++k) A(i, k) = A(k, i) = 0;
                newly = true;
            }
        }
        if (newly) continue;
        if (newton && firstnewton) {
            firstnewton = false;
            for (double di : d)
                if (std::fabs(di) > 2) marked = true;
        }
        // e is the largest fraction of the step that keeps all free variables in range, at most 1.
        // For psi 0.3 and d 0.6 it is 0.5; for psi 0.9 and d -0.4 it is 0.25.
        double e = 1;
        for (int i = 0; i < p; ++i) {
            if (!(A(i, i) > 0)) continue;
            const double di = d[static_cast<std::size_t>(i)];
            // A direction component of 0 sets no limit.
            if (di > 0) e = std::min(e, psi[i] / di);
            else if (di < 0) e = std::min(e, -(1 - psi[i]) / di);
        }
        double h = 0;
        for (int i = 0; i < p; ++i) h += g[static_cast<std::size_t>(i)] * e * d[static_cast<std::size_t>(i)];
        // A Newton step must point downhill and keep at least a hundredth of its length; the
        // fall-back direction is taken without these tests.
        if ((newton && !marked && h > 0 && e >= 0.01) || !newton) {
            if (e < 1)
                for (double& gi : g) gi *= (1 - 1e-5) * e;
            return 0;
        }
        double gg = 0, gag = 0;
        for (int i = 0; i < p; ++i) {
            gg += g[static_cast<std::size_t>(i)] * g[static_cast<std::size_t>(i)];
            for (int j = 0; j < p; ++j) gag += g[static_cast<std::size_t>(i)] * A(i, j) * g[static_cast<std::size_t>(j)];
        }
        if (gg == 0 || gag == 0) return 0;
        // With A set to lambda times the identity the step is g / lambda, the minimum along the
        // gradient of the quadratic model.
        const double lambda = gag / gg;
        A = dmat(p, p);
        for (int i = 0; i < p; ++i) A(i, i) = lambda;
        // Pins were decided for the Newton direction; the gradient may point the other way, so
        // each variable is judged afresh.
        std::fill(zeroed.begin(), zeroed.end(), false);
        newton = false;
    }
    return 0;
}

// With mode 0 only the value is set; otherwise g and H also receive the gradient and Hessian as
// adjusted by part2, so they are not the raw derivatives.
int faclf(mlprobdf* ctx, double* b, double* fv, double* g, double* H, int mode) {
    auto& s = *static_cast<mlfitdf*>(ctx->own);
    const int p = s.p, q = s.q;
    ++s.f->nevals;
    // An inadmissible point gets missing when nothing has been evaluated yet, and otherwise twice
    // the lowest value of the run. g and H are left untouched on these returns.
    const double penalty = s.first ? stmissing : 2 * s.lowest;
    for (int i = 0; i < p; ++i)
        if (b[i] < 0 || b[i] > 1) {
            *fv = penalty;
            return 0;
        }
    std::vector<double> theta;
    dmat W;
    if (const int rc = decompose(s, b, &theta, &W); rc) return rc;
    double f = 0;
    for (int j = q; j < p; ++j) {
        const double t = theta[static_cast<std::size_t>(j)];
        if (!(t > 0)) {
            *fv = penalty;
            return 0;
        }
        // Each term is 0 at theta = 1 and positive elsewhere: theta 0.5 adds 0.5 + 0.6931 - 1 =
        // 0.1931. Only the p - q smallest eigenvalues count, as the factors absorb the others.
        f += t - std::log(t) - 1;
    }
    f *= s.f->N / 2.0;
    if (s.first || f < s.lowest) s.lowest = f;
    s.first = false;
    *fv = f;
    if (!mode) return 0;
    std::vector<double> gr(static_cast<std::size_t>(p), 0.0);
    for (int j = 0; j < p; ++j) {
        double t = 0;
        // This is the derivative of the sum before the N / 2 scaling. The Hessian below leaves
        // that factor out as well, so it cancels in A^-1 g.
        for (int k = q; k < p; ++k) t += (1 - theta[static_cast<std::size_t>(k)]) * W(j, k) * W(j, k);
        gr[static_cast<std::size_t>(j)] = t / b[j];
    }
    dmat A(p, p);
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k) {
            double om = 0;
            for (int l = 0; l < q; ++l) om += W(j, l) * W(k, l);
            // The bracket is the projection onto the eigenvectors outside the factor space,
            // written through the first q vectors; its elements are scaled by the uniquenesses and
            // squared.
            const double a = ((j == k ? 1.0 : 0.0) - om) / (std::sqrt(b[j]) * std::sqrt(b[k]));
            A(j, k) = a * a;
        }
    if (const int rc = part2(s, b, gr, A); rc) return rc;
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    for (int j = 0; j < p; ++j) {
        g[j] = gr[static_cast<std::size_t>(j)];
        // A is packed by p, but the optimiser's H has rows matsize apart.
        for (int k = 0; k < p; ++k) H[static_cast<std::size_t>(j) * ms + static_cast<std::size_t>(k)] = A(j, k);
    }
    return 0;
}

// Random starting uniquenesses.
std::vector<double> randpsi(int p) {
    std::vector<double> v(static_cast<std::size_t>(p));
    if (verstate.vernum >= 900) {
        for (double& x : v) x = urnuni();
    } else {
        srndobs(1, 4095);
        for (double& x : v) x = static_cast<double>(rndobs() % 4096) / 4096.0;
    }
    return v;
}

// One fit from start (myopt, with the lowering of a defaulted factor
// count); psi receives the solution. 0 or a framework code.
int myopt(mlfitdf& s, mlprobdf* ctx, const std::vector<double>& start, std::vector<double>* psi) {
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> b(ms, 0.0), g(ms, 0.0), H(ms * ms, 0.0);
    for (;;) {
        std::copy(start.begin(), start.end(), b.begin());
        s.f->nevals = 0;
        s.first = true;
        // The bound flag speaks of the solution reported, not of an
        // earlier fit with more factors.
        s.f->bound = 0;
        const int saved = ctx->iterlim;
        // Only a defaulted count may be lowered, and not below 1, so just those fits get the short
        // limit of 25 iterations; at q = 1 the caller's limit applies.
        const bool lim25 = s.f->defaulted && s.q > 1;
        if (lim25) ctx->iterlim = 25;
        ctx->k = s.p;
        ctx->own = &s;
        const int rc = doopt(1, ctx, faclf, b.data(), g.data(), H.data());
        // Restored before the return code is looked at, so a failed fit does not leave the short
        // limit in the context.
        ctx->iterlim = saved;
        if (rc) return rc;
        if (lim25 && ctx->stop == 3) {
            text("\n");
            --s.q;
            text("number of factors adjusted to ");
            result(std::to_string(s.q));
            if (ctx->log) text("\n");
            continue;
        }
        // Failure to converge at the final count is reported but is not an error; the last
        // uniquenesses are still returned as the solution.
        if (ctx->stop == 3) {
            outlevs.c_outlev = 3;
            if (!ctx->log) spout21(", ");
            spout21("convergence not achieved\n");
            spoutflush();
        }
        psi->assign(b.begin(), b.begin() + s.p);
        return 0;
    }
}

// The search for differing maxima (protect k): best start into psibest.
int solnsrch(mlfitdf& s, mlprobdf* ctx, int k, std::vector<double>* psibest, int* differing) {
    double best = -stmissing;
    int count = 0;
    const int savedlim = ctx->iterlim;
    const unsigned char savedlog = ctx->log;
    for (int i = 0; i <= k; ++i) {
        if (const int rc = brk(); rc) return rc;
        text("Likelihood verification ");
        result(std::to_string(i));
        if (ctx->trace) text("\n");
        spoutflush();
        std::vector<double> start;
        if (i == 0) {
            start = *psibest;
            // Lifts uniquenesses of 0 or nearly 0 off the bound, so the first trial does not begin
            // with a division by zero.
            for (double& x : start) x = std::max(x, 5e-4);
        } else {
            start = randpsi(s.p);
            // From the first random trial on the count is fixed at what trial 0 settled on, so the
            // maxima compared belong to models with the same number of factors. The flag stays 0
            // for the final fit as well.
            s.f->defaulted = 0;
        }
        ctx->iterlim = 1000;
        ctx->log = ctx->trace;
        std::vector<double> psi;
        const int rc = myopt(s, ctx, start, &psi);
        ctx->iterlim = savedlim;
        ctx->log = savedlog;
        if (rc) return rc;
        if (!ctx->trace) {
            if (ctx->stop == 3) continue;
            text(", maximum = ");
            result(num("%9.4f", ctx->ll));
            text("\n");
            spoutflush();
        }
        const double v = ctx->ll;
        // The first compared trial always counts, as best starts at minus missing. Maxima -120,
        // -120.00005 and -118.5 give count 1, 1, 2: the second is within 1e-4 of the best, while
        // the third differs and supplies the new start.
        if (v > best + 1e-4) {
            ++count;
            *psibest = start;
            best = v;
        } else if (best > v + 1e-4) {
            ++count;
        }
    }
    *differing = count >= 2 ? 1 : 0;
    return 0;
}

}  // namespace

int facml(facrecdf* f, const std::vector<double>& co, std::vector<double>* psibest, int requested, int rangelen,
          mlprobdf* ctx) {
    mlfitdf s;
    s.f = f;
    s.p = f->p;
    s.R = dmat(f->p, f->p);
    s.R.v = co;
    s.q = requested;
    const int n = std::min(rangelen, f->p);
    // The largest q for which the second test's degrees of freedom are not negative. For n = 6 it
    // is floor(6.5 - 3.5) = 3, where (9 - 9) / 2 = 0; for n = 5 it is floor(2.298) = 2.
    const int qmax = static_cast<int>(std::floor(n + 0.5 - std::sqrt(2.0 * n + 0.25)));
    if (qmax < s.q) {
        s.q = qmax;
        text("number of factors adjusted to ");
        result(std::to_string(s.q));
        text("\n");
    }
    if (s.q < 1) s.q = 1;
    if (f->protect == -1) *psibest = randpsi(s.p);
    int differing = 0;
    if (f->protect >= 1) {
        if (const int rc = solnsrch(s, ctx, f->protect, psibest, &differing); rc) return rc;
        if (const int rc = brk(); rc) return rc;
        if (differing) text("\nDiffering maxima obtained.\n\n");
    }
    std::vector<double> psi;
    if (const int rc = myopt(s, ctx, *psibest, &psi); rc) return rc;
    // Taken from s after the fit, since myopt may have lowered the count below the one requested.
    f->q = f->nrot = s.q;
    std::vector<double> theta;
    dmat W;
    if (const int rc = decompose(s, psi.data(), &theta, &W); rc) return rc;
    dmat L(s.p, s.q);
    for (int j = 0; j < s.p; ++j)
        for (int k = 0; k < s.q; ++k) {
            const double t = theta[static_cast<std::size_t>(k)];
            // The model makes a factor's eigenvalue 1 plus its scaled variance, hence theta - 1;
            // an eigenvalue of 1 or less gives zero loadings. With psi 0.36, W 0.5 and theta 5 the
            // loading is 0.6 * 0.5 * 2 = 0.6.
            L(j, k) = std::sqrt(psi[static_cast<std::size_t>(j)]) * W(j, k) * (t > 1 ? std::sqrt(t - 1) : 0.0);
        }
    dmat ev(1, s.p), ps(1, s.p);
    for (int k = 0; k < s.p; ++k) {
        // Columns past q are missing, which prevals takes as the end of the table; the others hold
        // the sum of squared loadings of their factor.
        double v = stmissing;
        if (k < s.q) {
            v = 0;
            for (int j = 0; j < s.p; ++j) v += L(j, k) * L(j, k);
        }
        ev.v[static_cast<std::size_t>(k)] = v;
        ps.v[static_cast<std::size_t>(k)] = psi[static_cast<std::size_t>(k)];
    }
    if (!facsave("Ld", L) || !facsave("Psi", ps) || !facsave("Ev", ev)) return error(950);
    // ll_0 from the determinant of R.
    dmat Rc = s.R;
    std::vector<double> lam(static_cast<std::size_t>(s.p));
    if (const int rc = eigenrs_ld(s.p, Rc.v.data(), s.p, lam.data()); rc) return rc;
    double logdet = 0;
    for (double l : lam) logdet += std::log(l);
    // The independence model's log likelihood is N / 2 times log|R|. A determinant of 0.64 with N
    // = 100 gives 50 * -0.4463 = -22.3. It needs positive eigenvalues, and part1 turns collinear
    // variables away for this method.
    f->ll0 = f->N / 2.0 * logdet;
    if (f->protect >= 1) retval_set_scalar("protect_multiple", differing);
    return 0;
}

int facmltests(const facrecdf& f, double ll, bool print) {
    const int p = f.p, q = f.q;
    const double chi0 = 2 * (ll - f.ll0);
    const int df0 = p * q;
    // The multiplier shrinks the statistic for small samples. For N = 100, p = 6, q = 2 it is (100
    // - 2.8333 - 1.3333) / 100 = 0.9583, so ll = -5 gives 9.58 instead of 10.
    const double chi1 = -2 * ll * (f.N - (2.0 * p + 5) / 6 - 2.0 * q / 3) / f.N;
    // The bracket is always even, so the integer division is exact: p = 6 and q = 2 give (16 - 8)
    // / 2 = 4.
    const int df1 = ((p - q) * (p - q) - p - q) / 2;
    retval_set_scalar("ll_0", f.ll0);
    retval_set_scalar("ll", ll);
    retval_set_scalar("chi2_0", chi0);
    retval_set_scalar("df_0", df0);
    retval_set_scalar("chi2_1", chi1);
    retval_set_scalar("df_1", df1);
    // Slots 3 to 6 lie just below the eigenvalues, which start at slot 7. They are set even when
    // nothing is printed.
    macstate.usresult[3] = chi0;
    macstate.usresult[4] = df0;
    macstate.usresult[5] = chi1;
    macstate.usresult[6] = df1;
    if (!print) return 0;
    outlev_keeper keep;
    text("\n");
    const struct {
        const char* what;
        int df;
        double chi;
    } tests[] = {{"no", df0, chi0}, {"more", df1, chi1}};
    for (const auto& t : tests) {
        char buf[96];
        text("Test: ");
        std::snprintf(buf, sizeof buf, "%2d", q);
        result(buf);
        std::snprintf(buf, sizeof buf, " vs. %-4s factors.  Chi2(", t.what);
        text(buf);
        std::snprintf(buf, sizeof buf, "%4d", t.df);
        result(buf);
        text(") = ");
        result(num("%7.2f", t.chi));
        text(", Prob > chi2 = ");
        result(num("%7.4f", chi2tail2(t.df, t.chi)));
        text("\n");
        if (const int rc = brk(); rc) return rc;
    }
    // The chi-squared reference is doubtful when no degrees of freedom are left or when a
    // uniqueness was held at a bound during the fit.
    if (df1 <= 0 || f.bound) text("note: Above tests may not apply, see manual.\n");
    return 0;
}

}  // namespace talvo
