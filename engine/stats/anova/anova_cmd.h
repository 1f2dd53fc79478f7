// The anova command (see anova_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

// The command: a new model, or the saved one shown again.
int anova();
// Binds anova and hands the term tests after anova to the test command.
void register_builtins_anova(builtin_binder& b);

}  // namespace talvo
