// The regression finish of the analysis of variance: given the stored
// "regress" record (uncentred), "xTy" and the swept design cross products
// "VCE", the coefficients, the sums of squares from the matrix, R-squared,
// F, adjusted R-squared and the e() results of a linear model.
#include "engine/stats/anova/anoreg.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/accum.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/regress_core.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }

}  // namespace

// Coefficients are VCE times xTy, and the sums of squares follow from their product with xTy, so
// the data are not read again. A break drops the results through ab_est(0) before its code is
// returned.
int anoreg2(double a) {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    regworkdf wk;
    regsumdf r;
    int k = 0;
    if (const int rc = regwork_load(&wk, &r, &k); rc) return rc;
    auto& A = wk.A;
    auto& p = wk.p;
    auto& b = wk.b;
    auto el = [&](int i, int j) { return A[static_cast<std::size_t>(i) * ms + static_cast<std::size_t>(j)]; };
    int rank = k;
    for (int i = 0; i < k; ++i) {
        if (brk()) return ab_est(0), brk();
        // A zero diagonal marks a dropped column: k = 4 with one such column gives rank 3.
        if (el(i, i) == 0.0) --rank;
    }
    // With centred cross products the last column stays out of the product, and its coefficient
    // keeps the 0 set below.
    const int n = r.centred ? k - 1 : k;
    for (int j = 0; j < k; ++j) b[static_cast<std::size_t>(j)] = 0.0;
    for (int j = 0; j < n; ++j) {
        if (brk()) return ab_est(0), brk();
        compsum s;
        for (int l = 0; l < n; ++l) s.add(el(j, l) * p[static_cast<std::size_t>(l)]);
        b[static_cast<std::size_t>(j)] = s.total();
    }
    const bool cons = r.hascons_model != 0;
    const double N = r.N;
    // Clamped first, because converting an out-of-range double to an integer is undefined; N = 3e9
    // becomes 2147483647.
    const std::int32_t Nint =
        N >= 2147483647.0 ? 2147483647 : (N <= -2147483648.0 ? INT32_MIN : static_cast<std::int32_t>(N));
    const std::int32_t c = cons ? 1 : 0;
    // With N = 20, rank 4 and a constant: df_r = 16, df_t = 19, df_m = 3.
    const std::int32_t df_r = Nint - rank, df_t = Nint - c, df_m = rank - c;
    compsum bxy;
    for (int j = 0; j < n; ++j) bxy.add(b[static_cast<std::size_t>(j)] * p[static_cast<std::size_t>(j)]);
    const double S = r.sumy, Q = r.sumy2, bXy = bxy.total();
    double tss, rss, mss;
    // Raw sums still contain the mean's share M, which must leave both tss and mss. For y = 1, 2,
    // 3: S = 6, Q = 14, M = 12, tss = 2.
    if (cons && !r.centred) {
        const double M = S * S / N;
        tss = Q - M;
        rss = Q - bXy;
        mss = bXy - M;
    } else {
        tss = Q;
        rss = Q - bXy;
        mss = bXy;
    }
    // Rounding in a near-perfect fit can push rss just below zero; mss is reset with it so that
    // the two still add up to tss.
    if (rss < 0) {
        rss = 0;
        mss = tss;
    }
    if (mss < 0) mss = 0;
    const double mse = df_r > 0 ? rss / df_r : 0.0;
    // Shifted only after bXy is summed, so the sums of squares rest on the unshifted coefficients.
    b[0] += a;
    double r2 = stmissing;
    if (tss > 0) {
        r2 = 1.0 - rss / tss;
        if (r2 < 0) r2 = stmissing;
    }
    const double F = (mse > 0 && df_m > 0) ? mss / df_m / mse : stmissing;
    // With r2 = 0.8, df_t = 19 and df_r = 16 this gives 1 - 0.2 * 19 / 16 = 0.7625.
    const double r2a = (r2 < stmissing && df_r > 0) ? 1.0 - (1.0 - r2) * df_t / static_cast<double>(df_r) : stmissing;
    if (brk()) return ab_est(0), brk();
    if (const int rc = store_regfit(&r, regfitdf{rss, tss, mss, mse, r2, r2a, F, df_r, df_t, rank, df_m}, b.get(), k);
        rc)
        return rc;
    int rc = estval_set_local("estat_cmd", "anova_estat");
    rc = rc ? rc : estval_set_local("model", "ols");
    rc = rc ? rc : estval_set_local("predict", "regres_p");
    const double Ni = macstate.usresult[1];
    // A perfect fit (rss = 0) posts no ll. The ll_0 below takes rss + mss as the residual sum of
    // the constant-only model, so it needs a constant.
    if (!rc && rss > 0 && rss < stmissing) rc = estval_reset_scalar("ll", loglik(Ni, rss));
    if (!rc && cons && rss < stmissing && mss < stmissing && rss + mss > 0)
        rc = estval_reset_scalar("ll_0", loglik(Ni, rss + mss));
    if (rc) return ab_est(0), rc;
    return 0;
}

}  // namespace talvo
