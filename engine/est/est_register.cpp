// Binds the estimation layer's commands (ereturn and its kin, _test,
// constraint, _robust, _svy, _rmcoll, the evaluator sums).
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/est/constraint_cmd.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_sums_cmds.h"
#include "engine/est/robust_cmds.h"
#include "engine/est/test_cmd.h"

namespace talvo {

void register_est(builtin_binder& b) {
    register_builtins_ereturn(b);
    install_est_hooks();
    register_builtins_test(b);
    register_builtins_constraint(b);
    register_builtins_robust(b);
    register_builtins_mlsums(b);
}

}  // namespace talvo
