// The Data Editor's actions: the seven buttons (Preserve, Restore, Sort,
// move left and right, Hide, Delete with its sheet), the grid's context
// menu, and copy and paste through the pasteboard (a paste of several
// cells runs the delimited-text reader in its clipboard mode).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/vallab.h"
#include "engine/data/drop_keep.h"
#include "engine/data/insheet_cmd.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/dataeditor/editview.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dataeditor {

namespace {

// Only blanks are stripped, so tabs and line ends stay; empty or all-blank text gives an empty
// string. For "  ab " the first non-blank is at 2 and the last at 3, so two characters are taken
// from position 2.
std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The delete sheet: three choices and OK and Cancel.
struct deletesheetdf {
    // Declared before the controls because members are destroyed in reverse order: at program
    // exit, too, the controls then go before their window.
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::control> choice[3], ok, cancel;
};
// One sheet serves the whole process. The OK and Cancel actions reach it through this variable,
// not through a local reference that would be gone by the time they run.
deletesheetdf delete_sheet;

}  // namespace

// The sheet goes with its window.
void close_delete_sheet() {
    // May be called with no sheet open: resetting an empty pointer does nothing, and the window is
    // tested before it is detached from its parent.
    deletesheetdf& d = delete_sheet;
    // The controls before their window, which owns their widgets.
    for (auto& c : d.choice) c.reset();
    d.ok.reset();
    d.cancel.reset();
    if (d.w) tvkit::remove_child_window(*d.w);
    d.w.reset();
}

void TVEditView::preserve() {
    // Unlike the edits, where nonzero flags go on to post_edit, a nonzero result here ends the
    // action with restore_ok and changed as they were.
    if (edit_preserve(pr_.held, pr_.cx, pr_.cy, pr_.lvar, pr_.tobs) != 0) return;
    pr_.restore_ok = true;
    pr_.changed = false;
    btnupdate();
}

void TVEditView::restore() {
    // Yes answers false.
    if (gui::bigalert(gui::kAlertAsk, "Restore data as it was before the last Preserve?")) return;
    // The saved cursor and scroll position are written straight into pr_ along with the data, so
    // the projection below is rebuilt from the restored view.
    const int flags = edit_restore(pr_.held, &pr_.cx, &pr_.cy, &pr_.lvar, &pr_.tobs);
    if (flags != 0) {
        upproj(1);
        pr_.plvar = pr_.lvar;
        pr_.ptobs = pr_.tobs;
    }
    post_edit(flags);
    pr_.changed = false;
    redraw();
}

void TVEditView::sort() {
    clear_selection();
    // Must be read before edit_sort runs and put back only after post_edit, so that a change
    // either of them makes to the counter is undone.
    const std::int32_t updata = datastate.updata;
    post_edit(edit_sort(column_of_screen(pr_.cx)));
    // Not a change of the data for other windows.
    datastate.updata = updata;
}

namespace {
// Moves displayed column `from` (1-based) to position `to`, the columns
// between shifting by one, widths with them.
void move_column(editviewdf& pr, int from, int to) {
    // Works on a copy of the list that set_columns installs at the end. Because the entry is
    // erased before it is inserted, `to` is the final position in both directions: with {3,5,7},
    // moving 3 to 1 gives {7,3,5}, and moving 1 to 3 gives {5,7,3}.
    std::vector<std::int32_t> cols = columns_upto(vlist.lnvar);
    if (from < 1 || from > static_cast<int>(cols.size()) || to < 1 || to > static_cast<int>(cols.size())) return;
    const std::int32_t v = cols[static_cast<std::size_t>(from - 1)];
    // widths runs parallel to the column list and must have at least as many entries: the range
    // check above looks at the list alone.
    const unsigned char w = pr.widths[static_cast<std::size_t>(from - 1)];
    cols.erase(cols.begin() + from - 1);
    pr.widths.erase(pr.widths.begin() + from - 1);
    cols.insert(cols.begin() + to - 1, v);
    pr.widths.insert(pr.widths.begin() + to - 1, w);
    set_columns(std::move(cols));
}
}  // namespace

