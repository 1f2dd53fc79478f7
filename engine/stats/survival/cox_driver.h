// The estimation of a prepared proportional-hazards problem: starting
// values, the Newton maximisation on the partial likelihood (plain sums,
// then a refining run on compensated sums), residuals and baselines, the
// robust variance, and the posted results.
#pragma once
#include "engine/est/ml_context.h"
#include "engine/stats/survival/cox_record.h"

namespace talvo {

// 0 or the break code on success, else an error code (e() is not yet
// trustworthy then: the caller abandons the estimation).
int doestimation(mlprobdf& ml, coxprobdf& cp);

}  // namespace talvo
