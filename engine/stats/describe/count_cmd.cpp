// count: the observations satisfying if and in, split over threads when
// allowed.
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


int countcmd() {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed}); rc != 0) {
        sum_clear_r();
        return rc;
    }
    const std::int64_t n = ifin.nobs2 >= ifin.nobs1 ? static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1 : 0;
    exppgmdf* pgm = ifprogram();
    std::int64_t total = 0;
    if (!ifin.ifclause) {
        // Every observation of the range counts; the break flag still stops.
        total = n;
    } else if (bystate.byvar == 0 && pgm->parallelok) {
        // Block evaluation of the if-program (shared over threads when the
        // processors allow), a chunk of the range at a time under one plan.
        constexpr std::int32_t chunk = 1 << 20;
        const blockplan plan = make_blockplan(pgm);
        for (std::int64_t lo = ifin.nobs1; lo <= ifin.nobs2 && !breakpending(); lo += chunk) {
            const auto hi = static_cast<std::int32_t>(std::min<std::int64_t>(lo + chunk - 1, ifin.nobs2));
            total += selobs_count(pgm, plan, static_cast<std::int32_t>(lo), hi);
        }
    } else {
        for_each_selobs(ifin.nobs1, ifin.nobs2, [&](std::int32_t) { ++total; });
    }
    if (breakpending()) {
        sum_clear_r();
        return breakcode();
    }
    sum_clear_r();
    sum_post("N", static_cast<double>(total), 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5lld", static_cast<long long>(total));
    spout21(buf);
    if (bystate.byvar == 0) newline();
    return 0;
}

void register_builtins_count(builtin_binder& b) { b.bind("countcmd", countcmd); }

}  // namespace talvo
