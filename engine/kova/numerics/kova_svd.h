// The system's own singular value decomposition (Golub-Reinsch, no LAPACK)
// and its back-substitution, behind _svd_2() and ginvr().
#pragma once
#include <cstdint>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// |a| with the sign of b (-0 counts as positive).
double sign(double a, double b);
// A (m x n real, m >= n, no missing value) = U diag(s) V': A becomes U,
// s is re-made 1 x n (nonnegative, unordered) and V n x n. The three must be
// different objects. 0, or 1 with m_xrc set (3002, 3200, 3253, 3351, 3360,
// 3900, 1 for a break).
int svdutil(mobjdf* a, mobjdf* s, mobjdf* v);
// Column j of X = V diag(1/s) U' b, where 1/0 counts as 0; b has rows(U)
// doubles and t is a work row of cols(U) doubles.
void svbksb(const mobjdf* u, const mobjdf* s, const mobjdf* v, const double* b, mobjdf* x, std::int32_t j,
            double* t);

}  // namespace talvo
