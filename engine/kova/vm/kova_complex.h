// Kova's complex scalar kernels: each takes its two output locations (real
// part, imaginary part) and the argument parts by value. A missing argument
// part, an undefined value (a pole, division by zero, ln 0) and a part that
// would be infinite or NaN all give `.` in both parts; nothing raises an
// error.
#pragma once

namespace talvo {

// stpow with the floating-point exception state of this thread cleared
// first: stpow reads it, and Kova arithmetic leaves overflow flags behind.
double kova_stpow(double x, double y);

void cxmult(double* re, double* im, double a, double b, double c, double d);
void cxdiv(double* re, double* im, double a, double b, double c, double d);
void cxexp(double* re, double* im, double x, double y);
void cxln(double* re, double* im, double x, double y);
void cxsqrt(double* re, double* im, double x, double y);
void cxpower(double* re, double* im, double a, double b, double c, double d);
void cxsincos(double* re, double* im, int sine, double x, double y);
void cxsin(double* re, double* im, double x, double y);
void cxcos(double* re, double* im, double x, double y);
void cxtan(double* re, double* im, double x, double y);
void cxlgma(double* re, double* im, double x, double y);

}  // namespace talvo
