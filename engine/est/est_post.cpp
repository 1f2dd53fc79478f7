// The posting helpers estimators call (e(cmd), e(depvar), the weight, the
// legacy S_E_ globals and the model test); ereturn is in ereturn_cmd.cpp.
#include "engine/est/est_post.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/est/estimates_cmd.h"
#include "engine/est/ml_post.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

int post_weight() {
    // The weight type is the index: 1, 2, 4 and 8 have names, and the empty entries between them
    // count as no weight.
    static const char* const kNames[] = {"", "aweight", "fweight", "", "pweight", "", "", "", "iweight"};
    // The range test must come before the look-up, which has nine entries. Without a usable
    // weight, e(wtype) and e(wexp) are left as they are.
    if (!wgt.weclause || wgt.wgttype == 0 || wgt.wgttype > 8 || kNames[wgt.wgttype][0] == '\0') return 0;
    if (const int rc = estval_reset_local("wtype", kNames[wgt.wgttype]); rc) return rc;
    const exppgmdf* w = weprogram();
    if (w && w->textbeg && w->textend > w->textbeg) {
        // Clause text x*2 is stored as "= x*2".
        const std::string e = "= " + std::string(w->textbeg, w->textend);
        return estval_reset_local("wexp", e.c_str());
    }
    return 0;
}

// Stops at the first failure, and values already stored stay.
int postcmds(const char* cmdname, const char* depvar) {
    if (const int rc = estval_reset_local("cmd", cmdname); rc) return rc;
    if (depvar && *depvar)
        if (const int rc = estval_reset_local("depvar", depvar); rc) return rc;
    if (const int rc = macresave("S_E_cmd", cmdname); rc) return rc;
    // Without a depvar the global is set to empty, whereas e(depvar) above is left untouched.
    return macresave("S_E_depv", depvar ? depvar : "");
}

// depvar is a 1-based variable number; 0 or one past the last variable posts e(cmd) alone and
// still returns 0.
int postcmd(const char* cmdname, std::int32_t depvar) {
    if (const int rc = estval_reset_local("cmd", cmdname); rc) return rc;
    if (depvar > 0 && depvar <= dataset.nvar) return estval_reset_local("depvar", dataset.varlist[depvar - 1]);
    return 0;
}

int set_old_usresult() {
    char buf[245];
    estuseshort("cmd", buf, sizeof buf);
    if (buf[0])
        if (const int rc = macresave("S_E_cmd", buf); rc) return rc;
    const double n = estval_get_double("N");
    // Missing values sort at or above misval_code(0), so a missing count leaves S_E_nobs
    // unchanged.
    if (n < misval_code(0)) {
        char num[64];
        // Seventeen significant digits let the double be read back exactly, while 74 still prints
        // as 74.
        std::snprintf(num, sizeof num, "%.17g", n);
        return macresave("S_E_nobs", num);
    }
    return 0;
}

void tzerocons(double* df, double* chi2, int cons, int m, int flag, const double* b, const double* V) {
    // With cons = 3 the list is {3, -1}; with cons = -1 it starts with -1 and excludes nothing.
    const int excluded[2] = {cons, -1};
    tzero(df, chi2, flag, m, excluded, b, V);
}

}  // namespace talvo
