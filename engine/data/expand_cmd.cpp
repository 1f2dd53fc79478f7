// expand: appends copies of each observation, as many as a count expression
// says, and reports the counts it ignored or rounded.
#include "engine/data/expand_cmd.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/generate.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Works in two passes over the data. The first evaluates the count expression for the selected
// observations, tallies the unusual counts and records how many extra copies each row needs; the
// second makes room and appends the copies behind the existing rows. The number of observations is
// raised only after the last copy, so a break in either pass leaves the dataset at its old size.
// The tallies are then reported through the same line helpers.
void count_line(std::int64_t n, const char* text) {
    spout21(("(" + std::to_string(n) + " " + text).c_str());
}

}  // namespace

void stdmsg(std::int64_t n, const char* kind) {
    if (n == 0) return;
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    count_line(n, kind);
    spout21(" count");
    plural(static_cast<std::int32_t>(n));
    spout21("ignored; observation");
    plural(static_cast<std::int32_t>(n));
    spout21("not deleted)\n");
}

int expand() {
    pfixeq();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .wable = perm_required, .wprogtype = 0, .byable = perm_allowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    findopt("clear", 5, 0);
    findopt("replace", 7, 0);
    if (const int rc = chkopt(); rc != 0) return rc;

    // First pass: the count of every observation, so that the total is known
    // (in 64 bits) before anything is added.
    std::int64_t nmiss = 0, nnonint = 0, nneg = 0, nzero = 0, total = 0;
    // Indexed by observation minus one. Rows left out by the if or in conditions, or with a
    // missing count, keep 0 and so gain no copies.
    std::vector<std::int32_t> extra(static_cast<std::size_t>(dataset.nobs > 0 ? dataset.nobs : 0), 0);
    exppgmdf* pgm = weprogram();
    for (std::int32_t b = ifin.nobs1; b <= ifin.nobs2 && b <= dataset.nobs; ++b) {
        if (breakpending()) return breakcode();
        if (!selobs(b)) continue;
        const double c = xeq(pgm, b);
        if (c >= misval_code(0)) {
            ++nmiss;
            continue;
        }
        // Clamped before the cast, since converting a double outside the integer's range is
        // undefined.
        double r = std::round(c);
        if (r > 2147483647.0) r = 2147483647.0;
        if (r < -2147483647.0) r = -2147483647.0;
        const auto k = static_cast<std::int64_t>(r);
        // Compares the unclamped value, so a huge whole count is not reported as rounded. One
        // count can fall in two tallies: 0.4 rounds to 0 and is both noninteger and zero.
        if (c != std::round(c)) ++nnonint;
        if (k < 0) ++nneg;
        else if (k == 0) ++nzero;
        else if (k > 1) {
            // The original row counts as one of the k: a count of 3 stores 2, and 2.4 rounds to 2
            // and stores 1.
            extra[static_cast<std::size_t>(b - 1)] = static_cast<std::int32_t>(k - 1);
            total += k - 1;
        }
    }
    if (total > 0) {
        // Checked in 64 bits before any memory is asked for; the result may hold at most
        // 2147483646 observations.
        if (static_cast<std::int64_t>(dataset.nobs) + total > 2147483647 - 1) return error(901);
        if (dataset.nobs + total > dataset.maxobs)
            if (const int rc = repartobs(dataset.nobs + total - dataset.maxobs); rc != 0) return error(rc);
        const std::int32_t n0 = dataset.nobs;
        std::vector<std::int32_t> markers;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (is_hidden_marker(dataset.varlist[v - 1])) markers.push_back(v);
        std::int32_t j = n0;
        for (std::int32_t b = 1; b <= n0; ++b) {
            const std::int32_t m = extra[static_cast<std::size_t>(b - 1)];
            if (m == 0) continue;
            if (breakpending()) {
                dataset.nobs = n0;
                return breakcode();
            }
            // Taken after repartobs, so the pointer refers to the storage as it is now laid out.
            const unsigned char* src = obsptr(b);
            for (std::int32_t i = 0; i < m; ++i) {
                ++j;
                std::memcpy(obsptr(j), src, static_cast<std::size_t>(dataset.syslrecl));
                for (const std::int32_t m : markers) store(m, j, 0.0);
            }
        }
        dataset.nobs = j;
        // The counter runs from 1 to 32766 and then returns to 1, so a change never leaves it at
        // 0.
        datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
        // Copies stand at the end rather than beside their originals, so an earlier sort order no
        // longer holds.
        dataset.srtlist[0] = 0;
    }

    const outlev_keeper k;
    outlevs.c_outlev = 1;
    stdmsg(nmiss, "missing");
    if (nnonint > 0) {
        count_line(nnonint, "noninteger count");
        plural(static_cast<std::int32_t>(nnonint));
        spout21("rounded to integer)\n");
    }
    stdmsg(nneg, "negative");
    stdmsg(nzero, "zero");
    count_line(total, "observation");
    // Reduced to 1 or 2 so that the 64-bit total is never narrowed; 0 takes the plural.
    plural(total == 1 ? 1 : 2);
    spout21("created)\n");
    return 0;
}

void register_builtins_expand(builtin_binder& b) { b.bind("expand", expand); }

}  // namespace talvo
