// The graph editor's command bridge: the _gedi command's parsers and
// setters over the editor state of the current graph's record, the _gedi()
// macro function, the object-type tables and the editor-state dump of the
// test hooks.
#include "gui/graphwin/gedi.h"
#include "gui/base/usermenus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/prefs.h"
#include "engine/core/settings/set_values.h"
#include "engine/graph/gdi.h"
#include "engine/graph/ginst.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "gui/graphwin/graphctl.h"
#include "gui/kit/tvkit_test_hooks.h"

namespace talvo::gui::graphwin {

// Parses one editor command at a time from the tokenizer's shared line. gedi_run takes the first
// word and passes control to one parser, which pulls its arguments with successive token reads, so
// the order of those reads is the order of the arguments. The parsers store results in the
// editstate of the current graph's record and then call a hook from gedigui() if one is set.
// gedi_get_string goes the other way and turns that state, a preference or a browser answer into
// text. The engine reaches both through the pointers that install_gedi_bridge sets. Apart from
// debug, a subcommand needs a current graph with a controller; without one gedi_run returns 0 and
// does nothing.
gedibridgedf gedibridge;

namespace {

// Returned for an argument that is missing, too long or not a number where the parser does not
// name the token; where it does, the token goes through notalow instead.
constexpr int kSyntax = 198;
// Returned for a word that selects nothing: a subcommand, a browser or menu operation, or a cursor
// shape.
constexpr int kUnknown = 199;
// Lengths the record's fields hold.
constexpr std::size_t kTypeMax = 33, kNameMax = 504, kDialogMax = 5400;

// One object-type word with its two codes, tbt for the toolbar and et for the selected object. An
// et of -1 marks a word that has a toolbar code only. The two can differ: grideditor takes tbt 27
// without an et, so dot is 28 in one column and 27 in the other.
struct typecode {
    const char* word;
    int tbt, et;
};
constexpr typecode kTypes[] = {
    {"line", 1, 1},         {"scatter", 2, 2},       {"sunflower", 2, -1},    {"area", 3, 3},
    {"spike", 4, 4},        {"rcap", 4, -1},         {"rline", 4, -1},        {"bar", 5, 5},
    {"barm", 6, 6},         {"markerlabel", 7, 7},   {"textbox", 8, 8},       {"axis", 9, 9},
    {"arrow", 10, 10},      {"pieslice", 11, 11},    {"graph", 12, 12},       {"bygraph", 13, 13},
    {"legend", 14, 14},     {"plotregion", 15, 15},  {"grid", 15, -1},        {"pcarrow", 16, 16},
    {"refline", 17, 17},    {"dropline", 18, 18},    {"connected", 19, 19},   {"rconnected", 19, -1},
    {"rectangle", 20, 20},  {"marker", 21, 21},      {"dotplotline", 22, 22}, {"boxplot", 23, 23},
    {"barregion", 24, 24},  {"boxregion", 25, 25},   {"dotregion", 26, 26},   {"grideditor", 27, -1},
    {"dot", 28, 27},
};

// Exact, case-sensitive search. The word must not be null, which both callers check first; the
// result points into the constant table and stays valid.
const typecode* find_type(const char* word) {
    for (const typecode& t : kTypes)
        if (std::strcmp(t.word, word) == 0) return &t;
    return nullptr;
}

// --- reading the line -----------------------------------------------------------------

std::string tok(const delimset& d) { return gettok(d); }
// A token that may be longer than the tokenizer's own buffer (object names).
std::string longtok(const delimset& d) {
    // The buffer follows the current macro length, with a floor that leaves 4 bytes when that
    // length is below 3. The token is turned into a string before the buffer goes away.
    std::vector<char> buf(static_cast<std::size_t>(std::max(curcmd.macrolen, 3)) + 1, '\0');
    return gettoklong(buf.data(), d, 0);
}
// A token with its opening double quote skipped.
std::string noquote(const delimset& d) {
    std::string t = tok(d);
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    return t;
}
// The same with a trailing double quote removed too.
std::string unquoted(const delimset& d) {
    std::string t = noquote(d);
    // The emptiness test matters for a token that is a single quote: noquote has already reduced
    // it to nothing, and back() on an empty string is undefined.
    if (!t.empty() && t.back() == '"') t.pop_back();
    return t;
}
// A text of exactly max characters passes.
bool too_long(const std::string& t, std::size_t max) { return t.size() > max; }

// An empty token, which is what a missing argument looks like, counts as a failure here and in
// to_int, so it is not taken for zero.
bool to_double(const std::string& t, double* v) { return !t.empty() && cnvstoz(t.c_str(), v, 1) == 0; }
bool to_int(const std::string& t, int* v) { return !t.empty() && cnvstoi(t.c_str(), v) == 0; }
// The leading decimal digits (0 when none).
long leading_digits(const std::string& t) {
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Stopping here prevents overflow. The largest result is 100000000 * 10 + 9 = 1000000009,
        // which still fits a 32-bit int, so the callers may narrow it. "12ab" gives 12 and "ab"
        // gives 0.
        if (v > 100000000L) break;
    }
    return v;
}
// A single dot is accepted without a lookup. Other names are looked up as written and then, if
// they start with a dot, once more without it, so ".a" passes when either ".a" or "a" has a key.
bool is_object(const std::string& name) {
    if (name == ".") return true;
    if (name.empty()) return false;
    if (cls_keyofnm(name) != nullkey) return true;
    return name[0] == '.' && name.size() > 1 && cls_keyofnm(name.substr(1)) != nullkey;
}
int end_check() { return vereol(1); }

void copy_field(char* dest, std::size_t size, const std::string& src) { stccpy(dest, src.c_str(), size); }

// --- the subcommands -----------------------------------------------------------------

int gedimode_prs(editstatedf& e) {
    const std::string t = tok(prsestd);
    if (!isUnsignedInteger(t.c_str()) || t.empty() || t.size() > 2) return notalow(t.c_str());
    const int v = std::atoi(t.c_str());
    if (v < 1 || v > 6) return notalow(t.c_str());
    if (const int rc = end_check(); rc != 0) return rc;
    e.mode = v;
    return 0;
}

int gedidragable_prs(editstatedf& e) {
    const std::string t = tok(prsestd);
    long v = 0;
    // leading_digits would read "-1" as 0, so a minus sign has to be refused before the number is
    // taken.
    if (!t.empty() && t[0] == '-') return notalow(t.c_str());
    v = leading_digits(t);
    if (v > 3) return notalow(t.c_str());
    if (const int rc = end_check(); rc != 0) return rc;
    e.dragable = static_cast<int>(v);
    return 0;
}

// Serves both axes; the caller passes the address of the field to set. The field keeps its old
// value when the word or the end of the line is refused.
int gedixform_prs(unsigned char* field) {
    const std::string t = tok(prsestd);
    unsigned char v = 0;
    if (t == "linear") v = 1;
    else if (t == "log") v = 2;
    else return notalow(t.c_str());
    if (const int rc = end_check(); rc != 0) return rc;
    *field = v;
    return 0;
}

// Stores any nonzero number as 1, so 0.5 switches the flag on. The flag is stored before the end
// of the line is checked, so it stays changed even if that check returns an error.
int gediflag_prs(unsigned char* field) {
    const std::string t = tok(prsenum);
    double v = 0;
    if (!to_double(t, &v)) return notalow(t.c_str());
    *field = v != 0 ? 1 : 0;
    return end_check();
}

int gedicursor_prs(ginfodf* gi) {
    const std::string t = tok(prsestd);
    bool busy = false;
    if (t == "busy") busy = true;
    else if (t != "standard") return kUnknown;
    // A set hook takes over the whole change, including the record's busy field. Without a hook
    // the field and the process-wide cursor flag are both set here.
    if (gedigui().cursor) {
        gedigui().cursor(gi, busy);
    } else {
        gi->editstate.busy = busy ? 1 : 0;
        tv_setBusyCursor(busy);
    }
    return 0;
}

// Reads a type, an object name and four coordinates into locals, and touches the record only once
// all of them and the end of the line are accepted. Type and name may be "", and both empty means
// that nothing is selected.
int gediextent_prs(ginfodf* gi) {
    editstatedf& e = gi->editstate;
    const std::string type = unquoted(prsestd);
    if (too_long(type, kTypeMax)) return kSyntax;
    std::string name = longtok(prsestd);
    if (!name.empty() && name[0] == '"') name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
    if (too_long(name, kNameMax)) return kSyntax;
    // An empty name skips the object check; otherwise the form that clears the selection could not
    // get through.
    if (!name.empty() && !is_object(name)) return notalow(name.c_str());
    double v[4];
    for (double& x : v) {
        const std::string t = tok(prsenum);
        if (!to_double(t, &x)) return notalow(t.c_str());
    }
    if (const int rc = end_check(); rc != 0) return rc;
    copy_field(e.e_objtype, sizeof e.e_objtype, type);
    // A word outside the table, or one without a selection code such as rcap, leaves -1 here; an
    // empty type gives 0.
    e.et = type.empty() ? 0 : gedi_objtype2et(type.c_str());
    copy_field(e.e_objname, sizeof e.e_objname, name);
    e.hasselection = 1;
    // Coordinates lose their fraction toward zero: 10.7 becomes 10 and -3.9 becomes -3.
    e.ep1 = {static_cast<std::int32_t>(std::trunc(v[0])), static_cast<std::int32_t>(std::trunc(v[1]))};
    e.ep2 = {static_cast<std::int32_t>(std::trunc(v[2])), static_cast<std::int32_t>(std::trunc(v[3]))};
    // Must come after the assignments above, since it undoes hasselection and the two points they
    // have just set. It calls the extent hook itself, so in this case the hook runs twice.
    if (type.empty() && name.empty()) _gedi_clear_selection(gi);
    e.dragged = 0;
    if (gedigui().extent_changed) gedigui().extent_changed(gi);
    return 0;
}

// Selects a plotted series or one of its observations. Variable and observation numbers count from
// 1 on the line and from 0 in the record, so variable 3 is stored as 2. All arguments are read
// before the record is changed.
int gediplotextent_prs(ginfodf* gi) {
    int n = 0, id = 0, xv = 0, yv = 0, xv2 = 0, yv2 = 0, obs = 0;
    double c[5];
    if (!to_int(tok(prsenum), &n)) return kSyntax;
    const std::string word = unquoted(prsestd);
    if (too_long(word, kNameMax)) return kSyntax;
    if (!to_int(tok(prsenum), &id) || !to_int(tok(prsenum), &xv) || !to_int(tok(prsenum), &yv)) return kSyntax;
    // A first argument of 1 means one pair of variables; with any other value a second pair
    // follows. The second pair must be consumed here, or the five numbers after it would be read
    // from the wrong place.
    if (n != 1 && (!to_int(tok(prsenum), &xv2) || !to_int(tok(prsenum), &yv2))) return kSyntax;
    for (double& x : c)
        if (!to_double(tok(prsenum), &x)) return kSyntax;
    // The observation is optional. Without it obs is 0 and the stored index becomes -1, the value
    // _gedi_clear_selection uses for no index.
    if (!to_int(tok(prsenum), &obs)) obs = 0;
    editstatedf& e = gi->editstate;
    // e_objname receives the type word here, not the name of an object, and e_objtype is left as
    // it was.
    copy_field(e.e_objname, sizeof e.e_objname, word);
    const int et = word.empty() ? -1 : gedi_objtype2et(word.c_str());
    // Falls back to 2, the code of scatter, when the word gives no positive code: empty, "none",
    // not in the table, or without a selection code like rcap.
    e.et = et > 0 ? et : 2;
    e.serset_id = id;
    e.xvar = xv - 1;
    e.yvar = yv - 1;
    e.xvar2 = n != 1 ? xv2 - 1 : -1;
    e.yvar2 = n != 1 ? yv2 - 1 : -1;
    e.xsca = c[0];
    e.xscb = c[1];
    e.ysca = c[2];
    e.yscb = c[3];
    e.msz = c[4];
    e.serset_index = obs - 1;
    e.hasselection = 1;
    if (gedigui().extent_changed) gedigui().extent_changed(gi);
    return 0;
}

// Selects a marker label, with k choosing the layout of the line. Layouts 3 and 4 carry a second
// pair of variables. Layouts 1 and 3 end in two offsets and an optional observation, 2 and 4 in
// one offset and a position. Other values of k stop after the four scale numbers.
int gedimlabelextent_prs(ginfodf* gi) {
    int k = 0, id = 0, xv = 0, yv = 0, xv2 = 0, yv2 = 0, obs = 0, pos = 0;
    double c[4], ox = 0, oy = 0;
    if (!to_int(tok(prsenum), &k)) return kSyntax;
    if (!to_int(tok(prsenum), &id) || !to_int(tok(prsenum), &xv) || !to_int(tok(prsenum), &yv)) return kSyntax;
    if ((k == 3 || k == 4) && (!to_int(tok(prsenum), &xv2) || !to_int(tok(prsenum), &yv2))) return kSyntax;
    for (double& x : c)
        if (!to_double(tok(prsenum), &x)) return kSyntax;
    if (k == 1 || k == 3) {
        if (!to_double(tok(prsenum), &ox) || !to_double(tok(prsenum), &oy)) return kSyntax;
        if (!to_int(tok(prsenum), &obs)) obs = 0;
    } else if (k == 2 || k == 4) {
        if (!to_double(tok(prsenum), &ox) || !to_int(tok(prsenum), &pos)) return kSyntax;
    }
    editstatedf& e = gi->editstate;
    copy_field(e.e_objname, sizeof e.e_objname, "markerlabel");
    e.et = 7;
    e.hasselection = 1;
    e.serset_id = id;
    e.xvar = xv - 1;
    e.yvar = yv - 1;
    // Values that the layout did not supply are still 0 and so end up as -1. With k = 1 this holds
    // for xvar2, yvar2 and posdex.
    e.xvar2 = xv2 - 1;
    e.yvar2 = yv2 - 1;
    e.xsca = c[0];
    e.xscb = c[1];
    e.ysca = c[2];
    e.yscb = c[3];
    e.xoffset = ox;
    e.yoffset = oy;
    e.serset_index = obs - 1;
    e.posdex = pos - 1;
    if (gedigui().extent_changed) gedigui().extent_changed(gi);
    return 0;
}

int gedipointonobject_prs(ginfodf* gi) {
    double x = 0, y = 0;
    std::string t = tok(prsenum);
    if (!to_double(t, &x)) return notalow(t.c_str());
    t = tok(prsenum);
    if (!to_double(t, &y)) return notalow(t.c_str());
    if (const int rc = end_check(); rc != 0) return rc;
    // The arguments are checked even when no hook is set, so a malformed line fails in the same
    // way with or without the GUI part.
    if (gedigui().point_on_object)
        gedigui().point_on_object(gi, static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    return 0;
}

int geditoolbar_prs(ginfodf* gi) {
    editstatedf& e = gi->editstate;
    std::string word = noquote(prsestd);
    // The extra 6 leaves room for the longest prefix, "key_2_", in front of a type word of full
    // length.
    if (too_long(word, kTypeMax + 6)) return kSyntax;
    // Kept so that a refusal names the word as it was typed, prefix included.
    const std::string raw = word;
    bool key = false, key2 = false;
    // The longer prefix has to be tested first, because "key_" matches it too: "key_2_scatter"
    // would otherwise leave "2_scatter", which is not in the table.
    if (word.rfind("key_2_", 0) == 0) {
        key2 = true;
        word.erase(0, 6);
    } else if (word.rfind("key_", 0) == 0) {
        key = true;
        word.erase(0, 4);
    }
    e.iskey = key ? 1 : 0;
    e.iskey2 = key2 ? 1 : 0;
    const int tbt = gedi_objtype2tbt(word.c_str());
    // Only a word missing from the table gets here; "" and "none" both give 0. By now the two key
    // flags already describe the refused word, and the toolbar code is reset with them.
    if (tbt < 0) {
        e.tbt = 0;
        return notalow(raw.c_str());
    }
    // Puts the toolbar into its empty state without reading an object. An empty word does not take
    // this branch and still needs an object after it.
    if (word == "none") {
        copy_field(e.t_objtype, sizeof e.t_objtype, "none");
        e.t_objname[0] = '\0';
        e.t_objindex = -1;
        e.tbt = 0;
        if (gedigui().toolbar_changed) gedigui().toolbar_changed(gi);
        return 0;
    }
    std::string object = longtok(prseclsvar);
    if (too_long(object, kNameMax)) return kSyntax;
    if (!is_object(object)) return notalow(object.c_str());
    std::string name = object;
    // For a key the toolbar works on the object's view, so ".legend" becomes ".legend.view", while
    // the bare name is kept apart in k_objname. The 5 in the length test is the length of ".view".
    // The "key_2_" form leaves the name unchanged.
    if (key) {
        if (object.size() + 5 > kNameMax) return kSyntax;
        name += ".view";
    }
    int index = -1;
    const std::string t = tok(prsenum);
    // No token leaves the index at -1, whereas a token without leading digits gives 0.
    if (!t.empty()) index = static_cast<int>(leading_digits(t));
    if (const int rc = end_check(); rc != 0) return rc;
    if (key) copy_field(e.k_objname, sizeof e.k_objname, object);
    copy_field(e.t_objtype, sizeof e.t_objtype, word);
    e.tbt = tbt;
    copy_field(e.t_objname, sizeof e.t_objname, name);
    e.t_objindex = index;
    if (gedigui().toolbar_changed) gedigui().toolbar_changed(gi);
    return 0;
}

// An object of the browser: the token, refused when it is no object.
int browser_object(std::string* object) {
    *object = longtok(prseclsvar);
    if (too_long(*object, kNameMax)) return kSyntax;
    if (!is_object(*object)) return notalow(object->c_str());
    return 0;
}

// Checks the operation word first, then the arguments, and acts only if the browser is present.
// Append and the operations that name an object therefore report bad arguments even when there is
// no browser to change.
int gedibrowser_prs(ginfodf* gi) {
    const std::string op = tok(prsestd);
    static const char* const kOps[] = {"append", "modify", "delete", "reinit", "refresh", "selected", "altsel"};
    bool known = false;
    for (const char* o : kOps) known = known || op == o;
    if (!known) return kUnknown;
    gedi_gui_hooks& g = gedigui();
    const bool present = g.has_browser && g.has_browser(gi);
    editstatedf& e = gi->editstate;
    if (op == "reinit" || op == "refresh") {
        if (present && op == "reinit" && g.browser_reinit) g.browser_reinit(gi);
        if (present && op == "refresh" && g.browser_refresh) g.browser_refresh(gi);
        return 0;
    }
    if (op == "append") {
        const std::string label = noquote(prseclsvar);
        if (too_long(label, kNameMax)) return kSyntax;
        std::string object;
        if (const int rc = browser_object(&object); rc != 0) return rc;
        int hide = 0, lock = 0;
        if (!to_int(tok(prsenum), &hide) || !to_int(tok(prsenum), &lock)) return kSyntax;
        if (!present) return 0;
        copy_field(e.b_objname, sizeof e.b_objname, object);
        if (g.browser_append) g.browser_append(gi, label, object, hide, lock);
        return 0;
    }
    // Modify, delete, selected and altsel all start with an object, so it is read once for the
    // four of them.
    std::string object;
    if (const int rc = browser_object(&object); rc != 0) return rc;
    if (op == "modify") {
        const std::string action = noquote(prseclsvar);
        int value = 0;
        if (!to_int(tok(prsenum), &value)) return kSyntax;
        if (!present) return 0;
        copy_field(e.b_objname, sizeof e.b_objname, object);
        if (g.browser_modify) g.browser_modify(gi, object, action, value);
        return 0;
    }
    // altsel ends here: its object is checked, but neither the record nor the browser is changed.
    if (op == "altsel" || !present) return 0;
    copy_field(e.b_objname, sizeof e.b_objname, object);
    if (op == "delete" && g.browser_delete) g.browser_delete(gi, object);
    if (op == "selected" && g.browser_select) g.browser_select(gi, object);
    return 0;
}

// Adding and clearing need the graph to be in editing, showing does not. Without editing, add
// still parses its arguments and then returns 0.
int gedirightmenu_prs(ginfodf* gi) {
    const std::string op = tok(prsestd);
    gedi_gui_hooks& g = gedigui();
    if (op == "clear") {
        if (gi->editing && g.menu_clear) g.menu_clear(gi);
        return 0;
    }
    if (op == "show") {
        if (g.menu_show) g.menu_show(gi);
        return 0;
    }
    if (op != "add") return kUnknown;
    int n = 0;
    if (!to_int(tok(prsenum), &n)) return kSyntax;
    const std::string label = noquote(prseclsvar);
    const std::string action = noquote(prseclsvar);
    const std::string command = noquote(prseclsvar);
    // Items count from 1 on the line and from 0 in the hook, so item 1 is passed as 0.
    if (gi->editing && g.menu_add) g.menu_add(gi, n - 1, label, action, command);
    return 0;
}

int gedishowdialog_prs(ginfodf* gi) {
    std::string name = tok(prsestd);
    // A longer dialog name is cut to 32 characters, unlike an object name, which is refused when
    // too long.
    if (name.size() > 32) name.resize(32);
    std::string object;
    if (const int rc = browser_object(&object); rc != 0) return rc;
    std::string text = object;
    // Joins the rest of the line to the object with single blanks to form the dialog's message.
    // Only opening quotes are dropped from the words, and the 1 in the length test is the blank
    // about to be added.
    while (*peektok_chr() != '\0') {
        const std::string t = noquote(prsestd);
        if (text.size() + 1 + t.size() > kDialogMax) return kSyntax;
        text += ' ';
        text += t;
    }
    return dialog_cr_and_run(name, "", 0, text, gi->controller, 1);
}

int gedipref_prs(bool clear) {
    // The prefix keeps these preferences in sections of their own, and gedi_get_string builds the
    // section in the same way; changing one without the other would make saved values unreadable.
    // Its five characters count toward the length limit below.
    const std::string section = "gedi_" + noquote(prseclsvar);
    const std::string key = noquote(prseclsvar);
    if (section.size() > kPrefMaxNames || key.size() > kPrefMaxNames) return 1;
    if (clear) {
        prefdel(preffiles.prefH, section.c_str(), key.c_str());
        return 0;
    }
    const std::string value = noquote(prseclsvar);
    if (value.size() > kPrefMaxValue) return 1;
    prefsave(preffiles.prefH, section.c_str(), key.c_str(), value.c_str());
    return 0;
}

// The number says whether the action is available and the text names it: redo with 1 and "Move"
// passes true and the title "Redo Move", while an empty text leaves just "Redo".
int gediundo_prs(ginfodf* gi, bool redo) {
    const std::string t = tok(prsenum);
    double v = 0;
    if (!to_double(t, &v)) return notalow(t.c_str());
    const std::string text = unquoted(prsestd);
    if (const int rc = end_check(); rc != 0) return rc;
    const std::string word = redo ? "Redo" : "Undo";
    const std::string title = text.empty() ? word : word + " " + text;
    if (gedigui().undo_redo) gedigui().undo_redo(gi, redo, v != 0, title);
    return 0;
}

int gedi_debug_prs() {
    const std::string t = tok(prsestd);
    if (!isUnsignedInteger(t.c_str()) || t.size() > 2) return notalow(t.c_str());
    // A missing level means 0, which turns the debug output off.
    const int v = t.empty() ? 0 : std::atoi(t.c_str());
    if (v > 4) return notalow(t.c_str());
    if (const int rc = end_check(); rc != 0) return rc;
    gedibridge.ge_level = v;
    return 0;
}

// The current graph's record when it has a window.
ginfodf* current_record() {
    const std::string name = get_current_gname();
    ginfodf* gi = gifromname(name.c_str());
    // A graph without a controller is treated like no graph at all, so callers have one null case
    // to handle and may use the controller of the record they get.
    return gi != nullptr && gi->controller != nullptr ? gi : nullptr;
}

std::string num_text(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%18.0g", v);
    std::string s = b;
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

}  // namespace

int gedi_objtype2tbt(const char* word) {
    // "none" is not in the table, so without this test it would come back as an unknown word.
    if (word == nullptr || word[0] == '\0' || std::strcmp(word, "none") == 0) return 0;
    const typecode* t = find_type(word);
    return t != nullptr ? t->tbt : -1;
}

// Here -1 does not prove that a word is unknown: sunflower has toolbar code 2 but still gives -1.
int gedi_objtype2et(const char* word) {
    if (word == nullptr || word[0] == '\0' || std::strcmp(word, "none") == 0) return 0;
    const typecode* t = find_type(word);
    return t != nullptr ? t->et : -1;
}

// Tests characters only: signs and blanks fail, and there is no limit on the length, so callers
// must bound the size before converting and handle "" themselves.
int isUnsignedInteger(const char* text) {
    if (text == nullptr) return 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return 0;
    return 1;
}

void gedi_init_record(ginfodf* gi) {
    if (gi == nullptr) return;
    editstatedf& e = gi->editstate;
    e.dragable = 0;
    e.iskey = e.iskey2 = 0;
    e.rows.clear();
    e.cols.clear();
    // Runs the extent hook while the mode, names and transforms below still hold their earlier
    // values, so a hook must not rely on those during this call.
    _gedi_clear_selection(gi);
    e.mode = 1;
    e.k_objname[0] = e.t_objtype[0] = e.e_objtype[0] = '\0';
    e.t_objname[0] = e.e_objname[0] = e.b_objname[0] = '\0';
    e.tbt = 0;
    e.pending = e.busy = 0;
    e.xtransform = e.ytransform = 1;
    e.recording = e.recordingPaused = 0;
    e.t_objindex = -1;
}

// Resets flags, indexes, points and the row and column lists, but keeps the selected object's
// type, name and code. The hook comes last so that it sees the cleared state.
void _gedi_clear_selection(ginfodf* gi) {
    if (gi == nullptr) return;
    editstatedf& e = gi->editstate;
    e.hasselection = e.dragged = 0;
    e.serset_id = e.serset_index = e.xvar = e.yvar = e.xvar2 = e.yvar2 = -1;
    e.ep1 = e.ep2 = {0, 0};
    e.rows.clear();
    e.cols.clear();
    if (gedigui().extent_changed) gedigui().extent_changed(gi);
}

int _gedi_has_selection(const ginfodf* gi) { return gi != nullptr ? gi->editstate.hasselection : 0; }

int gedi_run() {
    if (gedibridge.ge_level == 2 || gedibridge.ge_level == 4) {
        // Has to run before the first token is read, while the tokenizer still stands at the
        // subcommand; afterwards the echoed line would lack it.
        const std::string line = std::string("_gedi ") + (wheretok() != nullptr ? wheretok() : "");
        spoutnotml(line.c_str());
        newline();
        spoutflush();
    }
    const std::string sub = tok(prsestd);
    // Handled before the record is looked up, so the level can be set with no graph window open.
    if (sub == "debug") return gedi_debug_prs();
    ginfodf* gi = current_record();
    // Without a window the command succeeds silently, even for a word that is no subcommand, so
    // programs that call it also run where no graph is shown.
    if (gi == nullptr) return 0;
    editstatedf& e = gi->editstate;
    if (sub == "mode") return gedimode_prs(e);
    if (sub == "dragable") return gedidragable_prs(e);
    if (sub == "xtransform") return gedixform_prs(&e.xtransform);
    if (sub == "ytransform") return gedixform_prs(&e.ytransform);
    if (sub == "recording") return gediflag_prs(&e.recording);
    if (sub == "dragging") return gediflag_prs(&e.dragged);
    if (sub == "pending") return gediflag_prs(&e.pending);
    if (sub == "cursor") return gedicursor_prs(gi);
    if (sub == "extent") return gediextent_prs(gi);
    if (sub == "plotextent") return gediplotextent_prs(gi);
    if (sub == "mlabelextent") return gedimlabelextent_prs(gi);
    if (sub == "pointonobject") return gedipointonobject_prs(gi);
    if (sub == "toolbar") return geditoolbar_prs(gi);
    if (sub == "browser") return gedibrowser_prs(gi);
    if (sub == "rightmenu") return gedirightmenu_prs(gi);
    if (sub == "showdialog") return gedishowdialog_prs(gi);
    if (sub == "pref") return gedipref_prs(false);
    if (sub == "prefclear") return gedipref_prs(true);
    if (sub == "undo" || sub == "redo") return gediundo_prs(gi, sub == "redo");
    if (sub == "gridinit" || sub == "show") {
        if (const int rc = end_check(); rc != 0) return rc;
        if (sub == "gridinit" && gedigui().grid_init) gedigui().grid_init(gi);
        if (sub == "show" && gedigui().show) gedigui().show(gi);
        return 0;
    }
    if (sub == "starteditor" || sub == "stopeditor") {
        // Done before the hook, so the code that reacts to the stop finds the graph already marked
        // with 0.
        if (sub == "stopeditor") set_dirty(gi, 0);
        if (gedigui().start_stop) gedigui().start_stop(gi, sub == "starteditor");
        return 0;
    }
    if (sub == "dirtychanged") {
        if (gedigui().dirty_changed) gedigui().dirty_changed(gi);
        return 0;
    }
    return kUnknown;
}

// Leaves an empty, terminated string in out when there is no graph window or the request is not
// known. With a size of 0 out is not touched. Longer results are cut to fit.
char* gedi_get_string(const char* text, char* out, std::size_t size) {
    if (size == 0) return out;
    out[0] = '\0';
    ginfodf* gi = current_record();
    if (gi == nullptr || text == nullptr) return out;
    const editstatedf& e = gi->editstate;
    std::string res;
    const std::string t = text;
    if (t == "mode") res = num_text(e.mode);
    else if (t == "dragable") res = num_text(e.dragable);
    else if (t == "dragging") res = num_text(e.dragged);
    else if (t == "recording") res = num_text(e.recording && !e.recordingPaused ? 1 : 0);
    else if (t.rfind("browser", 0) == 0 || t.rfind("pref", 0) == 0) {
        tokhold_guard hold;
        // The request is const, so the tokenizer gets a writable copy with its own terminating
        // zero.
        std::vector<char> line(t.begin(), t.end());
        line.push_back('\0');
        settok(line.data());
        // The branch was entered on a prefix alone, so the whole word is compared again:
        // "preference" gets this far but yields "".
        const std::string w = tok(prsestd);
        if (w == "browser") {
            if (tok(prsestd) == "nameof") {
                const std::string object = tok(prseclsvar);
                if (gedigui().has_browser && gedigui().has_browser(gi) && gedigui().browser_nameof)
                    res = gedigui().browser_nameof(gi, object);
            }
        } else if (w == "pref") {
            const std::string section = "gedi_" + noquote(prseclsvar);
            const std::string key = noquote(prseclsvar);
            char b[kPrefMaxValue + 2] = {};
            if (preffiles.prefH != nullptr) prefget(preffiles.prefH, section.c_str(), key.c_str(), "", b, sizeof b);
            res = b;
        }
    }
    stccpy(out, res.c_str(), size);
    return out;
}

// The object is built on the first call, so setting or reading hooks does not depend on the order
// in which source files initialize their globals. All callers share this one set.
gedi_gui_hooks& gedigui() {
    static gedi_gui_hooks h;
    return h;
}

namespace {
// One flag for the process, separate from the busy field that each graph's record holds.
struct cursordf {
    bool busy = false;
};
cursordf cursorstate;
}  // namespace

int dialog_cr_and_run(const std::string& name, const std::string& iname, int flag, const std::string& message,
                      void* owner, int mode) {
    // The dialog system's entry, once the dialogs are bound; 1000 without.
    if (gui::usermenuhooks.dialog_cr_and_run == nullptr) return 1000;
    // The bound function gets pointers into the caller's strings, valid only as long as those
    // strings live.
    return gui::usermenuhooks.dialog_cr_and_run(name.c_str(), iname.c_str(), flag, message.c_str(), owner, mode);
}

// Only remembers the state, which busy_cursor_shown reports; no cursor is drawn here.
void tv_setBusyCursor(bool busy) { cursorstate.busy = busy; }
bool busy_cursor_shown() { return cursorstate.busy; }

// Until this has run, the engine's hooks do not lead to the functions above. Repeating it stores
// the same values again.
void install_gedi_bridge() {
    gedi_hooks& h = gedihooks();
    h.cmd = gedi_run;
    h.get_string = gedi_get_string;
    h.init = gedi_init_record;
    h.windows = true;
}

// Writes the fields in a fixed order. The record must not be null. Of the rows and columns only
// the counts are written.
std::string gedi_dump_editstate(const ginfodf* gi) {
    const editstatedf& e = gi->editstate;
    std::ostringstream o;
    const auto f = [&o](const char* name, const auto& v) { o << name << '\t' << v << '\n'; };
    const auto d = [&o](const char* name, double v) { o << name << '\t' << num_text(v) << '\n'; };
    f("mode", e.mode);
    f("ep1", std::to_string(e.ep1.x) + " " + std::to_string(e.ep1.y));
    f("ep2", std::to_string(e.ep2.x) + " " + std::to_string(e.ep2.y));
    f("dragable", e.dragable);
    // Small flags are converted to int because a stream prints an unsigned char as a character: a
    // 1 would come out as a control byte, not as the digit.
    f("iskey", int(e.iskey));
    f("iskey2", int(e.iskey2));
    f("k_objname", e.k_objname);
    f("t_objindex", e.t_objindex);
    f("t_objtype", e.t_objtype);
    f("e_objtype", e.e_objtype);
    f("tbt", e.tbt);
    f("et", e.et);
    f("t_objname", e.t_objname);
    f("e_objname", e.e_objname);
    f("b_objname", e.b_objname);
    f("serset_id", e.serset_id);
    f("serset_index", e.serset_index);
    f("xvar", e.xvar);
    f("yvar", e.yvar);
    f("xvar2", e.xvar2);
    f("yvar2", e.yvar2);
    d("xsca", e.xsca);
    d("xscb", e.xscb);
    d("ysca", e.ysca);
    d("yscb", e.yscb);
    d("msz", e.msz);
    d("xoffset", e.xoffset);
    d("yoffset", e.yoffset);
    f("posdex", e.posdex);
    f("nrows", e.rows.size());
    f("ncols", e.cols.size());
    f("hasselection", int(e.hasselection));
    f("dragged", int(e.dragged));
    f("recording", int(e.recording));
    f("recordingPaused", int(e.recordingPaused));
    f("busy", int(e.busy));
    f("pending", int(e.pending));
    f("xtransform", int(e.xtransform));
    f("ytransform", int(e.ytransform));
    f("editing", int(gi->editing));
    return o.str();
}

// Takes exactly four words. False covers a step of another kind, an unknown graph and a file that
// could not be written.
bool gedi_script_step(const std::string& step) {
    const std::vector<std::string> w = tvkit::script_words(step);
    if (w.size() == 4 && w[0] == "@dump" && w[1] == "editstate" && w[2].rfind("graph:", 0) == 0) {
        // The 6 skips "graph:", so "graph:Graph" looks up "Graph". A graph without a controller
        // can be dumped too, since current_record is not involved.
        const ginfodf* gi = gifromname(w[2].substr(6).c_str());
        if (gi == nullptr) return false;
        std::ofstream f(tvkit::out_dir() + "/" + w[3]);
        f << gedi_dump_editstate(gi);
        return bool(f);
    }
    return false;
}

}  // namespace talvo::gui::graphwin