// Moves the current column's variable to the first (left) or the last
// displayed position; only the display changes.
void TVEditView::move_current(bool to_first) {
    const int col = column_of_screen(pr_.cx);
    // An empty column past the list gives 0 and nothing moves. A column already at its target is
    // taken out and put back in the same place.
    if (column_var(col) == 0) return;
    move_column(pr_, col, to_first ? 1 : vlist.lnvar);
    upproj(2);
    relayout();
}

void TVEditView::left() { move_current(true); }
void TVEditView::right() { move_current(false); }

void TVEditView::hide() {
    clear_selection();
    const int col = column_of_screen(pr_.cx);
    if (column_var(col) == 0) return;
    std::vector<std::int32_t> cols = columns_upto(vlist.lnvar);
    // Only the displayed list loses the entry; the variable itself stays in the dataset. The check
    // above guarantees that col lies within the list, which the erase relies on.
    cols.erase(cols.begin() + col - 1);
    pr_.widths.erase(pr_.widths.begin() + col - 1);
    // One width was erased, so one is appended at the end to keep the number of widths unchanged.
    pr_.widths.push_back(10);
    set_columns(std::move(cols));
    pr_.allshown = false;
    relayout();
}

void TVEditView::del() {
    const int col = column_of_screen(pr_.cx);
    const std::int32_t v = column_var(col), obs = obs_of_screen_row(pr_.cy);
    if (v == 0 || obs < 1 || obs > dataset.nobs) return;
    // OK and Cancel merely hide the sheet, since destroying it there would destroy the button
    // whose action is still running. The hidden objects are therefore removed here, before a new
    // window is assigned: assigning over the old one would destroy it ahead of its controls.
    close_delete_sheet();
    deletesheetdf& d = delete_sheet;
    const tvkit::rect f = win_->frame();
    d.w = std::make_unique<tvkit::window>("Delete", tvkit::rect{f.x + 40, f.y + f.h - 180, 460, 150});
    d.w->set_name("deleteWindow");
    tvkit::add_child_window(*win_, *d.w);
    char t[3][400];
    // The titles are cut to 399 characters. That affects the display alone, as the deletion
    // fetches the cell's contents again and does not parse the title.
    std::snprintf(t[0], sizeof t[0], "Delete variable %s", getvarnameR(pr_.cx).c_str());
    std::snprintf(t[1], sizeof t[1], "Delete observation %d", static_cast<int>(obs));
    if (pr_.subset) {
        std::snprintf(t[2], sizeof t[2], "Conditional delete not available when data is filtered");
    } else {
        std::string value;
        const char* q = "";
        if (isstrtype(dataset.typlist[v - 1])) {
            char b[kStrMax + 1];
            value = trimmed(stalvo_data(v, obs, b));
            q = "\"";
        } else {
            // The label table is looked up only when labels are being shown and the variable has
            // one attached; otherwise the null table leaves the number in its display format.
            const vallabdf* tab = pr_.labels && dataset.lbllist[v - 1][0] ? vlfind(dataset.lbllist[v - 1]) : nullptr;
            char b[512];
            value = trimmed(safereforml(b, dataset.fmtlist[v - 1], tab, talvo_data(v, obs)));
        }
        std::snprintf(t[2], sizeof t[2], "Delete all %d obs. where %s == %s%s%s", static_cast<int>(edit_count_to_del(col, obs)),
                      dataset.varlist[v - 1], q, value.c_str(), q);
    }
    std::vector<tvkit::control*> radios;
    for (int k = 0; k < 3; ++k) {
        d.choice[k] = std::make_unique<tvkit::control>(*d.w, tvkit::control_kind::radio, tvkit::rect{20, 14.0 + 28 * k, 420, 22}, t[k]);
        d.choice[k]->identifier = "deleteWindow.3." + std::to_string(k);
        d.choice[k]->tag = 3;
        radios.push_back(d.choice[k].get());
    }
    tvkit::group_radios(radios);
    // The suggested choice follows the selection: none suggests the conditional delete (2), a
    // one-row selection with edit_selected_ at 3 suggests the observation (1), and anything else
    // the variable (0). With filtered data the conditional choice is disabled below, so a pick of
    // 2 falls back to 0.
    const int pick = edit_selected_ == 0 ? 2 : pr_.sel_top == pr_.sel_bottom && edit_selected_ == 3 ? 1 : 0;
    d.choice[pick == 2 && pr_.subset ? 0 : pick]->set_state(true);
    if (pr_.subset) d.choice[2]->set_enabled(false);
    d.ok = std::make_unique<tvkit::control>(*d.w, tvkit::control_kind::button, tvkit::rect{360, 110, 80, 26}, "OK");
    d.ok->identifier = "deleteWindow.1";
    d.ok->tag = 1;
    d.cancel = std::make_unique<tvkit::control>(*d.w, tvkit::control_kind::button, tvkit::rect{270, 110, 80, 26}, "Cancel");
    d.cancel->identifier = "deleteWindow.0";
    // Column and observation are captured by value, so OK acts on the cell the sheet was opened
    // for, even if the current cell has moved since.
    d.ok->action = [this, col, obs](tvkit::control&) {
        int row = 0;
        for (int k = 0; k < 3; ++k)
            if (delete_sheet.choice[k]->state()) row = k;
        // Read before anything is dropped, because edit_dropall needs the text of the cell to
        // match against and the deletion may take that cell away.
        const std::string contents = getvarcontents(column_var(col), obs);
        // The sheet goes after this action returns.
        delete_sheet.w->order_out();
        clear_selection();
        const int flags = row == 1 ? edit_dropobs(obs) : row == 2 ? edit_dropall(col, obs, contents.c_str()) : edit_dropvar(col);
        upproj(2);
        fixup(1);
        upproj(2);
        post_edit(flags);
        adjustScrollers();
        redraw();
        grid_->focus();
    };
    d.cancel->action = [this](tvkit::control&) {
        delete_sheet.w->order_out();
        grid_->focus();
    };
    d.w->make_key_and_order_front();
}

