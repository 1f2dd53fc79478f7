// STAND-IN for the set command (see the header): set obs and set processors
// only, replaced by the settings issue.
#include "engine/core/settings_obs_standin.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/interp.h"
#include "engine/core/processors.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// An optional sign and digits, within 64 bits.
bool readint(const char* t, long long* out) {
    const char* p = t;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

int clamp_int(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Text at the text output level.
void say(const char* text) {
    const unsigned char keep = c_outlev;
    c_outlev = 1;
    spout21(text);
    c_outlev = keep;
}

// Nothing but blanks may follow: the rest of the line is parsed with a
// variable list, if, in and options all refused, so anything left is
// reported by the parser.
int vereol_rest() {
    vable = perm_notallowed;
    ifable = perm_notallowed;
    oable = perm_notallowed;
    opable = perm_notallowed;
    return parse1();
}

}  // namespace

int set_obs() {
    const std::string word = gettok(prsenum);
    if (word.empty()) return error(198);
    long long want = 0;
    if (!readint(word.c_str(), &want)) return experr(word.c_str(), 1, "integer", 0);
    if (gettok(prsestd)[0] != '\0') return error(198);
    const std::int32_t hi = reparmaxobs() - 1;
    if (const int rc = chkrange("obs", clamp_int(want), nobs, hi); rc != 0) return rc;
    const std::int32_t n = static_cast<std::int32_t>(want);
    // Observation nobs + 1 is the marker row: n observations need n + 1 records.
    if (n >= maxobs) {
        if (const int rc = repartobs(static_cast<std::int64_t>(n) - maxobs + 1); rc != 0) return error(rc);
    }
    const std::int32_t old = nobs;
    const double mv = misval_code(0);
    for (std::int32_t j = old + 1; j <= n; ++j) {
        for (std::int32_t v = 1; v <= nvar; ++v) {
            if (isstrtype(typlist[v - 1]))
                sstore(v, j, "");
            else
                store(v, j, mv);
        }
    }
    if (const int e = sysfindvar("(e)"); e > 0)
        for (std::int32_t j = old + 1; j <= n; ++j) store(e, j, 0.0);
    char buf[96];
    std::snprintf(buf, sizeof buf, "obs was %d, now %d\n", static_cast<int>(old), static_cast<int>(n));
    say(buf);
    nobs = n;
    return 0;
}

int set_avail_proc() {
    char buf[96];
    const std::string word = gettok(prsenum);
    if (word.empty()) {
        std::snprintf(buf, sizeof buf, "number of available processor(s): %d\n", static_cast<int>(smpprocs_avail));
        say(buf);
        return 0;
    }
    long long want = 0;
    if (!readint(word.c_str(), &want)) return experr(word.c_str(), 1, "number", 0);
    if (const int rc = vereol_rest(); rc != 0) return rc;
    if (want == smpprocs_avail) {
        std::snprintf(buf, sizeof buf, "number of available processor(s): %d\n", static_cast<int>(smpprocs_avail));
        say(buf);
        return 0;
    }
    if (const int rc = chkrange("processors", clamp_int(want), 1, machine_processors()); rc != 0) return rc;
    const int old = smpprocs_avail;
    smpprocs_avail = smpprocs_inuse = static_cast<std::int32_t>(want);
    bVarProcs = want > 2;
    ompc_set_num_threads(smpprocs_avail);
    std::snprintf(buf, sizeof buf, "number of available processor(s) changed from %d to %d\n", old,
                  static_cast<int>(smpprocs_avail));
    say(buf);
    return 0;
}

int set_standin() {
    if (byvar != 0) return error(190);
    const std::string word = gettok(prsestd);
    if (cmdcmp(word.c_str(), "obs", 2)) return set_obs();
    if (cmdcmp(word.c_str(), "processors", 9) || cmdcmp(word.c_str(), "procs_use", 9)) return set_avail_proc();
    return error(198);
}

}  // namespace talvo
