// The partial-likelihood evaluator of the proportional-hazards fit: one
// forward pass in time over the sorted records of coxstate.prob, with tied failures
// by the Breslow or Efron rule here and by the exact methods of cox_exact.h,
// and the gamma frailty penalty.
#pragma once
#include "engine/est/ml_context.h"
#include "engine/stats/survival/cox_sums.h"

namespace talvo {

// The evaluator of the maximiser (maximize.h): *f = minus the log partial
// likelihood at b; with mode, g its gradient and H its Hessian (the whole
// matrix, stride matsize). 0, the break code, or the code of a failed
// recursion of the exact partial likelihood (9377-9379). While the
// problem's keepderiv is set, a value-only call right after a call with
// mode forms the derivatives too and keeps them (one after a value-only
// call, a halved step, does not), and a call with mode at those same
// coefficients (and kind of sums) returns them without a pass.
int cox2lf(mlprobdf* ctx, double* b, double* f, double* g, double* H, int mode);
// The same pass into an accumulator (k = coxstate.prob->ncoef) without the copy out.
int cox2pass(const double* b, coxaccdf& acc);

}  // namespace talvo
