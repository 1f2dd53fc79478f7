// The VARLIST/VARNAME, COLOR, BROWSE/FILE and EXP controls: creation, the
// colour texts and the pick and setvalue of colours, the default extension
// and filter list of file panels and the chosen path, the Variables-window
// target and the names it sends, the expression builder's bridge, and the
// member tables of the four kinds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/statfn/numtext.h"
#include "gui/dialogs/dlgctl_views.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/expbuilder.h"
#include "gui/dialogs/listctl_kinds.h"
#include "gui/textwin/varwin.h"

namespace talvo::gui::dialogs {

namespace {

constexpr std::size_t kValueMax = 5400;
// The filter and default-extension buffers of the file button.
constexpr std::size_t kFilterMax = 5408;
constexpr std::size_t kDefextMax = 504;
// The value limits of the variable-list, file and expression controls,
// and the label of a Variables-window target.
constexpr std::size_t kVarlistMax = 512;
constexpr std::size_t kBrowseMax = 499;
constexpr std::size_t kExpMax = 2064;
constexpr std::size_t kTargetLabel = 80;

bool has(clskey obj, const char* member) { return dlg_member(obj, member) != nullkey; }

// An empty word, such as the one read past the end of a text, is refused here before the
// conversion is tried; a return of 0 from cnvstoi means success.
bool integer_word(const std::string& w, int* v) { return !w.empty() && cnvstoi(w.c_str(), v) == 0; }

std::string rgb_text(int r, int g, int b) {
    // Three 32-bit integers of at most 11 characters, two spaces and the terminator need 36 bytes,
    // so 48 is enough even for values out of the colour range.
    char t[48];
    std::snprintf(t, sizeof t, "%d %d %d", r, g, b);
    return t;
}

// setvalue of a colour: three integers, a quoted text or a default; a
// component that is no integer from 0 to 255 leaves the value as it was.
int cpic_setrgb(const std::string&) {
    const clskey o = dlg_active();
    const clskey value = dlg_member(o, "value");
    if (value == nullkey) return dlg_debug("cpic_setrgb value not found", 111);
    std::string text;
    const std::string t = gettok(prsestd);
    int n = 0;
    // A quoted token keeps its opening quote, which is cut off here. The numbers inside are not
    // checked until the common scan below.
    if (!t.empty() && t[0] == '"') {
        text = utf8_cut_bytes(t.substr(1), kValueMax - 1);
    } else if (integer_word(t, &n)) {
        text = t;
        // Up to two more integers are collected. If one is missing the text stays short, and the
        // scan below reports the absent components.
        for (int k = 0; k < 2; ++k) {
            const std::string w = gettok(prsestd);
            if (!integer_word(w, &n)) break;
            text += " " + w;
        }
    } else {
        // The token belongs to an expression, so it is handed back and the default is evaluated
        // from its beginning.
        ungettok();
        text = process_str_default_wrk(wheretok());
    }
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    int c[3] = {0, 0, 0};
    bool ok = true;
    {
        // The text is read with the same tokenizer as the running statement, so the statement's
        // place is held for the length of this block. The buffer b is declared outside it and
        // outlives the scan.
        tokhold_guard hold;
        settok(b.data());
        static const char* const names[] = {"red", "green", "blue"};
        for (int k = 0; k < 3; ++k) {
            const std::string w = gettok(prsestd);
            // The loop goes on after a bad component, so each one gets its own message. For 10 300
            // 40 only green is reported; for 10 300 both green and blue are, since the third word
            // is empty.
            if (!integer_word(w, &c[k]) || c[k] < 0 || c[k] > 255) {
                dlg_debug(std::string("cpic_setrgb ") + names[k] + " value invalid", 0);
                ok = false;
            }
        }
    }
    // Bad components have been reported above but are not an error for the caller: the result is 0
    // and nothing is stored or redrawn.
    if (!ok) return 0;
    const int rc = cls_set_str(value, rgb_text(c[0], c[1], c[2]));
    if (rc == 0) draw_cpic(ctl_record(o));
    return rc;
}

// The members of the variable-list controls: setvalue runs no message,
// an insertion into the view the change message.
int vl_member(int mode, const char* who) {
    dlg_view* v = ctl_view(dlg_active());
    // A negative mode sets the whole value; 0 to 3 mean smart insert, insert, prepend and append,
    // as passed by vl_actions and matching editbutton_member.
    const int rc = mode < 0 ? tv_setvalue(v, kVarlistMax) : tv_insert_text(mode, v, kVarlistMax);
    if (rc == 0 && mode >= 0 && v) vl_msg_en_change(v);
    // Code 111 is reported under the member's own name; other results go back unchanged.
    return rc == 111 ? dlg_debug(who, 111) : rc;
}

// The edit-with-button members of the file and expression controls.
int editbutton_member(int mode, std::size_t limit) {
    switch (mode) {
    case 0: return editbutton_smartinsert(limit);
    case 1: return editbutton_insert(limit);
    case 2: return editbutton_prepend(limit);
    case 3: return editbutton_append(limit);
    default: return editbutton_setvalue(limit);
    }
}

// A Variables-window target of a control's view.
void set_target(dlg_view* v, const std::string& label, void (*callback)(const char*, void*)) {
    textwin::vwintargetdf t;
    textwin::vwin_init_target(&t);
    // The label is first cut by utf8_cut_bytes, and snprintf then bounds it by the size of the
    // name field and adds the terminator.
    std::snprintf(t.name, sizeof t.name, "%s", utf8_cut_bytes(label, kTargetLabel).c_str());
    t.callback = callback;
    // The target holds a bare pointer to the view and does not keep it alive, so ctl2_view_gone
    // has to clear it when the view goes.
    t.control = v;
    textwin::vwin_set_target(&t);
}

// The view a target callback was given (a view that goes clears the
// target it held, see ctl2_view_gone).
dlg_view* live_target(void* control) { return static_cast<dlg_view*>(control); }

}  // namespace

// --- colours

int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b) {
    // Eleven characters are the length of the longest valid colour, "255 255 255".
    const std::string t = text.substr(0, 11);
    const std::size_t b1 = t.find(' ');
    if (b1 == std::string::npos) return 1;
    const std::size_t b2 = t.find(' ', b1 + 1);
    if (b2 == std::string::npos) return 1;
    // The parts are split at exactly one space each: "10 20 30" has spaces at 2 and 5 and gives
    // 10, 20 and 30. A doubled space makes an empty part, which fails the test below.
    const std::string parts[3] = {t.substr(0, b1), t.substr(b1 + 1, b2 - b1 - 1), t.substr(b2 + 1)};
    int c[3];
    // The outputs are written after all three parts have passed, so on a result of 1 the caller's
    // variables keep what they held.
    for (int k = 0; k < 3; ++k)
        if (!integer_word(parts[k], &c[k]) || c[k] < 0 || c[k] > 255) return 1;
    *r = c[0];
    *g = c[1];
    *b = c[2];
    return 0;
}

