// The list, combo, variable-list, colour, file and expression controls of
// dialogs: their member tables, messages and value rules, over the views
// that show them, or over the control object alone while no view exists.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo_dlg {

// --- the list views as the control classes see them ---------------------

// The forms of a list: a list box, the combo box with a pop-up list
// (dropdown), the field above a list (regular), the pop-up menu
// (dropdownlist) and the variables combo.
enum class list_form { listbox, dropdown, regular, popup, variables };

// What a list or combo view offers the classes. Selections set here never
// report themselves: only the user's choices reach the messages.
class list_view {
public:
    virtual ~list_view() = default;
    virtual list_form form() const = 0;
    virtual long count() const = 0;
    virtual std::string item(long row) const = 0;
    virtual void add_item(const std::string& text) = 0;
    // Removes every row of that text; the selection goes when the selected
    // row was the first of them.
    virtual void remove_item(const std::string& text) = 0;
    virtual void remove_all() = 0;
    // Selected rows in ascending order (one at most but for a list box
    // with multiple selection).
    virtual std::vector<long> selected() const = 0;
    // Exactly that row selected (a negative row does nothing).
    virtual void select_only(long row) = 0;
    virtual void deselect_all() = 0;
    // The text field of the editable forms.
    virtual std::string text() const { return {}; }
    virtual void set_text(const std::string&) {}
    // Text put in the field as the insertion members do (0 smart
    // insertion at the selection, 1 insertion, 2 prepend, 3 append).
    virtual void insert_text(const std::string&, int) {}
};

// The view of a control (registered by the view while it lives).
void register_list_view(talvo::clskey control, list_view* v);
void unregister_list_view(talvo::clskey control, list_view* v);
list_view* list_view_of(talvo::clskey control);

// The views of the colour and text-field kinds, filled by the views' side:
// the colour of an object shown in its well, and the text members (mode -1
// setvalue, else the insertion modes) over a control's field, change
// message included. Empty: the objects alone.
struct ctl2_view_hooks {
    std::function<void(talvo::clskey)> show_colour;
    std::function<int(talvo::clskey, int mode, std::size_t limit)> text_member;
};
ctl2_view_hooks& ctl2_views();

// One argument of setvalue: a quoted text as it is, else a default
// specification evaluated; cut to limit bytes.
std::string value_argument(std::size_t limit);

// setvalue (mode -1) and the insertion members of a text-field control,
// with the value's limit; who: the debug text of a missing value.
int text_member(int mode, std::size_t limit, const char* who);

// --- list boxes -------------------------------------------------------------
void listbox_addcontents(list_view& v, const ctrlinfodf& ci);
int listbox_selectstring(list_view& v, const ctrlinfodf& ci, const std::string& text);
int listbox_selectitem(list_view& v, const ctrlinfodf& ci, long row);
int listbox_selectdefault(list_view& v, const ctrlinfodf& ci);
int listbox_setvalue(const ctrlinfodf& ci);
int tlistb_msg_onselchange(const ctrlinfodf& ci);
int tlistb_msg_ondblclick(const ctrlinfodf& ci);
// The values of rows joined by blanks: whole entries only, within limit
// bytes (the terminating byte counted).
std::string join_entries(const std::vector<std::string>& entries, std::size_t limit);

// --- combo boxes ------------------------------------------------------------
void combobox_addcontents(list_view& v, const ctrlinfodf& ci);
int combo_selectstring(list_view& v, const ctrlinfodf& ci, const std::string& text, bool initial);
int combo_selectitem(list_view& v, const ctrlinfodf& ci, long index);
int combobox_setvalue(const ctrlinfodf& ci);
int combobox_getselection(const ctrlinfodf& ci);
int combo_msg_onselchange(const ctrlinfodf& ci);
int combo_msg_en_change(const ctrlinfodf& ci);

// --- colours and files --------------------------------------------------------
// 0 when the first 11 characters hold three integers 0..255 split by single
// blanks (stored in r, g, b); 1 otherwise.
int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b);
int getrgbfromval(talvo::clskey obj, int* r, int* g, int* b);
// A colour picked in the well: always stored as "%d %d %d", then onchange.
int cpic_msg_push(const ctrlinfodf& ci, int r, int g, int b);
// The default extension (with its ".") put on a name without one, or in
// place of a final "."; true when the name changed.
bool browse_append_ext(std::string& name, const std::string& ext);
// The filter text as pairs (description, pattern); the default extension
// (".txt" without defext), both cut to their limits at character bounds.
std::vector<std::pair<std::string, std::string>> browse_filter_list(const std::string& filter);
std::string browse_default_ext(talvo::clskey obj);
// A text cut to at most n bytes without splitting a UTF-8 character.
std::string cut_at_char(const std::string& s, std::size_t n);

// --- member tables ----------------------------------------------------------
talvo::cls_intfn listb_actions(const std::string& name);
talvo::cls_intfn combob_actions(const std::string& name);
talvo::cls_intfn vl_actions(const std::string& name);
talvo::cls_intfn cpic_actions(const std::string& name);
talvo::cls_intfn browse_actions(const std::string& name);
talvo::cls_intfn exp_actions(const std::string& name);
// The table of a class of these kinds (null for other classes).
talvo::cls_intfn ctl2_kind_actions(const std::string& name, const std::string& cname);

// --- the expression builder's function table --------------------------------
struct fcnname {
    const char* label;
    const char* templ;  // empty: the row heads a category
    const char* description;
};
// The rows, ended by a row whose label is empty.
const fcnname* fcnnames();
// Row numbers of the category rows and of the end row.
const std::vector<int>& fcn_indexes();

}  // namespace talvo_dlg