// --- the context menu ---------------------------------------------------------------

tvkit::menu* TVEditView::menu_for(double x, double y) {
    // Kept for the two value-label menus, which open later at the same point.
    menu_x_ = x;
    menu_y_ = y;
    // With nothing selected the press is handled as a click first, and the current column and row
    // are read only afterwards. An existing selection is left as it is, so the menu can act on it.
    if (edit_selected_ == 0) mouse_down(x, y, 1, 1);
    const int col = column_of_screen(pr_.cx);
    const std::int32_t obs = obs_of_screen_row(pr_.cy);
    const bool onecol = edit_selected_ == 0 || pr_.sel_left == pr_.sel_right;
    // Besides enabling items, this guards the array accesses below: column_var may be 0, and
    // indexing with v - 1 is valid only once varok has been tested. Keep varok ahead of them in
    // the && chains.
    const bool varok = onecol && obs >= 1 && obs <= dataset.nobs && column_var(col) != 0;
    // The view owns the menu; the returned pointer is valid until the next call replaces it.
    context_ = std::make_unique<tvkit::menu>("Data Editor");
    tvkit::menu& m = *context_;
    std::string s;
    m.add({"Copy", "copy:", 0, "", true, false});
    // The text read into s is not used; the read only tells whether there is something to paste,
    // and it is skipped when editing is off.
    m.add({"Paste", "paste:", 0, "", pr_.editable && tvkit::pasteboard_read(tvkit::board::general, "text/plain", &s), false});
    m.add_separator();
    m.add({"Properties\xE2\x80\xA6", "properties:", 0, "", varok, false});
    m.add({"Sort", "sort:", 0, "", varok, false});
    m.add({"Hide", "hide:", 0, "", varok, false});
    m.add({"Delete", "delete:", 0, "", varok && pr_.editable, false});
    m.add_separator();
    // The two value-label lists open as menus of their own at the click.
    const std::int32_t v = column_var(col);
    const bool haslab = pr_.editable && varok && dataset.lbllist[v - 1][0] != '\0';
    m.add({haslab ? std::string("Select Value from Value Label '") + dataset.lbllist[v - 1] + "'" : "Select Value from Value Label",
           "labelValues:", 0, "", haslab && edit_selected_ == 0, false});
    const bool numeric = pr_.editable && varok && !isstrtype(dataset.typlist[v - 1]);
    m.add({numeric ? std::string("Assign Value Label to Variable '") + dataset.varlist[v - 1] + "'" : "Assign Value Label to Variable",
           "labelNames:", 0, "", numeric, false});
    m.add({"Define/Modify Value Labels\xE2\x80\xA6", "defineProperties:", 0, "", true, false});
    m.add({pr_.labels ? "Hide All Value Labels" : "Show All Value Labels", "hideAllValueLabels:", 0, "", pr_.editable, false});
    // Enabled states are settled while the menu is built; validation just hands them back.
    m.validate = [](const tvkit::menu_item& it) { return it.enabled; };
    // Dispatch is by selector text, so each string here must match the one given to add above. The
    // timers are held in a member because they must outlive this call to fire.
    m.perform = [this](tvkit::menu_item& it) {
        if (it.selector == "copy:") copy();
        else if (it.selector == "paste:") paste_wrk();
        else if (it.selector == "properties:") properties();
        else if (it.selector == "sort:") sort();
        else if (it.selector == "hide:") hide();
        else if (it.selector == "delete:") del();
        else if (it.selector == "defineProperties:") defineProperties();
        // (Shown once this menu has gone, like a submenu opening.)
        else if (it.selector == "labelValues:")
            popup_timer_ = std::make_unique<tvkit::timer>(0, false, [this] { popup_label_values(); });
        else if (it.selector == "labelNames:")
            popup_timer_ = std::make_unique<tvkit::timer>(0, false, [this] { popup_label_names(); });
        else if (it.selector == "hideAllValueLabels:") {
            pr_.labels = !pr_.labels;
            redraw();
        }
    };
    return &m;
}

