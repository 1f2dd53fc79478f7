// Binds the commands of every statistics folder: summaries and tables,
// regression and prediction, maximum-likelihood, quantile and exact
// estimators, panel and multilevel models, survival, time series, smoothers,
// analysis of variance, factor analysis and rotation, and cluster analysis.
#include "engine/core/builtin_table.h"
#include "engine/core/register.h"
#include "engine/stats/anova/anova_cmd.h"
#include "engine/stats/anova/anovadef_cmd.h"
#include "engine/stats/anova/manova_cmd.h"
#include "engine/stats/anova/manovatest_cmd.h"
#include "engine/stats/cluster/cluster_cmds.h"
#include "engine/stats/describe/correlate_cmd.h"
#include "engine/stats/describe/count_ktau.h"
#include "engine/stats/describe/factor_cmd.h"
#include "engine/stats/describe/inspect.h"
#include "engine/stats/describe/pctile.h"
#include "engine/stats/describe/smoothers.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabdisp.h"
#include "engine/stats/describe/tabulate.h"
#include "engine/stats/gllamm/gllamm_fl_cmd.h"
#include "engine/stats/gllamm/gllamm_lnu_cmd.h"
#include "engine/stats/gllamm/gllamm_ord_cmds.h"
#include "engine/stats/ml/clogit_lf_cmd.h"
#include "engine/stats/ml/exact_msa_cmd.h"
#include "engine/stats/ml/mlogit_cmd.h"
#include "engine/stats/ml/ordpl_cmd.h"
#include "engine/stats/ml/pool_cmd.h"
#include "engine/stats/ml/probit_cmd.h"
#include "engine/stats/ml/quant_cmd.h"
#include "engine/stats/ml/tobit_cmd.h"
#include "engine/stats/panel/gee_cmds.h"
#include "engine/stats/panel/getadap_cmd.h"
#include "engine/stats/panel/getquad_cmd.h"
#include "engine/stats/panel/getrho_cmd.h"
#include "engine/stats/panel/xtdpd_cmds.h"
#include "engine/stats/panel/xtllcalc_cmd.h"
#include "engine/stats/panel/xtrenorm_cmd.h"
#include "engine/stats/regress/huber_cmd.h"
#include "engine/stats/regress/predict_cmd.h"
#include "engine/stats/regress/regress_cmd.h"
#include "engine/stats/survival/cox_cmd.h"
#include "engine/stats/tseries/byobs_cmd.h"
#include "engine/stats/tseries/kalman1_cmd.h"
#include "engine/stats/tseries/varstd_cmds.h"

namespace talvo {

// Passes one binder by reference to the register function of each command or command family in
// turn, so all their bindings collect in the same object. It returns nothing, so a caller gets no
// status from it. A new statistics command needs both its header included above and a call in this
// list, since including the header alone binds nothing.
void register_stats(builtin_binder& b) {
    // Binds the name "summariz", spelled without a final e, to the handler summariz(). The handler
    // takes no arguments and parses its own command line when it runs, so the binder is all that
    // is needed here.
    register_builtins_summarize(b);
    // Together with the call above, the calls down to inspect take in the six commands that
    // summarize.h lists for register_builtins_summaries, so calling that function as well would
    // repeat them.
    register_builtins_pctile(b);
    register_builtins_count(b);
    register_builtins_ktau(b);
    register_builtins_tabulate(b);
    register_builtins_inspect(b);
    register_builtins_regress(b);
    register_builtins_probit(b);
    register_builtins_tobit(b);
    register_builtins_ordpl(b);
    register_builtins_mlogit(b);
    register_builtins_clogit_lf(b);
    register_builtins_gee(b);
    register_builtins_getadap(b);
    register_builtins_getquad(b);
    register_builtins_getrho(b);
    register_builtins_xtllcalc(b);
    register_builtins_cox(b);
    register_builtins_gllamm_fl(b);
    register_builtins_gllamm_ord(b);
    register_builtins_gllamm_lnu(b);
    register_builtins_xtrenorm(b);
    register_builtins_xtdpd(b);
    register_builtins_kalman1(b);
    register_builtins_byobs(b);
    register_builtins_varstd(b);
    // This call and the next two belong to the ml folder, like probit and mlogit above, yet follow
    // the time-series ones. The list is not grouped by folder, so look for a command by its name.
    register_builtins_exact_msa(b);
    register_builtins_quant(b);
    register_builtins_pool(b);
    register_builtins_correlate(b);
    register_builtins_predict(b);
    // kdensity and lowess each have their own call, though no included header bears either name.
    register_builtins_kdensity(b);
    register_builtins_lowess(b);
    register_builtins_huber(b);
    register_builtins_anova(b);
    register_builtins_anovadef(b);
    register_builtins_manova(b);
    register_builtins_manovatest(b);
    register_builtins_factor(b);
    // rotate and score are bound separately from factor, so dropping one of these three calls
    // leaves the other two in place.
    register_builtins_rotate(b);
    register_builtins_score(b);
    register_builtins_tabdisp(b);
    register_builtins_cluster(b);
}

}  // namespace talvo
