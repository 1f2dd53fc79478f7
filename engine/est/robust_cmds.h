// _robust, _svy and _rmcoll: the variance and collinearity commands of
// programmed estimators.
#pragma once

namespace talvo {

class builtin_binder;

int robustus();
int svy();
int rmcoll();
void register_builtins_robust(builtin_binder& b);

}  // namespace talvo
