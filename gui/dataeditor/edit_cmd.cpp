// The edit and browse commands and the Data Editor's window controller: the
// commands' syntax, the editor's own event loop, closing with the choice to
// keep or discard the changes, the tear-down, and the editor's script steps
// (@cell, @dump grid).
#include <algorithm>
#include <cstdlib>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/core/builtin_table.h"
#include "engine/core/review.h"
#include "engine/data/compress.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "gui/base/alerts.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/poll.h"
#include "gui/base/records.h"
#include "gui/dataeditor/editview.h"
#include "gui/dialogs/labeldefine_dlg.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dataeditor {

namespace {
// Points at the controller that stedit_u() owns, and only while its editor runs; null at other
// times. The script steps, the Window menu and the preference hooks take it as the sign that an
// editor is open.
TVEditWindowController* shared_controller = nullptr;
}  // namespace

TVEditWindowController* TVEditWindowController::sharedInstance() { return shared_controller; }

// The outcome comes back through *rc. When it is not 0 the window callbacks are not installed, so
// nothing would ever end the loop of run(); the caller must drop the object instead.
TVEditWindowController::TVEditWindowController(bool editable, bool dolabel, int* rc)
    : view_(std::make_unique<TVEditView>()) {
    *rc = view_->setProjEditable(editable, dolabel);
    if (*rc != 0) return;
    tvkit::window& w = view_->window();
    w.should_close = [this] { return view_->should_close(); };
    // This flag is what the loop in run() tests, so the window's closing ends the loop rather than
    // the controller.
    w.on_close = [this] { endRunLoop_ = true; };
}

TVEditWindowController::~TVEditWindowController() = default;

// Blocks until the editor is closed. Everything changed before the loop (sstate, the modal state,
// the toolbar button) is put back after it, so an early return added in between would leave the
// rest of the program locked.
void TVEditWindowController::run() {
    const std::int32_t sstate = polling.sstate;
    polling.sstate = 1;
    // Read once, ahead of the loop, so that the toolbar item disabled here and the one enabled
    // after the loop are the same.
    const bool editable = view_->pr().editable;
    gui::makeModal(true, true);
    if (gui::basehooks.toolbar_enable) gui::basehooks.toolbar_enable(editable ? 10 : 9, false);
    view_->window().make_key_and_order_front();
    // The loop goes on while the first function returns true, that is, until endRunLoop_ is set.
    tvkit::application::shared().run_modal([this] { return !endRunLoop_; }, gui::run_after_pump);
    view_->teardown();
    gui::makeModal(false, true);
    if (gui::basehooks.toolbar_enable) gui::basehooks.toolbar_enable(editable ? 10 : 9, true);
    polling.sstate = sstate;
}

// Answers at once only when there is nothing to ask: no change, or no copy to go back to.
// Otherwise it opens the sheet and refuses this close; the sheet's handler closes the editor
// later, once a button is chosen.
bool TVEditView::should_close() {
    if (!pr_.restore_ok || !pr_.changed) return true;
    tvkit::alert a;
    a.style = "warning";
    a.headline = "Do you want to accept the changes you made to your data?";
    a.text =
        "Click Accept Changes to accept changes to data and exit editor.\n\nClick Don't Exit to continue working in "
        "editor.\n\nClick Discard Changes to discard changes to data and exit editor.";
    a.buttons = {{"Accept Changes", 1, false}, {"Don't Exit", 0, true}, {"Discard Changes", -1, false}};
    tvkit::begin_sheet(a, *win_, [this](int tag) {
        // Don't Exit: pr_.changed stays set, so the next attempt to close asks again.
        if (tag == 0) return;
        if (tag == -1) {
            // edit_restore() hands back the cursor and scroll position held with the copy; they
            // are dropped because the window is about to go.
            int cx, cy, l, t;
            edit_restore(pr_.held, &cx, &cy, &l, &t);
        }
        // With the change flag down, a further should_close() returns true without a second sheet.
        pr_.changed = false;
        if (TVEditWindowController* c = TVEditWindowController::sharedInstance()) c->close_now();
        win_->order_out();
    });
    return false;
}

