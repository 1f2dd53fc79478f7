// Posting of likelihood fits, the zero-coefficients Wald statistic, the
// estimation header, multinomial equation names and held-result names.
#include "engine/est/ml_post.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {
// Stores what a likelihood fit leaves behind: coefficients, variance matrix, means and column
// names, the estimator's context, and the scalars and macros of e(). Objects are looked up by name
// and family in a shared store, and most writers remove an old copy before saving a new one.
// esthdr_save reads its size and flags from the stored "_b", "VCE" and "_bn", so ml_store_fit and,
// for multinomial results, setusben must come before it. Where a step returns an error code, the
// caller passes it on at once and what was stored earlier stays.
bool known(double v) { return std::isfinite(v) && v < misval_code(0); }

// Takes a one-based variable number; 0 or a number past nvar gives an empty string instead of a
// read outside varlist.
std::string varname(std::int32_t v) { return v > 0 && v <= dataset.nvar ? std::string(dataset.varlist[v - 1]) : std::string(); }
}  // namespace

int esthdr_save(std::int32_t N, const char* depvar, const char* depop) {
    esthdrdf h{};
    h.N = N;
    matdf b, v;
    h.hasb = matset_f("_b", kDmEstResult, &b) != nullptr;
    h.hasV = matset_f("VCE", kDmEstResult, &v) != nullptr;
    // k is the column count of "_b", so a header saved before the coefficients would hold k = 0.
    h.k = h.hasb ? b.cols : 0;
    h.haseq = dmfind0("_bn", kDmEstNames) != nullptr;
    stccpy(h.depvar, depvar ? depvar : "", sizeof h.depvar);
    stccpy(h.depop, depop ? depop : "", sizeof h.depop);
    while (void* old = dmfind0("gamma", kDmEstResult)) dmrm(old);
    return dmsave2("gamma", kDmEstResult, 1, kUsbUml, &h, sizeof h) ? 0 : error(950);
}

int ml_post(int wald, double N, double df_m, double df_r, std::int32_t offset, double ll_0, double ll,
            double chi2) {
    const auto sc = [](const char* n, double v) { return estval_reset_scalar(n, v); };
    if (const int rc = sc("N", N); rc) return rc;
    if (known(ll_0))
        if (const int rc = sc("ll_0", ll_0); rc) return rc;
    if (const int rc = sc("ll", ll); rc) return rc;
    if (const int rc = sc("df_m", df_m); rc) return rc;
    const bool both = known(ll) && known(ll_0);
    // A chi2 from the caller wins over the likelihood ratio. With chi2 missing, ll = -80 and ll_0
    // = -100, stat is 2 * 20 = 40; if a likelihood is missing too, stat stays missing and e(chi2)
    // is not posted.
    const double stat = known(chi2) ? chi2 : (both ? 2 * (ll - ll_0) : misval_code(0));
    // A model test of a likelihood is a chi2 whether or not the fit also
    // keeps residual degrees of freedom for its table (tobit's t).
    if (df_r >= 0)
        if (const int rc = sc("df_r", df_r); rc) return rc;
    if (known(stat))
        if (const int rc = sc("chi2", stat); rc) return rc;
    // The label follows the wald argument alone and is posted even when e(chi2) was not.
    if (const int rc = estval_reset_local("chi2type", wald ? "Wald" : "LR"); rc) return rc;
    // With ll = -80 and ll_0 = -100 this posts 1 - 0.8 = 0.2; the zero test keeps the division
    // defined.
    if (both && ll_0 != 0)
        if (const int rc = sc("r2_p", 1 - ll / ll_0); rc) return rc;
    if (offset > 0)
        if (const int rc = estval_reset_local("offset", varname(offset).c_str()); rc) return rc;
    return post_weight();
}

// Unlike ml_post, stores chi2 without testing for missing. e(ll), e(r2_p) and e(df_r) are left
// alone and still describe the fit as first posted.
int ml_repost_chi2(int wald, double df, double chi2) {
    if (const int rc = estval_reset_scalar("chi2", chi2); rc) return rc;
    if (const int rc = estval_reset_scalar("df_m", df); rc) return rc;
    return estval_reset_local("chi2type", wald ? "Wald" : "LR");
}

// Relies on the score variables having consecutive numbers: first = 12 and count = 3 name
// variables 12, 13 and 14.
int ml_post_score(std::int32_t first, int count) {
    std::string names;
    for (int i = 0; i < count; ++i) {
        if (i) names += ' ';
        names += varname(first + i);
    }
    return estval_reset_local("scorevars", names.c_str());
}

void tzero(double* df, double* chi2, int flag, int K, const int* excluded, const double* b, const double* V) {
    (void)flag;
    // Maps rows of the compact matrix to coefficient positions: K = 4 with excluded {1, -1} gives
    // keep = {0, 2, 3}.
    std::vector<int> keep;
    for (int i = 0; i < K; ++i) {
        bool out = false;
        for (const int* e = excluded; e && *e != -1; ++e)
            if (*e == i) out = true;
        if (!out) keep.push_back(i);
    }
    const int k = static_cast<int>(keep.size());
    *df = 0;
    *chi2 = 0;
    if (k == 0) return;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    // There are k rows, but they stay matsize apart because matrin is passed no stride.
    std::vector<double> a(ms * static_cast<std::size_t>(k), 0.0);
    const auto A = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r) * ms + static_cast<std::size_t>(c)]; };
    const auto kk = [&](int r) { return static_cast<std::size_t>(keep[static_cast<std::size_t>(r)]); };
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) A(r, c) = V[kk(r) * ms + kk(c)];
    // The block is inverted in place. On failure the caller sees a missing chi2 with 0 degrees of
    // freedom.
    if (matrin(a.data(), 0, k - 1, -1) != 0) {
        *chi2 = misval_code(0);
        return;
    }
    double q = 0;
    int rank = 0;
    for (int r = 0; r < k; ++r) {
        // A zero diagonal after the inversion marks a dropped restriction, which does not count in
        // df. With b = (1, 2) and V = diag(0.25, 1) the inverse is diag(4, 1), so q = 4 + 4 = 8
        // and df = 2.
        if (A(r, r) != 0) ++rank;
        for (int c = 0; c < k; ++c) q += b[kk(r)] * A(r, c) * b[kk(c)];
    }
    *df = rank;
    *chi2 = q;
}

