// Hierarchical agglomerative linkage (average, complete, single, median,
// weighted average, centroid, Ward's) over the packed dissimilarity matrix
// "ClusterMatrix", filled from the variables by a measure or copied from a
// user matrix; and the fill and copy themselves.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

// Linkage method codes (linkmethdf).
enum linkmethdf : int {
    kLinkAverage = 1, kLinkComplete, kLinkSingle, kLinkMedian, kLinkWaverage, kLinkCentroid, kLinkWards
};

// The packed strict lower triangle of N objects (0-based): the pair i > j at
// i(i-1)/2 + j, sizes and offsets in 64-bit arithmetic.
inline std::int64_t clusmat_at(std::int64_t i, std::int64_t j) noexcept { return i * (i - 1) / 2 + j; }
inline std::int64_t clusmat_bytes(std::int64_t N) noexcept { return 8 * (N * (N - 1) / 2) + 8; }

// Fills D for the N rows of p values of X by measure code (1 - s for the
// similarities), rows split over threads in mirrored blocks. 0 or the break
// flag; 9385 for a code outside 1-24.
int compdistmat_smp(int code, const double* X, std::int64_t N, int p, double L, double* D);
// Copies the strict lower triangle of the user matrix name into D: 111, 503
// when its columns are not N or exceed its rows, 504 for a missing value.
int copydistmat(std::int64_t N, double* D, const char* name);

// The merges over D (destroyed). ord: the object (0-based) at each position
// of the dendrogram order; hgt: the height joining positions p and p + 1
// (missing at N - 1); pht: the merge number there, or all missing when the
// heights never fall. 0, the break flag, or 504 when no pair is below
// missing.
struct linkresultdf {
    std::vector<std::int32_t> ord;
    std::vector<double> hgt;
    std::vector<double> pht;
};
int dotheclus(int method, std::int64_t N, double* D, linkresultdf* res);

// The engine of _cluster and _clustermat: reads idvar() ordvar() hgtvar()
// phtvar() and runs everything. measure 0 takes the matrix named matname.
int linkclus(int measure, int method, const char* matname, double L);

}  // namespace talvo
