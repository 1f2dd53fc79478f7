// The memory, data-size and processor words of the set command, and the
// emptiness test that guards every resize of the data area.
#include "engine/core/settings/memory_settings.h"
#include "engine/core/base/results.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/data_memory.h"
#include "engine/core/settings/query.h"
#include "engine/core/settings/set_values.h"
#include "engine/data/data_area.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Carries out the set words that size memory, data and processor use. set_memory and setsiz turn
// their input into a byte count for resetmemory, which refuses while data are loaded, calls
// news_realloc and turns its result into a return code. The handlers that take the permanently
// option read it before they change anything and record the size only after the change succeeded,
// so a refused size is not saved.
constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = 1048576;
constexpr std::uint64_t kGiga = 1073741824;

// Text at the text output level.
void say(const char* text) {
    spoutat(1, text);
}

int clamp_int(std::int64_t v) {
    // Values beyond int are held at its limits instead of wrapping: 5000000000 becomes 2147483647,
    // which a later range test can still refuse.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Records a size in the memory section when perm is set.
void recordsize(int perm, const char* key, std::uint64_t value) {
    if (!perm) return;
    recordedmsg(key, prefsaveupint(pref_sec_mem, key, static_cast<unsigned long>(value)));
}

// Digits that do not fit a signed 64-bit number.
bool digits_overflow(const char* t) {
    // Empty text and text with other characters than digits are not judged here; set_memory hands
    // them on to getnumb.
    if (*t == '\0') return false;
    for (const char* p = t; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    const unsigned long long v = std::strtoull(t, nullptr, 10);
    // 9223372036854775808 fits the unsigned type without ERANGE but is one more than INT64_MAX,
    // hence the second test.
    return errno == ERANGE || v > static_cast<unsigned long long>(INT64_MAX);
}

}  // namespace

int kova_is_free() { return memhooks.kova_is_free_hook ? memhooks.kova_is_free_hook() : 0; }

int talvo_is_free() {
    // Variables without observations count as data too.
    if (dataset.nobs > 0 || dataset.nvar > 0) return error(4);
    return kova_is_free();
}

int resetmemory(std::uint64_t bytes) {
    if (const int rc = talvo_is_free(); rc != 0) return rc;
    const int r = news_realloc(bytes);
    int rc = 0;
    // A size too small (3), too large (4) or refused by the system (5) becomes 910, 912 or 909;
    // the old area is then still in place.
    switch (r) {
    case 0: rc = 0; break;
    case 3: rc = 910; break;
    case 4: rc = 912; break;
    case 5: rc = 909; break;
    case 6: rc = 913; break;
    case 7: rc = 914; break;
    case 8: rc = 691; break;
    default: rc = 1000; break;
    }
    if (rc != 0) return error(rc);
    report_memory_summary();
    return 0;
}

int set_memory() {
    if (const int rc = talvo_is_free(); rc != 0) return rc;
    std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    char sign = 0;
    // A sign standing alone as a word makes the size relative to the present total, and the number
    // is the word after it.
    if (w == "+" || w == "-") {
        sign = w[0];
        w = gettok(prsestd);
        if (w.empty()) return error(198);
    }
    std::uint64_t unit = kKilo;
    switch (w.back()) {
    case 'b': case 'B': unit = 1; break;
    case 'k': case 'K': unit = kKilo; break;
    case 'm': case 'M': unit = kMega; break;
    case 'g': case 'G': unit = kGiga; break;
    // Zero marks a word without a unit letter, which is kept whole and counted in kilobytes: "500"
    // gives 512000 bytes, while "10m" loses its m and gives 10 * 1048576 = 10485760.
    default: unit = 0; break;
    }
    if (unit != 0)
        w.pop_back();
    else
        unit = kKilo;
    if (digits_overflow(w.c_str())) return error(912);
    pushtok(w.c_str());
    std::int64_t n = 0;
    if (const int rc = getnumb(&n, nullptr, 16); rc != 0) return rc;
    const auto number = static_cast<std::uint64_t>(n);
    // Dividing first finds an overflow before the product is made: with the unit g the largest
    // number that passes here is 17179869183.
    if (number > UINT64_MAX / unit) return error(912);
    const std::uint64_t amount = number * unit;
    std::uint64_t want = amount;
    const auto total = static_cast<std::uint64_t>(memlimits.totalmemory);
    if (sign == '-') {
        // The sizes are unsigned, so taking away more than the total would wrap round to a huge
        // size.
        if (amount > total) return error(912);
        want = total - amount;
    } else if (sign == '+') {
        if (amount > UINT64_MAX - total) return error(912);
        want = total + amount;
    }
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    if (const int rc = resetmemory(want); rc != 0) return rc;
    recordsize(perm, "memory", want);
    return 0;
}

int setmat() {
    std::int32_t v = 0;
    if (const int rc = get_nint(&v); rc != 0) return rc;
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    if (const int rc = chkrange("matsize", v, 10, 11000); rc != 0) return rc;
    if (setmatsize(v) != 0) return error(909);
    report_memory_summary();
    recordsize(perm, "matsize", static_cast<std::uint64_t>(v));
    return 0;
}

int set_maxmaxvar() {
    if (const int rc = talvo_is_free(); rc != 0) return rc;
    const std::string w = gettok(prsenum);
    if (w.empty()) return error(198);
    int v = 0;
    if (cnvstoi(w.c_str(), &v) != 0) return experr(w.c_str(), 1, "number", 0);
    int perm = 0;
    if (const int rc = permoption(&perm); rc != 0) return rc;
    // news_realloc_fixed pulls a value outside the range to the nearer limit; this test refuses it
    // instead, before r() is cleared.
    if (v < 2048 || v > 32767) {
        spoutat(3, "# must be between 2048 and 32767\n");
        return 198;
    }
    if (news_realloc_fixed(v) != 0) return error(909);
    report_memory_summary();
    recordsize(perm, "maxvar", static_cast<std::uint64_t>(v));
    return 0;
}

int set_obs() {
    std::int64_t want = 0;
    if (const int rc = getnumb(&want, nullptr, 11); rc != 0) return rc;
    // One record is held back for the marker row. The lower bound of the range test is the present
    // count, so this command can add observations but not remove them.
    const std::int32_t hi = reparmaxobs() - 1;
    if (const int rc = chkrange("obs", clamp_int(want), dataset.nobs, hi); rc != 0) return rc;
    const auto n = static_cast<std::int32_t>(want);
    // Observation nobs + 1 is the marker row: n observations need n + 1 records.
    if (n >= dataset.maxobs) {
        // With room for 100 records and 100 observations wanted, 100 - 100 + 1 = 1 more record is
        // asked for.
        if (const int rc = repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1); rc != 0) return error(rc);
    }
    const std::int32_t old = dataset.nobs;
    const double mv = misval_code(0);
    // The new observations are filled, strings with empty text and numbers with missing, before
    // dataset.nobs is raised to count them.
    for (std::int32_t j = old + 1; j <= n; ++j) {
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
            if (isstrtype(dataset.typlist[v - 1]))
                sstore(v, j, "");
            else
                store(v, j, mv);
        }
    }
    // The loop above has just set the hidden markers to missing like other numbers; in the new
    // observations they must be 0.
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (is_hidden_marker(dataset.varlist[v - 1]))
            for (std::int32_t j = old + 1; j <= n; ++j) store(v, j, 0.0);
    char buf[96];
    std::snprintf(buf, sizeof buf, "obs was %d, now %d\n", static_cast<int>(old), static_cast<int>(n));
    say(buf);
    dataset.nobs = n;
    return 0;
}

