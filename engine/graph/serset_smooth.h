// The serset subcommands create_xmedians and create_cspline, and the
// natural cubic spline they and the older scatter drawer share.
#pragma once
#include <vector>

namespace talvo {

// serset create_xmedians y x [w] [, bands(#) xmin(#) xmax(#) logx logy]
int serset_crcmed_cmd();
// serset create_cspline y x [, n(#)]
int serset_crcspl_cmd();

// Coefficients of S_j(t) = ((d_j t + c_j) t + b_j) t + y_j on [x_j, x_j+1].
struct splinecoefs {
    std::vector<double> b, c, d;  // b and d: one per interval; c: one per knot
};
// The natural spline (zero second derivative at both ends) through knots
// whose x strictly increase; empty for fewer than 2 knots.
splinecoefs cubnatspline(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace talvo
