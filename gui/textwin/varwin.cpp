// The Variables window: the list over the dataset (a data source asked only
// for the cells shown), its controller and preferences, the click target
// and repaint_variable, and its test steps.
#include "gui/textwin/varwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/tempnames.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/records.h"
#include "gui/base/winctl.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/listwin.h"
#include "gui/textwin/reviewwin.h"

namespace talvo::gui::textwin {

// Lists the dataset's variables as table rows and turns clicks, keys and menu choices on them into
// text for the click target or into commands. A repaint compares the listed count, the change
// counter and the --more-- state with the last ones; on a difference a visible view rebuilds its
// map from rows to variable numbers, and cells are then read from the dataset through that map.
// Rows count from 0 and variables from 1, so 0 can stand for no variable. The installer must run
// before the windows are set up.
varwinstatedf varwinstate;

namespace {

// The Variables window: frame and visibility in the section "Variables",
// the keyboard setting "varkeyboard" and the widths of the name and label
// columns ("variablewidth", "labelwidth").
list_window_spec variables_spec() {
    // The table is given as a function because the view does not exist yet when this spec is
    // built; until it does, the function answers null.
    return {"Variables",
            tvkit::rect{12, 560, 250, 240},
            "varkeyboard",
            &gui::gPrefs.varkeyboard,
            {{"name", "variablewidth", 77}, {"label", "labelwidth", 56}},
            [] { return TVVariablesView::sharedInstance() ? &TVVariablesView::sharedInstance()->table() : nullptr; }};
}

// Members are destroyed in reverse order, so the controller and the view go before the window. The
// rows are a snapshot that can lag behind the dataset, which is why code that looks a variable up
// through them checks the number against nvar.
struct varwindf {
    std::unique_ptr<tvkit::window> win;
    std::unique_ptr<TVVariablesView> view;
    std::unique_ptr<TVListWindowController> controller;
    // The variable number of each row at the last reload.
    std::vector<std::int32_t> rows;
    // The list leaves out a command's temporary variables while it waits
    // at --more--.
    bool hide_temporaries = false;
};
varwindf varwin;

// A variable the list shows: not the estimation sample's marker, and,
// while a command waits at --more--, none of its temporary variables (names
// made by tempvar, the work variable "_delete").
bool listed(std::int32_t v) {
    // The number v counts from 1 and varlist from 0, so v must lie in 1 to nvar; 0 would read
    // before the array.
    const char* name = dataset.varlist[v - 1];
    if (is_hidden_marker(name)) return false;
    return !varwin.hide_temporaries || (istmpvn(name, 0) == 0 && std::strcmp(name, "_delete") != 0);
}

// With five variables of which number 3 is a hidden marker, the map becomes 1, 2, 4, 5, and row 2
// is variable 4.
void build_rows() {
    varwin.rows.clear();
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (listed(v)) varwin.rows.push_back(v);
}

// Counts the listed variables under the new --more-- state, which listed reads, and leaves early
// when the list would come out the same. The count alone would miss one variable dropped and
// another added, so the change counter is compared too. The stored count starts at -1, which no
// real count equals, so the first call goes through.
void repaint_list(int force, bool at_more) {
    const bool was = varwin.hide_temporaries;
    varwin.hide_temporaries = at_more;
    std::int32_t shown = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (listed(v)) ++shown;
    if (shown == varwinstate.oldmax && datastate.updata == varwinstate.oldupdata && at_more == was && !force) return;
    varwinstate.oldmax = shown;
    varwinstate.oldupdata = datastate.updata;
    datastate.newdata = 0;
    if (TVVariablesView* v = TVVariablesView::sharedInstance())
        if (varwin.win && varwin.win->visible()) v->reload();
}

// Its address also marks the Command window as the target: typeSelectionThenReleaseFocus compares
// the callback with it before moving the focus.
void to_command_window(const char* text, void*) { add_to_cwindow(text); }

// A dialog of the variable's commands with its message (the dialog system
// reports what it cannot show).
void run_dialog(const char* name, const std::string& message = "") {
    if (varwinstate.run_dialog) {
        varwinstate.run_dialog(name, message.c_str());
        return;
    }
    not_available((std::string("dialog ") + name).c_str());
    spoutflush();
}

}  // namespace

// --- the click target -------------------------------------------------------------------------

void vwin_init_target(vwintargetdf* t) {
    if (!t) return;
    *t = vwintargetdf{};
}

vwintargetdf command_window_target() {
    vwintargetdf t;
    std::snprintf(t.name, sizeof t.name, "%s", "Command Window");
    t.callback = to_command_window;
    t.control = TVCommandView::sharedInstance();
    return t;
}

// The record is copied, but the control it points to must stay alive for as long as it is the
// target.
void vwin_set_target(const vwintargetdf* t) { varwinstate.target = t ? *t : command_window_target(); }

void vwin_get_target(vwintargetdf* t) {
    if (t) *t = varwinstate.target;
}

void add_to_var_control(const char* text) {
    if (varwinstate.target.callback) varwinstate.target.callback(text, varwinstate.target.control);
}

void set_varkeyboard(bool on) { gui::gPrefs.varkeyboard = on ? 1 : 0; }
void vwin_load_vlblpos(const char*) {}
void vwin_save_vlblpos(const char*) {}

void repaint_variable(int force) { repaint_list(force, false); }
// No force is needed: entering the wait flips the hide flag, which is enough for a reload, and the
// next repaint_variable flips it back and lists the temporaries again.
void repaint_variable_at_more() { repaint_list(0, true); }

// --- the view ------------------------------------------------------------------------------------

TVVariablesView::TVVariablesView(tvkit::window& w) : win_(w) {
    table_ = std::make_unique<tvkit::table>(
        w, std::vector<tvkit::table_column>{
               {"name", "Name", 77}, {"label", "Label", 56}, {"type", "Type", 50}, {"format", "Format", 48}});
    // The label column takes the width the others leave: labels get the
    // room the window has, and the rows fill the window at any width.
    table_->set_column_fills("label");
    table_->clicked = [this](long, const tvkit::key_event& held) { mouseDown(1, held.command); };
    table_->double_action = [this](long) { mouseDown(2, false); };
    table_->on_key = [this](const tvkit::key_event& k) { return keyDown(k); };
    table_->menu_for_row = [this](long row) { return menu_for_clicked_row(*table_, row, contextMenu()); };
    // A drag carries the names, joined by blanks.
    table_->drag_text = [this](const std::vector<long>& rows) { return getStringsFromSet(rows); };
}

TVVariablesView::~TVVariablesView() = default;

TVVariablesView* TVVariablesView::sharedInstance() { return varwin.view.get(); }

long TVVariablesView::numberOfVariables() {
    long n = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (listed(v)) ++n;
    return n;
}

// A row past the end of the map has it rebuilt once, in case variables were added since; a row
// still too high gives 0, as does a negative one.
std::int32_t TVVariablesView::convert_esvn(long row) {
    if (row < 0) return 0;
    if (row >= long(varwin.rows.size())) build_rows();
    return row < long(varwin.rows.size()) ? varwin.rows[std::size_t(row)] : 0;
}

std::string TVVariablesView::varnameFromIndex(long n, bool adjusted) {
    const std::int32_t v = adjusted ? std::int32_t(n) : convert_esvn(n);
    return v >= 1 && v <= dataset.nvar ? std::string(dataset.varlist[v - 1]) : std::string();
}

std::string TVVariablesView::objectValue(long row, const std::string& identifier) {
    const std::int32_t v = convert_esvn(row);
    // The map may be older than a drop, so its number can exceed the present nvar; such a cell
    // comes out empty instead of reading past the arrays.
    if (v < 1 || v > dataset.nvar) return {};
    if (identifier == "name") return dataset.varlist[v - 1];
    if (identifier == "label") {
        const char* l = ptrvarlab(dataset.varlist[v - 1]);
        return l ? l : "";
    }
    if (identifier == "type") return exvtype(dataset.typlist[v - 1]);
    if (identifier == "format") return dataset.fmtlist[v - 1];
    return {};
}

void TVVariablesView::reload() {
    build_rows();
    const long n = long(varwin.rows.size());
    // With an unchanged count the installed source still fits, since it looks cells up through the
    // rebuilt map when asked. A different count, or an empty list, installs the source again with
    // the new length.
    if (n == table_->row_count() && n > 0) {
        table_->reload();
        return;
    }
    table_->set_source(n, [this](long row, int col) {
        const auto& cs = table_->columns();
        return col >= 0 && col < int(cs.size()) ? objectValue(row, cs[std::size_t(col)].identifier) : std::string();
    });
}

std::string TVVariablesView::getStringsFromSet(std::vector<long> rows) const {
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (long r : rows) {
        if (!out.empty()) out += ' ';
        out += varnameFromIndex(r, false);
    }
    return out;
}

// Gives false when nothing is selected. The focus moves to the Command window for a single name
// and while that window is the target; a dialog's field that is the target keeps the focus.
bool TVVariablesView::typeSelectionThenReleaseFocus(bool focus, bool enter) {
    const std::vector<long> sel = table_->selected_rows();
    if (sel.empty()) return false;
    const std::string names = getStringsFromSet(sel);
    if (!names.empty()) add_to_var_control(names.c_str());
    if (enter) edit_enter();
    if (focus && sel.size() == 1 && varwinstate.target.callback == to_command_window) select_command_window();
    return true;
}

void TVVariablesView::mouseDown(int clicks, bool commandkey) {
    if (commandkey) win_.make_key_and_order_front();
    const std::size_t n = table_->selected_rows().size();
    // A click that leaves several rows selected types nothing; their names go out together on a
    // double click or a typing key.
    if (clicks == 1 && n > 1) return;
    // The first click of the pair has typed the name already, so the second adds just the Enter;
    // typing again would put the name in twice.
    if (clicks >= 2 && n == 1) {
        edit_enter();
        return;
    }
    typeSelectionThenReleaseFocus(true, clicks >= 2);
}

// True means the key is used up, false leaves it to the table. With varkeyboard off the list keeps
// no key and passes them to the Command window.
bool TVVariablesView::keyDown(const tvkit::key_event& k) {
    const bool selected = !table_->selected_rows().empty();
    if (gui::gPrefs.varkeyboard) {
        switch (list_window_key(k, selected, [this](bool enter) { typeSelectionThenReleaseFocus(false, enter); })) {
        case list_key::table: return false;
        case list_key::typed: return true;
        case list_key::other: break;
        }
        if (selected && (k.code == 8 || k.code == 127)) {
            drop();
            return true;
        }
    }
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->commandViewKeyDown(k);
    return true;
}

void TVVariablesView::drop() {
    const std::vector<long> sel = table_->selected_rows();
    if (sel.empty()) return;
    std::string question;
    if (sel.size() == 1)
        question = "Are you sure you want to drop variable '" + varnameFromIndex(sel.front(), false) + "'?";
    else
        question = "Are you sure you want to drop " + std::to_string(sel.size()) + " variables?";
    if (gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertAsk, question, "")) return;  // No
    // The names are collected before the selection is cleared. Row numbers left selected would
    // point at other variables once the drop has run.
    const std::string names = getStringsFromSet(sel);
    table_->select_rows({});
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->submitCommand("drop " + names);
}

