// Stored results and coefficients inside expressions: r(name), return(name),
// e(name) and s(name) compile to the value the result has now (a number, or
// a macro's text as a string; `.` when there is none); e(sample) reads the
// estimation-sample marker; _b[name], _coef[name], _se[name] and [eq]name
// compile to the posted coefficient or its standard error.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/est/est_coefref.h"
#include "engine/est/est_state.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/lexical.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

void lit(double x) { eqsavop(op_numlit, eqaddlt(x), ty_num); }

}  // namespace

void procretval(int kind, const char* b, const char* e) {
    if (e - b < 2 || *b != '(' || e[-1] != ')') aborterror(198);
    const std::string name(b + 1, static_cast<std::size_t>(e - b - 2));
    if (kind == kFamilyE && name == "sample") {
        const int v = sysfindvar(esamplename);
        if (estres.lastest != 0 && v > 0)
            eqsavop(op_numvar, v, ty_num);
        else
            lit(0);
        return;
    }
    // The posted coefficients and variance: a copy made when evaluated.
    if (kind == kFamilyE && (name == "b" || name == "V")) {
        if (!compstate.allowmatops) aborterror(509);
        const char* sys = name == "b" ? "_b" : "VCE";
        eqsavop(op_strlit, eqaddsl(sys, std::strlen(sys)), ty_str);
        changestr2mat();
        pop(ty_mat, 1);
        eqsavop(op_get, -1, ty_mat);
        return;
    }
    const int found = gretval_find(kind, name.c_str());
    if (found == kFoundNothing) {
        if (const int rc = chkname(name.c_str(), 1); rc != 0) abortout(rc);
    }
    switch (found) {
    case kFoundMatrix: {
        // found by name when the program runs
        if (kind == kFamilyS) aborterror(198);
        const int op = kind == kFamilyR ? op_rmatname : kind == kFamilyE ? op_ematname : op_returnmatname;
        eqsavop(op, eqaddsl(name.c_str(), name.size()), ty_mat);
        return;
    }
    case kFoundScalar: lit(retval_get_as_double()); return;
    case kFoundMacro: {
        const char* t = retval_get_strptr();
        const std::size_t n = t ? strnlen(t, strlit_maxlen) : 0;
        eqsavop(op_strlit, eqaddsl(t ? t : "", n), ty_str);
        return;
    }
    case kFoundNothing: lit(misval_code(0)); return;
    default: aborterror(198);
    }
}

int proccoef(int form, const char* b, const char* e) {
    int which = form == 2 ? 2 : 1;
    int eq = kNoEqPrefix;
    std::string spec(b, static_cast<std::size_t>(e - b));
    if (form == 3) {
        // [eq]_b[spec], [eq]_coef[spec], [eq]_se[spec], [eq][spec], [eq]name
        const auto close = spec.find(']');
        if (spec.empty() || spec.front() != '[' || close == std::string::npos) return error(198);
        const std::string eqname = spec.substr(1, close - 1);
        std::string rest = spec.substr(close + 1);
        eq = getereqno(eqname.c_str());
        if (eq < 0) return veqnonf(("[" + eqname + "]").c_str());
        for (const char* pre : {"_b", "_coef", "_se"}) {
            const std::size_t n = std::strlen(pre);
            if (rest.size() > n && rest.compare(0, n, pre) == 0 && rest[n] == '[') {
                which = pre[1] == 's' ? 2 : 1;
                rest.erase(0, n);
                break;
            }
        }
        spec = rest.empty() || rest.front() == '[' ? rest : "[" + rest + "]";
    }
    const char* tb = spec.c_str();
    const char* te = tb + spec.size();
    double v = 0;
    int idx = 0;
    if (leclass() != 0) {
        matdf h;
        if (!matset_f(which == 2 ? "VCE" : "_b", kDmEstResult, &h)) return error(111);
    }
    if (const int rc = findusb(tb, te, which, eq, &v, &idx); rc) return rc;
    if (which == 1) {
        eqsavop(op_coefmark, idx, ty_nothing);
        lit(compstate.compile_for_algebra_only ? 0 : v);
    } else {
        lit(v);
    }
    return 0;
}

}  // namespace talvo
