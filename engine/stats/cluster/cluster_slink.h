// Single linkage by the pointer representation (objects added one at a
// time, one distance column, no matrix), and the dendrogram order and
// heights made from it.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// The pointer representation of N objects (0-based): pi[i] the last object
// of the cluster i joins, lam[i] its height (missing for the last object).
// Distances by measure code in the form pair_dissim gives without the root
// (finish_root adds it to the heights). 0 or the break flag.
int slink(int code, const double* X, std::int64_t N, int p, double L, std::vector<std::int32_t>* pi,
          std::vector<double>* lam);
// The dendrogram order (objects by rank) of a pointer representation whose
// heights are below missing; ties by the rule of the sorted list. Every
// height must be below the height of its pointer (true of slink's heights,
// not always of their roots); otherwise fewer than N objects come back.
std::vector<std::int32_t> slink_order(const std::vector<std::int32_t>& pi, const std::vector<double>& lam);

// The engine of _cluster ..., single: reads idvar() ordvar() hgtvar()
// pivar() lamvar() and leaves the five variables.
int singclus(int measure, double L);

}  // namespace talvo
