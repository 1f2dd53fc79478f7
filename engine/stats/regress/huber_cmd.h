// The M-estimate sandwich of _huber: the accumulation record, the pass and
// the worker (the command itself is in huber_cmd.cpp).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/est/est_state.h"

namespace talvo {

class builtin_binder;

// One accumulation: the sum of weights, the psi' and psi variables, the
// group variable (0: every observation its own group), the dependent
// variable and the number of coefficients.
struct huberaccdf {
    double sumw;
    std::int32_t dpsivar;
    std::int32_t psivar;
    std::int32_t groupvar;
    std::int32_t depvar;
    std::int32_t k;
};

// The pass over ifin.nobs1..nobs2: R1 += w psi' x x' and, per run of equal
// group values, R2 += v v' (v the run's sum of w psi x; divided by the run's
// weight under fweights without groups), lower triangles, leading dimension
// matsize. xvar: per coefficient its variable, -1 the constant, 0 dropped.
// xsum receives the weighted sums of x, sumwy the weighted sum of y, both
// over the observations used. 0 or the break code.
int r1r2(huberaccdf& acc, const std::vector<std::int32_t>& xvar, double* R1, double* R2, double* xsum,
         double* sumwy);
// Steps after the parse: the sandwich, the record and the repost.
int huberoutwrk(huberaccdf* acc, regsumdf* rec);
int huber();
void register_builtins_huber(builtin_binder& b);

}  // namespace talvo