void TVEditView::teardown() {
    // The flag makes a second call, or one for a view that was never set up, do nothing.
    if (!setup_done_) return;
    setup_done_ = false;
    close_delete_sheet();
    dropProperties();
    edit_close();
    killctr();
    // Columns moved with every variable shown: the dataset takes the
    // displayed order, and the order command says so.
    if (pr_.allshown && vlist.lnvar == dataset.nvar) {
        // The echo comes first because echo_order() finds the names through the displayed list,
        // whose numbers refer to the dataset as it stands before vorder().
        echo_order();
        vorder();
    }
    edit_selected_ = 0;
    dataset.i_nvar = dataset.nvar;
    if (win_) win_->order_out();
}

// --- preferences ("Data Editor") ------------------------------------------------------------

namespace {
constexpr const char* kPrefSection = "Data Editor";

// Starts from a fresh editprefsdf, so a key missing from the file falls back to the built-in value
// and not to what an earlier read left. Without a preference file editprefs is not touched.
void readPreferences() {
    if (!preffiles.prefH) return;
    editprefs = editprefsdf{};
    char b[256];
    prefget(preffiles.prefH, kPrefSection, "cfontname", "", b, sizeof b);
    if (b[0]) editprefs.fontname = b;
    editprefs.fontsize = prefgetnint(kPrefSection, "fontsize", 12);
    if (editprefs.fontsize < 5) editprefs.fontsize = 12;
    // The flag's present value serves as the fallback, then is overwritten with what was read.
    auto flag = [](const char* key, bool& f) { f = prefgetnint(kPrefSection, key, f ? 1 : 0) != 0; };
    flag("autoPreserve", editprefs.autoPreserve);
    flag("includeVarName", editprefs.includeVarName);
    flag("copyValueLabels", editprefs.copyValueLabels);
    flag("always_show_varprop", editprefs.always_show_varprop);
    static const char* const parts[] = {"red", "green", "blue"};
    for (int k = 0; k < 3; ++k) {
        int v = prefgetnint(kPrefSection, (std::string("colstr_") + parts[k]).c_str(), editprefs.colstr[k]);
        // A component above 255 is replaced, not clamped: a stored 300 gives 255 for the red of
        // the string colour but 0 for its green or blue, and 0 for any part of the label colour.
        editprefs.colstr[k] = v > 255 ? (k == 0 ? 255 : 0) : v;
        v = prefgetnint(kPrefSection, (std::string("collab_") + parts[k]).c_str(), editprefs.collab[k]);
        editprefs.collab[k] = v > 255 ? 0 : v;
    }
}

void savePreferences() {
    if (!preffiles.prefH) return;
    prefsave(preffiles.prefH, kPrefSection, "cfontname", editprefs.fontname.c_str());
    // The size is stored as a whole number, so 12.5 comes back as 12 in the next session.
    prefsavenint(kPrefSection, "fontsize", static_cast<int>(editprefs.fontsize));
    prefsavenint(kPrefSection, "autoPreserve", editprefs.autoPreserve);
    prefsavenint(kPrefSection, "includeVarName", editprefs.includeVarName);
    prefsavenint(kPrefSection, "copyValueLabels", editprefs.copyValueLabels);
    prefsavenint(kPrefSection, "always_show_varprop", editprefs.always_show_varprop);
    static const char* const parts[] = {"red", "green", "blue"};
    for (int k = 0; k < 3; ++k) {
        prefsavenint(kPrefSection, (std::string("colstr_") + parts[k]).c_str(), editprefs.colstr[k]);
        prefsavenint(kPrefSection, (std::string("collab_") + parts[k]).c_str(), editprefs.collab[k]);
    }
}
bool prefs_read = false;

// The preferences are read once, at the first editor or the first showing
// of the Preferences window's Data Editor tab, whichever comes first.
void ensure_preferences() {
    if (prefs_read) return;
    readPreferences();
    // Set even if there was no preference file, in which case the values in editprefs stand and no
    // later call tries again.
    prefs_read = true;
}
}  // namespace

