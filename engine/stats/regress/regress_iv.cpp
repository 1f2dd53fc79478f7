// Two-stage least squares for _regress with one parenthesised instrument
// list: the reordering of the parsed list (endogenous regressors, exogenous
// regressors, excluded instruments), step 1 on the cross products (the
// first-stage projection, the projected cross products and their inverse)
// and step 2 (coefficients, structural residuals, fit statistics, robust
// variance from the projected regressors, posting).
#include "engine/stats/regress/regress_iv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/moment.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }
// Row-major index with stride matsize, whatever the order of the block in use. A k x k block in
// the top-left corner therefore keeps the full stride: with matsize 800, element (2, 3) is at
// 1603. Widening before the product keeps it out of int range limits.
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// The name with its operator text of element i: the identity of an element.
std::string elkey(int i) { return realopvarname(i); }

// Loops because several objects may carry the name; it ends when the lookup returns null, so an
// absent name is no error.
void rmobj(const char* name) {
    while (void* p = dmfind0(name, curcmd.dynmattype)) dmrm(p);
}

// Moment-matrix indices of the regressors (ix) and of the instruments (iz);
// index 0 stands for the constant: its row holds the sums (zero when the
// matrix is about the means) and N on the diagonal.
struct ivlayout {
    // Position in these vectors is the row or column in every k- or t-sized matrix below, and the
    // constant, if present, comes last.
    std::vector<int> ix, iz;
    int k = 0, t = 0;
};

// Moment index = parsed-list position + 1, as index 0 is the constant. For y x1 x2 z1 z2 with x1
// endogenous and x2 exogenous, f = 2, h = 3, v = 5: ix = {2, 3, 0} and iz = {3, 4, 5, 0}, so k = 3
// and t = 4. The exogenous regressor 3 is in both, being its own instrument.
ivlayout layout(int f, int h, int v, bool cons) {
    ivlayout L;
    for (int i = 2; i <= h; ++i) L.ix.push_back(i);
    for (int i = f + 1; i <= v; ++i) L.iz.push_back(i);
    if (cons) {
        L.ix.push_back(0);
        L.iz.push_back(0);
    }
    L.k = static_cast<int>(L.ix.size());
    L.t = static_cast<int>(L.iz.size());
    return L;
}

// Stores the block rows x cols of the moment matrix under name.
bool saveblock(const char* name, const double* A, const std::vector<int>& rows, const std::vector<int>& cols) {
    // The gathered block is packed with stride cols.size(), unlike the work arrays with their
    // stride matsize.
    std::vector<double> m(rows.size() * cols.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < cols.size(); ++j) m[i * cols.size() + j] = A[at(rows[i], cols[j])];
    return matstorx(name, kMatFull, m.data(), static_cast<std::int32_t>(cols.size()), 0,
                    static_cast<std::int32_t>(rows.size()) - 1, 0, static_cast<std::int32_t>(cols.size()) - 1) !=
           nullptr;
}

}  // namespace

// Looks for another element with the same name and operator text as element i, among the
// regressors (g = 0, positions 1..blist[0]-1) or the instruments (g = 1, positions
// blist[0]..blist[1]-1).
bool in_bnd_vlist(int i, int g) {
    const int e = vlist.blist[0];
    const int lo = g == 0 ? 1 : e;
    const int hi = g == 0 ? e : vlist.blist[1];
    const std::string key = elkey(i);
    for (int j = lo; j < hi; ++j)
        if (j != i && elkey(j) == key) return true;
    return false;
}

