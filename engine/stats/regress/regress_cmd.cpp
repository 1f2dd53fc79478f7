// The _regress command: permissions, parsing and options, the refusals of
// option combinations, the least-squares driver, posting e(cmd), e(depvar)
// and e(properties), the kind of the current estimates, and the table.
#include "engine/stats/regress/regress_cmd.h"
#include "engine/stats/regress/regress_iv.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/svy_design.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr unsigned char kWgtAll = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;

// The loop is also bounded by the size of varlist_rcp, which may hold fewer entries than the
// variable list.
bool tsops_in_use() {
    for (std::int32_t i = 0; i < vlist.lnvar && static_cast<std::size_t>(i) < vlist.varlist_rcp.size(); ++i)
        if (vlist.varlist_rcp[static_cast<std::size_t>(i)].recipe != nullptr) return true;
    return false;
}

}  // namespace

// The two passes share one workspace: reg2 receives the same A and p that were handed to reg1, so
// the order is fixed. w owns the buffers and must outlive both calls.
int reg12(const regoptdf* ro, robdf* rob) {
    regworkdf w;
    if (const int rc = regwork_alloc(&w); rc) return rc;
    if (const int rc = reg1(ro, rob->clustvar, w.A.get(), w.p.get()); rc) return rc;
    return reg2(ro, rob, w.A.get(), w.p.get(), w.b.get());
}

// f and h are the values iv_prepare set in regress; the second pass runs only if the first
// returned 0.
int reg12iv(const regoptdf* ro, robdf* rob, int f, int h) {
    if (const int rc = reg1iv(ro, rob, f, h); rc) return rc;
    return reg2iv(ro, rob, f);
}