// The values of the current variable's value label, each "text (value)",
// the cell's own checked; choosing one types its value into the cell.
void TVEditView::popup_label_values() {
    const int col = column_of_screen(pr_.cx);
    const std::int32_t v = column_var(col), obs = obs_of_screen_row(pr_.cy);
    if (v == 0 || dataset.lbllist[v - 1][0] == '\0') return;
    varmenu_ = std::make_unique<tvkit::menu>("Select Value");
    const vallabdf* t = vlfind(dataset.lbllist[v - 1]);
    const int n = vlgetcount(dataset.lbllist[v - 1]);
    // A label with more than 100 values gets a single disabled line instead of a list.
    if (n > 100) {
        varmenu_->add({"<Unable to display all the values>", "", 0, "", false, false});
    } else {
        // A row outside the dataset has no value to read, so misval is compared instead.
        const double cur = obs >= 1 && obs <= dataset.nobs ? talvo_data(v, obs) : misval;
        for (int i = 0; i < n; ++i) {
            const char* text = nullptr;
            std::int32_t raw = 0;
            vlgetofi(t, i, &text, &raw);
            char title[400];
            // The text is limited to 300 bytes so that the value always fits: 300, plus " (", at
            // most 11 characters of number and ")" make 314 of the 400. Cutting the value off
            // would break the choice below, which reads it back from the title.
            std::snprintf(title, sizeof title, "%.300s (%d)", text ? text : "", static_cast<int>(raw));
            varmenu_->add({title, "labelValueSelected:", 0, "", true, cur == raw});
        }
    }
    varmenu_->validate = [](const tvkit::menu_item& it) { return it.enabled; };
    varmenu_->perform = [this](tvkit::menu_item& it) {
        if (it.checked) return;
        // The value is the number between the title's last "(" and its ")".
        const auto open = it.title.rfind('('), close = it.title.rfind(')');
        // Searching from the end keeps parentheses in the label text out of the way: "Other
        // (specify) (3)" yields "3". A title without a pair, or with nothing between, is ignored.
        if (open == std::string::npos || close == std::string::npos || close <= open + 1) return;
        std::string value = it.title.substr(open + 1, close - open - 1);
        // The old text is fetched at the time of the choice and passed with the new one, so the
        // change takes the same path as a typed cell, echo included.
        const std::string old = getvarcontentsR(pr_.cx, pr_.cy);
        const int flags = edit_field(column_of_screen(pr_.cx), obs_of_screen_row(pr_.cy), old.c_str(), value);
        if (flags != 0) upproj(2);
        post_edit(flags);
    };
    varmenu_->pop_up(*win_, menu_x_, menu_y_ + top_);
}

