// The member programs of dialogs and pages (d_resource, d_dialog): pressing
// the standard buttons, the Submit command as text, running an action,
// declaring properties, lists and child dialogs, titles and tabs.
#include <string>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/dialogs/dlgwin.h"

namespace talvo::gui::dialogs {

namespace {

// Takes the next token from prsestd and strips its quotes: "Main" typed in quotes comes back as
// Main, an unquoted word comes back unchanged. A closing quote is removed only after an opening
// one was found. The result is empty both for a missing argument and for a pair of quotes with
// nothing between them, so callers cannot tell the two apart.
std::string next_argument() {
    std::string w = gettok(prsestd);
    if (!w.empty() && w[0] == '"') {
        w.erase(0, 1);
        if (!w.empty() && w.back() == '"') w.pop_back();
    }
    return w;
}

// The resource object of the active object (itself, or a page's dialog).
clskey active_resource() {
    const clskey a = dlg_active();
    if (is_dialog(a)) {
        ctrlinfodf ci;
        ci.dck = a;
        // Only dck is filled in beforehand; the resolve step works from it to the resource key in
        // rck.
        ci_resolve_wrk(ci, true);
        return drilled(ci.rck);
    }
    return a;
}

// The window of the active object's dialog, or none after the debug text.
dlg_window_controller* active_window(const char* who) {
    // On null every caller returns 111 before it reads an argument or touches the dialog, so who
    // serves only to name the member in the debug text.
    dlg_window_controller* w = controller_member(active_resource());
    if (!w) dlg_debug(std::string(who) + " handle for resource not found", 0);
    return w;
}

// The string parameter is unused, here and in the other members: the object comes from dlg_active
// and arguments from the token stream.
int dlg_cancel(const std::string&) {
    dlg_window_controller* w = active_window("dlg_cancel");
    if (!w) return 111;
    handle_cancel(w, drilled(cocoa_get_reference(w)), nullptr, nullkey);
    return 0;
}

int dlg_ok(const std::string&) {
    dlg_window_controller* w = active_window("dlg_ok");
    if (!w) return 111;
    handle_ok(w, drilled(cocoa_get_reference(w)), nullptr, nullkey);
    return 0;
}

int dlg_reset(const std::string&) {
    dlg_window_controller* w = active_window("dlg_reset");
    if (!w) return 111;
    handle_reset(w, drilled(cocoa_get_reference(w)), nullptr, nullkey);
    return 0;
}

int dlg_submit(const std::string&) {
    dlg_window_controller* w = active_window("dlg_submit");
    if (!w) return 111;
    // Submit goes through process_btn with a button code, where Cancel, Ok and Reset call their
    // handlers directly.
    process_btn(drilled(cocoa_get_reference(w)), code_submit);
    return 0;
}

int dlg_execute(const std::string&) {
    dlg_window_controller* w = active_window("dlg_execute");
    if (!w) return 111;
    // Read only once the window is known to exist, so a failed call leaves the argument in the
    // token stream.
    const std::string action = next_argument();
    ctrlinfodf ci;
    // The controller is the starting point for the resolve step this time, not a dialog key as in
    // active_resource.
    ci.hr = w;
    ci_resolve_wrk(ci, true);
    handle_message(ci, action);
    return 0;
}

// Builds the submit command without running it. With no argument the text is printed; with the
// name of a property it is stored there and nothing is printed.
int dlg_get_submit_cmd(const std::string&) {
    dlg_window_controller* w = active_window("dlg_submit");
    if (!w) return 111;
    const clskey r = drilled(cocoa_get_reference(w));
    std::string cmd;
    dlg_getsubmit_cmdstr(r, &cmd);
    const std::string prop = next_argument();
    if (prop.empty()) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21(cmd.c_str());
        newline();
        return 0;
    }
    // The name is looked up on the resource, not on the active page, and must lead to a d_string
    // object. The text goes into that object's "value" member, and any failure on the way returns
    // 111.
    const clskey p = drilled(dlg_member(r, prop));
    if (p == nullkey || !cls_isofclass(p, "d_string")) return dlg_debug("STRING property not found", 111);
    const clskey v = dlg_member(p, "value");
    if (v == nullkey) return dlg_debug("dlg_submit value key not found", 111);
    return cls_set_str(v, cmd) == 0 ? 0 : 111;
}

// The first word picks what is declared and is matched exactly, in capitals. CHILD and the
// property words hand over to their own functions, which are given no name here; LIST and ARRAY
// are treated alike and read their name at once.
int dlg_create(const std::string&) {
    const std::string w = gettok(prsestd);
    if (w == "CHILD") return create_child();
    static const struct {
        const char* word;
        const char* cname;
    } props[] = {{"DOUBLE", "d_double"}, {"PDOUBLE", "d_pdouble"}, {"BOOLEAN", "d_boolean"},
                 {"PBOOLEAN", "d_pboolean"}, {"STRING", "d_string"}, {"PSTRING", "d_pstring"},
                 {"SVECTOR", "d_svector"}, {"PSVECTOR", "d_psvector"}};
    for (const auto& p : props)
        if (w == p.word) return create_property(p.cname);
    if (w == "LIST" || w == "ARRAY") {
        const std::string name = gettok(prsestd);
        if (name.empty()) return dlg_debug("dlg_create missing name for LIST or ARRAY", 198);
        const clskey a = dlg_active();
        // An existing member of that name, of whatever kind, counts as success and is left as it
        // is, so a program may declare the same list twice.
        if (dlg_member(a, name) != nullkey) return 0;
        return cls_declare_array(a, name);
    }
    return dlg_debug("dlg_create missing or improper name", 198);
}

// Stands in the table for "new" and "destructor", so that looking them up finds a function that
// succeeds instead of nullptr.
int dlg_nothing(const std::string&) { return 0; }

dlg_tab_view* resource_tabs(clskey r) {
    const clskey t = dlg_member(r, "_dlg_thwnd");
    if (t == nullkey) {
        dlg_debug("dlg_getResourceTabCtrl thwnd key not found", 0);
        return nullptr;
    }
    // The cast also gives null when the member holds a view of another kind, so callers have one
    // null check for both cases.
    auto* v = dynamic_cast<dlg_tab_view*>(view_member(r, "_dlg_thwnd"));
    if (!v) dlg_debug("dlg_getResourceTabCtrl phwnd not found", 0);
    return v;
}

int dlg_tab_setactive(const std::string&) {
    const clskey page = dlg_active();
    dlg_view* pv = view_member(page, "_dlg_dwnd");
    if (!pv) return dlg_debug("dlg_tab_setactive dwnd key not found", 0);
    ctrlinfodf ci;
    // From the page's view the resolve step finds the resource, whose tab view is then told to
    // select the page's own "tabindex".
    ci.hp = pv;
    ci_resolve_wrk(ci, true);
    dlg_setTabToIndex(static_cast<int>(get_num(page, "tabindex")), ci);
    return 0;
}

int dlg_settitle(const std::string&) {
    const std::string title = next_argument();
    const clskey a = dlg_active();
    // Having a "tabtitle" member is what marks the active object as a page. Its title is kept in
    // "label" and is put on the parent window too if the page has a view; the tab's text is left
    // to dlg_settabtitle.
    if (dlg_member(a, "tabtitle") != nullkey) {
        const clskey l = dlg_member(a, "label");
        if (l == nullkey) return dlg_debug("dlg_settitle label not found", 111);
        cls_set_str(l, title);
        if (dlg_view* pv = view_member(a, "_dlg_dwnd"))
            if (dlg_window_controller* w = tv_get_parent_window(pv)) w->window().set_title(title);
        return 0;
    }
    if (dlg_member(a, "_dlg_rsrcname") == nullkey) return dlg_debug("dlg_settitle rsrcname not found", 111);
    // Saved before the window is looked up, so the title is kept even when the dialog has no
    // window at the moment.
    tv_dlg_saveTitle(a, title);
    if (dlg_window_controller* w = controller_member(a)) w->window().set_title(title);
    return 0;
}

int dlg_settabtitle(const std::string&) {
    const std::string title = next_argument();
    const clskey page = dlg_active();
    const clskey t = dlg_member(page, "tabtitle");
    if (t == nullkey) return dlg_debug("dlg_settabtitle tabtitle not found", 111);
    cls_set_str(t, title);
    dlg_view* pv = view_member(page, "_dlg_dwnd");
    // A page without a view is no error: the new title is already stored in "tabtitle", and there
    // is no tab to relabel.
    if (!pv) return 0;
    ctrlinfodf ci;
    ci.hp = pv;
    ci_resolve_wrk(ci, true);
    if (dlg_member(ci.rck, "_dlg_thwnd") == nullkey) return dlg_debug("dlg_settabtitle thwnd key not found", 0);
    auto* tabs = dynamic_cast<dlg_tab_view*>(view_member(ci.rck, "_dlg_thwnd"));
    if (!tabs) return dlg_debug("dlg_settabtitle thwnd not found", 0);
    tabs->set_label(static_cast<int>(get_num(page, "tabindex")), title);
    return 0;
}

}  // namespace

