// Residuals and baseline functions of a fitted proportional-hazards model,
// computed on the final coefficients in walks over the sorted records:
// martingale residuals, efficient score and Schoenfeld residuals, and the
// baseline survivor, hazard contribution and cumulative hazard.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/survival/cox_record.h"

namespace talvo {

// The results by sample member (missing where a quantity is undefined).
struct coxresults {
    std::vector<double> mgale;            // N
    std::vector<double> esr;              // N x K' (weighted scores: w times the residual)
    std::vector<double> sch;              // N x K' (0 at censorings)
    std::vector<double> basesurv, basehc, basechaz;  // N
};

// Martingale residuals (divided by the weights). 0 or the break code.
int cox2score(const coxprobdf& cp, const double* b, coxresults& res);
// Score residuals (weighted) when want_esr, Schoenfeld residuals when
// want_sch; Efron's staged form under the Efron method. 0 or the break code.
int cox2influ(const coxprobdf& cp, const double* b, bool want_esr, bool want_sch, coxresults& res);
// Baseline survivor (product-limit at a zero index), the hazard
// contribution 1 - alpha at failures, the cumulative hazard. 0 or the break code.
int cox2baseline(const coxprobdf& cp, const double* b, coxresults& res);
// The conditional survival alpha at a failure time of the failures with
// relative risks e (weights w, so w e the weighted relative hazards) against
// the risk-set sum S: closed form for one failure unless testb, else
// bisection on sum w e / (1 - alpha^e) = S.
double solveeq_alpha(const std::vector<double>& e, const std::vector<double>& w, double S, bool testb);

}  // namespace talvo
