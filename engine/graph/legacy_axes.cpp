// The data ranges of the legacy graphs. Registers nothing.
#include "engine/graph/legacy_axes.h"

#include <algorithm>

#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/lang/parser.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/regress_core.h"

namespace talvo {

// Gathers data ranges over the selected observations and widens those whose ends coincide, since
// scales built from them divide by their width. pltrnge cleans only x; the y ranges have to go
// through pltclps or pltcln afterwards.
void clean(double* min, double* max) {
    if (!(*min < stmissing)) {
        *min = -1.0;
        *max = 1.0;
    } else if (*min == *max) {
        *min -= 1.0;
        *max += 1.0;
    }
}

int pltrnge(std::int32_t obs1, std::int32_t obs2, int ny, std::int32_t xvar, double* ymin, double* ymax,
            double* xmin, double* xmax) {
    // Starting inverted lets the first value set both ends, and a minimum left missing tells clean
    // that no value was found.
    std::fill(ymin, ymin + ny, stmissing);
    std::fill(ymax, ymax + ny, -stmissing);
    *xmin = stmissing;
    *xmax = -stmissing;
    const int rc = for_each_selobs(obs1, obs2, [&](std::int32_t j) {
        const double x = talvo_data(xvar, j);
        if (!(x < stmissing) || !anylhs(ny, j)) return;
        *xmin = std::min(*xmin, x);
        *xmax = std::max(*xmax, x);
        for (int i = 0; i < ny; ++i) {
            const double y = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], j);
            if (!(y < stmissing)) continue;
            ymin[i] = std::min(ymin[i], y);
            ymax[i] = std::max(ymax[i], y);
        }
    });
    if (rc != 0) return rc;
    clean(xmin, xmax);
    return 0;
}

void pltclps(int ny, double* ymin, double* ymax) {
    // A variable without data still holds its inverted start values, so it cannot affect the
    // common range unless all are empty.
    const double lo = *std::min_element(ymin, ymin + ny);
    const double hi = *std::max_element(ymax, ymax + ny);
    for (int i = 0; i < ny; ++i) {
        ymin[i] = lo;
        ymax[i] = hi;
        clean(&ymin[i], &ymax[i]);
    }
}

void pltcln(int ny, double* ymin, double* ymax) {
    for (int i = 0; i < ny; ++i) clean(&ymin[i], &ymax[i]);
}

}  // namespace talvo
