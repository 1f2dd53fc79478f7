// The robust (sandwich) and cluster variance of estimators: the request
// record, its options, the score work variable and the computation.
#pragma once
#include <cstdint>

namespace talvo {

struct robdf {
    std::int32_t scorevar;      // score variable (0 none)
    std::int32_t clustvar;      // cluster variable (0 none)
    unsigned char robust;       // robust variance requested
    unsigned char pweights;     // pweights given
    unsigned char scoregiven;   // the score variable was named by the user
    unsigned char hc2;
    std::int32_t firstscore;    // first of a run of score variables
    std::int32_t obslist;       // observation-list work variable
    std::int32_t nobslist;      // its entry count (0: the sample marker is used)
    std::int32_t wgtvar;        // weight work variable
    std::int32_t k;             // coefficients without the constant
    std::int32_t rank;
    std::int32_t ivfirst;       // first and last instrument position
    std::int32_t ivlast;
    const char* firststage;     // name of the first-stage matrix
    double N;                   // rounded on entry; the number of clusters after a clustered run
    unsigned char hascons;
    unsigned char firststageflag;
    unsigned char regfactor;    // regression finite-sample factor (N-1)/(N-rank)
    unsigned char hc3;
    unsigned char lev1;         // an observation has leverage one
    unsigned char hcflag;       // no adjustment (HC2, HC3)
    std::int32_t df_r;
};

// Fills the request for the current sample: list fastaccess1 without an
// entry count, weights fastaccess2, k = vlist.lnvar - 1, constant 1, N 0; flags cleared.
void resetrobust(robdf* r);
// Refills the request for the current sample as resetrobust does, keeping
// what the command parsed: the score and cluster variables, the robust,
// pweight, given-score, hc2 and hc3 flags.
void rerobust(robdf* r);
// Reads cluster() (implies robust), robust (default on under pweights,
// which are then handled as aweights; norobust with pweights is 403) and
// score() (new double variables filled with missing). Minimum
// abbreviations of each (0: not offered). 0 or a return code.
int robustopts(robdf* r, int clmin, int rmin, int smin, const char* scorename);
// Adds the double work variable for the scores when robust variance is
// asked and no score() variable was given (force: always). 0 or a code.
int setrobust(robdf* r, int force);
// Replaces V (p x p, leading dimension matsize, p = k + hascons, the
// constant last) by q V M V, M the sum of s_i^2 x_i x_i' (summed within
// clusters first). q = N/(N - rank), with clusters G/(G - 1) times
// (N - 1)/(N - rank) under the regression factor; 1 with the HC flag; 0
// with leverage one; an infinite q (N = rank, one cluster) stores missing
// values. Posts e(vcetype), e(clustvar), e(N_clust) and e(df_r). 0 or a code.
// The regressors are the parsed-list elements 1..k (read through their
// time-series recipes). With firststageflag (two-stage least squares) they
// are replaced by their first-stage projections P z_i: firststage names the
// matrix P of the current matrix family, p rows (the regressors, then the
// constant) by t columns (the instruments, elements ivfirst..ivlast
// inclusive, then the constant when hascons); s_i are then the structural
// residuals. An absent P gives 111, a P or instrument range of another
// shape 503.
int robust(robdf* r, double* V, double* work);
// Multiplies the score variable by the weights.
void resscore(robdf* r);
// The note on cluster-adjusted standard errors when e() holds a cluster variable.
int mentioncluster();

}  // namespace talvo
