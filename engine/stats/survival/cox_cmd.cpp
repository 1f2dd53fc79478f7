// cox (handler cox2): proportional-hazards regression by partial likelihood.
//
//   cox time [covariates] [weight] [if] [in] [, dead(var) t0(var) id(var)
//       tvid(var) strata(vars) tvc(vars) texp(exp) breslow efron exactp
//       exactm robust cluster(var) noadjust offset(var) theta(#)
//       gampen(var) mgale(new) esr(news) schoenfeld(news) scaledsch(news)
//       basesurv(new) basehc(new) basechazard(new) matfrom(matrix)
//       lnf(scalar) gradient(matrix) hessian(matrix) norefine hr nocoef
//       noheader level(#) maximisation options]
//
// aweights, fweights, pweights and iweights (untyped: fweights). Without a
// variable list the last results are shown again.
#include "engine/stats/survival/cox_cmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/bystate.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/est/robust.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/statfn.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/survival/cox_out.h"
#include "engine/stats/survival/cox_record.h"
#include "engine/stats/survival/cox_setup.h"

namespace talvo {

namespace {

// Turns one cox command line into a filled problem record and passes it on to be set up and
// fitted. cox2 parses the line, then either shows the last results again or calls cox_estimate,
// which reads the options into cp and ml, makes the requested variables, checks the combinations
// and ends in cox2set. Options are looked up in more than one pass, with resetopt() between passes
// and chkopt() after the last lookup. Helpers that return a variable number use a negative result
// for failure.
double dot() { return misval_code(0); }

// A new double variable filled with missing values; its number, or -rc.
int newvar(const char* name) {
    // addvar() appends, so the new variable is number dataset.nvar; the sign of the result tells a
    // variable number from an error code.
    if (const int rc = addvar(name, kTypeDouble); rc) return -rc;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(dataset.nvar, j, dot());
    // A variable an option asked for is new data: it stays whatever follows.
    i_nvar_eq(dataset.nvar);
    return dataset.nvar;
}

// Whether variables asked for by options are made in this by-group.
bool make_vars() { return !bystate.byvar || bystate.lastby; }

// mgale(), basesurv(), basehc() (basehazard() before version 7) and
// basechazard(): one new variable each.
int findbaseline(coxprobdf& cp) {
    char name[300];
    findargn("mgale", 2, name, 33, 1);
    // The option is read in each by-group, but the variable is made only in the last one.
    if (name[0] && make_vars()) {
        const int v = newvar(name);
        if (v < 0) return -v;
        cp.mgalevar = v;
    }
    static const char* const words[] = {"basesurv", "basehc", "basechazard"};
    static const int mins[] = {5, 6, 5};
    for (int kind = 0; kind < 3; ++kind) {
        findargn(words[kind], mins[kind], name, 33, 1);
        // The older word is tried only when basehc() gave no name and the version is below 700.
        if (kind == 1 && !name[0] && verstate.vernum < 700) findargn("basehazard", 5, name, 33, 1);
        if (!name[0] || !make_vars()) continue;
        const int v = newvar(name);
        if (v < 0) return -v;
        cp.basevar[kind] = v;
    }
    return 0;
}

// One of esr(), schoenfeld(), scaledsch(): K' names or a stub followed by
// "*". The first new variable's number, 0 when absent, -1 when incorrectly
// specified, or -rc of making a variable.
int findinflu_u(const char* word, int K) {
    if (vlist.lnvar <= 1) return 0;
    std::vector<char> buf(static_cast<std::size_t>(33) * static_cast<std::size_t>(memlimits.matsize) + 1);
    findargn(word, 3, buf.data(), buf.size() - 1, K);
    std::string arg = buf.data();
    if (arg.empty() || !make_vars()) return 0;
    std::vector<std::string> names;
    const std::size_t star = arg.find('*');
    if (star != std::string::npos) {
        const std::string stub = arg.substr(0, star);
        // A stub is one nonempty word of at most 32 characters with the star at its end. For K =
        // 3, "r*" gives r1, r2 and r3, while "*", "r*x" and "a r*" return -1.
        if (stub.empty() || stub.find(' ') != std::string::npos || star + 1 != arg.size() || arg.size() > 33) return -1;
        for (int c = 1; c <= K; ++c) names.push_back(stub + std::to_string(c));
    } else {
        std::size_t p = 0;
        while (p < arg.size()) {
            const std::size_t e = arg.find(' ', p);
            const std::string w = arg.substr(p, e == std::string::npos ? std::string::npos : e - p);
            // Repeated spaces give empty pieces, which are skipped.
            if (!w.empty()) names.push_back(w);
            if (e == std::string::npos) break;
            p = e + 1;
        }
        // A wrong number of names is refused before any variable has been added.
        if (static_cast<int>(names.size()) != K) return -1;
    }
    int first = 0;
    for (const std::string& n : names) {
        // Variables are appended one after another, so the K numbers are consecutive and the first
        // is enough: the values of term c go to first + c, counting from 0. A failure part way
        // leaves those already added in place.
        const int v = newvar(n.c_str());
        if (v < 0) return v;
        if (!first) first = v;
    }
    return first;
}

int findinflu(coxprobdf& cp) {
    // One residual variable per term: the listed variables less the first, which is time, plus the
    // tvc() terms. With time, two covariates and one tvc() variable, lnvar is 3 and K is 3.
    const int K = vlist.lnvar - 1 + cp.ntvc;
    static const char* const words[] = {"esr", "schoenfeld", "scaledsch"};
    std::int32_t* dest[] = {&cp.esrvar, &cp.schvar, &cp.scaledschvar};
    for (int kind = 0; kind < 3; ++kind) {
        const int r = findinflu_u(words[kind], K);
        if (r == -1) return errmsgline(std::string(words[kind]) + "() incorrectly specified", 198);
        if (r < 0) return -r;
        *dest[kind] = r;
    }
    cp.esrmade = static_cast<unsigned char>(cp.esrvar != 0);
    return 0;
}

// Options and checks; then the set-up and the estimation.
int cox_estimate(coxprobdf& cp, mlprobdf& ml) {
    // Each test gives 0 or 1, so the sum is the number of tie methods named. resetopt() then lets
    // the lookups below find the same words again.
    const int nties = (findopt("breslow", 3, 0) == 1) + (findopt("efron", 3, 0) == 1) + (findopt("exactp", 6, 0) == 1) +
                      (findopt("exactm", 6, 0) == 1);
    resetopt();
    if (nties > 1) return errmsgline("must choose only one of: breslow, efron, exactp, exactm", 198);
    coxstate.ties = findopt("efron", 3, 0) == 1    ? kTiesEfron
                    : findopt("exactp", 6, 0) == 1 ? kTiesExactp
                    : findopt("exactm", 6, 0) == 1 ? kTiesExactm
                                                   : kTiesBreslow;
    // The results are dropped: the tie method is settled and cox2 has already read the display
    // options. They are looked up again because resetopt() undid the earlier lookups.
    findopt("breslow", 3, 0);
    findopt("hr", 2, 0);
    findopt("coef", 3, 1);
    findopt("header", 4, 1);
    if (const int rc = findlevel(1); rc) return rc;
    cp.weighted = wgt.weclause;
    cp.wgttype = wgt.wgttype;
    ml.log = 1;
    if (const int rc = mlopts(&ml, 4, 3, 4, 2, 2, 3); rc) return rc;
    cp.offsetvar = ml.offset;
    if (const int rc = robustopts(&cp.rob, 2, 1, 0, nullptr); rc) return rc;
    cp.pweights = cp.rob.pweights;
    int v = 0;
    cp.deadvar = findnumvlist("dead", 1, &v, 1) == 1 ? v : 0;
    cp.t0var = findnumvlist("t0", 2, &v, 1) == 1 ? v : 0;
    // id() is looked for only without t0(), and tvid() only without id(). Both fill idvar, and
    // tvidform tells that tvid() did.
    if (!cp.t0var) {
        cp.idvar = findvlist("id", 1, &v, 1) == 1 ? v : 0;
        if (!cp.idvar) {
            cp.idvar = findvlist("tvid", 1, &v, 1) == 1 ? v : 0;
            cp.tvidform = static_cast<unsigned char>(cp.idvar != 0);
        }
    }
    int sv[6] = {};
    cp.nstrata = findvlist("strata", 2, sv, 5);
    for (int i = 0; i < cp.nstrata; ++i) cp.strata[i] = sv[i];
    std::vector<int> tv(101);
    cp.ntvc = findnumvlist("tvc", 3, tv.data(), 100);
    cp.tvc.assign(tv.begin(), tv.begin() + cp.ntvc);
    {
        std::vector<char> tx(1000);
        findargasis("texp", 4, tx.data(), 999);
        cp.texp = tx.data();
    }
    if (!cp.texp.empty() && !cp.ntvc) return errmsgline("may not specify option texp() without option tvc()", 198);
    double th = 0;
    if (findoptv("theta", 5, &th, 1, 1) == 1 || workopt("theta", 5, 1)) {
        // The negated tests also refuse a NaN, and the second one refuses missing codes, which
        // start at dot().
        if (!(th > 0) || !(th < dot())) return errmsgline("theta must be strictly positive and nonmissing", 198);
        cp.theta = th;
        // A frailty fit needs both the variance and the groups, so gampen() is required once
        // theta() is given.
        if (findnumvlist("gampen", 6, &v, 1) != 1) return errmsgline("gampen() invalid", 198);
        cp.gampenvar = v;
        cp.frailty = 1;
    }
    char name[300];
    findargn("matfrom", 7, name, 33, 1);
    if (name[0]) {
        matdf h;
        if (const int rc = chkname(name, 1); rc) return rc;
        // Checked here so that a wrong name stops the command before any variable is made. Only
        // the name is kept; the matrix is looked up again when the starting values are set.
        if (!matset_f(name, kDmMatrix, &h)) return error2(5, (std::string("matrix ") + name).c_str());
        cp.matfrom = name;
    }
    findargn("lnf", 3, name, 33, 1);
    if (name[0]) {
        if (const int rc = chkname(name, 1); rc) return rc;
        // The scalar is set to missing at once, so a later failure cannot leave an old value that
        // looks like a result.
        const double m = dot();
        if (const int rc = sclrsv(name, &m); rc) return rc;
        cp.lnfname = name;
    }
    findargn("gradient", 8, name, 33, 1);
    if (name[0]) {
        if (const int rc = chkname(name, 1); rc) return rc;
        cp.gradname = name;
    }
    findargn("hessian", 7, name, 33, 1);
    if (name[0]) {
        if (const int rc = chkname(name, 1); rc) return rc;
        cp.hessname = name;
    }
    // Any one of the three names turns the run into an evaluation at the starting values, with no
    // maximisation and no posted coefficients.
    cp.evalonly = static_cast<unsigned char>(!cp.lnfname.empty() || !cp.gradname.empty() || !cp.hessname.empty());
    cp.refine = static_cast<unsigned char>(findopt("refine", 3, 1) == 1);
    cp.adjust = static_cast<unsigned char>(findopt("adjust", 3, 1) == 1);
    if (const int rc = findbaseline(cp); rc) return rc;
    // Has to follow the reading of tvc(), whose count enters K, and precede the checks on the
    // exact methods, which test schvar and scaledschvar.
    if (const int rc = findinflu(cp); rc) return rc;
    cp.testb = static_cast<unsigned char>(findopt("TESTB", 5, 0) == 1);
    if (const int rc = chkopt(); rc) return rc;
    if (wgt.weclause) wgtdflt(wgt_fweight);
    const bool exact = coxstate.ties == kTiesExactp || coxstate.ties == kTiesExactm;
    const char pm = coxstate.ties == kTiesExactp ? 'p' : 'm';
    if (coxstate.ties == kTiesExactp && wgt.weclause) return errmsgline("weights not allowed with exactp option", 101);
    if (coxstate.ties == kTiesEfron && wgt.weclause) return errmsgline("weights not allowed with efron option", 101);
    if (exact && cp.rob.robust)
        return errmsgline(std::string("may not specify both exact") + pm +
                              (wgt.weclause ? " option and pweights" : " and robust options"),
                          101);
    if (exact && cp.ntvc)
        return errmsgline(std::string("exact") + pm + " option not allowed with time varying covariates", 101);
    if (exact && (cp.schvar || cp.scaledschvar))
        return errmsgline("schoenfeld residuals not available with exact options", 101);
    if (cp.rob.robust && wgt.weclause && wgt.wgttype == wgt_iweight) return error(5101);
    // wgtdflt() may have given an untyped weight its type since the first copy, so the type is
    // taken again.
    cp.wgttype = wgt.wgttype;
    reset_ll_str(ml.crit, cp.rob.robust, ml.critgiven);
    return cox2set(ml, cp);
}

}  // namespace

int cox2() {
    killus();
    if (const int rc = dclestcmd(); rc) return rc;
    coxprobdf cp;
    // The evaluator reaches the record through this pointer. reset is declared after cp and so
    // destroyed before it on each return path, which keeps the pointer from outliving the record.
    coxstate.prob = &cp;
    struct reset_pointer {
        ~reset_pointer() { coxstate.prob = nullptr; }
    } reset;
    if (const int rc = parse({.wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                              .byable = perm_allowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    const bool hasvl = vlist.vrange != 0 && vlist.lnvar > 0;
    if (bystate.byvar && !hasvl) return error(190);
    if (bystate.byvar) resetopt();
    const int hr = findopt("hr", 2, 0) == 1;
    const int coef = findopt("coef", 3, 1) == 1;
    const int header = findopt("header", 4, 1) == 1;
    if (const int rc = findlevel(1); rc) return rc;
    // Without a variable list nothing is estimated, so the display options read above are the only
    // ones looked for.
    if (!hasvl) {
        if (const int rc = chkopt(); rc) return rc;
        if (wgt.weclause) wgtdflt(wgt_fweight);
        return cox2out(coef, hr, header);
    }
    if (const int rc = estvars_numeric(); rc) return rc;
    // cox_estimate looks up its options from the start, including the display options already read
    // above.
    resetopt();
    mlprobdf ml;
    mlinit(&ml);
    // Any nonzero code, a break included, abandons the estimation, so that partly posted results
    // are not taken for a finished fit.
    if (const int rc = cox_estimate(cp, ml); rc) {
        ab_est(0);
        return ret2000(rc);
    }
    // The values already lie in the named scalar and matrices and no coefficients were posted, so
    // there is no table to show.
    if (cp.evalonly) {
        estval_clear();
        return 0;
    }
    return cox2out(coef, hr, header);
}

void register_builtins_cox(builtin_binder& b) { b.bind("cox2", cox2); }

}  // namespace talvo
