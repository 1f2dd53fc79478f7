// Installs the expression compiler's macro-substitution hooks (the compiler
// has no command words of its own).
#include "engine/core/register.h"
#include "engine/expr/expr_macro_hook.h"

namespace talvo {

void register_expr(builtin_binder&) {
    register_expr_macro_hooks();
}

}  // namespace talvo
