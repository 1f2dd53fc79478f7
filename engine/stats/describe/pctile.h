// Detailed summaries (summarize, detail), the _pctile command and the
// percentile engine they share, which works on the values of the included
// observations sorted ascending (with their observation numbers when
// weighted).
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "engine/data/sample.h"

namespace talvo {

class builtin_binder;

// |x - y| / (|y| + 1), `.` when either is missing.
double reldif(double x, double y) noexcept;

// The detailed summary of every element of the parsed variable list.
int univar(int fmtflag);
int dovar(int i, int fmtflag);

// The included observations of a variable: their values and, with weights,
// their observation numbers (the weight expression is read there).
struct sortedobs {
    dblvec x;
    std::vector<std::int32_t> obs;  // empty without weights
    // Without weights only the order statistics asked for are put in place
    // (a selection within the stretch between those already placed);
    // fixed holds the placed ranks.
    bool lazy = false;
    std::set<std::int64_t> fixed;
    // When set (lazy only), the values are grouped by value ranges: group g
    // holds positions cuts[g] ... cuts[g+1] - 1 (0-based), every value of a
    // group below every value of the next, so a rank is selected within its
    // group alone.
    std::vector<std::int64_t> cuts;
    // The k-th lowest value, 1 <= k <= the count.
    double at(std::int64_t k);
};
// Orders by value: fully with weights (the observations follow their
// values), lazily without. The break flag.
int sortobs(sortedobs& so);
// Groups the values of a lazily ordered so by value ranges over the shares
// of T threads (nothing for T <= 1 or few values); the ranks selected
// afterwards are the same. The break flag.
int groupobs(sortedobs& so, int T);

// Replaces p[0..m-1] (ascending) by their percentiles (scale s: 100 for
// percentiles, q for the q-quantiles) of the sorted observations. Weighted
// (the current weight expression, total W) whenever a weight was given.
// Returns the break flag.
int setpctile(sortedobs& so, int altdef, int m, double* p, double s, double W);

// 0, or 198 after the message: each p in (0, 100) and not below the one before.
int pctcheck(int m, const double* p);
int dopctile(int altdef, int m, double* p, double s);
// The handler of _pctile.
int pctile();

void register_builtins_pctile(builtin_binder& b);

}  // namespace talvo
