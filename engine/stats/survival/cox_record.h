// The problem record of one proportional-hazards (cox) fit: the variables
// and options of the command, the estimation sample held as arrays (times,
// codes, weights, covariate rows), the sorted entry and exit records, and
// the risk list of the exact partial likelihood. Every routine of the
// estimator reaches the current record through coxstate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/sample.h"
#include "engine/est/robust.h"

namespace talvo {

// Ties methods (coxstate.ties).
inline constexpr int kTiesBreslow = 1;
inline constexpr int kTiesEfron = 2;
inline constexpr int kTiesExactm = 3;
inline constexpr int kTiesExactp = 4;

// Record codes: at equal times failures sort before entries before censorings.
inline constexpr int kCodeFail = 1;
inline constexpr int kCodeEntry = 2;
inline constexpr int kCodeCens = 3;

// The last evaluation of a maximisation with its derivatives: the
// coefficients, minus the log partial likelihood, the gradient and the
// lower triangle of the Hessian (k x k), and the kind of sums used.
struct coxevaldf {
    bool valid = false;
    bool after_deriv = false;  // the last call asked for the derivatives
    unsigned char plain = 0;
    std::vector<double> b, g, H;
    double f = 0;
};

struct coxprobdf {
    // Variables (1-based dataset numbers, 0 none).
    std::int32_t strata[5] = {};
    std::int32_t nstrata = 0;
    std::vector<std::int32_t> tvc;   // tvc() variables (at most 100)
    std::int32_t ntvc = 0;
    std::int32_t tvar = 0;           // exit time: the first variable of the list
    std::int32_t t0var = 0;          // entry time from t0()
    std::int32_t deadvar = 0;        // failure indicator (0: every record fails)
    std::int32_t idvar = 0;          // subject identifier from id() or tvid()
    unsigned char tvidform = 0;      // the identifier came from tvid()
    std::int32_t offsetvar = 0;
    std::int32_t gampenvar = 0;      // frailty groups
    std::int32_t basevar[3] = {};    // basesurv(), basehc(), basechazard()
    std::int32_t mgalevar = 0;       // martingale residuals
    std::int32_t esrvar = 0;         // first of the efficient-score residual variables
    std::int32_t schvar = 0;         // first Schoenfeld residual variable
    std::int32_t scaledschvar = 0;   // first scaled Schoenfeld residual variable
    unsigned char esrmade = 0;       // esr() made its variables (rescale by the weights)
    std::vector<std::int32_t> xvars; // covariates of the list after the collinearity step

    // Sizes.
    std::int32_t nrec = 0;    // N: sample observations
    std::int32_t nrec2 = 0;   // 2N record positions
    std::int32_t ncoef = 0;   // k
    std::int32_t ngroups = 0; // frailty groups: the largest gampen() value
    std::int32_t nsample = 0;
    double totwgt = 0;
    double theta = 0;

    // Flags.
    unsigned char plainsum = 0;   // risk-set sums by plain addition (else compensated)
    unsigned char keepderiv = 0;  // a step's first value-only evaluation also forms and keeps the derivatives
    coxevaldf lastev;             // what the last such evaluation found
    unsigned char refine = 1;
    unsigned char testb = 0;      // the baseline survivor is always solved iteratively
    unsigned char tiesseen = 0;   // some failure time had tied failures
    unsigned char adjust = 1;
    unsigned char frailty = 0;
    unsigned char evalonly = 0;
    unsigned char weighted = 0;
    unsigned char wgttype = 0;
    unsigned char pweights = 0;
    robdf rob{};                  // robust request: cluster variable, robust flag
    std::string texp;             // text of texp()
    std::string lnfname, gradname, hessname;
    std::string matfrom;

    // The sample, indexed 0..N-1 in observation order. The arrays are
    // sized without clearing and filled by the shares of the set-up, so
    // their pages are first touched by the threads that write them.
    obsvec obs;          // observation number
    dblvec t, t0;        // exit and entry time
    bytevec code;        // kCodeFail or kCodeCens
    dblvec w;            // weight (1 without weights)
    dblvec x;            // N x p covariates
    dblvec z;            // N x q tvc() variables
    dblvec off;          // offset (empty without one)
    obsvec grp;          // frailty group 1..G (empty without frailty)
    dblvec texpv;        // texp() at failures (empty: the exit time)
    obsvec stratum;      // rank of the strata values (empty without strata)
    std::int32_t p = 0;  // covariates
    // Record positions 0..2N-1: i + 1 for the entry of sample member i,
    // -(i + 1) for its exit; sorted by stratum, time, code, observation.
    obsvec rec;
    // The linear predictors of the members and their exponentials at the
    // coefficients of the last pass (scratch of the passes).
    dblvec eta, ex;

    // The risk list of the exact partial likelihood (and of the residual
    // walks): doubly linked through sample indices, -1 ends it.
    std::vector<std::int32_t> poolnext, poolprev;
    std::int32_t poolhead = -1;
    std::int32_t poolcount = 0;

    // Accessors of record position pos.
    std::int32_t member(std::int32_t pos) const {
        const std::int32_t c = rec[static_cast<std::size_t>(pos)];
        return (c < 0 ? -c : c) - 1;
    }
    bool isexit(std::int32_t pos) const { return rec[static_cast<std::size_t>(pos)] < 0; }
    int reccode(std::int32_t pos) const { return isexit(pos) ? code[static_cast<std::size_t>(member(pos))] : kCodeEntry; }
    double timevar(std::int32_t pos) const {
        const std::size_t i = static_cast<std::size_t>(member(pos));
        return isexit(pos) ? t[i] : (t0.empty() ? 0.0 : t0[i]);
    }
    // The time-function value of a failure record: texp() or its time.
    double texpval(std::int32_t pos) const {
        return texpv.empty() ? timevar(pos) : texpv[static_cast<std::size_t>(member(pos))];
    }
    bool isfirststrata(std::int32_t pos) const {
        if (pos == 0) return true;
        if (stratum.empty()) return false;
        return stratum[static_cast<std::size_t>(member(pos))] != stratum[static_cast<std::size_t>(member(pos - 1))];
    }
    std::int32_t kbase() const { return p + ntvc; }  // K: coefficients before the frailty terms
    // Linear predictor of sample member i at time-function value g.
    double index(std::int32_t i, const double* b, double g) const;
    // Covariate row of member i at g (k values).
    void row(std::int32_t i, double g, double* out) const;
    bool haspool() const { return !poolnext.empty(); }
    void poolclear() { poolhead = -1; poolcount = 0; }
    void pooladd(std::int32_t i);
    void poolrm(std::int32_t i);
};

// The running cox command: its problem record (null between calls) and the
// ties method of its options.
struct coxstatedf {
    coxprobdf* prob = nullptr;
    int ties = kTiesBreslow;
};
extern coxstatedf coxstate;

}  // namespace talvo