// Regressors also listed as instruments are exogenous; their second copy in the instrument list is
// left out. For y x1 x2 with instruments x2 z1 z2, blist goes from {3, 6} to {3, 5}, the list
// becomes y x1 x2 z1 z2, and f = 2, h = 3.
int idlist(int* f, int* h) {
    const int e = vlist.blist[0];
    const int g = vlist.blist[1];
    std::vector<int> endo, exo, excl;
    // The sorting reads names from vlist itself, so it must be complete before any element is
    // moved.
    for (int i = 1; i < e; ++i) (in_bnd_vlist(i, 1) ? exo : endo).push_back(i);
    for (int i = e; i < g; ++i)
        if (!in_bnd_vlist(i, 0)) excl.push_back(i);
    std::vector<std::int32_t> vr{vlist.varlist_vr[0]};
    std::vector<rcpslotdf> rc;
    const bool hasrcp = vlist.varlist_rcp.size() >= static_cast<std::size_t>(vlist.lnvar);
    if (hasrcp) rc.push_back(vlist.varlist_rcp[0]);
    for (const auto* part : {&endo, &exo, &excl})
        for (int i : *part) {
            vr.push_back(vlist.varlist_vr[static_cast<std::size_t>(i)]);
            if (hasrcp) rc.push_back(vlist.varlist_rcp[static_cast<std::size_t>(i)]);
        }
    for (std::size_t i = 0; i < vr.size(); ++i) {
        vlist.varlist_vr[i] = vr[i];
        if (hasrcp) vlist.varlist_rcp[i] = rc[i];
    }
    *f = 1 + static_cast<int>(endo.size());
    *h = e;
    // The list can only shrink here. The regressor count is unchanged, since endogenous and
    // exogenous together are the old positions 1..e-1.
    vlist.lnvar = static_cast<std::int32_t>(vr.size());
    vlist.blist[0] = *h;
    vlist.blist[1] = vlist.lnvar;
    return 0;
}

int iv_prepare(const regoptdf* ro, int* f, int* h) {
    // Exactly one instrument list and at least one regressor after the dependent variable are
    // required.
    if (vlist.nblist != 1 || vlist.blist[0] < 2) return error(198);
    const int nreg = vlist.blist[0] - 1;
    const int ninst = vlist.blist[1] - vlist.blist[0];
    // Counted on the list as typed, where exogenous regressors still appear among the instruments;
    // after idlist they would be missing from the count. Two regressors with one instrument give
    // 481.
    if (ro->checkorder && ninst < nreg) return error(481);
    idlist(f, h);
    // The constant is added at index lnvar + 1 of the moment matrix.
    if (vlist.lnvar > memlimits.matsize - 2) return error(908);
    return 0;
}

