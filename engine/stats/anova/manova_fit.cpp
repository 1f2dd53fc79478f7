// The manova fit: from the cross products of the dependent variables, the
// constant and the design cells (columns in term-number order) to one
// generalised inverse of X'X at the anova tolerance, the estimable
// functions "mL", the coefficients e(B) = (X'X)-X'Y, the residual SSCP
// e(E) = Y'Y - B'X'Y, and the stacked coefficients "_b" with their variance
// (E / (N - r)) (x) (X'X)-.
#include "engine/stats/anova/manova_fit.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/worksplit.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/anova/anova_fit.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }
inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// The matrix family of the stores below, set back to the estimation family.
struct family_keeper {
    std::int32_t saved = curcmd.dynmattype;
    explicit family_keeper(std::int32_t f) { curcmd.dynmattype = f; }
    ~family_keeper() { curcmd.dynmattype = saved; }
};

// out (rows x cols, leading dimension matsize) = A (rows x rows, ld matsize)
// times Bm (rows x cols, ld ldb); rows in parallel, each element summed in
// increasing index order.
void mult_smp(double* out, const double* A, const double* Bm, int ldb, int rows, int cols) {
    const smpsplitdf s = smp_split(rows, 5);
    for_each_share(s, rows, [&](int, std::int64_t lo, std::int64_t hi) {
        for (std::int64_t i = lo; i < hi; ++i) {
            if (brk()) return;
            const double* a = A + at(static_cast<int>(i), 0);
            for (int j = 0; j < cols; ++j) {
                double x = 0;
                for (int k = 0; k < rows; ++k)
                    if (a[k] != 0.0) x += a[k] * Bm[static_cast<std::size_t>(k) * static_cast<std::size_t>(ldb) + static_cast<std::size_t>(j)];
                out[at(static_cast<int>(i), j)] = x;
            }
        }
    });
}

int fail() { return ab_est(0); }

}  // namespace

std::vector<std::string> mano_ynames(const manovadf& r) {
    std::vector<std::string> v;
    int n = 0;
    const auto* s = static_cast<const mstripedf*>(dmfind("_bn", kDmEstNames, &n));
    for (int i = 0; i < r.ndeps; ++i) {
        if (s && i < n) v.push_back(get_siname_mstripe(s, i, nullptr));
        else v.push_back(dataset.varlist[r.depvars[static_cast<std::size_t>(i)] - 1]);
    }
    return v;
}

int matstripeyvars(const manovadf& r, const char* name, int kind, int columns) {
    if (columns != 0 && columns != 1) return 9326;
    const auto names = mano_ynames(r);
    mstripedf* s = declare_mstripe(name, kind, columns, r.ndeps);
    if (!s) return 950;
    for (int i = 0; i < r.ndeps; ++i) put_simple_mstripe(s, i, "", "", names[static_cast<std::size_t>(i)].c_str());
    return 0;
}

