// matrix score: a new variable holding, for each observation, the sum of the
// coefficients of a row vector times the variables its columns name (1 for
// "_cons"), in column order, as the linear prediction forms it.
//   matrix score [type] newvar = b [if] [in] [, equation(eq|#k) replace missval(#)]
// A vector with equation names is read for one equation, the first unless
// equation() names another. A missing variable makes the score missing,
// or takes the value of missval().
#include "engine/matrix/matrix_subcmds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/data/dataset.h"
#include "engine/data/generate.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

bool numeric_type_word(const char* w) {
    for (const char* t : {"byte", "int", "long", "float", "double"})
        if (std::strcmp(w, t) == 0) return true;
    return false;
}

}  // namespace

int matrix_score() {
    char type[16] = {}, name[256] = {};
    stccpy(name, gettok(prsestd), sizeof name);
    if (numeric_type_word(name)) {
        stccpy(type, name, sizeof type);
        stccpy(name, gettok(prsestd), sizeof name);
    }
    if (name[0] == '\0' || std::strcmp(name, "=") == 0) return error(198);
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    umat b;
    if (const int rc = umat_read_ref(&b); rc) return rc;
    if (const int rc = parse_ifinopts({.ifable = perm_allowed, .oable = perm_allowed, .opable = perm_allowed}); rc)
        return rc;
    char eq[64] = {};
    findargasis("equation", 2, eq, sizeof eq);
    const bool replace = findopt("replace", 7, 0) == 1;
    double missval = stmissing;
    findoptv("missval", 5, &missval, 1, 1);
    if (const int rc = chkopt(); rc) return rc;
    if (b.rows != 1) return error(503);

    // the columns of the equation
    std::int32_t first = 0, last = b.cols - 1;
    const bool haseq = b.cn.size() == static_cast<std::size_t>(b.cols) &&
                       std::any_of(b.cn.begin(), b.cn.end(), [](const mstripedf& e) { return e.eq[0] != '\0'; });
    if (eq[0] != '\0' || haseq) {
        if (b.cn.size() != static_cast<std::size_t>(b.cols)) return error(303);
        const std::string want = eq[0] != '\0' ? eq : "#1";
        // (the finder reports an equation it does not find)
        if (matfindeq(&first, &last, want.c_str(), b.cols, b.cn.data()) != 0) return 303;
    }
    const std::int32_t k = last - first + 1;
    std::vector<std::int32_t> vars;
    std::vector<recipedf> rcps;
    int anyop = 0;
    if (k > 0) {
        if (b.cn.size() != static_cast<std::size_t>(b.cols)) {
            // default names name no variables
            error2s("c1", "variable %s not found\n", 111);
            return 111;
        }
        if (const int rc = varlist_from_mstripe(b.cn.data() + first, k, 0, 0, &rcps, 0, &vars, &anyop); rc) return rc;
        for (std::int32_t var : vars)
            if (var > 0 && isstrtype(dataset.typlist[var - 1])) return error(109);
        if (anyop)
            if (const int rc = rcpxeqinit(); rc) return rc;
    }

    // the variable: new, or replaced
    std::int32_t v = 0;
    if (replace) {
        v = talvo_findvar(name, 1, 1);
        if (v < 0) return -v;
        if (isstrtype(dataset.typlist[v - 1])) return error(109);
    } else {
        if (!varname_ok(name)) return error2(7, name);
        if (const int f = talvo_findvar(name, 0, 1); f < 0) return -f;
        const unsigned char t = type[0] ? cvtype(type) : datastate.deftype;
        if (const int rc = addvar(name, t); rc) return rc;
        v = dataset.nvar;
    }
    std::int64_t nmiss = 0;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return breakcode();
        double xb = stmissing;
        if (j >= ifin.nobs1 && j <= ifin.nobs2 && selobs(j)) {
            xb = 0;
            for (std::int32_t i = 0; i < k; ++i) {
                const std::int32_t var = vars[static_cast<std::size_t>(i)];
                double x = 1.0;
                if (var != 0) {
                    const recipedf& r = rcps[static_cast<std::size_t>(i)];
                    x = rcptrivial(r) ? talvo_data(var, j) : rcpxeq(&r, var, j);
                    if (ismissing(x)) x = missval;
                }
                const double c = b.v[static_cast<std::size_t>(first + i)];
                if (ismissing(x) || ismissing(c)) {
                    xb = stmissing;
                    break;
                }
                xb += c * x;
            }
        }
        if (ismissing(xb)) ++nmiss;
        store(v, j, xb);
    }
    s_updata(v);
    if (outlevs.s_outlev < 3) missmsg(static_cast<std::int32_t>(nmiss > 2147483647 ? 2147483647 : nmiss), 1);
    dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace talvo
