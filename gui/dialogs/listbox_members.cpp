// The LISTBOX and COMBOBOX controls: rows filled from the label array, the
// value made of the value array's entries of the chosen rows, the selection
// and text-change messages, and the member programs (setvalue, additem,
// delitem, clearlist, repopulate, forceselchange and the text members).
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/list_contents.h"
#include "gui/dialogs/listctl_kinds.h"

namespace talvo::gui::dialogs {

namespace {

// The joined value of a list, the typed text of a combo box and the limit
// of the combo's text members.
constexpr std::size_t kValueMax = 5400;
constexpr std::size_t kComboText = 2064;

// A declared member counts even when its text is empty; only a missing one gives false.
bool has(clskey obj, const char* member) { return dlg_member(obj, member) != nullkey; }

// Callers use the result as an exclusive row bound, so cls_arr_nels is taken as the highest index:
// 4 there means rows 0 to 4, a count of 5. A null array counts 0, which lets loops over it run
// without a check.
long array_count(clskey arr) { return arr == nullkey ? 0 : static_cast<long>(cls_arr_nels(arr)) + 1; }

// On false, out is left untouched, so callers that start from an empty string and ignore the
// result read a missing or non-string element as empty text.
bool element_text(clskey arr, long i, std::string* out) {
    const clskey e = arr != nullkey ? cls_arr_key(arr, i) : nullkey;
    const char* s = e != nullkey && cls_type(e) == cls_string ? cls_get_str(e) : nullptr;
    if (!s) return false;
    *out = s;
    return true;
}

// The record of the control whose member program runs.
ctrlinfodf active_record() {
    ctrlinfodf ci;
    ci.cck = dlg_active();
    ci_resolve_wrk(ci, true);
    return ci;
}

// Strips one leading quote and nothing else, so the token "abc with its opening quote becomes abc.
std::string token_unquoted() {
    std::string t = gettok(prsestd);
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    return t;
}

// The selection actions of a list or combo: the entry of onselchangelist
// for the chosen row (the last one past its end), else onselchange.
int run_selchange(const ctrlinfodf& ci, int r) {
    if (has(ci.cck, "onselchangelist")) {
        // Without a chosen row nothing is sent, and onselchange is not tried either. A control
        // without onselchangelist still runs onselchange for -1.
        if (r == -1) return 0;
        const std::string name = get_text(ci.cck, "onselchangelist");
        const clskey a = name.empty() || ci.rck == nullkey ? nullkey : drilled(dlg_member(ci.rck, name));
        const long n = a != nullkey && cls_type(a) == cls_array ? array_count(a) : 0;
        std::string act;
        // With 3 entries, row 1 takes entry 1 and row 5 takes entry 2. A missing or empty entry
        // falls through to onselchange below.
        if (n >= 1 && element_text(a, r < n ? r : n - 1, &act) && !act.empty()) return handle_message(ci, act);
    }
    if (has(ci.cck, "onselchange")) return handle_message(ci, get_text(ci.cck, "onselchange"));
    return 0;
}

// Writes rc only when it returns null, so callers must test the view first and return rc only in
// that case.
list_view* view_of_active(const char* who, int rc_without, int* rc) {
    list_view* v = list_view_of(dlg_active());
    if (!v) *rc = dlg_debug(std::string(who) + " cwnd not found", rc_without);
    return v;
}

// --- list box members ---

int listbox_setvalue_external(const std::string&) {
    const clskey o = dlg_active();
    if (!has(o, "value")) return dlg_debug("listbox_setvalue_external value not found", 111);
    // One byte below kValueMax leaves room for the terminating byte that join_entries also counts.
    const std::string text = value_argument(kValueMax - 1);
    list_view* v = list_view_of(o);
    // Before the window exists the value is kept for the list to select.
    if (!v) return declare_or_set_str(o, "value", text);
    // With single selection an unknown text falls back to row 0, so this normally fails for a list
    // without rows; with multiselect an unknown text itself gives 111.
    if (listbox_selectstring(*v, active_record(), text) != 1)
        return dlg_debug("listbox_setvalue_external value not found", 111);
    return 0;
}

int listbox_additem(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("listbox_additem", 0, &rc);
    if (!v) return rc;
    v->add_item(token_unquoted());
    // Each added item moves the selection back to row 0, which stores the value again and runs the
    // selection action.
    if (listbox_selectdefault(*v, active_record()) == 1) return 0;
    spout21("Error in selecting default list item");
    return 1;
}

int listbox_delitem(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("listbox_delitem", 0, &rc);
    if (!v) return rc;
    v->remove_item(token_unquoted());
    return 0;
}

int listbox_clearall(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("listbox_clearall", 0, &rc);
    if (!v) return rc;
    v->deselect_all();
    v->remove_all();
    return 0;
}

// The two _spec members hold the specifications, while contents and values hold the names of the
// arrays made from them. Refilling those same arrays keeps the names valid, so they need no update
// here.
int rebuild(const ctrlinfodf& ci) {
    return cr_rebuild_list(ci.rck, get_text(ci.cck, "contents_spec"), get_text(ci.cck, "values_spec"),
                           get_text(ci.cck, "contents"), get_text(ci.cck, "values"));
}

int listbox_repop(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("listbox_repop", 111, &rc);
    if (!v) return rc;
    const ctrlinfodf ci = active_record();
    // The arrays are refilled before the view is touched, so a failure returns with the old rows
    // still on show.
    if ((rc = rebuild(ci)) != 0) return rc;
    v->deselect_all();
    v->remove_all();
    // The value member still holds its old text here, so this also selects that entry again if the
    // new list has it; otherwise the fallback of listbox_selectstring applies.
    listbox_addcontents(*v, ci);
    return 0;
}

int listbox_forceselchange(const std::string&) {
    // The handler stores the value from the selected rows before it runs the action. Without a
    // view nothing happens, and the action's own return code is not passed on.
    if (list_view_of(dlg_active())) tlistb_msg_onselchange(active_record());
    return 0;
}

// --- combo box members ---

int combobox_setvalue_external(const std::string&) {
    const clskey o = dlg_active();
    if (!has(o, "value")) return dlg_debug("combobox_setvalue_external value not found", 111);
    const std::string text = value_argument(kValueMax - 1);
    list_view* v = list_view_of(o);
    if (!v) return declare_or_set_str(o, "value", text);
    // Passing false for initial makes a dropdown look the text up among its values too, so a
    // script can set it by value and the field shows the label.
    combo_selectstring(*v, active_record(), text, false);
    return 0;
}

// Unlike the list box member, this leaves the selection and the value as they are.
int combobox_additem(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("combobox_additem", 111, &rc);
    if (!v) return rc;
    v->add_item(token_unquoted());
    return 0;
}

int combobox_delitem(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("combobox_delitem", 111, &rc);
    if (!v) return rc;
    v->remove_item(token_unquoted());
    return 0;
}

int combobox_clearall(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("combobox_clearall", 0, &rc);
    if (!v) return rc;
    v->remove_all();
    const clskey o = dlg_active();
    if (!has(o, "value")) return dlg_debug("combobox_clearall value not found", 111);
    return cls_set_str(dlg_member(o, "value"), "");
}

int combobox_repop(const std::string&) {
    int rc = 0;
    list_view* v = view_of_active("combobox_repop", 111, &rc);
    if (!v) return rc;
    const ctrlinfodf ci = active_record();
    // Every form but the pop-up has a text field whose content need not be in the list, so its
    // value can outlive a change of rows.
    const bool editable = v->form() != list_form::popup;
    // Must be read before the value is emptied below.
    const std::string kept = utf8_cut_bytes(get_text(ci.cck, "value"), kValueMax - 1);
    if ((rc = rebuild(ci)) != 0) return rc;
    v->remove_all();
    if (has(ci.cck, "value")) cls_set_str(dlg_member(ci.cck, "value"), "");
    combobox_addcontents(*v, ci);
    // Restores the saved text for the editable forms. A pop-up keeps the empty value, since
    // combobox_addcontents selects nothing.
    if (editable && has(ci.cck, "value")) cls_set_str(dlg_member(ci.cck, "value"), kept);
    return 0;
}

int combobox_forceselchange(const std::string&) {
    if (list_view_of(dlg_active())) combo_msg_onselchange(active_record());
    return 0;
}

// The text members: nothing for the pop-up or without a view.
int combo_text_member(int mode, const char* who) {
    const clskey o = dlg_active();
    list_view* v = list_view_of(o);
    if (!v || v->form() == list_form::popup) return 0;
    const int rc = tv_insert_text(mode, v, kComboText);
    // The insertion changes the field in the view; this handler then carries the new text into the
    // value member.
    if (rc == 0) combo_msg_en_change(active_record());
    return rc == 111 ? dlg_debug(std::string(who) + " value not found", 111) : rc;
}

}  // namespace

std::string value_argument(std::size_t limit) {
    const std::string t = gettok(prsestd);
    if (!t.empty() && t[0] == '"') return utf8_cut_bytes(t.substr(1), limit);
    // The token was read just to look for a quote. It has to go back so that wheretok points at
    // the start of the whole specification and not behind its first word.
    ungettok();
    return utf8_cut_bytes(process_str_default_wrk(wheretok()), limit);
}

// Null both when the control has no view and when its view is of another kind.
list_view* list_view_of(clskey control) { return dynamic_cast<list_view*>(ctl_view(control)); }

std::string join_entries(const std::vector<std::string>& entries, std::size_t limit) {
    std::string out;
    bool first = true;
    for (const std::string& e : entries) {
        const std::size_t need = out.size() + (first ? 0 : 1) + e.size();
        // Stops at the first entry that does not fit, so the result is an unbroken run from the
        // front. With limit 6, "ab" and "cd" give "ab cd" (5 bytes and the terminator); a third
        // entry "e" would need 8 and ends the loop.
        if (need + 1 > limit) break;
        if (!first) out += ' ';
        out += e;
        first = false;
    }
    return out;
}

// --- list boxes ---

void listbox_addcontents(list_view& v, const ctrlinfodf& ci) {
    const clskey labels = list_array(ci, "contents");
    // Without a label array no row is selected and no message is sent.
    if (labels == nullkey) return;
    const long n = array_count(labels);
    for (long i = 0; i < n; ++i) {
        std::string t;
        // A missing element still adds an empty row. This keeps view row i equal to array index i,
        // which listbox_setvalue relies on to find the values.
        element_text(labels, i, &t);
        v.add_item(t);
    }
    // Selecting goes through tlistb_msg_onselchange, so filling a list also rewrites its value and
    // can run its action, at creation as well as after repopulate.
    listbox_selectstring(v, ci, get_text(ci.cck, "value"));
}

int listbox_selectstring(list_view& v, const ctrlinfodf& ci, const std::string& text) {
    std::string copy = text;
    // Works on a copy because the lookup takes a pointer and may rewrite the text.
    int row = tv_value2label(ci, &copy);
    // A multiple-selection list keeps the negative row, which listbox_selectitem answers with 0
    // and no change.
    if (row < 0 && get_num(ci.cck, "multiselect") != 1) row = 0;
    return listbox_selectitem(v, ci, row);
}

int listbox_selectitem(list_view& v, const ctrlinfodf& ci, long row) {
    if (row < 0 || row >= v.count()) return 0;
    v.select_only(row);
    // The view does not report selections made by code, so the change has to be announced here.
    tlistb_msg_onselchange(ci);
    return 1;
}

// After additem: the first row is the only one selected, reported as a
// change; only a list without rows fails.
int listbox_selectdefault(list_view& v, const ctrlinfodf& ci) { return listbox_selectitem(v, ci, 0); }

// Returns the first selected row, which run_selchange uses as the index into onselchangelist, or
// -1 when there is no value member, no view or no selection; the value is then left alone.
int listbox_setvalue(const ctrlinfodf& ci) {
    const clskey value = dlg_member(ci.cck, "value");
    list_view* v = list_view_of(ci.cck);
    if (value == nullkey || !v) return -1;
    const std::vector<long> rows = v->selected();
    if (rows.empty()) return -1;
    const clskey labels = list_array(ci, "contents"), values = list_array(ci, "values");
    const long nl = array_count(labels), nv = array_count(values);
    std::vector<std::string> entries;
    entries.reserve(rows.size());
    for (long r : rows) {
        std::string e;
        // The source is chosen row by row. With 2 values and 3 labels, row 1 gives values[1], row
        // 2 gives labels[2], and row 3, which only the view has, gives its shown text.
        if (r < nv) element_text(values, r, &e);
        else if (r < nl) element_text(labels, r, &e);
        else e = v->item(r);
        entries.push_back(std::move(e));
    }
    // Entries without text add nothing, not even their blank.
    std::vector<std::string> kept;
    for (auto& e : entries)
        if (!e.empty()) kept.push_back(std::move(e));
    cls_set_str(value, join_entries(kept, kValueMax));
    return static_cast<int>(rows.front());
}

// The value is stored before the action runs, so the action already sees the new choice.
int tlistb_msg_onselchange(const ctrlinfodf& ci) { return run_selchange(ci, listbox_setvalue(ci)); }

int tlistb_msg_ondblclick(const ctrlinfodf& ci) {
    return has(ci.cck, "ondblclick") ? handle_message(ci, get_text(ci.cck, "ondblclick")) : 0;
}

// --- combo boxes ---

void combobox_addcontents(list_view& v, const ctrlinfodf& ci) {
    // Adds rows without selecting one, unlike listbox_addcontents; callers set the value or
    // selection afterwards. A null array gives a count of 0, so nothing is added.
    const clskey labels = list_array(ci, "contents");
    const long n = array_count(labels);
    for (long i = 0; i < n; ++i) {
        std::string t;
        element_text(labels, i, &t);
        v.add_item(t);
    }
}

int combo_selectstring(list_view& v, const ctrlinfodf& ci, const std::string& text, bool initial) {
    std::string copy = text;
    long index = -1;
    const list_form f = v.form();
    // A pop-up is looked up in every case, a dropdown only after creation. The other forms keep
    // index -1 and take the text as it stands.
    if (f == list_form::popup || (f == list_form::dropdown && !initial)) {
        index = tv_value2label(ci, &copy);
        // A pop-up has no field to show an unknown text in, so it falls back to the first row.
        if (f == list_form::popup && index < 0) index = 0;
    }
    // The lookup may have replaced the copy, so the field gets the converted text and not the
    // argument.
    if (f != list_form::popup) v.set_string_value(copy);
    return combo_selectitem(v, ci, index);
}

int combo_selectitem(list_view& v, const ctrlinfodf& ci, long index) {
    // An index of -1 is harmless here, since select_only ignores negative rows; an editable form
    // then takes its value from the field.
    if (v.form() != list_form::regular) v.select_only(index);
    combobox_setvalue(ci);
    combo_msg_onselchange(ci);
    return 1;
}

int combobox_setvalue(const ctrlinfodf& ci) {
    const clskey value = dlg_member(ci.cck, "value");
    if (value == nullkey) return dlg_debug("combobox_setvalue value not found", 111);
    list_view* v = list_view_of(ci.cck);
    if (!v) return 0;
    if (v->form() == list_form::popup) {
        // A pop-up takes its value from the chosen row, the editable forms below from their field
        // text.
        const int index = combobox_getselection(ci);
        std::string entry;
        bool found = false;
        // A list given labels only takes its values from them.
        if (index >= 0 && !get_text(ci.cck, "values").empty()) found = tv_index2value(ci, index, &entry, false) == 0;
        else if (index >= 0) found = element_text(list_array(ci, "contents"), index, &entry);
        // Reached with no row chosen or no entry for it; the value keeps its previous text.
        if (!found) return dlg_debug("combobox_setvalue error 5", 111);
        return cls_set_str(value, entry);
    }
    std::string text = utf8_cut_bytes(v->edit_text(), kComboText - 1);
    // Converts in place, so text that matches a label can be stored as that label's value.
    tv_label2value(ci, &text);
    cls_set_str(value, text);
    // Runs for the editable forms only, because the pop-up has returned above.
    // combo_msg_onselchange calls back into this function for the pop-up only, so the two cannot
    // recurse endlessly; keep both conditions in step.
    combo_msg_onselchange(ci);
    return 0;
}

// Gives -1 both without a view and without a selection, and leaves a debug message in either case.
int combobox_getselection(const ctrlinfodf& ci) {
    list_view* v = list_view_of(ci.cck);
    const std::vector<long> s = v ? v->selected() : std::vector<long>{};
    if (s.empty()) {
        dlg_debug("combobox_getselection error", 0);
        return -1;
    }
    return static_cast<int>(s.front());
}

int combo_msg_onselchange(const ctrlinfodf& ci) {
    list_view* v = list_view_of(ci.cck);
    if (v && v->form() == list_form::popup) combobox_setvalue(ci);
    // An editable combo often has no row chosen, so -1 arrives here: onselchangelist is then
    // skipped, while a plain onselchange still runs.
    return run_selchange(ci, combobox_getselection(ci));
}

// Typing in the field thus also runs the selection action, by way of combobox_setvalue. Its return
// code is dropped.
int combo_msg_en_change(const ctrlinfodf& ci) {
    combobox_setvalue(ci);
    return 0;
}

// --- creation ---

int create_listbox(dlg_view& page, clskey obj, int) {
    int p[4];
    if (!ctl_pos_defaults(obj, p, 0, 100)) return 0;
    // The top moves down by 1 and the height shrinks by 1, so the bottom edge stays: y 10 and
    // height 100 become 11 and 99, both ending at 110. The cast holds because the view handed over
    // is made as a list_view.
    auto* v = static_cast<list_view*>(ctl_add_view(
        page, obj,
        createListBoxControl(p[0], p[1] + 1, p[2], p[3] - 1, get_num(obj, "multiselect") == 1, get_text(obj, "tooltip"))));
    if (!v) return 0;
    // Must follow ctl_add_view, since storing the value finds the view again through the control's
    // key.
    listbox_addcontents(*v, ctl_record(obj));
    return 1;
}

void combobox_initvalue(clskey obj, list_view& v, const std::string& text) {
    // Marks the text as initial, so a dropdown keeps it as given instead of looking it up among
    // the values.
    combo_selectstring(v, ctl_record(obj), text, true);
}

int create_combobox(dlg_view& page, clskey obj, int) {
    const std::string value = get_text(obj, "value");
    int p[4];
    if (!ctl_get_pos(obj, p)) return 0;
    const std::string tip = get_text(obj, "tooltip");
    const bool dropdown = get_num(obj, "dropdown") == 1;
    // If both options are set, dropdown wins; with neither, the combo is the field above a list.
    const bool popup = !dropdown && get_num(obj, "dropdownlist") == 1;
    if (!ctl_pos_defaults(obj, p, 0, popup ? 20 : 100)) return 0;
    const bool simple = get_num(obj, "appendtxt") != 1;
    // The dropdown moves right by 2 and loses 2 in width, so its right edge stays: x 10 and width
    // 100 become 12 and 98. Its height is fixed at 20, whatever p[3] holds.
    std::unique_ptr<list_view> made =
        popup      ? createComboDropDownListControl(p[0], p[1] + 1, p[2], p[3], tip)
        : dropdown ? createComboBoxControl(p[0] + 2, p[1], p[2] - 2, 20, value, tip, simple)
                   : createComboListBoxControl(p[0], p[1] + 1, p[2], p[3] - 1, value, tip, simple);
    auto* v = static_cast<list_view*>(ctl_add_view(page, obj, std::move(made)));
    if (!v) return 0;
    // The rows must be there before the initial value, because selecting it addresses a row by
    // number.
    combobox_addcontents(*v, ctl_record(obj));
    combobox_initvalue(obj, *v, value);
    return 1;
}

// --- tables ---

cls_intfn listb_actions(const std::string& name) {
    // Shared members are tried first, so a name found there hides one of the same name below.
    if (cls_intfn f = ctl_shared_actions(name, true, true)) return f;
    // The first letter narrows the comparison; an empty name matches no case and ends in nullptr,
    // as an unknown one does.
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "additem") return listbox_additem;
        break;
    case 'c':
        if (name == "clearlist") return listbox_clearall;
        break;
    case 'd':
        if (name == "delitem") return listbox_delitem;
        break;
    case 'f':
        if (name == "forceselchange") return listbox_forceselchange;
        break;
    case 'r':
        if (name == "repopulate") return listbox_repop;
        break;
    case 's':
        if (name == "setvalue") return listbox_setvalue_external;
        break;
    }
    return nullptr;
}

