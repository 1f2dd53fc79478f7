// _test: Wald tests of linear restrictions on the current coefficients.
#pragma once

namespace talvo {

class builtin_binder;

int test();
// The term tests after analysis of variance, supplied by that subsystem:
// the command's result, or -1 when no term was typed.
extern int (*anova_test_hook)(const char* text);

void register_builtins_test(builtin_binder& b);

}  // namespace talvo
