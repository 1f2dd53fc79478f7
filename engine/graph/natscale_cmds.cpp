// The _natscale and _tsnatscale commands (nice numeric and time axis
// scales into r()) and their registration; the computation is natscale.cpp.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/natscale.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// min, max (missing allowed) and n from the line: 0 or 198 (reported).
int read_range(double* lo, double* hi, int* n) {
    double x[3];
    for (int k = 0; k < 3; ++k) {
        const char* t = gettok(prsenum);
        // The flag k < 2 lets the first two numbers be missing, but not the count. Nothing is
        // stored through the pointers until the three tokens have converted.
        if (t[0] == '\0' || cnvstoz(t, &x[k], k < 2) != 0) return error(198);
    }
    *lo = x[0];
    *hi = x[1];
    *n = int4ofdouble(x[2]);
    return 0;
}

void post_scale(int count, double min, double max) {
    retval_set_scalar("n", count);
    retval_set_scalar("min", min);
    retval_set_scalar("max", max);
}

}  // namespace

// r() is cleared before parsing, so a line refused with 198 leaves no results of an earlier
// command behind.
int natscalecmd() {
    retval_clear();
    double lo = 0, hi = 0;
    int n = 0;
    if (const int rc = read_range(&lo, &hi, &n); rc != 0) return rc;
    if (gettok(prsenum)[0] != '\0') return error(198);
    double min = 0, max = 0, step = 0;
    const int count = natscale2(n, &min, &max, &step, lo, hi);
    post_scale(count, min, max);
    retval_set_scalar("delta", step);
    return 0;
}

// Posts n, min and max as natscalecmd does, then either r(delta) or a list, depending on what
// tsnatscale2 left in values.
int tsnatscalecmd() {
    retval_clear();
    double lo = 0, hi = 0;
    int n = 0;
    if (const int rc = read_range(&lo, &hi, &n); rc != 0) return rc;
    parse_ifinopts({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                    .opable = perm_allowed});
    static constexpr struct {
        const char* name;
        int unit;
    } units[] = {{"daily", kTsDaily},           {"weekly", kTsWeekly},         {"monthly", kTsMonthly},
                 {"quarterly", kTsQuarterly}, {"halfyearly", kTsHalfyearly}, {"yearly", kTsYearly}};
    int unit = 0, found = 0;
    // The loop goes on after a match, so found counts the units given: none and several get
    // different messages, and unit is used only when found is 1.
    for (const auto& u : units)
        if (findopt(u.name, 1, 0)) {
            unit = u.unit;
            ++found;
        }
    if (found != 1) {
        errmsgline(found == 0 ? "Must specify a time unit (daily, weekly, etc.)." : "Only one time unit is allowed.", 198);
        return error(198);
    }
    if (gettok(prsenum)[0] != '\0') return error(198);
    double min = 0, max = 0, values[kTsMaxValues];
    const int count = tsnatscale2(n, &min, &max, unit, values, lo, hi);
    post_scale(count, min, max);
    // A missing second value marks a regular step: 3 and then missing gives delta 3, while 10, 20,
    // 35 and then missing gives the list 10 20 35.
    if (!(values[1] < stmissing)) {
        retval_set_scalar("delta", values[0]);
        return 0;
    }
    std::string list;
    char buf[32];
    // The index test stops a list that fills all kTsMaxValues slots and so has no missing value at
    // its end. trunc drops the fraction that %.0f would round: 7.6 is written as 7, not 8.
    for (int i = 0; i < kTsMaxValues && values[i] < stmissing; ++i) {
        std::snprintf(buf, sizeof buf, "%.0f ", std::trunc(values[i]));
        list += buf;
    }
    return retval_set_local("list", list.c_str());
}

void register_builtins_natscale(builtin_binder& b) {
    b.bind("natscalecmd", natscalecmd);
    b.bind("tsnatscalecmd", tsnatscalecmd);
}

}  // namespace talvo
