// _predict (handler predict; the word predict before version 6): one new
// variable filled from the current estimation results with the linear
// prediction, its standard error, residuals and the regression
// diagnostics, probabilities, or the standard error of the difference of
// two equations. The estimator class decides the statistics allowed, the
// default and the kernel (predict_kernels.h).
//
//   _predict [type] newvar [if] [in] [, xb|index stdp residuals stdf stdr
//       rstandard rstudent cooksd hat stddp constant(var) nolabel nooffset
//       asif rules outcome(eq[,eq]) equation(eq[,eq])]
#include "engine/stats/regress/predict_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/generate.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/est/ml_redux.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/predict_kernels.h"

namespace talvo {

namespace {

// Fills one new variable with a statistic computed from the current estimation results.
// predict_wrk parses the command, lets the estimator class decide which statistic options are
// looked up and which default applies, and collects the inputs in one predreqdf record. The
// helpers add rules, equations and the offset to that record, and equations must be read before
// the offset, whose name can depend on them. A kernel chosen by class then fills the variable,
// after which observations outside the range are set to missing and the label is attached.
const char* stat_label(int code, int model) {
    switch (code) {
    case kPredXb: return "Linear prediction";
    case kPredResid: return "Residuals";
    case kPredStdp: return "S.E. of the prediction";
    case kPredStdr: return "S.E. of the residual";
    case kPredHat: return "Leverage";
    case kPredRstandard: return "Standardized residuals";
    case kPredCooksd: return "Cook's D";
    case kPredProb: return model == 5 ? "Relative hazard" : "Probability of positive outcome";
    case kPredRstudent: return "Studentized residuals";
    case kPredStdf: return "S.E. of the forecast";
    case kPredStddp: return "S.E. of equation difference";
    default: return nullptr;
    }
}

// Takes option name as statistic code when none was chosen yet.
void take(int* stat, const char* name, int min, int code) {
    // Once a code is set, later names are not even looked up, so the order of the calls is the
    // order of precedence.
    if (*stat < 0 && findopt(name, min, 0) == 1) *stat = code;
}

// The rules of the last binary-outcome estimates into the request. 0, 908,
// or 9777 (silent) for a rule on an operated variable.
int load_rules(predreqdf* rq) {
    int n = 0;
    const auto* recs = static_cast<const rulesdf*>(dmfind("rules", kDmEstResult, &n));
    // Estimates without rules are normal and leave the request unchanged.
    if (!recs || n <= 0) return 0;
    // The caller reserved matsize entries, so within this limit the push_back below never has to
    // reallocate.
    if (n > memlimits.matsize) return error(908);
    for (int i = 0; i < n; ++i) {
        const rulesdf& r = recs[i];
        if (r.kind == 4) continue;
        char name[34] = {0};
        // The buffer is zeroed and longer than the copy needs, so a name that fills its field
        // without a terminator still ends properly.
        std::memcpy(name, r.name, sizeof r.name);
        name[33] = '\0';
        if (r.op[0] != '\0') return 9777;
        const int v = findvarnoab(name, 0);
        // A rule on a variable absent from the data cannot be applied; it is announced, for
        // example as "(note: assuming x == 1)", and dropped without failing the command.
        if (v <= 0) {
            const outlev_keeper keep;
            outlevs.c_outlev = 1;
            const std::string t =
                std::string("(note: assuming ") + name + " == " + est_fmt("%9.0g", r.value) + ")\n";
            spout21(t.c_str());
            continue;
        }
        rq->rules.push_back({r.value, static_cast<std::uint32_t>(v), r.kind, r.outcome});
    }
    rq->nrules = static_cast<std::int32_t>(rq->rules.size());
    return 0;
}

// The offset of the estimates: e(offset), else e(offset#). 0 or the finder's code.
int find_offset(predreqdf* rq) {
    char text[245] = {0};
    estuseshort("offset", text, sizeof text);
    if (!text[0]) {
        // eq1 counts from 0 and the result names from 1, so eq1 = 1 looks for offset2. A negative
        // eq1 or the base outcome falls back to offset1.
        const std::string nm = "offset" + std::to_string(rq->eq1 >= 0 && rq->eq1 != kBaseOutcome ? rq->eq1 + 1 : 1);
        estuseshort(nm.c_str(), text, sizeof text);
    }
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    if (t.empty()) return 0;
    // "ln(name)", blanks allowed: an exposure.
    if (t.size() > 3 && t.compare(0, 2, "ln") == 0) {
        // "ln (pop )" skips the blank, takes the text between the parentheses and trims it to
        // "pop". A plain variable such as lnpop fails the parenthesis test and stays an ordinary
        // offset.
        std::size_t p = 2;
        while (p < t.size() && t[p] == ' ') ++p;
        if (p < t.size() && t[p] == '(' && t.back() == ')') {
            std::string inner = t.substr(p + 1, t.size() - p - 2);
            while (!inner.empty() && inner.back() == ' ') inner.pop_back();
            while (!inner.empty() && inner.front() == ' ') inner.erase(0, 1);
            t = inner;
            rq->lnoffset = 1;
        }
    }
    if (t.size() > 32) return error(198);
    const int v = talvo_findvar(t.c_str(), 1, 0);
    // The finder reports failure as a negated return code, so the sign is turned back here.
    if (v < 0) return -v;
    rq->offvar = v;
    return 0;
}

// A manova equation: the name of a dependent variable in "_bn" (exactly),
// or # and its number. 303 when there is none.
int mano_eqno(const std::string& name, std::int32_t* eq) {
    int n = 0;
    const auto* bn = static_cast<const mstripedf*>(dmfind("_bn", kDmEstNames, &n));
    if (!bn) return error(301);
    int e = -1;
    if (name.size() > 1 && name[0] == '#') {
        char* end = nullptr;
        const long k = std::strtol(name.c_str() + 1, &end, 10);
        // The whole text after # must be a number from 1 to n: "#2" gives index 1, while "#0" and
        // "#2x" leave e at -1 and end as not found.
        if (end && *end == '\0' && k >= 1 && k <= n) e = static_cast<int>(k - 1);
    } else {
        // The search stops at the first equal name.
        for (int i = 0; i < n && e < 0; ++i)
            if (get_siname_mstripe(bn, i, nullptr) == name) e = i;
    }
    if (e < 0) return veqnonf(name.c_str());
    *eq = e;
    return 0;
}

// The equations named by outcome() or equation() (classes 4, 7 and 9).
int read_equations(predreqdf* rq, int cls, bool stddp) {
    char text[81] = {0};
    findargasis("outcome", 1, text, sizeof text);
    // equation() is consulted only when outcome() gave nothing.
    if (!text[0]) findargasis("equation", 1, text, sizeof text);
    // With neither option the first equation is used, which suffices for every statistic except
    // stddp.
    std::string t = text[0] ? text : "#1";
    const std::size_t comma = t.find(',');
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        while (!s.empty() && s.front() == ' ') s.erase(0, 1);
        return s;
    };
    const std::string first = trim(t.substr(0, comma));
    const std::string second = comma == std::string::npos ? std::string() : trim(t.substr(comma + 1));
    // A comma and stddp must come together: "a,b" without stddp and "a" with it are both refused.
    // The next test catches "a,", where the second name is empty.
    if (stddp != (comma != std::string::npos)) return error(198);
    if (stddp && second.empty()) return error(198);
    // Class 9 resolves names through mano_eqno; the other classes go through getereqno, where a
    // negative index means not found.
    auto find = [cls](const std::string& name, std::int32_t* eq) {
        if (cls == 9) return mano_eqno(name, eq);
        const int e = getereqno(name.c_str());
        if (e < 0) return veqnonf(name.c_str());
        *eq = e;
        return 0;
    };
    if (const int rc = find(first, &rq->eq1); rc) return rc;
    if (stddp)
        if (const int rc = find(second, &rq->eq2); rc) return rc;
    return 0;
}

int predict_wrk() {
    if (const int rc = parse({.vable = perm_required, .vexists = 0, .opable = perm_allowed}); rc) return rc;
    predreqdf rq;
    // The work arrays are sized to matsize before anything is known of the estimates, so the later
    // checks against matsize are what keep k and the VCE within them. V takes the square: 400
    // gives 160000 doubles.
    try {
        const auto ms = static_cast<std::size_t>(memlimits.matsize);
        rq.V.assign(ms * ms, 0.0);
        rq.x.assign(ms, 0.0);
        rq.b.assign(ms, 0.0);
        rq.rules.reserve(ms);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    rq.ldv = memlimits.matsize;
    char cname[40] = {0};
    findargn("constant", 3, cname, 34, 1);
    if (cname[0]) {
        const int v = talvo_findvar(cname, 1, 0);
        if (v < 0) return -v;
        rq.consvar = v;
    }
    const int label = findopt("label", 3, 1);
    const int cls = leclass();
    if (cls < 1 || cls > 9) return error(301);
    rq.model = estres.lastest;
    int stat = -1;
    if (cls == 5) {
        take(&stat, "index", 1, kPredXb);
        take(&stat, "xb", 2, kPredXb);
        take(&stat, "residuals", 1, kPredResid);
    } else {
        take(&stat, "index", 1, kPredXb);
        take(&stat, "xb", 2, kPredXb);
        take(&stat, "stdp", 4, kPredStdp);
    }
    if (cls == 1 || cls == 2) {
        take(&stat, "residuals", 1, kPredResid);
        // stdf, stdr and stdp differ only in their fourth letter and so need all four. rstandard
        // is accepted from "rst" and rstudent from "rstu", while a bare "r" goes to residuals.
        take(&stat, "stdf", 4, kPredStdf);
        take(&stat, "stdr", 4, kPredStdr);
        take(&stat, "rstandard", 3, kPredRstandard);
        take(&stat, "rstudent", 4, kPredRstudent);
        take(&stat, "cooksd", 1, kPredCooksd);
        take(&stat, "hat", 1, kPredHat);
    } else if (cls == 8) {
        take(&stat, "residuals", 1, kPredResid);
    } else if (cls == 9) {
        take(&stat, "residuals", 1, kPredResid);
        take(&stat, "stddp", 4, kPredStddp);
    } else if (cls == 4 || cls == 7) {
        take(&stat, "stddp", 4, kPredStddp);
    }
    // Recorded before the defaults below fill stat in, so it tells a chosen statistic from an
    // assumed one.
    rq.statgiven = static_cast<unsigned char>(stat >= 0);
    if (cls == 3) {
        matdf h;
        // _b holds the ancillary parameters as well, so k counts its columns and then drops nanc
        // of them: 5 columns with nanc 2 leave k = 3.
        rq.k = matset_f("_b", kDmEstResult, &h) ? h.cols : 0;
        if (const void* p = dmfind0("probit", kDmEstResult)) {
            mlprobdf ctx;
            std::memcpy(&ctx, p, sizeof ctx);
            // an ordered model without regressors has cut points alone: k 0
            rq.k = std::max(rq.k - ctx.nanc, 0);
        }
        if (rq.model == 3 || rq.model == 4) {
            if (stat < 0) stat = kPredProb;
            rq.asif = static_cast<unsigned char>(findopt("asif", 1, 0) == 1);
            // asif wins over rules, and the rules option is not looked up for stdp. Without asif
            // the records are loaded whether or not rules was given; userules carries that choice
            // on.
            if (!rq.asif && stat != kPredStdp) rq.userules = static_cast<unsigned char>(findopt("rules", 2, 0) == 1);
            if (!rq.asif)
                if (const int rc = load_rules(&rq); rc) return rc;
        } else if (rq.model == 5 && stat < 0) {
            stat = kPredProb;
        }
    }
    if (cls == 4 && stat < 0 && rq.model == 10) stat = kPredProb;
    if (stat < 0) stat = kPredXb;
    // Must precede the offset lookup, which builds its result name from eq1.
    if (cls == 4 || cls == 7 || cls == 9)
        if (const int rc = read_equations(&rq, cls, stat == kPredStddp); rc) return rc;
    // The value passed for offset switches at version 6, so older callers get a different default.
    if (findopt("offset", 3, verstate.vernum >= 600 ? 1 : 0) == 1)
        if (const int rc = find_offset(&rq); rc) return rc;
    // Runs after the last option lookup; an option added to this command has to be read above this
    // line.
    if (const int rc = chkopt(); rc) return rc;
    matdf bh;
    if (!matset_f("_b", kDmEstResult, &bh)) return error(321);
    if (vlist.lnvar > 1) return error(103);
    const std::int32_t v = vlist.varlist_vr[0];

    rq.stat = stat;
    // The kernels receive rq by pointer, so the requested code is kept apart for the label at the
    // end.
    rq.reqstat = stat;
    // Sets which inputs the statistic needs. Leverage needs the covariance matrix alone; the
    // default branch covers the standardized and studentized residuals and Cook's D, which need
    // all three.
    switch (stat) {
    case kPredXb:
    case kPredProb: rq.needxb = 1; break;
    case kPredResid: rq.needxb = rq.needdep = 1; break;
    case kPredStdp:
    case kPredStdr:
    case kPredStdf:
    case kPredStddp: rq.needxb = rq.needV = 1; break;
    case kPredHat: rq.needV = 1; break;
    default: rq.needxb = rq.needdep = rq.needV = 1; break;
    }
    if (rq.needV) {
        matdf vh;
        if (!matset_f("VCE", kDmEstResult, &vh)) return error(321);
        // Checked before loading, because rq.V has room for matsize rows and columns only.
        if (vh.rows > memlimits.matsize || vh.cols > memlimits.matsize) return error(908);
        if (matload("VCE", rq.V.data())) return error(908);
        // A scale of 1 stands unless a regress record below replaces it with the root of the mean
        // squared error.
        rq.s = 1;
    }
    if (cls == 1 || cls == 2 || cls == 5 || (cls == 8 && rq.needdep)) {
        int kk = 0;
        const auto* rs = static_cast<const regsumdf*>(dmfind("regress", kDmEstResult, &kk));
        // Only class 5 cannot do without this record; classes 1 and 2 go on without it and take k
        // from the size of _b further down.
        if (!rs && cls == 5) return error(301);
        if (rs) {
            if (cls != 8) rq.k = kk;
            // With such weights only stdp and hat are allowed among the statistics that use the
            // covariance matrix; the others stop with 135.
            if (cls != 8 && rq.needV && rs->nonfweight && stat != kPredStdp && stat != kPredHat) return error(135);
            if (rq.needdep) {
                char dn[34] = {0};
                std::memcpy(dn, rs->depvar, sizeof rs->depvar);
                const int dv = talvo_findvar(dn, 1, 0);
                if (dv < 0) return -dv;
                rq.depvar = dv;
                char op[21] = {0};
                std::memcpy(op, rs->depop, sizeof rs->depop);
                if (op[0]) {
                    if (const int rc = rcpnormalize(&rq.deprecipe, op); rc) return rc;
                    // deprcp points into rq itself, so rq must not be copied or moved while it is
                    // in use. A trivial recipe leaves the pointer unset.
                    if (!rcptrivial(rq.deprecipe)) rq.deprcp = &rq.deprecipe;
                }
            }
            if (cls != 8) {
                rq.s2 = rs->mse;
                rq.s = std::sqrt(rs->mse);
                rq.rank = rs->rank;
                // Leaving one observation out costs a degree of freedom, so df_r must exceed 1 to
                // keep the divisor positive. With df_r = 10 and mse = 4, dfr1 is 9 and dfrs2 is 40
                // / 9 = 4.44, the residual sum of squares over the reduced degrees of freedom.
                if (rs->df_r > 1) {
                    rq.studentizable = 1;
                    rq.dfr1 = rs->df_r - 1.0;
                    rq.dfrs2 = rs->df_r * rq.s2 / (rs->df_r - 1.0);
                }
            }
        }
    }
    if (cls == 9) {
        int kk = 0;
        if (!dmfind("manova", kDmEstResult, &kk)) return error(301);
        rq.k = kk;
    }
    // The excluded classes keep their k as it is; for class 3 a k of 0 is valid and means cut
    // points alone.
    if (rq.k <= 0 && cls != 3 && cls != 4 && cls != 7 && cls != 9) rq.k = bh.rows * bh.cols;
    if (rq.k > memlimits.matsize) return error(908);

    int rc = 0;
    // Every request field must be final here, since the kernels see only v, rq and, for classes 4
    // and 7, the class.
    if (cls == 2) rc = anopred_smp(v, &rq);
    else if (cls == 9) rc = manopred_smp(v, &rq);
    else if (cls == 4 || cls == 7) rc = ml2pred_smp(v, &rq, cls);
    else rc = regpred_smp(v, &rq);
    if (rc) return rc;

    // These two loops cover what lies outside the in range and add to the missing count: in 3/8 of
    // 10 observations they set 1, 2, 9 and 10.
    for (std::int32_t j = 1; j < ifin.nobs1; ++j, ++rq.nmiss) store(v, j, stmissing);
    for (std::int32_t j = ifin.nobs2 + 1; j <= dataset.nobs; ++j, ++rq.nmiss) store(v, j, stmissing);
    s_updata(v);
    if (label)
        if (const char* l = stat_label(rq.reqstat, rq.model))
            if (const int lrc = putvarlab(v, l); lrc) return lrc;
    // The count is capped at the largest signed 32-bit value before it is narrowed for the
    // message.
    if (outlevs.s_outlev < 3) missmsg(static_cast<std::int32_t>(rq.nmiss > 2147483647 ? 2147483647 : rq.nmiss), 1);
    // Reached only on success; every earlier return leaves i_nvar as it was.
    dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace

int predict() {
    const int rc = predict_wrk();
    // A failure while a break is pending is reported as 1, whatever code the worker returned.
    if (rc && breakpending()) return 1;
    return rc;
}

void register_builtins_predict(builtin_binder& b) { b.bind("predict", predict); }

}  // namespace talvo
