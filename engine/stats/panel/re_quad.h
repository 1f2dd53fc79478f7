// The Gauss-Hermite rule for the weight function exp(-x^2) and the signed
// inverse Mills ratio, shared by the random-effects and GEE code.
#pragma once
#include <vector>

namespace talvo {

// The n-point rule: nodes in descending order (x[0] the largest, mirrored),
// weights summing to sqrt(pi). 0, 801 when a node does not converge, or the
// break code. x and w are resized to n (empty for n <= 0).
int gh_rule(int n, std::vector<double>* x, std::vector<double>* w);

// Computes the rule of the current record (redf_p: n, node and weight
// variables) into observations 1..n of its variables; 0, 801 or the break code.
int getquad();

// q*phi(z)/Phi(q*z) for q = +1 or -1, with a tail series below -30.
double millsratio(int q, double z) noexcept;

}  // namespace talvo
