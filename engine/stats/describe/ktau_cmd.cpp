// _ktau: the Kendall score and tie sums that the rank correlation program
// needs.
#include "engine/stats/describe/count_ktau.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sample.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/describe/summarize.h"

namespace talvo {


// Counts concordant minus discordant pairs of x and y, adds up tie terms from two variables that
// already hold each observation's tie size, and leaves seven sums in r(). One pass over the
// observations forms the tie sums, then a double loop visits each pair once, so the time grows
// with the square of the range. N() can shorten the range but not extend it; if nothing is left,
// the handler returns 0 and r() stays as it was.
int ktau() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_allowed, .oable = perm_allowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    double nopt[1] = {0};
    const int hasn = findoptv("N", 1, nopt, 1, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    // The caller must pass exactly x, y and the two tie-size variables.
    if (vlist.lnvar < 4) return error(102);
    if (vlist.lnvar > 4) return error(103);
    const std::int32_t xv = vlist.varlist_vr[0], yv = vlist.varlist_vr[1], txv = vlist.varlist_vr[2], tyv = vlist.varlist_vr[3];
    std::int32_t last = ifin.nobs2;
    if (hasn) last = static_cast<std::int32_t>(std::min<double>(nopt[0], ifin.nobs2));
    if (last < ifin.nobs1) return 0;
    double xt = 0, yt = 0, xt2 = 0, yt2 = 0, xt3 = 0, yt3 = 0, score = 0;
    for (std::int32_t o = ifin.nobs1; o <= last; ++o) {
        const double t = talvo_data(txv, o), u = talvo_data(tyv, o);
        // The terms are added per observation, so a tie group of size t contributes t times its
        // term: two tied values add 9 each to xt, together 2 * 1 * 9 = 18. An untied value has t =
        // 1 and adds 0 to all three sums.
        xt += (2 * t + 5) * (t - 1);
        xt2 += t - 1;
        xt3 += (t - 1) * (t - 2);
        yt += (2 * u + 5) * (u - 1);
        yt2 += u - 1;
        yt3 += (u - 1) * (u - 2);
    }
    const double tol = 10 * eps_stdouble;
    int rc = 0;
    for (std::int32_t i = ifin.nobs1 + 1; i <= last; ++i) {
        if (breakpending()) {
            rc = breakcode();
            break;
        }
        const double xi = talvo_data(xv, i), yi = talvo_data(yv, i);
        // Differences this small relative to the value at i count as ties and leave the score
        // alone. At xi = 0 the width is 0, so any nonzero difference counts there.
        const double tx = std::fabs(xi) * tol, ty = std::fabs(yi) * tol;
        for (std::int32_t j = ifin.nobs1; j < i; ++j) {
            const double dx = talvo_data(xv, j) - xi;
            const double dy = talvo_data(yv, j) - yi;
            if (std::fabs(dx) > tx && std::fabs(dy) > ty) score += dx * dy > 0 ? 1 : -1;
        }
    }
    // r() is not cleared first: each result replaces one of the same name.
    const std::pair<const char*, double> res[] = {{"score", score}, {"xt", xt},   {"yt", yt},  {"xt2", xt2},
                                                  {"yt2", yt2},     {"xt3", xt3}, {"yt3", yt3}};
    for (const auto& [name, value] : res) {
        retval_erase(name);
        retval_set_scalar(name, value);
    }
    return rc;
}

void register_builtins_ktau(builtin_binder& b) { b.bind("_ktau", ktau); }

}  // namespace talvo
