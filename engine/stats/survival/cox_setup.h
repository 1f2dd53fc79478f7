// The set-up of a proportional-hazards fit: the estimation sample, the
// frailty groups, the collinearity step, texp(), the records and their
// sort, then the estimation and the e() items that describe the model.
#pragma once
#include "engine/est/ml_context.h"
#include "engine/stats/survival/cox_record.h"

namespace talvo {

// 0 or the break code on success, else an error code.
int cox2set(mlprobdf& ml, coxprobdf& cp);

}  // namespace talvo