// The value labels defined, the variable's own checked; choosing one
// attaches it.
void TVEditView::popup_label_names() {
    const std::int32_t v = column_var(column_of_screen(pr_.cx));
    if (v == 0) return;
    varmenu_ = std::make_unique<tvkit::menu>("Assign Value Label");
    varmenu_->add({"<None>", "labelNameSelected:", 0, "", true, dataset.lbllist[v - 1][0] == '\0'});
    varmenu_->add_separator();
    char nm[kVarNameSize] = "";
    int len = 0;
    // dmnext starts from null and returns null after the last label. It refills nm at each step,
    // so the name must be taken into the menu item before the next call.
    for (void* q = dmnext(nullptr, nm, kDmValLabel, &len); q; q = dmnext(q, nm, kDmValLabel, &len))
        varmenu_->add({nm, "labelNameSelected:", 0, "", true, std::strcmp(nm, dataset.lbllist[v - 1]) == 0});
    varmenu_->validate = [](const tvkit::menu_item& it) { return it.enabled; };
    varmenu_->perform = [this](tvkit::menu_item& it) { labelNameSelected(it.title); };
    varmenu_->pop_up(*win_, menu_x_, menu_y_ + top_);
}

// --- copy and paste -------------------------------------------------------------------

void TVEditView::copy() {
    if (edit_selected_ == 0) return;
    const char eol = '\n';
    std::string out;
    // A selection may reach past the last displayed variable. With 5 columns, a selection of 3 to
    // 9 is cut to 3 to 5, while one of 7 to 9 keeps just column 7, so right never falls below
    // sel_left.
    const int right = std::min(pr_.sel_right, std::max(vlist.lnvar, pr_.sel_left));
    if (editprefs.includeVarName) {
        for (int c = pr_.sel_left; c <= right; ++c) {
            if (c > pr_.sel_left) out += '\t';
            if (const std::int32_t v = column_var(c)) out += dataset.varlist[v - 1];
        }
        out += eol;
    }
    for (int r = pr_.sel_top; r <= pr_.sel_bottom; ++r) {
        // With filtered data r counts displayed rows and must be mapped to an observation;
        // otherwise the two are the same.
        const std::int32_t obs = pr_.subset ? obsof(r) : r;
        for (int c = pr_.sel_left; c <= right; ++c) {
            if (c > pr_.sel_left) out += '\t';
            const std::int32_t v = column_var(c);
            // Skipped only after the tab has been written, so later cells keep their column when
            // pasted.
            if (v == 0 || obs < 1 || obs > dataset.nobs) continue;
            std::string t;
            if (isstrtype(dataset.typlist[v - 1])) {
                char b[kStrMax + 1];
                t = stalvo_data(v, obs, b);
            } else {
                char fmt[kFmtSize + 8], b[512];
                portablefmt(fmt, dataset.fmtlist[v - 1]);
                const vallabdf* tab =
                    editprefs.copyValueLabels && dataset.lbllist[v - 1][0] ? vlfind(dataset.lbllist[v - 1]) : nullptr;
                t = safereforml(b, fmt, tab, talvo_data(v, obs));
            }
            t = trimmed(t);
            // A plain missing value is copied as an empty cell, while ".a" and the like keep their
            // text.
            if (t != ".") out += t;
        }
        out += eol;
    }
    if (out.empty()) {
        gui::bigalert(gui::kAlertStop, "The Clipboard will not accept the amount of data you are trying to copy!");
        return;
    }
    tvkit::pasteboard_write(tvkit::board::general, {{"text/plain", out}});
}