int getrgbfromval(clskey obj, int* r, int* g, int* b) {
    if (!has(obj, "value")) return 1;
    return getrgbfromval_wrk(get_text(obj, "value"), r, g, b);
}

int set_cpic_content(ctlview* v, clskey obj) {
    int r = 0, g = 0, b = 0;
    // Without a view or a readable value the result is 0 and the well goes on showing its former
    // colour.
    if (!v || getrgbfromval(obj, &r, &g, &b) != 0) return 0;
    v->set_string_value(rgb_text(r, g, b));
    return 1;
}

int draw_cpic(const ctrlinfodf& ci) {
    // The result is ignored on purpose: a control without a view or with an unreadable colour
    // still counts as drawn.
    set_cpic_content(ctl_view(ci.cck), ci.cck);
    return 1;
}

int cpic_msg_push(const ctrlinfodf& ci) {
    ctlview* v = ctl_view(ci.cck);
    int r = 0, g = 0, b = 0;
    // The new colour is taken from the view and not from the value member, which still holds the
    // old one at this point.
    if (!v || getrgbfromval_wrk(v->edit_text(), &r, &g, &b) != 0) return 0;
    return cpic_store_pick(ci, r, g, b);
}

int cpic_store_pick(const ctrlinfodf& ci, int r, int g, int b) {
    const clskey value = dlg_member(ci.cck, "value");
    if (value == nullkey) return 0;
    // The value is stored before the action runs, so that onchange already sees the new colour.
    // Without a value member neither step happens.
    cls_set_str(value, rgb_text(r, g, b));
    return ctl_run_action(ci, "onchange");
}

int create_cpic(dlg_view& page, clskey obj, int) {
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 20)) return 0;
    // The well starts one lower and is one shorter, so its bottom edge stays where the position
    // puts it: y 10 and height 20 give 11 and 19, both ending at 30.
    std::unique_ptr<ctlview> v = createColorWellControl(p[0], p[1] + 1, p[2], p[3] - 1, get_text(obj, "tooltip"));
    // The colour has to be set before the view is moved into ctl_add_view, as v is empty
    // afterwards.
    set_cpic_content(v.get(), obj);
    return ctl_add_view(page, obj, std::move(v)) ? 1 : 0;
}

// --- files

