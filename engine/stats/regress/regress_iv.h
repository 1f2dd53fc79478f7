// Two-stage least squares for _regress: the parsed list reordered into the
// endogenous regressors, the exogenous ones and the excluded instruments;
// step 1 on the moment matrix and step 2 on the data.
#pragma once

#include "engine/stats/regress/regress_core.h"

namespace talvo {

// True when element i occurs (same variable and operators) among the
// regressors (g 0) or the instruments (g 1).
bool in_bnd_vlist(int i, int g);
// Reorders the list; f: position of the first exogenous regressor, h: of
// the first excluded instrument.
int idlist(int* f, int* h);
// The refusals of a malformed or under-identified list (198, 481), the
// reordering and the size check (908). 0 or the code.
int iv_prepare(const regoptdf* ro, int* f, int* h);
// Step 1: the estimation objects ("regress", "colnames", "mns", "xrx",
// "xry", "s2", "xTy", "VCE", and "z'z" for a robust variance).
int reg1iv(const regoptdf* ro, robdf* rob, int f, int h);
// Step 2: coefficients, residual pass, fit statistics, robust variance, posting.
int reg2iv(const regoptdf* ro, robdf* rob, int f);

}  // namespace talvo
