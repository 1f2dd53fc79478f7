// _clogit: conditional logistic regression within groups.
#pragma once

namespace talvo {

class builtin_binder;

// log C(n, k) as a sum of logarithms of ratios (log n when k is 1 or n - 1).
double logcomb(int n, int k);

int pool();
void register_builtins_pool(builtin_binder& b);

}  // namespace talvo