// Expects the order made by idlist and its f and h. It leaves "regress", "mns", "s2", "xTy" and
// "VCE" for reg2iv, plus "z'z" for a robust fit; "VCE" is at this point the plain inverse of
// X^'X^, not scaled by the mean squared error.
int reg1iv(const regoptdf* ro, robdf* rob, int f, int h) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::unique_ptr<double[]> A(new (std::nothrow) double[ms * ms]);
    std::unique_ptr<double[]> W(new (std::nothrow) double[ms * ms]);
    if (!A || !W) return error(909);
    const bool cons = ro->constant != 0;
    const unsigned char centred = cons && !ro->hascons;
    {
        const int rc = buildmtx(1, A.get(), 0, ro->means, ro->format, &centred, rob->clustvar);
        if (rc != 0 && rc != 2000) return rc;
        ab_est(0);
        if (rc == 2000) return 2000;
    }
    const int v = vlist.lnvar;
    const double N = A[0];
    const ivlayout L = layout(f, h, v, cons);
    const int k = L.k, t = L.t;

    regsumdf rec{};
    // The sum of y must be taken before row 0 is cleared for a centred fit.
    if (const int rc = regrec_init(ro, A[at(0, 1)], A[at(1, 1)], N, centred, &rec); rc) return ab_est(0), rc;
    if (make_regcolnames(k, cons)) return ab_est(0);
    if (!dmsave2("regress", kDmEstResult, k, kUsbPa, &rec, sizeof rec)) return ab_est(0);
    {
        // The sums of the regressors and of the excluded instruments, then the constant's.
        std::vector<double> m;
        // These are sums, not means; readers divide by N. Moment index i lands at position i - 2,
        // so the regressors come first and the excluded instruments after them.
        for (int i = 2; i <= v; ++i) m.push_back(A[at(0, i)]);
        if (cons) m.push_back(N);
        if (!vecstor("mns", m.data(), 0, static_cast<std::int32_t>(m.size()) - 1)) return ab_est(0);
    }
    // About the means, the constant is orthogonal to all variables. Clearing its cross products,
    // with N left on the diagonal, makes the inverse below give it 1/N and no covariance.
    if (centred)
        for (int i = 1; i <= v; ++i) A[at(0, i)] = A[at(i, 0)] = 0.0;

    const std::vector<int> yrow{1};
    if (!saveblock("xrx", A.get(), L.ix, L.ix) || !saveblock("xry", A.get(), yrow, L.ix) ||
        !saveblock("x'z", A.get(), L.ix, L.iz) || !saveblock("z'y", A.get(), yrow, L.iz))
        return ab_est(0);
    {
        std::vector<double> s2;
        // Variances with divisor N for y and the regressors. Uncentred, a sum of 10 and a sum of
        // squares of 30 over N = 4 give 7.5 - 6.25 = 1.25. A slightly negative result from
        // rounding becomes 0.
        for (int i = 1; i <= h; ++i) {
            double q = A[at(i, i)] / N;
            if (!centred) {
                const double m = A[at(0, i)] / N;
                q -= m * m;
            }
            s2.push_back(q > 0 ? q : 0.0);
        }
        s2.push_back(0.0);
        if (!vecstor("s2", s2.data(), 0, static_cast<std::int32_t>(s2.size()) - 1)) return ab_est(0);
    }

    // (Z'Z)^-1 over the instruments.
    double* w = W.get();
    // Copied out rather than inverted in place, because A's cross products are still needed for P
    // and the projections.
    for (int a = 0; a < t; ++a)
        for (int b = 0; b < t; ++b) w[at(a, b)] = A[at(L.iz[static_cast<std::size_t>(a)], L.iz[static_cast<std::size_t>(b)])];
    if (const int rc = matrin(w, 0, t - 1, -1); rc) return ab_est(0), rc;
    // The first-stage coefficients P = X'Z (Z'Z)^-1 (k x t).
    std::vector<double> P(static_cast<std::size_t>(k) * t);
    for (int i = 0; i < k; ++i) {
        if (brk()) return ab_est(0), brk();
        for (int j = 0; j < t; ++j) {
            compsum s;
            for (int l = 0; l < t; ++l)
                s.add(A[at(L.ix[static_cast<std::size_t>(i)], L.iz[static_cast<std::size_t>(l)])] * w[at(l, j)]);
            P[static_cast<std::size_t>(i) * t + j] = s.total();
        }
    }
    // The projected X'y and X^'X^.
    std::vector<double> xty(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        compsum s;
        for (int l = 0; l < t; ++l) s.add(P[static_cast<std::size_t>(i) * t + l] * A[at(1, L.iz[static_cast<std::size_t>(l)])]);
        xty[static_cast<std::size_t>(i)] = s.total();
    }
    // A projection applied twice changes nothing, so X^'X^ equals P times Z'X. The result is
    // symmetric: the lower triangle is computed and mirrored. This overwrites the inverse of Z'Z
    // in w, which P has already used.
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) {
            compsum s;
            for (int l = 0; l < t; ++l)
                s.add(P[static_cast<std::size_t>(i) * t + l] * A[at(L.ix[static_cast<std::size_t>(j)], L.iz[static_cast<std::size_t>(l)])]);
            w[at(i, j)] = w[at(j, i)] = s.total();
        }
    if (rob->robust) {
        if (centred) {
            // The projection of a fit about the means lacks intercepts: the
            // constant's column of each regressor row from the means.
            std::vector<double> mns(ms);
            if (matloadasvec("mns", mns.data())) return ab_est(0), error(9772);
            // Intercept = mean of x minus the sum of coefficient times instrument mean: 5 - 2 *
            // 1.5 = 2. The constant's own row k - 1 is skipped, as it is already 0 except for a 1
            // in the last column.
            for (int i = 0; i < k - 1; ++i) {
                compsum s;
                s.add(mns[static_cast<std::size_t>(i)] / N);
                for (int j = 0; j < t - 1; ++j) {
                    const int zi = L.iz[static_cast<std::size_t>(j)] - 2;  // position in mns
                    s.add(-P[static_cast<std::size_t>(i) * t + j] * mns[static_cast<std::size_t>(zi)] / N);
                }
                P[static_cast<std::size_t>(i) * t + t - 1] = s.total();
            }
        }
        // The object "z'z" holds the k x t first-stage coefficients P; reg2iv passes its name to
        // the robust step.
        if (!matstorx("z'z", kMatFull, P.data(), t, 0, k - 1, 0, t - 1)) return ab_est(0);
        // Parsed-list positions of the instruments, one below their moment indices.
        rob->ivfirst = f;
        rob->ivlast = v - 1;
    }
    rmobj("x'z");
    rmobj("z'y");
    if (!vecstor("xTy", xty.data(), 0, k - 1)) return ab_est(0);
    if (const int rc = matrin(w, 0, k - 1, ro->hascons && cons ? k - 1 : -1); rc) return ab_est(0), rc;
    if (!symatstor("VCE", w, 0, k - 1)) return ab_est(0);
    return 0;
}

