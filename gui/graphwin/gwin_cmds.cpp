// The graph commands of the program with windows: the window branches of
// gprefs (the screen preferences: scheme, font face, size, thick lines),
// oldgprefs, and printgr; their handlers are bound to the application's
// rows when the graph windows are installed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/graph/ginst.h"
#include "engine/graph/gsch.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/query_out.h"
#include "engine/output/trsettings.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/gwin_cmds.h"

namespace talvo::gui::graphwin {

namespace {

// The position of a name is the number kept in gsch_scr.scheme: set_scheme_gph stores the index
// and window_query turns it back into the name, so reordering the list changes what a stored
// number means.
constexpr const char* kSchemeNames[6] = {"blackbg", "whitebg", "monochrome", "custom1", "custom2", "custom3"};
constexpr std::size_t kFaceMax = 48;  // characters of a font face set here

const char* onoff(unsigned char v) { return v ? "on" : "off"; }

// Two decimals for the size columns of the query: 6.0 becomes "6.00". snprintf bounds the text to
// the buffer.
std::string fixed2(double v) {
    char b[48];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

int window_query() {
    // Checked before retval_clear, so a rejected command leaves the earlier results in place.
    if (const int rc = vereol(1); rc != 0) return rc;
    const gscrprefsdf& s = gschprefs.gsch_scr;
    retval_clear();
    // The range check guards the array index; a stored 7 is shown as blackbg, and the stored value
    // itself stays as it is.
    const int scheme = s.scheme >= 0 && s.scheme < 6 ? s.scheme : 0;
    // The || chain stops at the first call that returns nonzero, and the command then ends with 1.
    // The three rules share the widths 23, 35 and 13 so that their column joints line up.
    if (query_rule("{hline 23}{c TT}{hline 35}{c TT}{hline 13}") || query_out("scheme", kSchemeNames[scheme]) ||
        query_out("fontface", s.fontface) || query_rule("{hline 23}{c +}{hline 35}{c +}{hline 13}") ||
        query_out("usegphsize", onoff(s.usegphsize), "xsize", fixed2(s.xsize)) ||
        query_out("displaythick", onoff(s.dithick), "ysize", fixed2(s.ysize)) ||
        query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}"))
        return 1;
    return 0;
}

// A double-quoted text of at most kFaceMax characters.
int set_text(char* field, std::size_t size) {
    const std::string w = gettok(prsestd);
    if (w.empty() || w[0] != '"') return errtext("\"\" required\n", 198);
    if (const int rc = vereol(1); rc != 0) return rc;
    // Starts after the opening quote. Longer text is cut at kFaceMax without an error, and a token
    // that is just the quote gives an empty text, since position 1 of a one-character string is
    // still valid for substr.
    const std::string v = w.substr(1, kFaceMax);
    stccpy(field, v.c_str(), size);
    return 0;
}

// Matches the whole name, case included, and writes *scheme only on a match: "custom2" stores 4,
// while an unknown name or trailing text leaves the old scheme.
int set_scheme_gph(std::int32_t* scheme) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (const int rc = vereol(1); rc != 0) return rc;
    for (int k = 0; k < 6; ++k)
        if (w == kSchemeNames[k]) {
            *scheme = k;
            return 0;
        }
    return errtext("scheme \"" + w + "\" invalid\n", 198);
}

// Reads the setting's name, then hands the rest of the line to the setter for that field. The
// setters work directly on the shared preferences; only "update" goes on to an open window.
int window_set() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    gscrprefsdf& s = gschprefs.gsch_scr;
    if (w == "scheme") return set_scheme_gph(&s.scheme);
    if (abbrev(w, "fontface", 5)) return set_text(s.fontface, sizeof s.fontface);
    if (abbrev(w, "xsize", 2)) return set_dnum("xsize", &s.xsize, 0.5, 20);
    if (abbrev(w, "ysize", 2)) return set_dnum("ysize", &s.ysize, 0.5, 20);
    if (abbrev(w, "usegphsize", 6)) return onoffwrk(&s.usegphsize, 1);
    if (abbrev(w, "talvofonts", 6)) return onoffwrk(&s.talvofonts, 1);
    if (abbrev(w, "displaythick", 7)) return onoffwrk(&s.dithick, 1);
    if (w == "update") {
        if (const int rc = vereol(1); rc != 0) return rc;
        // There may be no graph open, or, with graphics off, topgi gives the base record, which
        // has no controller; update then succeeds without doing anything.
        if (ginfodf* gi = topgi(); gi != nullptr && gi->controller != nullptr) gi_onwm_size(gi);
        return 0;
    }
    return errmsgline("\"" + w + "\" invalid option", 198);
}

int window_reset() {
    if (const int rc = vereol(1); rc != 0) return rc;
    gscrprefsdf& s = gschprefs.gsch_scr;
    // Clears the whole record first, so a field not assigned below falls back to its struct
    // default rather than keeping the user's setting.
    s = gscrprefsdf{};
    s.scheme = 0;
    s.xsize = 6.0;
    s.ysize = 4.0;
    s.usegphsize = 1;
    s.dithick = 0;
    s.talvofonts = 0;
    stccpy(s.fontface, "Geneva", sizeof s.fontface);
    return 0;
}

}  // namespace

int oldgprefs() {
    spout21("The oldgprefs command has been deprecated.");
    newline();
    spoutflush();
    return 0;
}

int printgr_cmd() { return printgr(); }

// The hooks are assigned again on each call, but the static flag lets the two rows be bound only
// on the first.
void install_graph_commands() {
    gprefshooksdf& h = gprefshooks();
    h.window_query = window_query;
    h.window_set = window_set;
    h.window_reset = window_reset;
    static bool bound = false;
    if (bound) return;
    bound = true;
    builtin_binder b;
    b.bind("oldgprefs", oldgprefs);
    b.bind("printgr", printgr_cmd);
}

}  // namespace talvo::gui::graphwin
