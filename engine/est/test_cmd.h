// _test: Wald tests of linear restrictions on the current coefficients.
#pragma once

namespace talvo {

class builtin_binder;

int test();

void register_builtins_test(builtin_binder& b);

}  // namespace talvo
