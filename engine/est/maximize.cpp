// The Newton maximiser, its generalized inverse and the pass helpers of the
// binary-outcome evaluators (the rules are in maximize.h).
#include "engine/core/base/breakflags.h"
#include "engine/est/maximize.h"
#include "engine/est/ml_shares.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/safemalloc.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

mlhooksdf mlhooks{safemalloc};

namespace {

constexpr int kMaxHalvings = 50;

inline std::size_t at(int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(memlimits.matsize) + static_cast<std::size_t>(c);
}

// A value the maximiser can compare: finite and below the missing value.
bool usable(double f) { return std::isfinite(f) && f < misval_code(0); }

struct workvecs {
    double* bold = nullptr;
    double* step = nullptr;
    ~workvecs() {
        safefree(bold);
        safefree(step);
    }
};

int flat_region() {
    spoutat(3, "flat region resulting in a missing ", "likelihood\n");
    return 430;
}

void log_iteration(const mlprobdf* ctx, int iter, double f, bool backed, const double* b, int n) {
    if (!ctx->log) return;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    const std::string line = "Iteration " + std::to_string(iter) + ":   " + ctx->crit + " = " +
                             est_fmt("%10.0g", -f) + (backed ? "  (backed up)" : "") + "\n";
    spout21(line.c_str());
    if (ctx->trace) {
        std::string t = "  coefficients:";
        for (int j = 0; j < n; ++j) {
            t += est_fmt(" %10.0g", b[j]);
        }
        t += "\n";
        spout21(t.c_str());
    }
}

// Inverts the Hessian in place; *singular set in mode 0 when pivots drop.
int invert(int inv, double* H, int n, bool* singular) {
    *singular = false;
    if (inv) return matrin(H, 0, n - 1, -1);
    int dropped = 0;
    if (const int rc = matrin3(H, 0, n - 1, &dropped); rc) return rc;
    *singular = dropped > 0;
    return 0;
}

// A Hessian of f that is clearly indefinite away from the optimum: the step
// solves (H + lambda D) step = -g, D the magnitudes of H's diagonal, with
// the smallest lambda = 1e-3, 1e-2, ... for which H + lambda D is positive
// definite, a descent direction for the halving search. The damping is
// measured on H scaled to a unit diagonal (a Cholesky pivot of that below
// -1e-6 counts as indefinite), so regressors in large or small units get
// the same step as in unit ones and the step stays near Newton's in the
// directions where the curvature is positive. False when H is not clearly
// indefinite (a singular Hessian keeps its stop code) or no lambda serves.
bool modified_step(const std::vector<double>& Hc, const double* g, int n, double* step) {
    const auto N = static_cast<std::size_t>(n);
    std::vector<double> D(N), S(N * N), L(N * N);
    for (std::size_t i = 0; i < N; ++i) {
        const double a = std::fabs(Hc[i * N + i]);
        if (!std::isfinite(a)) return false;
        D[i] = a > 0 ? std::sqrt(a) : 1.0;
    }
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < N; ++j) S[i * N + j] = Hc[i * N + j] / (D[i] * D[j]);
    // Cholesky of S + lambda I into L; false with the failing pivot in *bad.
    const auto chol = [&](double lambda, double* bad) {
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = 0; j <= i; ++j) {
                double s = S[i * N + j] + (i == j ? lambda : 0.0);
                for (std::size_t k = 0; k < j; ++k) s -= L[i * N + k] * L[j * N + k];
                if (i == j) {
                    if (!(s > 0)) {
                        *bad = s;
                        return false;
                    }
                    L[i * N + i] = std::sqrt(s);
                } else {
                    L[i * N + j] = s / L[j * N + j];
                }
            }
        return true;
    };
    double bad = 0;
    if (chol(0.0, &bad) || !(bad < -1e-6)) return false;
    for (double lambda = 1e-3; lambda < 1e12; lambda *= 10) {
        if (!chol(lambda, &bad)) continue;
        // (S + lambda I) z = -D^-1 g, then step = D^-1 z.
        std::vector<double> y(N), z(N);
        for (std::size_t i = 0; i < N; ++i) {
            double s = -g[i] / D[i];
            for (std::size_t k = 0; k < i; ++k) s -= L[i * N + k] * y[k];
            y[i] = s / L[i * N + i];
        }
        for (std::size_t i = N; i-- > 0;) {
            double s = y[i];
            for (std::size_t k = i + 1; k < N; ++k) s -= L[k * N + i] * z[k];
            z[i] = s / L[i * N + i];
        }
        for (std::size_t i = 0; i < N; ++i) step[i] = z[i] / D[i];
        return true;
    }
    return false;
}

