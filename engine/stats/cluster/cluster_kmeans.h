// k-means and k-medians partitioning: the starting centres in the last k
// observations, assignment passes (split over threads, tallies merged in
// thread order) and centre updates (means from compensated sums in fixed
// blocks, proportions, medians and binary medians).
#pragma once
#include <cstdint>

namespace talvo {

// The distance of observation x to centre m over p values in the form the
// assignment uses (no root; similarities turned into values where lower is
// nearer, binary measures weighting by the centre's values). bin and bdiff
// serve Gower (code 24) only.
double km_dist(int code, const double* x, const double* m, int p, double L, const unsigned char* bin,
               const double* bdiff) noexcept;

// The engine of _cluster ..., kmeans(k): reads generate() means|medians
// iterate(); leaves the groups and the final centres in the dataset.
int kmeans(int k, int measure, double L);

}  // namespace talvo