// Two paths end in the same table: with a variable list the model is fitted and its results
// posted, without one the current estimates are shown again. Estimation options are looked up only
// on the first path.
int regress() {
    // The passes set the team size of the region at hand; outside the
    // command it is one again.
    struct cur_keeper {
        // Restored by the destructor, so every early return below puts the team size back as well.
        int saved = smpprocs.smpprocs_cur;
        ~cur_keeper() { smpprocs.smpprocs_cur = saved; }
    } keep_cur;
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    addwrkvar(0, 0);
    if (const int rc = parse({.wgtable = perm_allowed, .wgtallowt = kWgtAll, .byable = perm_allowed,
                              .opable = perm_allowed, .parinfo = {.tsable = perm_allowed}}); rc) return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (hasvl)
        if (const int rc = estvars_numeric(); rc) return rc;
    // A by prefix has nothing to repeat when results are only redisplayed, so it is refused
    // without a variable list.
    if (bystate.byvar && !hasvl) return error(190);
    if (bystate.byvar) resetopt();
    // Options read always.
    findopt("format", 1, 1);
    const int beta = findopt("beta", 1, 0);
    const int header = findopt("header", 2, 1);
    const int plus = findopt("plus", 4, 0);
    if (const int rc = findlevel(1); rc) return rc;
    // Zeroed so that an empty first character means the option was not given; reg3 then receives a
    // null pointer.
    char eform[16] = {0};
    findargn("eform", 2, eform, 12, 12);

    regoptdf ro;
    robdf rob{};
    if (hasvl) {
        ro.format = static_cast<unsigned char>(findopt("format", 1, 1) != 0);
        double d = 0;
        if (findoptv("dof", 3, &d, 1, 0) == 1) {
            // The upper bound keeps the conversion to a 32-bit integer in range; the conversion
            // drops any fraction, so 12.9 becomes 12.
            if (!(d > 0 && d < 2147483647.0)) return error(198);
            ro.dof = static_cast<std::int32_t>(d);
        }
        ro.rssmat = static_cast<unsigned char>(findopt("rssmat", 6, estset.rssmatflg) == 1);
        ro.bmat = static_cast<unsigned char>(findopt("bmat", 4, estset.bmatflg) == 1);
        ro.means = static_cast<unsigned char>(findopt("means", 1, 0) == 1);
        findscal(wgt_aweight, 1);
        ro.constant = static_cast<unsigned char>(findopt("constant", 1, 1) == 1);
        ro.hascons = static_cast<unsigned char>(findopt("hascons", 1, 0) == 1);
        ro.mse1 = static_cast<unsigned char>(findopt("mse1", 2, 0) == 1);
        ro.checkorder = static_cast<unsigned char>(findopt("checkorder", 10, 1) == 1);
        ro.tsscons = static_cast<unsigned char>(findopt("tsscons", 7, 0) == 1);
        if (ro.tsscons) ro.rssmat = 1;
        // Must precede the test below: hascons turns the constant back on, so a model with no
        // regressors is then accepted. Without a constant, a list holding just the dependent
        // variable leaves nothing to estimate and gives 102.
        if (ro.hascons) ro.constant = 1;
        if (vlist.lnvar <= 1 && !ro.constant) return error(102);
        findargn("depname", 3, ro.depname, sizeof ro.depname, 1);
        if (const int rc = robustopts(&rob, 2, 1, 5, nullptr); rc) return rc;
        // hc2 and hc3 are looked up only without a second variable list and without clustering.
        // Either one switches robust on, which later decides the weight check and the kind of
        // estimates recorded.
        if (vlist.nblist == 0 && !rob.clustvar) {
            rob.hc2 = static_cast<unsigned char>(findopt("hc2", 3, 0) == 1);
            rob.hc3 = static_cast<unsigned char>(findopt("hc3", 3, 0) == 1);
            if (rob.hc2 || rob.hc3) rob.robust = 1;
        }
        if (rob.clustvar && beta) {
            spoutat(3, "options cluster() and beta ");
            return error(184);
        }
    }
    if (const int rc = chkopt(); rc) return rc;

    if (hasvl) {
        int ivf = 0, ivh = 0;
        const bool iv = vlist.nblist > 0;
        if (iv)
            if (const int rc = iv_prepare(&ro, &ivf, &ivh); rc) return rc;
        if (rob.robust && wgt.weclause && wgt.wgttype == wgt_iweight) return error(5101);
        if (const int rc = setrobust(&rob, 0); rc) return rc;
        // Noted before rcpfixvarlist works on the list, and used after the fit to name the
        // dependent variable and set lastest_op.
        const bool ops = tsops_in_use();
        if (const int rc = rcpfixvarlist(); rc) return rc;
        {
            const int rc = ret2000(iv ? reg12iv(&ro, &rob, ivf, ivh) : reg12(&ro, &rob));
            if (rc) return rc;
            // Leaving here keeps the posting below from labelling results that this call did not
            // produce.
            if (!est_regress() || !dmfind0("_b", kDmEstResult)) return 0;  // a skipped by-group
        }
        std::string dep = ro.depname;
        // A name given in depname() wins; otherwise an operated variable gets its operator name
        // and a plain one its dataset name, variable numbers starting at 1.
        if (dep.empty()) dep = ops ? realopvarname(0) : dataset.varlist[vlist.varlist_vr[0] - 1];
        if (const int rc = estval_set_local("properties", "b V"); rc) return rc;
        if (const int rc = postcmds("regress", dep.c_str()); rc) return rc;
        // Recorded only after the posting succeeded; the redisplay path below tests this code to
        // decide whether there is something to show.
        estres.lastest = rob.robust ? kEstRegressRobust : kEstRegress;
        // A period in the name counts as an operator too, so depname(L.y) sets the flag even when
        // the list itself has none.
        estres.lastest_op = static_cast<unsigned char>(ops || dep.find('.') != std::string::npos);
        if (rob.scoregiven && rob.scorevar) makescorevarsreal(1, dataset.varlist[rob.scorevar - 1]);
    } else {
        // Estimates left by anova can be shown as a regression table, but not with beta; any other
        // kind not listed here gives 301.
        if (estres.lastest == kEstAnova) {
            if (beta) return error(198);
        } else if (estres.lastest != kEstRegress && estres.lastest != 11 && estres.lastest != kEstRegressRobust) {
            return error(301);
        }
    }
    return reg3(beta, header, eform[0] ? eform : nullptr, plus);
}

void register_builtins_regress(builtin_binder& b) { b.bind("regress", regress); }

}  // namespace talvo
