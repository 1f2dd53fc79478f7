// The similarity and dissimilarity measures of cluster analysis: the option
// words and their parser prsedist, the measure codes passed to the engines,
// the pair formulas (similarities as similarities, and the dissimilarity
// form the linkage matrix stores), Gower's per-variable state, and the
// block of values of the observations a cluster command works on. The
// cluster engines and matrix dissimilarity share them.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// Measure codes (distmeasdf): 1-14 binary similarities, 15-16 continuous
// similarities, 17-24 dissimilarities; 0 means a user matrix.
enum distmeasdf : int {
    kMeasKulczynski = 1, kMeasAnderberg, kMeasHamann, kMeasMatching, kMeasJaccard, kMeasRussell, kMeasDice,
    kMeasAntiDice, kMeasRogers, kMeasSneath, kMeasOchiai, kMeasYule, kMeasGower2, kMeasPearson,
    kMeasCorrelation, kMeasAngle, kMeasL, kMeasLpower, kMeasL1, kMeasL2, kMeasL2squared, kMeasLinfinity,
    kMeasCanberra, kMeasGower
};
inline bool meas_binary(int code) noexcept { return code >= 1 && code <= 14; }
inline bool meas_similarity(int code) noexcept { return code >= 1 && code <= 16; }

// Reads the measure option of the current command (case ignored, at most
// one): code, argument of L(#)/Lpower(#) (0 otherwise) and the
// dissimilarity flag. required: no measure is an error (else L2); check2:
// the measures that need two variables refuse lnvar <= 1. 0 (or the break
// flag) or 198 after the message.
int prsedist(int* code, double* arg, bool required, bool check2, unsigned char* dissim);

// The binary similarity of code 1-14 from the four sums a, b, c, d over p
// variables (special cases first).
double binary_sim(int code, double a, double b, double c, double d, double p) noexcept;

// The similarity of code 15 (correlation across the p values of the two
// rows, about each row's mean) or 16 (angle, about the origin).
double cont_sim(int code, const double* x, const double* y, int p) noexcept;

// Gower's classification of the variables and their ranges over a set of
// observations: a variable is binary unless some value is not 0, not 1 and
// below missing; for the others big and small are the largest and smallest
// values, missing values entering as they are.
struct gowerdf {
    std::vector<unsigned char> bin;
    std::vector<double> big, small;
};
// From the n rows of p values of X (row-major).
gowerdf gower_state(const double* X, std::int64_t n, int p);

// The dissimilarity of the pair (x first, y second) over p values as the
// linkage matrix holds it: the distance for codes 17-24, 1 - s for the
// similarities (Hamann as 2(1 - (a+d)/p)). With root false, L(#) and L2
// leave out their root (finish_root adds it). g serves code 24 only.
double pair_dissim(int code, const double* x, const double* y, int p, double L, const gowerdf* g,
                   bool root = true) noexcept;
// The root that pair_dissim(..., false) left out (codes 17 and 20).
double finish_root(int code, double v, double L) noexcept;

// The selected observations of the current command (if and in) in
// ascending order, and the values of the variable list at them, row by row.
std::vector<std::int32_t> cluster_selected();
std::vector<double> cluster_values(const std::vector<std::int32_t>& obs);

}  // namespace talvo
