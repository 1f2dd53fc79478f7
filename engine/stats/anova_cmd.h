// The anova command (see anova_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

// Binds anova and hands the term tests after anova to the test command.
void register_builtins_anova(builtin_binder& b);

}  // namespace talvo