// --- the commands -------------------------------------------------------------------------

int stedit_u(int editable, int dolabel) {
    // A second request while an editor is open succeeds without doing anything; this matters
    // because the first call is still inside run().
    if (shared_controller != nullptr) return 0;
    ensure_preferences();
    int rc = 0;
    auto c = std::make_unique<TVEditWindowController>(editable != 0, dolabel != 0, &rc);
    if (rc == 0) {
        shared_controller = c.get();
        c->run();
    }
    // Cleared before the controller is destroyed, so that nothing run by its destructor can reach
    // it through sharedInstance().
    shared_controller = nullptr;
    c.reset();
    if (rc == 0) savePreferences();
    return rc;
}

// Syntax and options are settled before the window is made, so a mistyped command returns its code
// with no editor shown.
int stedit(int editable) {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .opable = perm_allowed}); rc != 0)
        return rc;
    const int label = findopt("label", 1, 1);
    if (const int rc = chkopt(); rc != 0) return rc;
    return stedit_u(editable, label);
}

void show_edit() {
    if (shared_controller) shared_controller->view().window().make_key_and_order_front();
}

// --- the script steps ------------------------------------------------------------------------

bool TVEditView::script_cell(const std::vector<std::string>& w) {
    // @cell R C [right|double|to R2 C2]: screen row R (0 the header),
    // column C (0 the stub).
    auto point = [this](int r, int c, double& x, double& y) {
        // Gives the middle of a cell in grid coordinates. With edges[0] = 50, edges[1] = 130 and
        // rowh = 16, row 2 of column 1 is x = (50 + 130) / 2 = 90 and y = 2 * 16 + 8 = 40. The
        // column is clamped to the edge table; the row is not limited.
        const int cc = std::clamp(c, 0, kMaxEdges - 1);
        x = cc == 0 ? pr_.edges[0] / 2.0 : (pr_.edges[cc - 1] + pr_.edges[cc]) / 2.0;
        y = r == 0 ? pr_.rowh / 2.0 : r * pr_.rowh + pr_.rowh / 2.0;
    };
    // Releases the button that an earlier "hold" step left down.
    if (w.size() == 2 && w[1] == "up") {
        mouse_up();
        return true;
    }
    if (w.size() < 3) return false;
    double x, y;
    point(std::atoi(w[1].c_str()), std::atoi(w[2].c_str()), x, y);
    if (w.size() == 3) {
        mouse_down(x, y, 0, 1);
        mouse_up();
        return true;
    }
    if (w.size() == 4 && w[3] == "double") {
        mouse_down(x, y, 0, 2);
        mouse_up();
        return true;
    }
    if (w.size() == 4 && w[3] == "right") {
        // menu_for() takes grid coordinates like the mouse calls, while the menu is placed in the
        // window, hence the shift by top_. A cell without a menu still counts as a step done.
        if (tvkit::menu* m = menu_for(x, y)) m->pop_up(*win_, x, y + top_);
        return true;
    }
    // A drag to another cell; "hold" keeps the button down there (a row
    // below the last visible one is past the grid's edge).
    if (w.size() == 6 && (w[3] == "to" || w[3] == "hold")) {
        double x2, y2;
        point(std::atoi(w[4].c_str()), std::atoi(w[5].c_str()), x2, y2);
        mouse_down(x, y, 0, 1);
        mouse_dragged(x2, y2);
        if (w[3] == "to") mouse_up();
        return true;
    }
    return false;
}

bool TVEditView::script_entry(const std::vector<std::string>& w) {
    // @entry K [to K2|double|shift]: a click in the entry where the caret
    // before byte K of its text is drawn (a drag from there to K2; Shift
    // held).
    if (!entry_ || w.size() < 2) return false;
    // Turns a byte position in the text into the x where the mouse event is sent; a word that is
    // not a number reads as 0, the start of the text.
    auto at = [this](const std::string& k) { return entry_->x_at(std::atoi(k.c_str())); };
    if (w.size() == 2) {
        entry_->send_text_mouse(0, at(w[1]), 1);
        return true;
    }
    if (w.size() == 3 && w[2] == "double") {
        entry_->send_text_mouse(0, at(w[1]), 2);
        return true;
    }
    if (w.size() == 3 && w[2] == "shift") {
        entry_->send_text_mouse(0, at(w[1]), 1, true);
        return true;
    }
    if (w.size() == 4 && w[2] == "to") {
        entry_->send_text_mouse(0, at(w[1]), 1);
        entry_->send_text_mouse(1, at(w[3]), 1);
        return true;
    }
    return false;
}