namespace {

// 1 when the clipboard's text is one value for the entry field, 0 when it
// must go through the reader.
int bypass_insheet(const std::string& text) {
    // Empty text counts as a single value, so the reader is never started for it.
    if (text.empty()) return 1;
    clipopen(text);
    char b[247];
    // The decision rests on at most the first 246 bytes of the clipboard.
    const int n = clipread(b, 246);
    clipclose();
    std::string s(b, static_cast<std::size_t>(n));
    // For all-blank text find_first_not_of gives npos, which erases everything; the result then
    // counts as one value.
    s.erase(0, s.find_first_not_of(' '));
    // Quoted text is one value only if the next quote is the last character. A tab inside the
    // quotes is then allowed, whereas "a", a tab and "b" has its second quote at position 2 of 7
    // characters and goes to the reader.
    if (!s.empty() && s[0] == '"') {
        const auto q = s.find('"', 1);
        return q != std::string::npos && q == s.size() - 1 ? 1 : 0;
    }
    return s.find_first_of("\t\n\r") == std::string::npos ? 1 : 0;
}

}  // namespace

// False means that no multi-cell paste was run, including when the clipboard holds one value meant
// for the entry field. True means the reader ran, whether or not it succeeded.
bool TVEditView::paste_wrk() {
    if (edit_selected_ != 0) {
        gui::bigalert(gui::kAlertStop, "You cannot paste into a selection!",
                      "Please click on the top left cell of the area to which you wish to paste.");
        return false;
    }
    if (!pr_.editable) return false;
    std::string text;
    if (!tvkit::pasteboard_read(tvkit::board::general, "text/plain", &text)) return false;
    if (bypass_insheet(text)) return false;
    clippastedf c;
    c.startcol = column_of_screen(pr_.cx);
    // A displayed row number, not yet an observation: with tobs 21 and cy 3 the paste starts at
    // row 23. The obs_of_row hook maps it when the data are filtered.
    c.startrow = pr_.tobs + pr_.cy - 1;
    c.obs_of_row = [this](std::int32_t row) { return pr_.subset ? obsof(row) : row; };
    // The reader is given -1 for an empty column, where column_var says 0.
    c.var_of_col = [](int col) { return column_var(col) ? column_var(col) : -1; };
    c.contents = [](std::int32_t v, std::int32_t obs) { return getvarcontents(v, obs); };
    // The pasted-cell variant is used so that cells are not echoed one by one; kind tells the
    // reader whether to carry on after a refusal.
    c.paste_field = [](int col, std::int32_t obs, int* kind, const char* old, std::string& t) {
        return paste_edit_field(col, obs, kind, old, t);
    };
    c.post_edit = [this](int flags) { post_edit(flags); };
    // Set only while paste_text runs, which covers the post_edit calls made through the hook
    // above.
    pasting_ = true;
    const int rc = paste_text(text, c);
    pasting_ = false;
    // From here on the view is rebuilt whatever rc says, since even a failed paste may have added
    // and dropped variables or observations.
    refindctr();
    remakectr();
    // Refused strings do not stop the paste, so they are reported once at the end, and only when
    // it otherwise succeeded.
    if (rc == 0 && c.str_to_num)
        gui::bigalert(gui::kAlertStop, "You attempted to paste one or more string",
                      "values into numeric variables.  The contents", "of these cells, if any, are unchanged.");
    upproj(2);
    fixup(1);
    adjustScrollers();
    upwidths();
    upproj(2);
    pr_.changed = true;
    loadec();
    redraw();
    return true;
}

}  // namespace talvo::gui::dataeditor