template <class Eval>
int maximize(int inv, mlprobdf* ctx, Eval eval, double* b, double* g, double* H) {
    const int n = ctx->nfree > 0 ? ctx->nfree : ctx->k;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize > 0 ? memlimits.matsize : 1);
    workvecs w;
    w.bold = static_cast<double*>(mlhooks.doopt_alloc(ms * sizeof(double)));
    w.step = static_cast<double*>(mlhooks.doopt_alloc(ms * sizeof(double)));
    if (!w.bold || !w.step) return error(909);

    ctx->iter = 0;
    ctx->stop = 0;
    ctx->ll = misval_code(0);
    double f = 0;
    if (const int rc = eval(b, &f, g, H, 1); rc) return rc;
    if (!usable(f)) return flat_region();

    const auto N = static_cast<std::size_t>(n);
    std::vector<double> Hc;
    try {
        if (!inv) Hc.resize(N * N);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    bool backed = false;
    int pending = 0;  // the step criterion met by the last step (1 or 2)
    int iter = 0;
    for (;; ++iter) {
        if (breakpending()) return breakcode();
        log_iteration(ctx, iter, f, backed, b, n);
        bool singular = false;
        double q = HUGE_VAL;  // g'H^-1 g, twice the decrease the Newton step predicts
        // The Hessian before its inversion, for the step of an indefinite one.
        if (!inv)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) Hc[static_cast<std::size_t>(i) * N + static_cast<std::size_t>(j)] = H[at(i, j)];
        if (const int rc = invert(inv, H, n, &singular); rc) return rc;
        if (singular) {
            // A Hessian that is not positive definite before the coefficients
            // settle (a start far from the optimum, where the likelihood is
            // not concave) gets a damped Newton step; a singular one, or one
            // at the end, stops the fit as before.
            if (pending || iter >= ctx->iterlim || !modified_step(Hc, g, n, w.step)) {
                ctx->stop = 4;
                break;
            }
        } else {
            q = 0;
            for (int i = 0; i < n; ++i) {
                double s = 0;
                for (int j = 0; j < n; ++j) s += H[at(i, j)] * g[j];
                w.step[i] = -s;
                q += g[i] * s;
            }
            if (pending && (ctx->nrtolerance < 0 || std::fabs(q) < ctx->nrtolerance)) {
                ctx->stop = static_cast<unsigned char>(pending);
                break;
            }
            if (iter >= ctx->iterlim) {
                ctx->stop = 3;
                break;
            }
        }
        std::memcpy(w.bold, b, static_cast<std::size_t>(n) * sizeof(double));
        const double fold = f;
        // A Newton step whose predicted decrease is below the rounding of f
        // (64 units in its last place) cannot be judged by comparing values:
        // it is taken when the value it reaches is within that rounding.
        const double fround = 0x1p-46 * (std::fabs(fold) + 1);
        const double fslack = q / 2 <= fround ? fround : 0.0;
        double ftry = 0;
        backed = false;
        for (int halvings = 0;; ++halvings) {
            for (int j = 0; j < n; ++j) b[j] = w.bold[j] + w.step[j];
            if (const int rc = eval(b, &ftry, g, H, 0); rc) return rc;
            if (usable(ftry) && ftry <= fold + (halvings == 0 ? fslack : 0.0)) break;
            if (halvings == kMaxHalvings) {
                std::memcpy(b, w.bold, static_cast<std::size_t>(n) * sizeof(double));
                if (!usable(ftry)) return flat_region();
                return error(430);
            }
            for (int j = 0; j < n; ++j) w.step[j] *= 0.5;
            backed = true;
        }
        if (const int rc = eval(b, &f, g, H, 1); rc) return rc;
        if (!usable(f)) return flat_region();
        double c = 0;
        for (int j = 0; j < n; ++j) {
            const double d = std::fabs(b[j] - w.bold[j]) / (std::fabs(w.bold[j]) + 1);
            if (d > c) c = d;
        }
        const double l = std::fabs(f - fold) / (std::fabs(fold) + 1);
        pending = c < ctx->tolerance ? 1 : (ctx->ltolerance > 0 && l < ctx->ltolerance ? 2 : 0);
    }
    ctx->iter = iter;
    ctx->ll = -f;
    return 0;
}

}  // namespace