bool browse_append_ext(std::string& name, const std::string& ext) {
    // The extension must bring its own dot, as none is added here. With ".txt", report becomes
    // report.txt, and report. loses its dot first and gives the same name; report.csv is left
    // alone and the result is false.
    if (name.find('.') == std::string::npos) {
        name += ext;
        return true;
    }
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
        name += ext;
        return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> browse_filter_list(const std::string& filter) {
    const std::string f = utf8_cut_bytes(filter, kFilterMax - 1);
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> parts;
    // The loop ends through the break at the last part; its condition just skips an empty filter,
    // which gives an empty list. After a closing bar, from equals the length and the last part is
    // an empty string.
    for (std::size_t from = 0; !f.empty();) {
        const std::size_t bar = f.find('|', from);
        parts.push_back(f.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // Parts go in pairs of description and pattern, and one left over is dropped: "Text|*.txt|All"
    // gives the single pair Text and *.txt.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

std::string browse_default_ext(clskey obj) {
    const std::string e = get_text(obj, "defext");
    // The fallback carries its dot, as browse_append_ext needs it. An extension given by the
    // control is used as written, apart from the cut.
    return e.empty() ? std::string(".txt") : utf8_cut_bytes(e, kDefextMax - 1);
}

int browse_setpath(const ctrlinfodf& ci, const char* path) {
    if (!path) return dlg_debug("browse_setpath path not found", 111);
    dlg_view* v = ctl_anyview(ci.cck);
    if (!v) return dlg_debug("browse_setpath edit_win not found", 111);
    // The path is shown before the value member is looked up, so a control without one still
    // displays the path although 111 is returned.
    tv_ctl_set_edittext(v, path);
    if (!has(ci.cck, "value")) return dlg_debug("browse_setpath value not found", 111);
    return cls_set_str(dlg_member(ci.cck, "value"), path);
}

int create_browse(dlg_view& page, clskey obj, int number) { return create_editbutton(page, obj, number, 0, 20); }

// --- variable lists

int create_varlist(dlg_view& page, clskey obj, int) {
    const std::string value = get_text(obj, "value");
    int p[4];
    if (!ctl_get_pos(obj, p)) return 0;
    // Only an unset width gets the default of 210, whereas the height is 22 whatever was given.
    // The position is written back so that the object agrees with the view made from it.
    if (p[2] == kPosUnset) p[2] = 210;
    p[3] = 22;
    ctl_put_pos(obj, p);
    return ctl_add_view(page, obj,
                        createVariablesControl(p[0], p[1], p[2], 22, value, get_text(obj, "tooltip"),
                                               get_num(obj, "varname") == 1))
               ? 1
               : 0;
}

int vl_msg_onchange(const ctrlinfodf& ci) {
    const clskey value = dlg_member(ci.cck, "value");
    if (value == nullkey) return 0;
    // The value is brought up to date before the action, so onchange reads the new text, cut to at
    // most 511 bytes. Without a view the value stays as it is and the action still runs.
    if (ctlview* v = ctl_view(ci.cck)) cls_set_str(value, utf8_cut_bytes(v->edit_text(), kVarlistMax - 1));
    return ctl_run_action(ci, "onchange");
}

int vl_msg_en_change(dlg_view* v) { return v ? vl_msg_onchange(ctl_record(cocoa_get_reference(v))) : 0; }

void vl_addtext(const char* names, void* control) {
    dlg_view* v = live_target(control);
    if (!v || !names) return;
    // Mode 0 is the smart insert, as in vl_member, so names picked one after another add up in the
    // field.
    tv_mac_insert_text(v, names, kVarlistMax, 0);
    vl_msg_en_change(v);
}

void vl_replacetext(const char* names, void* control) {
    dlg_view* v = live_target(control);
    if (!v || !names) return;
    std::string t = names;
    // Spaces around the names are trimmed, so " weight " becomes weight. For a text of spaces
    // alone the first erase removes everything, and the second finds nothing, starts at 0 and
    // leaves it empty.
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    tv_ctl_set_edittext(v, t);
    vl_msg_en_change(v);
}

bool vl_onwm_setfocus(dlg_view* v) {
    if (!v) return false;
    const clskey o = cocoa_get_reference(v);
    // A control for a single variable has its text replaced by the picked name, while other
    // controls collect names. This is the same varname test that makes the combo simple in
    // create_varlist.
    set_target(v, get_text(o, "label"), get_num(o, "varname") == 1 ? vl_replacetext : vl_addtext);
    return true;
}

// --- expressions

int create_exp(dlg_view& page, clskey obj, int number) { return create_editbutton(page, obj, number, 0, 20); }

int exp_msg_push(const ctrlinfodf& ci) { return editbutton_msg_push(ci); }

int exp_dialog(const ctrlinfodf& ci) {
    ctlview* v = ctl_view(ci.cck);
    if (!v) return 1;
    const clskey obj = drilled(ci.cck);
    exp_target t;
    t.owner = v;
    // Both functions may be called after the control has gone or been given a new view, so they
    // check that the object still has this very view before they use the pointer. If not, reading
    // gives an empty text and writing does nothing.
    t.text = [obj, v] { return ctl_view(obj) == v ? v->edit_text() : std::string(); };
    t.set_text = [obj, v](const std::string& text) {
        if (ctl_view(obj) != v) return;
        tv_ctl_set_edittext(v, utf8_cut_bytes(text, kExpMax - 1));
        // Setting the text does not store it in the control by itself, so the change message is
        // sent as if the user had typed.
        editbutton_msg_en_change(v);
    };
    TVDialogExpressionBuilder& b = TVDialogExpressionBuilder::sharedInstance();
    // The target is handed over before the builder opens in the window that owns the control. As t
    // is moved, it must not be used after this line.
    b.setOutputTarget(std::move(t));
    b.runInWindow(v->owner_window());
    return 1;
}

void exp_addtext(const char* text, void* control) {
    // The text goes to the builder and not to the control, which is only tested for null. Names
    // that arrive while no builder exists are dropped.
    if (!control || !text || !TVDialogExpressionBuilder::exists()) return;
    TVDialogExpressionBuilder::sharedInstance().smartInsertText(text);
}

bool exp_onwm_setfocus(dlg_view* v) {
    if (!v) return false;
    const std::string label = get_text(cocoa_get_reference(v), "label");
    // The target needs a name to show, so a control without a label goes under the builder's.
    set_target(v, label.empty() ? "Expression Builder" : label, exp_addtext);
    return true;
}

void ctl2_view_gone(ctlview* v) {
    textwin::vwintargetdf t;
    textwin::vwin_get_target(&t);
    // The target is cleared only if it belongs to the view that goes, so another control that has
    // taken the focus since keeps its own.
    if (t.control == v) textwin::vwin_set_target(nullptr);
    // The builder is told as well, because its target holds the same bare pointer; exists() is
    // asked first, as without a builder there is nothing to forget.
    if (TVDialogExpressionBuilder::exists()) TVDialogExpressionBuilder::sharedInstance().forgetTarget(v);
}

// --- tables

cls_intfn vl_actions(const std::string& name) {
    // Shared members are looked up first, so one of them would win over a member of the same name
    // below. The switch on the first letter narrows the comparisons, and an empty or unknown name
    // gives null.
    if (cls_intfn f = ctl_shared_actions(name, true, true)) return f;
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "append") return [](const std::string&) { return vl_member(3, "vl_append value not found"); };
        break;
    case 'i':
        if (name == "insert") return [](const std::string&) { return vl_member(1, "vl_insert value not found"); };
        break;
    case 'p':
        if (name == "prepend") return [](const std::string&) { return vl_member(2, "vl_prepend value not found"); };
        break;
    case 's':
        if (name == "setvalue") return [](const std::string&) { return vl_member(-1, "vl_setvalue value not found"); };
        if (name == "smartinsert")
            return [](const std::string&) { return vl_member(0, "vl_smartinsert value not found"); };
        break;
    }
    return nullptr;
}

cls_intfn cpic_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, false, false)) return f;
    // Colours have no insert, prepend or append, as their value is replaced as a whole.
    return name == "setvalue" ? cpic_setrgb : nullptr;
}