void setusben(std::int32_t depvar) {
    matdf bv;
    // Without "_bv" there is nothing to name, and an existing "_bn" is left untouched.
    if (!matset_f("_bv", kDmEstResult, &bv)) return;
    const std::int64_t n = static_cast<std::int64_t>(bv.rows) * bv.cols;
    mstripedf* bn = make_mstripe("_bn", kDmEstNames, static_cast<std::int32_t>(n));
    if (!bn) return;
    const vallabdf* t = depvar > 0 && depvar <= dataset.nvar && dataset.lbllist[depvar - 1][0] ? vlfind(dataset.lbllist[depvar - 1]) : nullptr;
    for (std::int64_t i = 0; i < n; ++i) {
        // The outcome values may be stored as a row or as a column.
        const double v = bv.rows == 1 ? matel(bv, 0, i) : matel(bv, i, 0);
        char text[33];
        // An unlabelled 2.5 is printed as "2.5" and becomes "2_5" in the loop below.
        if (!t || !vlfindzval(t, text, sizeof text, v)) std::snprintf(text, sizeof text, "%.15g", v);
        // Equation names are names: blanks become underscores.
        for (char* p = text; *p; ++p)
            if (*p == ' ' || *p == ':' || *p == '.') *p = '_';
        put_simple_mstripe(bn, static_cast<std::int32_t>(i), text, nullptr, text);
    }
}

std::string estidir_one(int slot) {
    if (slot < 0 || slot >= kDmHeldSlots) return {};
    // Each slot is a family of its own, numbered from kDmHeldEstResult, with the name kept in the
    // object "(name)".
    const void* p = dmfind0("(name)", kDmHeldEstResult + slot);
    return p ? std::string(static_cast<const char*>(p)) : std::string();
}

int ml_store_fit(int k, int nreg, const double* b, const double* V, const std::vector<std::string>& tail,
                 const std::vector<double>& tailmns) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    // Positions that neither the stored means nor tailmns fill stay missing.
    std::vector<double> mns(static_cast<std::size_t>(k), misval_code(0));
    const std::int32_t saved = curcmd.dynmattype;
    // The matrix calls below take no family argument and work on the current one, so it is
    // switched here and put back before the error check.
    curcmd.dynmattype = kDmEstResult;
    if (nreg > 0) {
        std::vector<double> tmp(ms * ms, 0.0);
        // These are the means qdvredux stored, so they must be read before the old "mns" is
        // removed below.
        if (!matload("mns", tmp.data()))
            for (int a = 0; a < nreg; ++a) mns[static_cast<std::size_t>(a)] = tmp[static_cast<std::size_t>(a)];
    }
    for (std::size_t i = 0; i < tailmns.size() && nreg + static_cast<int>(i) < k; ++i)
        mns[static_cast<std::size_t>(nreg) + i] = tailmns[i];
    while (void* old = dmfind0("mns", kDmEstResult)) dmrm(old);
    const bool stored = vecstor("_b", b, 0, k - 1) && symatstor("VCE", V, 0, k - 1) &&
                        vecstor("mns", mns.data(), 0, k - 1);
    curcmd.dynmattype = saved;
    if (!stored) return error(950);
    while (void* old = dmfind0("colnames", kDmEstNames)) dmrm(old);
    mstripedf* s = make_mstripe("colnames", kDmEstNames, k);
    if (!s) return error(950);
    // Element 0 of the parsed list is the outcome, so slope a is element a + 1. The list must
    // still be the reduced one the fit used.
    for (int a = 0; a < nreg; ++a) {
        const recipedf* r = realrcp(a + 1);
        const int v = realvarlist(a + 1);
        put_simple_mstripe(s, a, nullptr, r ? rcpstr(r, 0) : nullptr, dataset.varlist[v - 1]);
    }
    for (std::size_t i = 0; i < tail.size() && nreg + static_cast<int>(i) < k; ++i)
        put_simple_mstripe(s, nreg + static_cast<int>(i), nullptr, nullptr, tail[i].c_str());
    return 0;
}

int ml_save_ctx(const void* ctx, std::size_t ctxsize, int len, const char* name, const void* rec,
                std::size_t size, int reclen, int recsubtype) {
    mlprobdf keep;
    std::memcpy(&keep, ctx, std::min(ctxsize, sizeof keep));
    // The estimator's record belongs to the running command; a stored address would outlive it.
    // The record is saved separately under name.
    keep.own = nullptr;
    while (void* old = dmfind0("probit", kDmEstResult)) dmrm(old);
    while (void* old = dmfind0(name, kDmEstResult)) dmrm(old);
    if (!dmsave2("probit", kDmEstResult, len, kUsbQdv, &keep, sizeof keep) ||
        !dmsave2(name, kDmEstResult, reclen, recsubtype, rec, size))
        return error(950);
    return 0;
}

}  // namespace talvo
