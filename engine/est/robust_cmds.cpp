// _robust and _svy: replace a variance matrix (by default e(V)) by its
// robust, cluster or survey-design form, from score variables, one per
// equation of the matrix's column names (svy_design.h has the formulas).
//
//   _robust scorevars [weight] [if] [in] [, variance(matname) cluster(var)]
//   _svy scorevars [weight] [if] [in] [, variance(matname) strata(var) psu(var) fpc(var)]
//
// The columns name the regressors ("_cons" the constant). The matrix is the
// bread of the sandwich: e(V) as estimators store it (the unscaled (X'X)^-1
// after a linear regression). With e(V) the results also get e(vcetype)
// "Robust" and, with clusters, e(clustvar) and e(N_clust), and a linear
// regression's variance then stands as it is, without its scale.
//
//   _rmcoll varlist [weight] [if] [in] [, noconstant]
//
// drops the variables collinear with those before them (about the means
// with a constant, raw without), noting each, and leaves r(varlist).
#include "engine/est/robust_cmds.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_redux.h"
#include "engine/est/svy_design.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr unsigned char kWgtAll = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;

// One variable of opt(var), numeric unless said otherwise.
int onevar(const char* opt, int min, std::int32_t* v, bool numeric = true) {
    int out = 0;
    *v = (numeric ? findnumvlist : findvlist)(opt, min, &out, 1) == 1 ? out : 0;
    return 0;
}

// varlist [weight] [if] [in] [, options] with numeric variables.
int parse_numeric_list() {
    if (const int rc = parse({.vable = perm_required, .wgtable = perm_allowed, .wgtallowt = kWgtAll,
                              .opable = perm_allowed}); rc) return rc;
    return estvars_numeric();
}

int robust_work(bool svy) {
    if (const int rc = parse_numeric_list(); rc) return rc;
    char matname[64];
    findargasis("variance", 1, matname, sizeof matname);
    svydesigndf d;
    robustsvyinit(&d);
    d.svy = static_cast<unsigned char>(svy);
    if (svy) {
        onevar("strata", 3, &d.strata, false);  // strata may be strings
        onevar("psu", 3, &d.cluster);
        onevar("fpc", 3, &d.fpc);
    } else {
        onevar("cluster", 2, &d.cluster);
    }
    if (const int rc = chkopt(); rc) return rc;
    // The matrix and its column names.
    const bool ev = matname[0] == '\0';
    if (ev && estres.lastest == 0) return error(301);
    const char* name = ev ? "VCE" : matname;
    const int family = ev ? kDmEstResult : kDmMatrix;
    matdf h;
    if (!matset_f(name, family, &h) || h.rows == 0) return ev ? error(301) : matnotfound(matname);
    const int K = h.cols;
    if (h.rows != K) return error(503);
    if (K > memlimits.matsize) return error(908);
    std::int32_t ns = 0;
    const mstripedf* s = ev ? static_cast<const mstripedf*>(dmfind0("colnames", kDmEstNames))
                            : find_mstripe(name, family, 1, &ns);
    if (ev && s) ns = dm_length(s);
    if (!s || ns != K) return error(503);
    int neq = 0;
    for (int c = 0; c < K; ++c) {
        if (c == 0 || !eqnamsam(s, c - 1, c, K)) ++neq;
        d.coleq.push_back(neq - 1);
        const std::string n = get_siname_mstripe(s, c, "");
        if (n == "_cons") {
            d.colvar.push_back(0);
            continue;
        }
        const int v = sysfindvar(n.c_str());
        if (v <= 0) return errmsgline("variable " + n + " not found", 111);
        d.colvar.push_back(v);
    }
    if (neq != vlist.lnvar) return errmsgline("one score variable is needed for each of the " + std::to_string(neq) + " equations", 198);
    for (int k = 0; k < vlist.lnvar; ++k) d.scores.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    if (const int rc = setfa(0, 1, d.cluster, d.strata, d.fpc); rc) return rc;
    // The matrix as stored: for a linear regression or an analysis of
    // variance that is the unscaled inverse (X'X)^-1, the bread of the sandwich.
    const double scale = ev && scalarhooks.est_vce_scale ? scalarhooks.est_vce_scale("VCE", kDmEstResult) : 1.0;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    std::vector<double> V(ms * static_cast<std::size_t>(K), 0.0);
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) V[static_cast<std::size_t>(a) * ms + b] = matel(h, a, b);
    d.post = static_cast<unsigned char>(ev);
    if (const int rc = callrobust(&d, V.data(), K); rc) return rc;
    // The result stands as it is: a regression becomes one with a robust
    // variance; otherwise a scaled variance is stored divided by its scale.
    double back = 1.0;
    if (ev && leclass() == 1) estres.lastest = kEstRegressRobust;
    else if (ev && scale != 1.0) back = 1.0 / scale;
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) matstel(h, a, b, V[static_cast<std::size_t>(a) * ms + b] * back);
    return 0;
}

}  // namespace

int robustus() { return robust_work(false); }
int svy() { return robust_work(true); }

int rmcoll() {
    if (const int rc = parse_numeric_list(); rc) return rc;
    const bool cons = findopt("constant", 3, 1) == 1;
    if (const int rc = chkopt(); rc) return rc;
    if (vlist.lnvar + 2 > memlimits.matsize) return error(908);
    const unsigned char saved = estsample.anysumok;
    estsample.anysumok = 1;
    int rc = setfa(0, 3, 0, 0, 0);
    estsample.anysumok = saved;
    if (rc) return rc;
    int nd = 0;
    rc = rmcollwrk(0, cons, 1, &nd);
    if (rc == -2000) {
        error(2000);
        return ret2000(2000);
    }
    if (rc) return rc;
    std::string names;
    for (int k = 0; k < vlist.lnvar; ++k) {
        if (k) names += ' ';
        names += dataset.varlist[vlist.varlist_vr[static_cast<std::size_t>(k)] - 1];
    }
    retval_clear();
    return retval_set_local("varlist", names.c_str());
}

void register_builtins_robust(builtin_binder& b) {
    b.bind("robustus", robustus);
    b.bind("svy", svy);
    b.bind("rmcoll", rmcoll);
}

}  // namespace talvo
