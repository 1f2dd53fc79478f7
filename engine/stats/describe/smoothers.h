// The smoothers: kernel density estimates (_KDE, _KDE2) with their kernels,
// and lowess (_LOWESS) with the tricube weight.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

// The kernels, 0 outside their support and missing for a missing argument.
double kern_epan(double z);
double kern_epan2(double z);
double kern_biweight(double z);
double kern_cosine(double z);
double kern_gaussian(double z);
double kern_parzen(double z);
double kern_rectangle(double z);
double kern_triangle(double z);
double kern_tricube(double z);

// "'name' found where numeric variable expected" at the error level; 7.
int numvar_expected(const char* name);

int kdensity();
int kdensity2();
int lowess();
void register_builtins_kdensity(builtin_binder& b);
void register_builtins_lowess(builtin_binder& b);

}  // namespace talvo