int setsiz(std::int32_t maxv, std::int32_t maxo, std::int32_t width) {
    if (const int rc = talvo_is_free(); rc != 0) return rc;
    if (width == 0) {
        if (maxv == 0) return 0;
        width = 2 * maxv < 6 ? 6 : 2 * maxv;
        if (width > 60000) width = 60000;
    }
    // Without maxobs there is nothing to size, so the other old words given alone are accepted and
    // change nothing.
    if (maxo == 0) return 0;
    // Each observation takes its record and one entry in each of the two
    // observation maps; a little room for the alignment of the records.
    const std::uint64_t bytes = static_cast<std::uint64_t>(maxo) * (static_cast<std::uint64_t>(width) + 8) + 64;
    // 1000 observations of width 200 come to 1000 * 208 + 64 = 208064 bytes. A result below 102400
    // bytes is refused with 910.
    return resetmemory(bytes);
}

int set_oldmaxvarobs() {
    // The pairs may come in any order, and a repeated word keeps its last value. Sizing waits
    // until the whole line is read, so an unknown word changes nothing. A size not given stays 0,
    // which setsiz takes as absent.
    std::int32_t vals[3] = {0, 0, 0};  // maxvar, maxobs, width
    bool given[3] = {false, false, false};
    for (;;) {
        const std::string w = gettok(prsestd);
        if (w.empty()) break;
        int k = -1;
        if (cmdcmp(w.c_str(), "old_maxvar", 4))
            k = 0;
        else if (cmdcmp(w.c_str(), "maxobs", 4))
            k = 1;
        else if (cmdcmp(w.c_str(), "width", 2) || cmdcmp(w.c_str(), "lrecl", 2))
            k = 2;
        if (k < 0) return notalow(w.c_str());
        std::int64_t v = 0;
        if (const int rc = getnumb(&v, nullptr, 16); rc != 0) return rc;
        vals[k] = clamp_int(v);
        given[k] = true;
    }
    // The note is left out only from version 500 on, when maxobs is given together with old_maxvar
    // or a width.
    if (!(verstate.vernum >= 500 && given[1] && (given[0] || given[2])))
        say("(maxvar and maxobs no longer need be set with this version of Talvo)\n");
    return setsiz(vals[0], vals[1], vals[2]);
}

int set_avail_proc() {
    char buf[96];
    const std::string word = gettok(prsenum);
    if (word.empty()) {
        std::snprintf(buf, sizeof buf, "number of available processor(s): %d\n", static_cast<int>(smpprocs.smpprocs_avail));
        say(buf);
        return 0;
    }
    int want = 0;
    if (cnvstoi(word.c_str(), &want) != 0) return experr(word.c_str(), 1, "number", 0);
    if (const int rc = vereol(1); rc != 0) return rc;
    // Asking for the number already in use only reports it, and the thread settings are not
    // touched.
    if (want == smpprocs.smpprocs_avail) {
        std::snprintf(buf, sizeof buf, "number of available processor(s): %d\n", static_cast<int>(smpprocs.smpprocs_avail));
        say(buf);
        return 0;
    }
    if (const int rc = chkrange("processors", want, 1, machine_processors()); rc != 0) return rc;
    const int old = smpprocs.smpprocs_avail;
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = want;
    smpprocs.bVarProcs = want > 2;
    ompc_set_num_threads(smpprocs.smpprocs_avail);
    std::snprintf(buf, sizeof buf, "number of available processor(s) changed from %d to %d\n", old,
                  static_cast<int>(smpprocs.smpprocs_avail));
    say(buf);
    return 0;
}

}  // namespace talvo
