// The groups of the conditional logistic likelihood, shared by the
// estimator (_clogit) and the likelihood evaluator (_clogit_lf): the sorted
// sample with its group checks and notes (clgroups_build), the covariates
// of the kept observations (clrun_load), one group's contribution to the
// likelihood, its derivatives and its scores (clgroup_eval), and the split
// of the groups into pieces of about equal cost (computeworkload).
//
// Within a group of n observations with k positives the probability of the
// observed set is the product of its exponentials over the sum of such
// products over all subsets of size k (the elementary symmetric polynomial
// of degree k), formed by the recursion B_d += e_i B_{d-1}; the index is
// centred at the group means and the exponentials are shifted by the group
// maximum, so that none exceeds 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo {

// ln C(n, k) as a sum of logarithms of ratios (ln n when k is 1 or n - 1).
double logcomb(int n, int k);

// One kept group: list positions lo..hi-1 (negatives first), its positives
// and its weight.
struct clgrpdf {
    std::size_t lo = 0, hi = 0;
    int npos = 0;
    double w = 1;
};

// The kept observations in group order, their outcomes, and (after
// clrun_load) their covariates (row i at x[i*p]) and offsets.
struct clrundf {
    int p = 0;
    std::vector<std::int32_t> obs;
    std::vector<double> x, off;
    std::vector<unsigned char> pos;
    std::vector<clgrpdf> groups;
    bool hasoff = false;
};

// Which covariates (parsed-list elements 1 ...) and whether the offset vary
// within some kept group.
struct clvarydf {
    std::vector<bool> x;
    bool off = false;
};

// The sample (marker fastaccess0 at 1; weights fastaccess2 under a weight
// clause) sorted by the group variable (text or number), then the outcome
// (the first parsed variable, positive when not 0), then dataset order;
// groups whose outcome does not vary are dropped (their marker cleared) and
// the notes printed when warn is set. *ll0 receives -sum w ln C(n, k) of the
// kept groups and *wkept their weight total. 0, 407 (weights differ in a
// group), -2 ("insufficient observations"), -2000 ("outcome does not vary
// in any group"), or the break flag.
int clgroups_build(std::int32_t grpvar, std::int32_t offset, int warn, clrundf* R, double* ll0, double* wkept,
                   clvarydf* vary);
// The covariates vars and the offset (0 none) of the kept observations.
void clrun_load(clrundf* R, const std::vector<std::int32_t>& vars, std::int32_t offset);

// One group's -ln L into *f and, with mode, the gradient of -ln L into g
// and the upper triangle of its Hessian (row stride ld) into H; with
// scores, [positive] - P(in the chosen set) of each position into
// scores[i - lo] (unweighted). work is scratch.
void clgroup_eval(const clrundf& R, const clgrpdf& G, const double* b, int mode, double* f, double* g, double* H,
                  int ld, std::vector<double>& work, double* scores);

// Splits G groups (tab: n and k of each) into p consecutive pieces: per[j]
// the number of groups of piece j. Equal pieces (ceil(G/p), the last the
// rest) when every group has the same n and k or some C(n, k) overflows;
// else greedy on the cost (n for k = 1, else C(n, k)) with the target
// total/p, each piece keeping at least one group. 0, -1 when G < p.
int computeworkload(int p, std::vector<int>* per, const std::vector<clgrpdf>& tab);

}  // namespace talvo