// Drop is offered whenever variables are listed, and drop itself does nothing without a selection.
// Items that act on one variable need exactly one selected row; an unknown selector stays
// disabled.
bool TVVariablesView::validateMenuItem(const tvkit::menu_item& it) const {
    if (gui::is_talvo_modal()) return false;
    const std::string& s = it.selector;
    const std::size_t n = table_->selected_rows().size();
    if (s == "rename:" || s == "editVariableLabel:" || s == "format:" || s == "defineNotes:") return n == 1;
    if (s == "drop:" || s == "defineNotesForData:") return numberOfVariables() > 0;
    return false;
}

tvkit::menu& TVVariablesView::contextMenu() {
    if (menu_) return *menu_;
    menu_ = std::make_unique<tvkit::menu>("Contextual Menu");
    menu_->add({"Rename...", "rename:", 0, "", true, false});
    menu_->add({"Edit Variable Label...", "editVariableLabel:", 0, "", true, false});
    menu_->add({"Format...", "format:", 0, "", true, false});
    menu_->add({"Drop...", "drop:", 0, "", true, false});
    menu_->add_separator();
    menu_->add({"Define Notes...", "defineNotes:", 0, "", true, false});
    menu_->add({"Define Notes for Data...", "defineNotesForData:", 0, "", true, false});
    menu_->validate = [this](const tvkit::menu_item& it) { return validateMenuItem(it); };
    menu_->perform = [this](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "drop:") drop();
        else if (s == "rename:" || s == "editVariableLabel:" || s == "format:") {
            const std::vector<long> sel = table_->selected_rows();
            if (sel.empty()) return;
            const std::string name = objectValue(sel.front(), "name");
            // The message starts with the name. For price labelled Retail price the relabel
            // message is price `"Retail price"', so the present label travels along.
            if (s == "rename:") run_dialog("variable_rename", name);
            else if (s == "format:") run_dialog("format_chooser", name);
            else run_dialog("variable_relabel", name + " `\"" + objectValue(sel.front(), "label") + "\"'");
        }
        else if (s == "defineNotes:" || s == "defineNotesForData:") {
            // The editor runs the notes commands itself (echoed), so nothing
            // is left in the Command window to submit afterwards.
            const std::vector<long> sel = table_->selected_rows();
            // Notes for the data pass owner 0, and so does the variable's item when nothing is
            // selected.
            const int owner = s == "defineNotes:" && !sel.empty() ? int(convert_esvn(sel.front())) : 0;
            if (varwinstate.notes_dialog) varwinstate.notes_dialog(owner);
            else run_dialog("notes");
        }
    };
    return *menu_;
}

// --- test steps and installation ----------------------------------------------------------------

bool variables_script_step(const std::string& step) {
    std::istringstream in(step);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    TVVariablesView* v = TVVariablesView::sharedInstance();
    if (!v || w.size() < 3 || w[0] != "@select" || w[1] != "Variables") return false;
    return select_rows_step(v->table(), w, [v](int clicks) { v->mouseDown(clicks, false); });
}

void install_variables_window(tvkit::script_runner* script) {
    gui::appstate.window_setups.push_back([] {
        make_list_window(varwin.win, varwin.controller, varwin.view, variables_spec());
        varwin.view->reload();
    });
    // The Command window is the target until a dialog's field takes it.
    vwin_set_target(nullptr);
    frontend().repaint_variable = repaint_variable;
    if (script) {
        // The earlier handler is copied into the new one, so steps refused here still reach it;
        // without it they would be cut off.
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return variables_script_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::textwin
