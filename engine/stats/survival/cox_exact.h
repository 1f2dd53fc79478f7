// Tied failures by the exact marginal likelihood (an integral by 15-point
// Gauss-Laguerre quadrature) and by the exact partial likelihood (the
// elementary symmetric polynomial of the relative risks of the risk list).
#pragma once
#include <cstdint>

#include "engine/stats/survival/cox_record.h"
#include "engine/stats/survival/cox_sums.h"

namespace talvo {

// The group of failure records at positions p..e-1 (all of one time; acc's
// xsum and xb hold the sums of their w x and w eta). exactm removes the
// failures from the sums first and adds ln P; exactp adds the partial term
// and then removes the failures from the sums and the risk list. 0, the
// break code, or the code of a failed recursion.
int exactm(const coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const double* b);
int exactp(coxprobdf& cp, coxaccdf& acc, std::int32_t p, std::int32_t e, const double* b);

// The subset sum Q over the first n members of the risk list (degree D)
// and its derivatives in coefficients c and d: exactp0 9377, exactp1 9378,
// exactp2 9379 when the list ends before n members. Relative risks and
// rows come from r (indexed by sample member) and X (k per member).
int exactp0(const coxprobdf& cp, int n, int D, const double* r, double* Q);
int exactp1(const coxprobdf& cp, int n, int D, const double* r, const double* X, int k, int c, double* Qc);
int exactp2(const coxprobdf& cp, int n, int D, const double* r, const double* X, int k, int c, int d, double* Qcd);

}  // namespace talvo
