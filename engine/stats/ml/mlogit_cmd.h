// _mlogit: the multinomial logit command (see mlogit_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

int mlogit();
void register_builtins_mlogit(builtin_binder& b);

}  // namespace talvo
