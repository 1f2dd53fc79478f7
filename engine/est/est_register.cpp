// Binds the estimation layer's commands (ereturn and its kin).
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/est/est_post.h"

namespace talvo {

void register_est(builtin_binder& b) {
    register_builtins_est(b);
}

}  // namespace talvo