namespace {

// False means "not mine" to the chain in install_data_editor(), which then tries the next handler.
// The editor's own steps also give false while no editor is open.
bool editor_step(const std::string& s) {
    const std::vector<std::string> w = tvkit::script_words(s);
    if (w.empty()) return false;
    TVEditWindowController* c = shared_controller;
    if (w[0] == "@cell") return c && c->view().script_cell(w);
    if (w[0] == "@dump" && w.size() == 3 && w[1] == "grid") return c && c->view().dump_grid(w[2]);
    if (w[0] == "@entry") return c && c->view().script_entry(w);
    if (w[0] == "@dump" && w.size() == 3 && w[1] == "entry") return c && c->view().dump_entry(w[2]);
    return false;
}

}  // namespace

void install_data_editor(tvkit::script_runner* script) {
    builtin_binder b;
    b.bind("stedit", stedit);
    // Carries at most three parts to the alert, and any after the third are not shown. Until this
    // hook is set, the messages of edit_ops.cpp go to the output instead.
    editstate.alert = [](const std::vector<std::string>& p) {
        gui::bigalert(gui::kAlertStop, p.empty() ? "" : p[0].c_str(), p.size() > 1 ? p[1].c_str() : nullptr,
                      p.size() > 2 ? p[2].c_str() : nullptr);
    };
    // The commands echoed go to the review and the Review window as lines of
    // the history: none waits for a return code (the editor's own command
    // does).
    editstate.review = [](const std::string& line) { rollin(line.c_str(), 0); };
    // Has to follow the assignment above, since it takes over the function just set.
    dialogs::labeldlgstate.review = editstate.review;
    gui::windowmenu.show_edit = show_edit;
    gui::prefswinhooks.dataeditor_get = [] {
        ensure_preferences();
        gui::prefsdataeditordf d;
        d.font = {editprefs.fontname, editprefs.fontsize};
        d.autoPreserve = editprefs.autoPreserve;
        d.includeVarName = editprefs.includeVarName;
        d.copyValueLabels = editprefs.copyValueLabels;
        d.always_show_varprop = editprefs.always_show_varprop;
        for (int k = 0; k < 3; ++k) {
            d.stringColor[k] = editprefs.colstr[k];
            d.labelColor[k] = editprefs.collab[k];
        }
        return d;
    };
    gui::prefswinhooks.dataeditor_set = [](const gui::prefsdataeditordf& d) {
        // The file is read first even though the fields are about to be replaced; otherwise a
        // later first read would start editprefs afresh over the values set here.
        ensure_preferences();
        editprefs.fontname = d.font.name;
        editprefs.fontsize = d.font.size;
        editprefs.autoPreserve = d.autoPreserve;
        editprefs.includeVarName = d.includeVarName;
        editprefs.copyValueLabels = d.copyValueLabels;
        editprefs.always_show_varprop = d.always_show_varprop;
        for (int k = 0; k < 3; ++k) {
            editprefs.colstr[k] = d.stringColor[k];
            editprefs.collab[k] = d.labelColor[k];
        }
        savePreferences();
        // An editor already open takes the new font at once; without one, the next editor finds it
        // in editprefs.
        if (shared_controller) shared_controller->view().resetFont();
    };
    if (script) {
        // The earlier handler is captured by value because script->extra is overwritten on the
        // next line. It is asked last, so the editor's steps win over older ones with the same
        // words.
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) {
            return editor_step(s) || dialogs::labeldefine_script_step(s) || (prev && prev(s));
        };
    }
}

}  // namespace talvo::gui::dataeditor