int manohermi(manovadf& r, std::vector<double>& X) {
    const int nd = r.ndeps, lo = r.constant ? nd : nd + 1, hi = nd + r.ncols, d = hi - lo + 1;
    ab_est(0);
    mstripedf* vn = make_mstripe("mvn", kDmEstNames, r.nvars);
    mstripedf* bn = make_mstripe("_bn", kDmEstNames, nd);
    if ((r.nvars > 0 && !vn) || !bn) return fail();
    for (int i = 0; i < r.nvars; ++i) {
        if (brk()) return fail();
        put_simple_mstripe(vn, i, "", "", dataset.varlist[r.varno[static_cast<std::size_t>(i)] - 1]);
    }
    for (int i = 0; i < nd; ++i) {
        if (brk()) return fail();
        put_simple_mstripe(bn, i, "", "", dataset.varlist[r.depvars[static_cast<std::size_t>(i)] - 1]);
    }
    if (d > 0 && (!vecstor("mns", X.data() + at(nd, 0), lo, hi) ||
                  !matstorx("xTy", kMatFull, X.data(), memlimits.matsize, lo, hi, 0, nd - 1)))
        return fail();
    if (!symatstor("Sigma", X.data(), 0, nd - 1)) return fail();
    // The model block before inversion, and X'Y and Y'Y, kept apart.
    std::vector<double> XX(static_cast<std::size_t>(d) * static_cast<std::size_t>(d)),
        XY(static_cast<std::size_t>(d) * static_cast<std::size_t>(nd)), S(static_cast<std::size_t>(nd) * static_cast<std::size_t>(nd));
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j) XX[static_cast<std::size_t>(i) * d + j] = X[at(lo + i, lo + j)];
        for (int j = 0; j < nd; ++j) XY[static_cast<std::size_t>(i) * nd + j] = X[at(lo + i, j)];
    }
    for (int i = 0; i < nd; ++i)
        for (int j = 0; j < nd; ++j) S[static_cast<std::size_t>(i) * nd + j] = X[at(i, j)];
    if (brk()) return fail();
    if (const int rc = ano_sweep(X.data(), lo, hi); rc) return rc == 909 ? (ab_est(0), 909) : fail();
    // The inverse moved to rows and columns 0..d-1 of a matsize-wide array.
    std::vector<double> G;
    try {
        G.assign(static_cast<std::size_t>(memlimits.matsize) * static_cast<std::size_t>(memlimits.matsize), 0.0);
    } catch (const std::bad_alloc&) {
        ab_est(0);
        return error(909);
    }
    for (int i = 0; i < d; ++i)
        for (int j = 0; j <= i; ++j) G[at(i, j)] = G[at(j, i)] = X[at(lo + std::min(i, j), lo + std::max(i, j))];
    int used = 0;
    for (int i = 0; i < d; ++i)
        if (G[at(i, i)] != 0.0) ++used;
    r.ncolsused = static_cast<std::int16_t>(used);
    {
        family_keeper fk(kDmEMatrix);
        if (d > 0 && (!symatstor("xpxinv", G.data(), 0, d - 1) || make_std_mstripe("xpxinv", kDmEMatrix))) return fail();
    }
    // mL = (X'X)-(X'X), near-integers made exact, stored sparse.
    std::fill(X.begin(), X.end(), 0.0);
    mult_smp(X.data(), G.data(), XX.data(), d, d, d);
    if (brk()) return fail();
    clean_smp(X.data(), d - 1);
    if (brk()) return fail();
    if (d > 0 && !matstorx("mL", kMatSparse, X.data(), memlimits.matsize, 0, d - 1, 0, d - 1)) return fail();
    // B = (X'X)- X'Y.
    mult_smp(X.data(), G.data(), XY.data(), nd, d, nd);
    if (brk()) return fail();
    {
        family_keeper fk(kDmEMatrix);
        if (d > 0 && (!matstorx("B", kMatFull, X.data(), memlimits.matsize, 0, d - 1, 0, nd - 1) || make_std_mstripe("B", kDmEMatrix) ||
                      matstripeyvars(r, "B", kDmEMatrix, 1)))
            return fail();
    }
    // E = Y'Y - B'X'Y: row i of Y'Y less xTy(k, i) times row k of B.
    std::vector<double> E(S);
    for (int i = 0; i < nd; ++i) {
        if (brk()) return fail();
        for (int k = 0; k < d; ++k) {
            const double c = XY[static_cast<std::size_t>(k) * nd + i];
            if (c == 0.0) continue;
            for (int j = 0; j < nd; ++j) E[static_cast<std::size_t>(i) * nd + j] -= c * X[at(k, j)];
        }
    }
    {
        family_keeper fk(kDmEMatrix);
        if (!matstorx("E", kMatSym, E.data(), nd, 0, nd - 1, 0, nd - 1) || matstripeyvars(r, "E", kDmEMatrix, 0) ||
            matstripeyvars(r, "E", kDmEMatrix, 1))
            return fail();
    }
    // The saved record, written once the count of used columns is known.
    if (save_manova_struct(r)) return fail();
    return brk() ? fail() : 0;
}

int fixvandb(const manovadf& r) {
    matdf B, E, G;
    if (!matset_f("B", kDmEMatrix, &B) || !matset_f("E", kDmEMatrix, &E) || !matset_f("xpxinv", kDmEMatrix, &G))
        return fail();
    const int d = B.rows, nd = B.cols;
    std::vector<double> b(static_cast<std::size_t>(d) * static_cast<std::size_t>(nd));
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < nd; ++j) b[static_cast<std::size_t>(j) * d + i] = matel(B, i, j);
    for (int j = 0; j < nd; ++j) {
        if (brk()) return fail();
        if (r.constant) b[static_cast<std::size_t>(j) * d] += r.ymean[static_cast<std::size_t>(j)];
    }
    const int q = d * nd;
    if (memlimits.matsize < q) return error(908);
    if (G.rows * G.cols * E.rows * E.cols != q * q || G.rows != G.cols || E.rows != E.cols) return 9328;
    if (q > 0 && !matstorx("_b", kMatFull, b.data(), q, 0, 0, 0, q - 1)) return fail();
    std::vector<double> V(static_cast<std::size_t>(q) * static_cast<std::size_t>(q));
    const double dfr = r.nobs - r.ncolsused;
    for (int rr = 0; rr < nd; ++rr)
        for (int s = 0; s <= rr; ++s) {
            if (brk()) return fail();
            const double u = matel(E, rr, s) / dfr;
            for (int i = 0; i < d; ++i)
                for (int j = 0; j < d; ++j) {
                    const double g = matel(G, i, j);
                    const double x = u < misval && std::isfinite(u) && g < misval ? u * g : misval;
                    V[static_cast<std::size_t>(rr * d + i) * q + static_cast<std::size_t>(s * d + j)] = x;
                    V[static_cast<std::size_t>(s * d + j) * q + static_cast<std::size_t>(rr * d + i)] = x;
                }
        }
    if (q > 0 && !matstorx("VCE", kMatSym, V.data(), q, 0, q - 1, 0, q - 1)) return fail();
    return brk();
}

}  // namespace talvo
