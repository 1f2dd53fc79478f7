// The robust, cluster and survey-design variances of the programmable
// estimators: the design record (robustsvyinit), the sandwich over
// per-equation score variables (callrobust), and the score variables of
// built-in estimators (setscorevars, makescorevarsreal).
//
// For observation i of the sample (marker fastaccess0, weights fastaccess2
// under a weight clause) and coefficient column j of equation e,
// z_ij = s_ie x_ij (x the column's variable, 1 for _cons); aweights and
// pweights multiply z_i by w_i, fweights and iweights count z_i z_i' w_i
// times. Then V becomes q V M V with
//   robust:   M = sum z_i z_i',                 q = N/(N - 1)
//   cluster:  M = sum_g Z_g Z_g' (Z_g = sum of z_i in cluster g), q = G/(G - 1)
//   survey:   M = sum_h (1 - f_h) n_h/(n_h - 1) sum_k (Z_hk - mean_h)(Z_hk - mean_h)'
//             over the PSUs k of stratum h (each observation its own PSU
//             without psu()), q = 1; f_h is fpc when at most 1 (a rate),
//             else n_h / fpc (a count of units: svy_rules.h); a stratum of one PSU adds 0.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

struct svydesigndf {
    std::vector<std::int32_t> scores;  // score variable of each equation
    std::vector<std::int32_t> colvar;  // per column: its variable, 0 for _cons
    std::vector<int> coleq;            // per column: its equation
    std::int32_t cluster = 0;          // cluster or PSU variable (0 none)
    std::int32_t strata = 0;
    std::int32_t fpc = 0;
    unsigned char svy = 0;             // the survey form
    unsigned char post = 0;            // post e(vcetype), e(clustvar), e(N_clust)
    double N = 0;                      // filled: observations (fweights: their sum)
    int G = 0;                         // filled: clusters or PSUs
};

void robustsvyinit(svydesigndf* d);
// Replaces V (K x K, stride matsize) in place. 0, 460-462 (fpc), 2000 (no
// observations), 909 or 950.
int callrobust(svydesigndf* d, double* V, int K);
// Score variables of a built-in estimator: count new double variables named
// by score() text (names separated by blanks; a stub* names stub1...), or
// work variables when only the robust variance needs them. *first receives
// the first variable. Named variables go with the command unless
// makescorevarsreal keeps them. 0, 102/103 (wrong count), 110 (exists) or a code.
int setscorevars(std::int32_t* first, int robust, int count, const char* scoretext, int flag);
// After a successful estimation: keeps the variables named by score() text
// (count of them) past the command, moving them to just after the
// variables already kept; work variables made before them still go.
// Nothing without score() text.
void makescorevarsreal(int count, const char* scoretext);

}  // namespace talvo
