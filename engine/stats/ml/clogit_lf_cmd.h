// _clogit_lf: the conditional-logit likelihood evaluator (see clogit_lf_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

int clogit_lf();
void register_builtins_clogit_lf(builtin_binder& b);

}  // namespace talvo
