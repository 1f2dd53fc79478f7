// Stored results and coefficients inside expressions: r(name), return(name),
// e(name) and s(name) compile to the value the result has now (a number, or
// a macro's text as a string; `.` when there is none); e(sample) reads the
// estimation-sample marker; _b[name], _coef[name], _se[name] and [eq]name
// compile to the posted coefficient or its standard error.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/dm_store.h"
#include "engine/core/results.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/lexical.h"
#include "engine/matrix/matrix_store.h"
#include "engine/matrix/mstripe.h"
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
        if (lastest != 0 && v > 0)
            eqsavop(op_numvar, v, ty_num);
        else
            lit(0);
        return;
    }
    // The posted coefficients and variance: a copy made when evaluated.
    if (kind == kFamilyE && (name == "b" || name == "V")) {
        if (!allowmatops) aborterror(509);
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
    std::string text(b, static_cast<std::size_t>(e - b));
    std::string ref;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) return error(198);
        const std::string inner = text.substr(1, close - 1);
        const std::string after = text.substr(close + 1);
        ref = after.empty() ? inner : inner + ":" + after;
    } else {
        ref = text;
    }
    matdf bh;
    if (!matset_f("_b", kDmEstResult, &bh)) return error(301);
    void* cn = dmfind0("colnames", kDmEstNames);
    const auto* s = static_cast<const mstripedf*>(cn);
    const std::int32_t n = cn ? dm_length(cn) : 0;
    // "#k:" names the k-th equation.
    if (ref.size() > 1 && ref[0] == '#') {
        const auto colon = ref.find(':');
        if (colon != std::string::npos) {
            const int eq = getereqno(ref.substr(0, colon).c_str());
            if (eq < 0) return error2(5, ref.c_str());
            ref = veqno(eq) + ref.substr(colon);
        }
    }
    std::int32_t idx = -1;
    if (!s || idx_first_mstripe(s, n, ref.c_str(), 0, 1, &idx) != 0 || idx >= bh.cols) {
        // Without an equation, the first equation's coefficient.
        return error2(5, ref.c_str());
    }
    double v = matel(bh, 0, idx);
    if (form == 2) {
        matdf vh;
        double var = 0;
        if (matset_f("VCE", kDmEstResult, &vh) && idx < vh.rows) var = matel(vh, idx, idx);
        const int cls = leclass();
        if ((cls == 1 || cls == 2) && est_regress()) var *= est_regress()->mse;
        v = var >= 0 ? std::sqrt(var) : misval_code(0);
    }
    lit(v);
    return 0;
}

}  // namespace talvo
