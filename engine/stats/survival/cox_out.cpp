// Output of the results of a proportional-hazards fit.
#include "engine/stats/survival/cox_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_post.h"
#include "engine/est/est_state.h"
#include "engine/est/ml_context.h"
#include "engine/est/robust.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int brk() { return breakcode(); }

// The buffer starts zeroed with one spare byte, and returning it through c_str() cuts the string
// at the first NUL. A buffer left untouched therefore comes back as an empty string, which the
// caller reads as "option not given".
std::string emac(const char* name, int size) {
    std::string buf(static_cast<std::size_t>(size) + 1, '\0');
    estuseshort(name, buf.data(), size);
    return buf.c_str();
}

int text(const std::string& s) {
    return spoutat(1, s.c_str());
}

}  // namespace

// Checks and copies the stored results first, then prints header, table, strata line and note in
// that order; a nonzero code from a printing step ends the output there.
int cox2out(int coef, int hr, int header) {
    if (estres.lastest != 5 && estres.lastest != 24) return error(301);
    const void* saved = dmfind0("probit", kDmEstResult);
    if (!saved) return error(301);
    mlprobdf ml;
    // A local copy, since oo_ml2 takes a non-const pointer and so works on this rather than on the
    // stored record.
    std::memcpy(&ml, saved, sizeof ml);
    // Runs ahead of the output-level and coef exits, so it takes place even when nothing is
    // printed.
    if (const int rc = set_old_usresult(); rc) return rc;
    if (outlevs.s_outlev >= 3) return brk();
    const std::string strata = emac("strata", 170);
    const std::string t0 = emac("t0", 33);
    // Read only without t0, so an entry time takes precedence over tvid in the label.
    const std::string tvid = t0.empty() ? emac("tvid", 33) : std::string();
    if (!coef) return brk();
    if (header) {
        std::string title = strata.empty() ? "Cox regression" : "Stratified Cox regr.";
        const std::string ties = emac("ties", 244);
        // Any other ties value leaves the title without a suffix.
        if (ties == "none") title += " -- no ties";
        else if (ties == "breslow") title += " -- Breslow method for ties";
        else if (ties == "efron") title += " -- Efron method for ties";
        else if (ties == "partial") title += " -- exact partial likelihood";
        else if (ties == "marginal") title += " -- exact marginal likelihood";
        const std::string label = !tvid.empty() ? "tvid(" + tvid + ")" : "Entry time " + (t0.empty() ? std::string("0") : t0);
        char line[300];
        // A 33-character t0 gives a label of 44, within the 50 columns, so the count stays
        // aligned.
        std::snprintf(line, sizeof line, "%-50sNumber of obs   = %10d\n", label.c_str(), ml.N);
        if (const int rc = text("\n" + title + "\n" + line); rc) return rc;
        if (const int rc = oo_ml2(&ml); rc) return rc;
        if (breakpending()) return brk();
    }
    if (const int rc = mentioncluster(); rc) return rc;
    if (const int rc = oo_init(); rc) return rc;
    if (const int rc = oo_vcehdr(); rc) return rc;
    if (const int rc = oo_depvar(ml.depvar); rc) return rc;
    if (const int rc = oo_chdr(hr ? "Haz. Ratio" : "Coef."); rc) return rc;
    if (oo_ccoef(hr)) return estres.lastest == 5 ? 1 : brk();
    if (const int rc = oo_close(); rc) return rc;
    if (!strata.empty()) {
        // Right-aligns the line at column 78: "site" gets 60 blanks, then 14 characters of text
        // and 4 of name. Names over 64 characters get no blanks; the clamp keeps a negative count
        // from becoming a huge size_t.
        const int pad = std::max(0, 64 - static_cast<int>(strata.size()));
        if (const int rc = text(std::string(static_cast<std::size_t>(pad), ' ') + "Stratified by " + strata + "\n"); rc)
            return rc;
    }
    if (estres.lastest == 24) {
        if (const int rc = text("\n"); rc) return rc;
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout_setcoloroflev();
        char open[40];
        // Wraps at the line width but never beyond 78: a width of 120 gives 78, 60 stays 60.
        std::snprintf(open, sizeof open, "{p 0 6 0 %i}\n", std::min(outpage.talvo_linewidth, 78));
        std::string note = open;
        note += "Note: second equation contains variables that continuously vary with ";
        note += "respect to time; variables are interacted with current values of ";
        std::string tx = emac("texp", 999);
        // Shown as typed: braces are not markup here.
        std::string lit;
        // Builds a second string so that the braces of the inserted directives are not themselves
        // replaced: {x} becomes {c -(}x{c )-}.
        for (const char ch : tx) {
            if (ch == '{') lit += "{c -(}";
            else if (ch == '}') lit += "{c )-}";
            else lit += ch;
        }
        note += lit + ".{p_end}\n";
        if (const int rc = spouttml(note.c_str()); rc) return rc;
    }
    return brk();
}

}  // namespace talvo