// The members of the edit-with-button kinds: shared ones (setlabel by the
// edit-button rule), then the text members with the kind's limit.
template <std::size_t Limit>
cls_intfn editbutton_actions(const std::string& name) {
    // The limit is a template parameter because the functions returned here capture nothing; each
    // kind gets its own set with its limit built in.
    if (cls_intfn f = ctl_shared_actions(name, true, false)) return f;
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "append") return [](const std::string&) { return editbutton_member(3, Limit); };
        break;
    case 'i':
        if (name == "insert") return [](const std::string&) { return editbutton_member(1, Limit); };
        break;
    case 'p':
        if (name == "prepend") return [](const std::string&) { return editbutton_member(2, Limit); };
        break;
    case 's':
        if (name == "setvalue") return [](const std::string&) { return editbutton_member(-1, Limit); };
        if (name == "smartinsert") return [](const std::string&) { return editbutton_member(0, Limit); };
        break;
    }
    return nullptr;
}

// A new edit-with-button kind needs its own instance like these two, with the limit its value can
// hold.
cls_intfn browse_actions(const std::string& name) { return editbutton_actions<kBrowseMax>(name); }
cls_intfn exp_actions(const std::string& name) { return editbutton_actions<kExpMax>(name); }

}  // namespace talvo::gui::dialogs
