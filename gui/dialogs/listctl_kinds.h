// The list, combo, variable-list, colour, file and expression controls of
// dialogs: their member tables, messages and value rules, over the views
// that show them, or over the control object alone while no view exists.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"
#include "gui/dialogs/dlgctl.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/kit/tvkit_base.h"

namespace tvkit {
class window;
}

namespace talvo::gui::dialogs {

class browser;

// --- the list views as the control classes see them ---------------------

// The forms of a list: a list box, the combo box with a pop-up list
// (dropdown), the field above a list (regular), the pop-up menu
// (dropdownlist) and the variables combo.
enum class list_form { listbox, dropdown, regular, popup, variables };

// What a list or combo view offers the classes besides the common view
// side. Selections set here never report themselves: only the user's
// choices reach the messages.
class list_view : public ctlview {
public:
    explicit list_view(tvkit::rect frame) : ctlview(frame) {}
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
    // The text field of the editable forms is the common view's edit text
    // (string_value); scripts press "row/N" or "item/N" (from 1), and the
    // dump's state is the selected rows from 1, the chosen item, or "-".
};

// The live list view of a control, or null.
list_view* list_view_of(talvo::clskey control);

// One argument of setvalue: a quoted text as it is, else a default
// specification evaluated; cut to limit bytes.
std::string value_argument(std::size_t limit);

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

// --- colours, files, variable lists, expressions ------------------------
// A colour well's view shows and answers its colour as the text "r g b".
// 0 when the first 11 characters hold three integers 0..255 split by single
// blanks (stored in r, g, b); 1 otherwise.
int getrgbfromval_wrk(const std::string& text, int* r, int* g, int* b);
int getrgbfromval(talvo::clskey obj, int* r, int* g, int* b);
// 1 when the view now shows the object's colour, 0 for no colour.
int set_cpic_content(ctlview* v, talvo::clskey obj);
int draw_cpic(const ctrlinfodf& ci);
// The colour picked in the well (its view's colour), and the pick itself:
// always stored as "%d %d %d", then onchange.
int cpic_msg_push(const ctrlinfodf& ci);
int cpic_store_pick(const ctrlinfodf& ci, int r, int g, int b);
// The default extension (with its ".") put on a name without one, or in
// place of a final "."; true when the name changed.
bool browse_append_ext(std::string& name, const std::string& ext);
// The filter text as pairs (description, pattern); the default extension
// (".txt" without defext), both cut to their limits at character bounds.
std::vector<std::pair<std::string, std::string>> browse_filter_list(const std::string& filter);
std::string browse_default_ext(talvo::clskey obj);
// A path chosen in a panel into the field and the value (no message).
int browse_setpath(const ctrlinfodf& ci, const char* path);
// The file button: the control's panel begun by its view.
int browse_for_file(const ctrlinfodf& ci, browser& b);
int vl_msg_onchange(const ctrlinfodf& ci);
int vl_msg_en_change(dlg_view* v);
// The Variables-window target callbacks (a view that is gone is no view).
void vl_addtext(const char* names, void* control);
void vl_replacetext(const char* names, void* control);
bool vl_onwm_setfocus(dlg_view* v);
int exp_msg_push(const ctrlinfodf& ci);
// Opens the expression builder over the control's field; answers 1 at once.
int exp_dialog(const ctrlinfodf& ci);
void exp_addtext(const char* text, void* control);
bool exp_onwm_setfocus(dlg_view* v);
// A view going away: the Variables window and the builder forget it.
void ctl2_view_gone(ctlview* v);

// --- creation ---------------------------------------------------------------
int create_listbox(dlg_view& page, talvo::clskey obj, int number);
int create_combobox(dlg_view& page, talvo::clskey obj, int number);
int create_varlist(dlg_view& page, talvo::clskey obj, int number);
int create_cpic(dlg_view& page, talvo::clskey obj, int number);
int create_browse(dlg_view& page, talvo::clskey obj, int number);
int create_exp(dlg_view& page, talvo::clskey obj, int number);
// The views (frames in the page, y down).
std::unique_ptr<list_view> createListBoxControl(int x, int y, int w, int h, bool multiple, const std::string& tip);
std::unique_ptr<list_view> createComboBoxControl(int x, int y, int w, int h, const std::string& value,
                                                 const std::string& tip, bool simple);
std::unique_ptr<list_view> createComboListBoxControl(int x, int y, int w, int h, const std::string& value,
                                                     const std::string& tip, bool simple);
std::unique_ptr<list_view> createComboDropDownListControl(int x, int y, int w, int h, const std::string& tip);
std::unique_ptr<list_view> createVariablesControl(int x, int y, int w, int h, const std::string& value,
                                                  const std::string& tip, bool simple);
std::unique_ptr<ctlview> createColorWellControl(int x, int y, int w, int h, const std::string& tip);

// --- member tables ----------------------------------------------------------
talvo::cls_intfn listb_actions(const std::string& name);
talvo::cls_intfn combob_actions(const std::string& name);
talvo::cls_intfn vl_actions(const std::string& name);
talvo::cls_intfn cpic_actions(const std::string& name);
talvo::cls_intfn browse_actions(const std::string& name);
talvo::cls_intfn exp_actions(const std::string& name);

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

}  // namespace talvo::gui::dialogs