cls_intfn combob_actions(const std::string& name) {
    if (cls_intfn f = ctl_shared_actions(name, true, true)) return f;
    switch (name.empty() ? 0 : name[0]) {
    case 'a':
        if (name == "additem") return combobox_additem;
        // The number is the mode handed to tv_insert_text: 0 for smartinsert, 1 for insert, 2 for
        // prepend and 3 for append. The lambdas capture nothing, which lets them convert to the
        // table's function type.
        if (name == "append") return [](const std::string&) { return combo_text_member(3, "combo_append"); };
        break;
    case 'c':
        if (name == "clearlist") return combobox_clearall;
        break;
    case 'd':
        if (name == "delitem") return combobox_delitem;
        break;
    case 'f':
        if (name == "forceselchange") return combobox_forceselchange;
        break;
    case 'i':
        if (name == "insert") return [](const std::string&) { return combo_text_member(1, "combo_insert"); };
        break;
    case 'p':
        if (name == "prepend") return [](const std::string&) { return combo_text_member(2, "combo_prepend"); };
        break;
    case 'r':
        if (name == "repopulate") return combobox_repop;
        break;
    case 's':
        if (name == "setvalue") return combobox_setvalue_external;
        if (name == "smartinsert")
            return [](const std::string&) { return combo_text_member(0, "combo_smartinsert"); };
        break;
    }
    return nullptr;
}

}  // namespace talvo::gui::dialogs
