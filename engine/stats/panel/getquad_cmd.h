#pragma once

namespace talvo {
class builtin_binder;
int quadpts();
// "number of quadrature points must be less than or equal to ..." and 459
// when n exceeds the observations or 195; else 0.
int quad_limit(int n);
void register_builtins_getquad(builtin_binder& b);
}  // namespace talvo
