// The gprefs command: shows the pen schemes, changes and resets the three
// custom schemes (the window settings belong to the GUI program); and its
// registration.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/gsch.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/query_out.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

int text_line(const char* s) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(s);
    return newline();
}

// Returns 0 whatever the output call gave, so a window request on the console prints its line and
// counts as success.
int not_gui() {
    text_line("not available in non-GUI version");
    return 0;
}

// custom1..custom3 (typed in full): the scheme type 3..5, else -1.
int custom_type(const std::string& w) {
    for (int k = 1; k <= 3; ++k)
        if (w == "custom" + std::to_string(k)) return k + 2;
    return -1;
}

// Pads each part to three places so the columns line up: 0, 128, 255 gives "  0 128 255".
std::string rgb(const gschpendf& p) {
    char b[48];
    std::snprintf(b, sizeof b, "%3d %3d %3d", p.r, p.g, p.b);
    return b;
}

std::string num3(int v) {
    char b[24];
    std::snprintf(b, sizeof b, "%3d", v);
    return b;
}

// Prints one scheme as a two-column table and stops with 1 as soon as an output call returns
// nonzero. Stored results are cleared first, so none from an earlier command remain beside this
// one's.
int query_scheme(const gschemedf& s) {
    retval_clear();
    // The three rules share the widths 23, 35 and 13 so that their junctions meet; change them
    // together.
    if (query_rule("{hline 23}{c TT}{hline 35}{c TT}{hline 13}")) return 1;
    if (query_out("background_color", rgb(s.pen[0]), " ", "")) return 1;
    // Pen 0 is the background, shown above without a thickness, so the numbered pens start at 1.
    for (int i = 1; i < kSchemePens; ++i) {
        const std::string pen = "pen" + std::to_string(i);
        if (query_out(pen + "_color", rgb(s.pen[i]), pen + "_thick", num3(s.pen[i].thick))) return 1;
    }
    if (query_rule("{hline 23}{c +}{hline 35}{c +}{hline 13}")) return 1;
    const auto mag = [](int v) { return std::to_string(v); };
    if (query_out("symmag_all", mag(s.symmag_all), "symmag_x", mag(s.symmag_x)) ||
        query_out("symmag_O", mag(s.symmag_O), "symmag_o", mag(s.symmag_o)) ||
        query_out("symmag_S", mag(s.symmag_S), "symmag_d", mag(s.symmag_d)) ||
        query_out("symmag_T", mag(s.symmag_T), "symmag_p", mag(s.symmag_p)))
        return 1;
    return query_rule("{hline 23}{c BT}{hline 35}{c BT}{hline 13}");
}

int query_list() {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21("please query one of the following:");
    if (newline()) return 1;
    spouttml("{p 4 4}");
    for (const char* w : {"window", "blackbg", "whitebg", "monochrome", "custom1", "custom2"})
        spouttml((std::string("{talvo gprefs query ") + w + ":" + w + "}, ").c_str());
    // Kept out of the loop because the last entry takes no comma after it.
    spouttml("{talvo gprefs query custom3:custom3}");
    spouttml("{p_end}");
    return newline() ? 1 : 0;
}

int gprefs_query() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return query_list();
    // The window branch returns before vereol, leaving the rest of the line to the hook.
    if (abbrev(w, "window", 3)) return gprefshooks().window_query ? gprefshooks().window_query() : not_gui();
    // Schemes 0 to 2 are the built-in ones and 3 to 5 the custom ones, so "custom2" shows gsch[4].
    // A word matching none leaves -1 and is refused before it can be used as an index.
    int type = custom_type(w);
    if (abbrev(w, "blackbg", 5)) type = 0;
    if (abbrev(w, "whitebg", 5)) type = 1;
    if (abbrev(w, "monochrome", 4)) type = 2;
    if (type < 0) return notalow(w.c_str());
    if (const int rc = vereol(1); rc != 0) return rc;
    return query_scheme(gschprefs.gsch[type]);
}

