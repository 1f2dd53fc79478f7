// Least squares through the moment matrix: step 1 (reg1) builds the cross
// products, sweeps the regressor block and stores the estimation objects
// ("VCE", "xTy", "mns", "s2", "colnames", the record "regress"); step 2
// (reg2) solves for the coefficients by a scaled Cholesky factorisation,
// computes the fit statistics, the residual pass, the robust scores and
// variance, and posts the results.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/est/est_state.h"
#include "engine/est/robust.h"

namespace talvo {

// The options of a least-squares fit.
struct regoptdf {
    std::int32_t dof = -1;          // forced residual df, -1 none
    unsigned char means = 0;        // print the summary table
    unsigned char constant = 1;     // the model has an intercept
    unsigned char hascons = 0;      // the regressors span the constant
    unsigned char bmat = 0;         // coefficients as VCE times X'y
    unsigned char rssmat = 0;       // residual sum of squares from the matrix
    unsigned char format = 1;       // the variables' own formats in the table
    unsigned char mse1 = 0;         // mean squared error set to 1
    unsigned char tsscons = 0;      // total sum of squares about the mean
    unsigned char checkorder = 1;   // order condition of instrumental variables
    char depname[274] = {0};        // the dependent-variable name to post
};

// Step 1. A: matsize x matsize work array; work: matsize doubles.
int reg1(const regoptdf* ro, int clustvar, double* A, double* work);
// "s2" from diagonal elements 1..n of A; 909, 2000, 950 or 0.
int savevar(const double* A, int n, int centred);
// Zeroes the rows and columns of the saved "VCE" of regressors dropped by
// the sweep (diagonal 0 in A over indices 2..last).
void editxx(const double* A, int last);

// Step 2.
int reg2(const regoptdf* ro, robdf* rob, double* A, double* p, double* b);
int calcbetamat(double* b, int kp, double* A, double* p);
// quiet: a failed factor returns 506 without its message.
int calcbetabs(double* b, int kp, double* A, double* p, bool quiet = false);
// The kernels of the scaled Cholesky solution on the kp x kp block of A
// (leading dimension matsize, lower triangle).
void scalemat(double* A, int kp, double* s);
int cholesky(double* A, int kp, bool quiet = false);
void forwardsolve(const double* A, int kp, double* p, double* z);
void backsolve(const double* A, int kp, const double* z, double* b);

// The legacy numbered results 1..9 of a regression.
void regrslt(const regsumdf* r);

// Pieces shared with the two-stage and analysis-of-variance fits.
// The summary record of a fit (dependent name from depname or element 0).
int regrec_init(const regoptdf* ro, double sumy, double sumy2, double N, unsigned char centred, regsumdf* rec);
// The stripe "colnames": parsed-list elements 1..k-1 (or 1..k), then "_cons"
// when cons. 1 when it cannot be made.
int make_regcolnames(int k, bool cons);
// The residual pass (rss not null) and the score pass (scorevar not 0) over
// the estimation sample with the first nreg regressors of the parsed list
// and coefficients b (the constant b[k-1] when cons); serial or split over
// threads by the work-split rule.
int reg_passes(const double* b, int k, int nreg, bool cons, double* rss, std::int32_t scorevar);
// The legacy results, e(wtype)/e(wexp) and the e() scalars N, df_m, df_r,
// F, r2, rmse, mss, rss, r2_a of a fit, in that order.
int post_regsum(const regsumdf& r);
// The work space of a fit: a matsize x matsize array and two matsize vectors.
struct regworkdf {
    std::unique_ptr<double[]> A, p, b;
};
// 0, or 909 (with its message) when any part is refused.
int regwork_alloc(regworkdf* w);
// The start of the matrix finish of a fit: the work space, the record
// "regress" into r and its object integer into k, "VCE" into A and "xTy"
// into p. 0, 909, or 301 when an object is missing.
int regwork_load(regworkdf* w, regsumdf* r, int* k);

// The fit statistics of a finished fit.
struct regfitdf {
    double rss, tss, mss, mse, r2, r2_a, F;
    std::int32_t df_r, df_t, rank, df_m;
};
// Writes them into the record, stores "_b" (1 x k) and the record
// "regress", and posts as post_regsum; on a failure the results are
// abandoned and the code returned.
int store_regfit(regsumdf* r, const regfitdf& f, const double* b, int k);
// The normal log likelihood at a residual sum of squares.
double loglik(double N, double rss);

// True when some of the first n variables of the parsed variable list is
// not missing at observation obs.
bool anylhs(int n, std::int32_t obs);

}  // namespace talvo
