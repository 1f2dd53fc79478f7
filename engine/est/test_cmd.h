// _test: Wald tests of linear restrictions on the current coefficients.
#pragma once

namespace talvo {

class builtin_binder;

int test();
// The term tests after analysis of variance, supplied by that subsystem;
// until then such a test is not available.
extern int (*anova_test_hook)(const char* text);

void register_builtins_test(builtin_binder& b);

}  // namespace talvo