int doopt(int inv, mlprobdf* ctx, ml_eval_fn eval, double* b, double* g, double* H) {
    return maximize(inv, ctx,
                    [ctx, eval](double* bb, double* f, double* gg, double* HH, int mode) {
                        return eval(ctx, bb, f, gg, HH, mode);
                    },
                    b, g, H);
}

int doopt_smp(int inv, mlprobdf* ctx, ml_eval_smp_fn eval, double* b, double* g, double* H, int n,
              const std::int32_t* list) {
    return maximize(inv, ctx,
                    [ctx, eval, n, list](double* bb, double* f, double* gg, double* HH, int mode) {
                        return eval(ctx, bb, f, gg, HH, mode, n, list);
                    },
                    b, g, H);
}

int matrin3(double* a, int lo, int hi, int* dropped) {
    *dropped = 0;
    if (const int rc = matrinf(a, lo, hi, nullptr, -1); rc) return rc;
    for (int i = lo; i <= hi; ++i)
        if (a[at(i, i)] == 0) ++*dropped;
    return 0;
}

void qdvinit(mlprobdf* ctx, double* f, double* g, double* H, int mode) {
    *f = 0;
    for (int c = 0; c < 4; ++c) {
        ctx->ncell[c] = 0;
        ctx->wcell[c] = 0;
    }
    ctx->N_cdf = ctx->N_cds = 0;
    ctx->wcdf = ctx->wcds = 0;
    if (!mode) return;
    const int n = ctx->nfree > 0 ? ctx->nfree : ctx->k;
    for (int i = 0; i < n; ++i) {
        g[i] = 0;
        for (int j = mode == 2 ? 0 : i; j < n; ++j) H[at(i, j)] = 0;
    }
}

int qdvidx(mlprobdf* ctx, const double* b, std::int32_t obs, double* y, double* x, double* xb, double* w,
           double thresh) {
    const bool success = talvo_data(estsample.fastaccess1, obs) == 2;
    const int nreg = vlist.lnvar - 1;
    double eta = 0;
    for (int j = 0; j < nreg; ++j) {
        x[j] = rtalvo_data(j + 1, obs);
        eta += x[j] * b[j];
    }
    if (ctx->cons) {
        x[nreg] = 1;
        eta += b[nreg];
    }
    if (ctx->offset > 0) eta += talvo_data(ctx->offset, obs);
    *y = success ? 1 : 0;
    *w = ctx->weighted ? talvo_data(estsample.fastaccess2, obs) : 1;
    const int cell = (success ? 2 : 0) + (eta >= 0 ? 1 : 0);
    ++ctx->ncell[cell];
    if (ctx->weighted) ctx->wcell[cell] += *w;
    if (std::fabs(eta) > thresh) {
        if (success == (eta >= 0)) {
            if (success) {
                ++ctx->N_cds;
                if (ctx->weighted) ctx->wcds += *w;
            } else {
                ++ctx->N_cdf;
                if (ctx->weighted) ctx->wcdf += *w;
            }
            *xb = eta;
            return 0;
        }
        eta = eta < 0 ? -thresh : thresh;
    }
    *xb = eta;
    return 1;
}

int qdvclos(mlprobdf* ctx, double* H, int mode) {
    if (mode) {
        const int n = ctx->nfree > 0 ? ctx->nfree : ctx->k;
        for (int i = 1; i < n; ++i)
            for (int j = 0; j < i; ++j) H[at(i, j)] = H[at(j, i)];
    }
    return breakcode();
}

void mlshare_add(const mlsharedf& a, int k, int mode, double* f, double* g, double* H) {
    *f += a.f;
    if (!mode) return;
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    for (int c = 0; c < k; ++c) {
        g[c] += a.g[static_cast<std::size_t>(c)];
        const double* Hc = a.H.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(k);
        double* Hd = H + static_cast<std::size_t>(c) * ms;
        for (int d = c; d < k; ++d) Hd[d] += Hc[d];
    }
}

int mlworkdf::alloc() {
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    try {
        b.assign(ms, 0.0);
        g.assign(ms, 0.0);
        H.assign(ms * ms, 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    return 0;
}

}  // namespace talvo
