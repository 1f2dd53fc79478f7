// _GetQuad (handler quadpts): the Gauss-Hermite nodes and weights of
// quad(#) points into observations 1..n of two variables of the caller.
//
//   _GetQuad, avar(varname) wvar(varname) [quad(#)]
#include "engine/stats/panel/getquad_cmd.h"

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/stats/panel/re_quad.h"
#include "engine/stats/panel/re_record.h"

namespace talvo {

// Both messages carry return code 459. The bounds are inclusive: with 200 observations, 195 points
// pass and 196 fail on the second test.
int quad_limit(int n) {
    if (n > dataset.nobs) return errmsgline("number of quadrature points must be less than or equal to number of obs", 459);
    if (n > 195) return errmsgline("number of quadrature points must be less than or equal to 195", 459);
    return 0;
}

int quadpts() {
    if (const int rc = parse({.opable = perm_allowed}); rc) return rc;
    const int n = findopta("quad", 4, 12);
    if (const int rc = quad_limit(n); rc) return rc;
    int a = 0, w = 0;
    if (findnumvlist("avar", 4, &a, 1) != 1) return errmsgline("avar() required and must contain 1 variable", 100);
    if (findnumvlist("wvar", 4, &w, 1) != 1) return errmsgline("wvar() required and must contain 1 variable", 100);
    if (const int rc = chkopt(); rc) return rc;
    // Variable numbers count from 1 and typlist from 0, hence the - 1. Type codes up to 244 are
    // refused with 109 before anything is computed.
    if (dataset.typlist[a - 1] <= 244 || dataset.typlist[w - 1] <= 244) return error(109);
    redf rec;
    rec.nquad = n;
    rec.qavar = a;
    rec.qwvar = w;
    // The request travels to getquad() through the global redf_p, which points at a local record.
    // It is cleared before either return, since the pointer would dangle once rec goes out of
    // scope.
    redf_p = &rec;
    const int rc = getquad();
    redf_p = nullptr;
    if (rc) return rc;
    return breakcode();
}

void register_builtins_getquad(builtin_binder& b) { b.bind("quadpts", quadpts); }

}  // namespace talvo