dlg_tab_view* dlg_getResourceTabCtrl(clskey r) { return resource_tabs(r); }

// Returns 0 even when the resource has no tab view; the only trace of that is the debug text from
// resource_tabs.
int dlg_setTabToIndex(int index, const ctrlinfodf& ci) {
    if (dlg_tab_view* t = dlg_getResourceTabCtrl(ci.rck)) t->select(index);
    return 0;
}

// Maps a member name to its function. The match is exact and respects case ("Ok" but "settitle"),
// and an unknown name gives nullptr, which the caller has to check before calling.
cls_intfn dlg_actions(const std::string& name) {
    static const struct {
        const char* name;
        cls_intfn f;
    } rows[] = {{"Cancel", dlg_cancel},        {"Execute", dlg_execute},   {"GetSubmit", dlg_get_submit_cmd},
                {"Ok", dlg_ok},                {"Reset", dlg_reset},       {"Submit", dlg_submit},
                {"create", dlg_create},        {"destructor", dlg_nothing}, {"new", dlg_nothing},
                {"setactive", dlg_tab_setactive}, {"settitle", dlg_settitle}, {"settabtitle", dlg_settabtitle}};
    for (const auto& r : rows)
        if (name == r.name) return r.f;
    return nullptr;
}

}  // namespace talvo::gui::dialogs
