// The Newton maximiser of the built-in likelihood estimators (doopt,
// doopt_smp), its generalized inverse (matrin3), and the per-pass helpers of
// binary-outcome evaluators (qdvinit, qdvidx, qdvclos).
//
// Evaluator contract: eval(ctx, b, &f, g, H, mode) returns f = -log L at b
// and, with mode 1, the gradient g of f and the upper triangle of its
// Hessian H (row stride matsize); mode 2 asks for the whole Hessian, mode 0
// for f alone (g and H are then left alone). It returns 0 or a return code.
//
// Convergence. Let n be the number of free coefficients (ctx->nfree, else
// ctx->k). After each accepted step from b to b' the maximiser measures
//   c = max_j |b'_j - b_j| / (|b_j| + 1)           (code 1 when c < tolerance)
//   l = |f' - f| / (|f| + 1)                         (code 2 when l < ltolerance > 0)
// and stops with the first code met, but only when also g'H^-1 g at b' is
// below nrtolerance (not checked when nrtolerance is -1, nonrtolerance).
// Reaching the iteration limit gives code 3 (iterate(0) stops at the start);
// in the generalized-inverse mode (flag 0) a singular Hessian stops with
// code 4. A step is halved while f does not decrease or is not a finite
// value below the missing value; 50 halvings without success end with 430.
// The log prints "Iteration %d:" with the criterion title and -f for every
// point reached, "(backed up)" when its step was halved. On return b holds
// the estimates, H the inverse Hessian (the variance), ctx->ll = -f,
// ctx->iter the iterations used and ctx->stop the code.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/est/ml_context.h"

namespace talvo {

using ml_eval_fn = int (*)(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode);
using ml_eval_smp_fn = int (*)(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode, int n,
                               const std::int32_t* list);

// Inverse flag: 1 the sweep inverse, 0 the generalized inverse (matrin3).
// Returns 0, 909 (work vectors refused), 430 (flat region or 50 halvings),
// the break code, the inversion's code or the evaluator's code.
int doopt(int inv, mlprobdf* ctx, ml_eval_fn eval, double* b, double* g, double* H);
int doopt_smp(int inv, mlprobdf* ctx, ml_eval_smp_fn eval, double* b, double* g, double* H, int n,
              const std::int32_t* list);

// The allocator of the two work vectors (tests put a refusing one in).
using ml_alloc_fn = void* (*)(std::size_t);
struct mlhooksdf {
    ml_alloc_fn doopt_alloc = nullptr;
};
extern mlhooksdf mlhooks;

// Generalized inverse of the symmetric block lo..hi of a (stride matsize):
// the sweep inverse with every pivot taken by size; a pivot that falls below
// its tolerance leaves its row and column 0. *dropped receives the number
// of such pivots (the rank deficiency). 0, the break code or 909.
int matrin3(double* a, int lo, int hi, int* dropped);

// One evaluation pass of a binary-outcome evaluator: zeroes *f, the counts
// and weighted sums of ctx and, with derivatives, g and the upper triangle
// (mode 1) or the whole (mode 2) of H over the free coefficients.
void qdvinit(mlprobdf* ctx, double* f, double* g, double* H, int mode);
// Observation obs of the sample: *y the outcome (1 success, 0 failure, from
// the outcome work variable), x the regressors (parsed-list elements 1 ...,
// then 1 for the constant), *xb the index x*b plus the offset, *w the
// weight (1 without weights). Counts the outcome-by-sign cell; with
// |xb| > thresh an observation on the side of its outcome is completely
// determined (counted, skipped: 0), one on the other side has its index
// cut to +-thresh. 1 to use the observation, 0 to skip it.
int qdvidx(mlprobdf* ctx, const double* b, std::int32_t obs, double* y, double* x, double* xb, double* w,
           double thresh);
// Mirrors the upper triangle of H into the lower one when derivatives were
// asked. Returns the break flag.
int qdvclos(mlprobdf* ctx, double* H, int mode);

}  // namespace talvo
