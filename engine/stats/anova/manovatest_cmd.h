// The manovatest command (see manovatest_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

int manovatest();
void register_builtins_manovatest(builtin_binder& b);

}  // namespace talvo
