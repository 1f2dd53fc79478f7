// factor_cmd8: factor analysis and principal components of a varlist; the
// saved solution record and the loadings table that rotation and scores
// share.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/est/ml_context.h"

namespace talvo {

class builtin_binder;

inline constexpr int kFacPc = 0, kFacPcf = 1, kFacPf = 2, kFacMl = 3, kFacIpf = 4;

// The saved solution, the estimation object "factor".
struct facrecdf {
    double mineigen;     // eigenvalue threshold
    double rottol;       // rotation tolerance
    double power;        // promax power
    double ll0;          // log likelihood of the independence model (ml)
    std::int32_t N;      // sum of weights, truncated
    std::int32_t pad0;
    void* work;          // a work vector while the command runs
    std::int32_t p;      // variables kept
    std::int32_t q;      // factors retained
    std::int32_t nrot;   // factors rotated
    std::int32_t method;
    std::int32_t rotkind, bartlett, nscores, rotscores;
    std::int32_t nevals;   // likelihood evaluations (ml)
    std::int32_t ipfiter;  // iteration limit of ipf, -1 none
    std::int32_t protect;  // -1 for random
    unsigned char covariance, aweights, format, constant, means, coinverted, rotated, scorevars, bound, trace,
        defaulted, horst, notableout;
    unsigned char pad1[39];
};
static_assert(sizeof(facrecdf) == 144, "the factor record is 144 bytes");

// The loadings table: kind 0 loadings "Ld", 1 rotated loadings "L", 2
// scoring coefficients "B". 0, the break flag or 950.
int preval(const facrecdf& f, int kind);

// Maximum-likelihood factors of the p x p correlation matrix co from the
// starting uniquenesses psibest (replaced by the best start under
// protect): saves "Ld", "Psi" and "Ev", sets q and ll_0 in the record.
// rangelen bounds the identifiable factor count. 0 or a code.
int facml(facrecdf* f, const std::vector<double>& co, std::vector<double>* psibest, int requested, int rangelen,
          mlprobdf* ctx);
// The two likelihood-ratio tests of a maximum-likelihood solution with log
// likelihood ll: the r() and numbered results, and the lines when print.
int facmltests(const facrecdf& f, double ll, bool print);

int factorcmd();
void register_builtins_factor(builtin_binder& b);

// Rotates the loadings "Ld" by the settings of the record (varimax or
// promax, Horst, the factors to rotate, tolerance, trace) into "L" (and
// "M", and "M2" for promax); with display, stores the record back as
// "factor" and prints the rotated loadings. 0, a code or the break code.
int rotate1(facrecdf* f, int display);
// The rotation options at the parser (varimax, promax[(#)], horst,
// factors(#) up to the record's q, ltolerance(#), trace) into the record. 0
// or 198.
int rotate_options(facrecdf* f);
int rotatecmd();
void register_builtins_rotate(builtin_binder& b);
int scorecmd();
void register_builtins_score(builtin_binder& b);

}  // namespace talvo