int gprefs_reset() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (abbrev(w, "window", 3)) return gprefshooks().window_reset ? gprefshooks().window_reset() : not_gui();
    // custom_type knows nothing of the built-in schemes, so "blackbg" can be queried but is
    // refused here and in gprefs_set.
    const int type = custom_type(w);
    if (type < 0) return notalow(w.c_str());
    if (const int rc = vereol(1); rc != 0) return rc;
    gsch_init_ascheme(&gschprefs.gsch[type]);
    return 0;
}

// The next word as an integer: 0, 198 (nothing there) or 198 with the
// integer message.
int set_inum(std::int32_t* out) {
    const std::string w = gettok(prsenum);
    if (w.empty()) return error(198);
    char* end = nullptr;
    const long v = std::strtol(w.c_str(), &end, 10);
    // The whole word must be consumed: "12x" stops at the x and is refused, with *out left as it
    // was.
    if (*end != '\0' || w == "-" || w == "+") return invalidint(w.c_str());
    *out = static_cast<std::int32_t>(v);
    return 0;
}

// Collects all three parts and checks the end of the line before touching the pen, so "10 20"
// gives error 198 and the old colour stays whole.
int set_colour(gschpendf* pen) {
    std::int32_t c[3];
    for (auto& v : c)
        if (const int rc = set_inum(&v); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    pen->r = c[0];
    pen->g = c[1];
    pen->b = c[2];
    return 0;
}

// Serves pen thickness and the symbol sizes alike; the field changes only after both checks pass.
int set_int(std::int32_t* field) {
    std::int32_t v = 0;
    if (const int rc = set_inum(&v); rc != 0) return rc;
    if (const int rc = vereol(1); rc != 0) return rc;
    *field = v;
    return 0;
}

int set_option(gschemedf* s) {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (abbrev(w, "background_color", 12)) return set_colour(&s->pen[0]);
    for (int i = 1; i < kSchemePens; ++i) {
        const std::string pen = "pen" + std::to_string(i);
        // Six characters is where the two names of a one-digit pen part: "pen1_c" against
        // "pen1_t".
        if (abbrev(w, (pen + "_color").c_str(), 6)) return set_colour(&s->pen[i]);
        if (abbrev(w, (pen + "_thick").c_str(), 6)) return set_int(&s->pen[i].thick);
    }
    // Compared exactly, since case matters: symmag_O and symmag_o are separate fields. The member
    // pointer in the table picks the field of this scheme.
    for (const auto& m : kSymmagKeys)
        if (w == m.key) return set_int(&(s->*m.field));
    if (w == "usepens") return onoffwrk(&s->usepens, 1);
    return errmsgline("\"" + w + "\" invalid option", 198);
}

int gprefs_set() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (abbrev(w, "window", 3)) return gprefshooks().window_set ? gprefshooks().window_set() : not_gui();
    const int type = custom_type(w);
    if (type < 0) return notalow(w.c_str());
    return set_option(&gschprefs.gsch[type]);
}

}  // namespace

// The static is built on the first call, so a hook can be installed from other start-up code in
// any order. Unlike the graph-instance hooks, these may be null, and each use tests for that
// before falling back to not_gui.
gprefshooksdf& gprefshooks() {
    static gprefshooksdf hooks;
    return hooks;
}

// Each level takes one word and passes on the rest. For "set custom1 pen1_color 255 0 0",
// gprefs_set picks gsch[3], set_option picks pen[1], and set_colour stores the three numbers.
// "query" may be shortened to "q"; "reset" and "set" must be typed in full.
int graphics_cmd() {
    const std::string w = gettok(prsestd);
    if (w.empty()) return error(198);
    if (w == "reset") return gprefs_reset();
    if (abbrev(w, "query", 1)) return gprefs_query();
    if (w == "set") return gprefs_set();
    return notalow(w.c_str());
}

void register_builtins_gprefs(builtin_binder& b) { b.bind("graphics_cmd", graphics_cmd); }

}  // namespace talvo