int reg2iv(const regoptdf* ro, robdf* rob, int f) {
    (void)f;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    regworkdf wk;
    regsumdf r;
    int k = 0;
    if (const int rc = regwork_load(&wk, &r, &k); rc) return ab_est(0), rc;
    auto& A = wk.A;
    auto& p = wk.p;
    auto& b = wk.b;
    const bool cons = ro->constant != 0;
    const bool centred = r.centred != 0;
    const double N = r.N, S = r.sumy, Q = r.sumy2;
    // In a centred fit the constant's element comes out 0 here and is filled in below from the
    // means.
    for (int i = 0; i < k; ++i) {
        compsum s;
        for (int j = 0; j < k; ++j) s.add(A[at(i, j)] * p[static_cast<std::size_t>(j)]);
        b[static_cast<std::size_t>(i)] = s.total();
    }
    // A zero diagonal marks a regressor dropped by the inversion. With N = 100, rank 3 and a
    // constant, df_r = 97, df_t = 99 and df_m = 2.
    int rank = k;
    for (int i = 0; i < k; ++i)
        if (A[at(i, i)] == 0.0) --rank;
    // Capped first, since converting a double beyond the int32 range is undefined.
    const std::int32_t Nint = N >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(N);
    std::int32_t df_r = ro->dof >= 0 ? ro->dof : (ro->mse1 ? Nint : Nint - rank);
    std::int32_t df_t = Nint, df_m = rank;
    if (cons || ro->tsscons) {
        df_t = Nint - 1;
        df_m = rank - 1;
    }
    // Recovers the intercept before the residual pass needs it: b0 = mean(y) - m'b, cov(b, b0) =
    // -Vm and var(b0) = 1/N + m'Vm, where m holds the regressor means. As cov already carries the
    // minus sign, the last line subtracts.
    if (centred) {
        std::vector<double> mn(ms);
        if (matloadasvec("mns", mn.data())) return ab_est(0), error(301);
        for (double& x : mn) x /= N;
        compsum s;
        for (int i = 0; i < k - 1; ++i) s.add(mn[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)]);
        b[static_cast<std::size_t>(k - 1)] = S / N - s.total();
        compsum vc;
        for (int i = 0; i < k - 1; ++i) {
            compsum c;
            for (int j = 0; j < k - 1; ++j)
                if (A[at(j, j)] != 0.0) c.add(mn[static_cast<std::size_t>(j)] * A[at(i, j)]);
            const double cov = -c.total();
            A[at(k - 1, i)] = A[at(i, k - 1)] = cov;
            vc.add(mn[static_cast<std::size_t>(i)] * cov);
        }
        A[at(k - 1, k - 1)] = 1.0 / N - vc.total();
        if (!symatstor("VCE", A.get(), 0, k - 1)) return ab_est(0);
    }
    double rss = 0;
    // The residuals use the actual regressors, not their projections, so rss can exceed tss.
    if (const int rc = reg_passes(b.get(), k, vlist.blist[0] - 1, cons, &rss, 0); rc) return ab_est(0), rc;
    if (rss < 0) rss = 0;
    // A centred Q is already about the mean, so the correction applies to uncentred sums alone: Q
    // = 30, S = 10, N = 4 gives 5.
    const double tss = ((cons || ro->tsscons) && !centred) ? Q - S * S / N : Q;
    const double mss = tss - rss;
    const double mse = ro->mse1 ? 1.0 : (df_r > 0 ? rss / df_r : 0.0);
    double r2 = stmissing, F = stmissing;
    if (tss > 0) {
        // With rss = 120 and tss = 100 this would be -0.2 and is set to missing, while mss stays
        // at -20.
        r2 = 1.0 - rss / tss;
        if (r2 < 0) r2 = stmissing;
    }
    if (cons && tss > 0 && df_m > 0) {
        // F from the projected cross products: invert the variance again.
        std::unique_ptr<double[]> X(new (std::nothrow) double[ms * ms]);
        if (!X) return ab_est(0), error(909);
        // Works on a copy because A, the variance, is still needed by the robust step.
        std::copy(A.get(), A.get() + ms * ms, X.get());
        if (const int rc = matrin(X.get(), 0, k - 1, -1); rc) return ab_est(0), rc;
        std::vector<double> bs(b.get(), b.get() + k);
        // Taking the mean of y off the constant makes the quadratic form the sum of squares of the
        // projected fit about that mean.
        bs[static_cast<std::size_t>(k - 1)] -= S / N;
        compsum qf;
        for (int i = 0; i < k; ++i) {
            qf.add(bs[static_cast<std::size_t>(i)] * bs[static_cast<std::size_t>(i)] * X[at(i, i)]);
            for (int j = 0; j < i; ++j) qf.add(2.0 * bs[static_cast<std::size_t>(i)] * bs[static_cast<std::size_t>(j)] * X[at(i, j)]);
        }
        F = mse > 0 ? qf.total() / (mse * df_m) : stmissing;
    } else {
        // Without a constant or without model degrees of freedom, r2, its adjusted form and F are
        // all missing.
        r2 = stmissing;
    }
    // Computed before the robust block replaces df_r, so it keeps the ordinary degrees of freedom.
    // For r2 = 0.5, df_t = 99, df_r = 97 it is about 0.49.
    const double r2a = (r2 < stmissing && df_r > 0) ? 1.0 - (1.0 - r2) * df_t / static_cast<double>(df_r) : stmissing;

    if (rob->robust) {
        // The instrument range set by reg1iv is carried across the rerobust call and put back.
        const int ivfirst = rob->ivfirst, ivlast = rob->ivlast;
        rerobust(rob);
        rob->ivfirst = ivfirst;
        rob->ivlast = ivlast;
        rob->firststage = "z'z";
        // The scores must be written before robust() runs, with the final b including its
        // intercept.
        if (const int rc = reg_passes(b.get(), k, vlist.blist[0] - 1, cons, nullptr, rob->scorevar); rc)
            return ab_est(0), rc;
        rob->firststageflag = 1;
        rob->regfactor = 1;
        rob->rank = rank;
        rob->N = std::round(N);
        rob->hascons = ro->constant;
        rob->k = k - (cons ? 1 : 0);
        if (const int rc = estval_set_scalar("df_r", df_r); rc) return ab_est(0), rc;
        if (const int rc = robust(rob, A.get(), p.get()); rc) return ab_est(0), rc;
        // Released after robust(), which was given this name through firststage.
        rmobj("z'z");
        df_r = rob->df_r;
        if (!symatstor("VCE", A.get(), 0, k - 1)) return ab_est(0);
        double wdf = 0, chi2 = 0;
        // F becomes a Wald chi-squared over its degrees of freedom, with the constant at k - 1
        // left out of the test; it replaces the F computed above.
        tzerocons(&wdf, &chi2, cons ? k - 1 : -1, k, 0, b.get(), A.get());
        df_m = static_cast<std::int32_t>(wdf);
        F = (chi2 < stmissing && df_m != 0) ? chi2 / df_m : stmissing;
    } else if (rob->scoregiven && rob->scorevar) {
        if (const int rc = reg_passes(b.get(), k, vlist.blist[0] - 1, cons, nullptr, rob->scorevar); rc)
            return ab_est(0), rc;
    }

    int rc = store_regfit(&r, regfitdf{rss, tss, mss, mse, r2, r2a, F, df_r, df_t, rank, df_m}, b.get(), k);
    // store_regfit has already abandoned the results on failure, so ab_est is not called again
    // here.
    if (rc) return rc;
    // scorevar counts from 1, with 0 meaning none. The chained rc keeps the first failure and
    // skips the remaining settings.
    if (!rc && rob->scoregiven && rob->scorevar) rc = estval_set_local("scorevars", dataset.varlist[rob->scorevar - 1]);
    rc = rc ? rc : estval_set_local("predict", "regriv_p");
    rc = rc ? rc : estval_set_local("model", "iv");
    if (rc) return ab_est(0), rc;
    return 0;
}

}  // namespace talvo
