// Binds the estimation layer's commands (ereturn and its kin, _test,
// constraint, _robust, _svy, _rmcoll, the evaluator sums).
#include <string>

#include "engine/core/base/dm_types.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/register.h"
#include "engine/est/constraint_cmd.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_sums_cmds.h"
#include "engine/est/robust_cmds.h"
#include "engine/est/test_cmd.h"
#include "engine/matrix/store/scalars.h"

namespace talvo {

namespace {

// Puts ab_est, zapesti, estirestore and cleanesti into the level hooks, and
// the scale of a posted regression's variance into the scalar hooks.
void install_est_hooks() {
    level_hooks& h = levelhooks();
    h.ab_est = [](int drop) { ab_est(drop); };
    h.zapesti = zapesti;
    h.estirestore = estirestore;
    h.cleanesti = cleanesti;
    scalarhooks.est_vce_scale = [](const std::string& name, int family) {
        const int cls = leclass();
        if (family == kDmEstResult && name == "VCE" && (cls == 1 || cls == 2) && est_regress())
            return est_regress()->mse;
        return 1.0;
    };
}

}  // namespace

void register_est(builtin_binder& b) {
    register_builtins_ereturn(b);
    install_est_hooks();
    register_builtins_test(b);
    register_builtins_constraint(b);
    register_builtins_robust(b);
    register_builtins_mlsums(b);
}

}  // namespace talvo
