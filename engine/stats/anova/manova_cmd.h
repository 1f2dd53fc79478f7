// The manova command (see manova_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

// The command: a new model, or the saved one shown again.
int manova();
void register_builtins_manova(builtin_binder& b);

}  // namespace talvo
