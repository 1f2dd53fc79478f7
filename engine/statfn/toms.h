// The regularised incomplete beta and gamma ratio kernels: bratio gives
// I_x(a, b) and its complement with full relative accuracy in both tails,
// gratio gives P(a, x) and Q(a, x). Pure and reentrant; failures are reported
// only through ierr (bratio) and ans = 2 (gratio).
#pragma once

namespace talvo {

// a, b >= 0, x + y = 1. ierr: 0 ok, 1 a or b < 0, 2 a = b = 0, 3 x outside
// [0, 1], 4 y outside [0, 1], 5 |x + y - 1| > 3 eps, 6 x = a = 0, 7 y = b = 0.
void bratio(double a, double b, double x, double y, double& w, double& w1, int& ierr) noexcept;
// ind 0: about 14 digits (the only level this system uses), 1: 6, 2: 3.
// ans = 2 reports a < 0, x < 0 or a = x = 0.
void gratio(double a, double x, double& ans, double& qans, int ind) noexcept;

namespace toms {
double psi(double x) noexcept;       // digamma (0 where undefined)
double gamln(double a) noexcept;     // ln gamma(a), a > 0
double betaln(double a, double b) noexcept;
double erfc1(int ind, double x) noexcept;
}  // namespace toms

}  // namespace talvo
