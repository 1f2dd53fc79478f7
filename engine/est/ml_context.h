// The maximisation context of the built-in likelihood estimators (mlprobdf),
// the reading of the maximisation options into it (mlopts) and the title of
// the criterion under robust variance (reset_ll_str).
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

struct mlprobdf {
    double ll;             // maximised log likelihood (-f, written by the maximiser)
    double ll_0;           // constant-only log likelihood
    double tolerance;      // coefficient tolerance
    double ltolerance;     // log-likelihood tolerance (0: not used)
    double nrtolerance;    // g'H^-1 g tolerance (-1: nonrtolerance)
    double ymean;          // outcome mean and standard deviation (reduction step)
    double ysd;
    double N1;             // weighted successes and failures (reduction step)
    double N0;
    double wcell[4];       // weighted sums: failure idx<0, failure idx>=0, success idx<0, success idx>=0
    double wcdf;           // weighted sums of completely determined failures and successes
    double wcds;
    std::int32_t ncell[4];  // the matching counts
    std::int32_t N_cdf;     // completely determined failures and successes
    std::int32_t N_cds;
    std::int32_t N;         // sample size
    std::int32_t offset;    // offset variable (0 none)
    std::int32_t nkept;     // regressors kept by the reduction
    std::int32_t k;         // coefficients
    std::int32_t nanc;      // ancillary parameters after the index coefficients
    std::int32_t iterlim;   // iteration limit
    std::int32_t iter;      // iterations used
    std::int32_t model;     // estimator code (3 probit, 4 logit, 21 and 22 the same with asis, ...)
    std::int32_t nfree;     // coefficients the maximiser moves (0: all k)
    std::int32_t ntotal;    // total coefficients of multi-equation models
    std::int32_t mlint1;    // two integers of the multinomial model (10 and 0)
    std::int32_t mlint2;
    double sumw;            // sum of weights
    double q_obj;           // quantile regression: objective, quantile, accuracy
    double q_quant;
    double q_acc;
    std::int32_t q_conv;    // and its convergence code
    unsigned char cons;      // the model has a constant
    unsigned char trace;
    unsigned char weighted;  // a weight clause is present
    unsigned char nonfw;     // the weights are not frequency weights
    unsigned char tolgiven;  // tolerance() was typed
    unsigned char ltolgiven; // ltolerance() was typed
    unsigned char log;       // iteration log
    unsigned char noreg;     // the regressor list is empty
    unsigned char stop;      // 1 coefficients, 2 log likelihood, 3 iteration limit, 4 singular
    unsigned char collin;    // a regressor was dropped for collinearity
    char depvar[33];
    char depop[8];           // its time-series operator text
    char crit[32];           // criterion title
    unsigned char critgiven; // crittype() was typed
    void* own;               // the estimator's own record
};
static_assert(sizeof(mlprobdf) == 320, "the maximisation context is 320 bytes");
static_assert(offsetof(mlprobdf, own) == 312, "the estimator pointer ends the context");

// A context with the defaults: tolerances 1e-4, 0, 1e-5, the iteration
// limit of set maxiter, the title "log likelihood"; everything else 0.
void mlinit(mlprobdf* ctx);

// Reads iterate() (0 to 16000), tolerance(), ltolerance(), nrtolerance(),
// nonrtolerance, trace, log/nolog (on with trace), offset() and crittype()
// into ctx. Each argument is the minimum abbreviation of its option, 0 when
// the option is not offered (nrtolerance, nonrtolerance and crittype are
// always offered). 0 or a return code.
int mlopts(mlprobdf* ctx, int itmin, int tolmin, int ltolmin, int trmin, int logmin, int offmin);

// "log pseudolikelihood" into title (32 bytes) under robust variance unless
// the user gave crittype().
void reset_ll_str(char* title, int robust, int given);

}  // namespace talvo
