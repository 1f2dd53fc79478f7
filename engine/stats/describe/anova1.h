// One-way analysis of variance over the groups of a summary table, with
// Bartlett's test for equal variances, and the Bonferroni, Scheffe and
// Sidak comparisons of the group means.
#pragma once

namespace talvo {

struct tastabdf;
struct tasoptdf;
struct tasstatdf;

int tasano(tastabdf* tab, const tasoptdf* opt, const tasstatdf* total, double wss);
// Adjusted significance level of a pair (method 1 Bonferroni, 2 Scheffe,
// 3 Sidak) for k groups and df within degrees of freedom.
double siglev(double t, int k, double df, int method);

}  // namespace talvo
