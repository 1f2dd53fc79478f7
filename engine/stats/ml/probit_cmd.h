// _probit and _logit: binary-outcome models by maximum likelihood.
#pragma once

namespace talvo {

class builtin_binder;

int probit(int which);
void register_builtins_probit(builtin_binder& b);

}  // namespace talvo
