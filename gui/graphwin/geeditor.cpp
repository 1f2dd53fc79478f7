// The Graph Editor on a graph window: starting and stopping it (the open
// command, the application's modal state, the editor-time window size and
// title), the editor's items of the window controller (validation and
// actions), and the install that binds the editor into talvo-gui.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/graph/gdi.h"
#include "engine/graph/ginst.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/tokenizer.h"
#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/records.h"
#include "gui/graphwin/gebrowser.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/gegrid.h"
#include "gui/graphwin/geoverlay.h"
#include "gui/graphwin/getoolbar.h"
#include "gui/graphwin/getools.h"
#include "gui/graphwin/gexport.h"
#include "gui/graphwin/graphctl.h"
#include "gui/graphwin/graphrec.h"
#include "gui/graphwin/grender.h"
#include "gui/graphwin/gsave.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

namespace {

// The starting size for the editor window when the preferences give none or give one that is not
// positive, in the same content units as content_rect.
constexpr double kEditorWidth = 800, kEditorHeight = 600;
constexpr int kDrawerWidth = 240;

}  // namespace

// Starts or stops the editor and returns true when the switch was completed in this call. It
// returns false when nothing was to change, the start was refused, or the stop waits on a question
// to the user. In that last case editing stays nonzero and the window keeps its editor parts, so a
// caller must not take false for "stopped".
bool TVGraphWindowController::setupGraphEditor(bool on) {
    ginfodf* gi = gi_;
    if (gi == nullptr || on == (gi->editing != 0)) return false;
    if (on) {
        if (!has_live_graph(gi)) {
            ge_alert("This is not a \"live\" graph and therefore cannot be edited.", "");
            // The toolbar button is set back on each refused start, since a click may already have
            // shown it as pressed.
            toolbar_->set_state("Edit Graph", false);
            return false;
        }
        // The open command decides: editing is nonzero only when it succeeded. Nothing of the
        // window has been altered before this point, so a refusal needs no undoing beyond the
        // button.
        gi->editing = send_openeditor_cmd(gi, ge_echo()) ? 1 : 0;
        if (!gi->editing) {
            toolbar_->set_state("Edit Graph", false);
            return false;
        }
        // The polling state is kept here and put back on stop. While it is 3, validateEditorItem
        // refuses toggleGraphEditor: for a graph that is not being edited, because it wants state
        // 0 there.
        oldsstate_ = polling.sstate;
        polling.sstate = 3;
        // With a nonzero ge_level the application is not made modal, so its other windows can
        // still be used while the editor runs.
        if (gedibridge.ge_level == 0) gui::makeModal(true, false);
        createToolbars(true);
        // The content size is taken before the editor's size is applied below; the stop path gives
        // it back to the window.
        const tvkit::rect c = window_->content_rect();
        oldWidth_ = c.w;
        oldHeight_ = c.h;
        double w = prefgetnint("graph_editor", "width", static_cast<int>(kEditorWidth));
        double h = prefgetnint("graph_editor", "height", static_cast<int>(kEditorHeight));
        // A zero or negative width or height drops both stored values, so one good number is not
        // paired with a default for the other.
        if (!(w > 0) || !(h > 0)) {
            w = kEditorWidth;
            h = kEditorHeight;
        }
        // The size is adjusted in place first and rounded afterwards, so the window gets whole
        // numbers: 612.5 becomes 613.
        getConstrainedWindowSize(&w, &h);
        applySize(std::floor(w + 0.5), std::floor(h + 0.5));
        // The larger window stays on the screen, as a zoomed or restored one
        // does.
        window_->set_content_rect(gui::contentOnScreen(*window_, window_->content_rect(), false));
        gi_onwm_size(gi);
        // The overlay is created once the window has its final size. overlay_ owns it, while
        // gi->overlay is a borrowed pointer that must be cleared before the overlay goes.
        overlay_ = std::make_unique<TVGraphOverlayView>(*window_, gi);
        // These are the same insets that createToolbars gives the graph view. The two must stay
        // equal, or points in the overlay would no longer fall on the same points of the graph.
        overlay_->view().set_insets(TVGEToolbar::toolbarWidth(), TVGraphTBTToolbar::toolbarHeight() - 1, 1, 0);
        gi->overlay = overlay_.get();
        window_->set_title("Graph Editor (" + std::string(gi->gname) + ")");
        toolbar_->set_state("Edit Graph", true);
        if (tvkit::toolbar_item* it = toolbar_->item("Edit Graph")) it->tool_tip = "Stop Graph Editor";
        createDrawer(true);
        if (gedigui().menu_clear) gedigui().menu_clear(gi);
        return true;
    }
    // An unsaved recording asks first, then a changed graph (sheets).
    if (displaySaveRecordingWithGInfo(this)) return false;
    // The sheet answers through its callback, so this call returns false with the editor still
    // running. The button codes are 1 for Save, 0 for Cancel and -1 for Don't Save.
    if (is_dirty(gi)) {
        tvkit::alert a;
        a.style = "warning";
        a.headline = "The graph \"" + std::string(gi->gname) + "\" has been changed but not saved.";
        a.text = "Your changes will be lost if you don\xe2\x80\x99t save them.";
        a.buttons = {{"Save", 1, false}, {"Cancel", 0, true}, {"Don't Save", -1, false}};
        tvkit::begin_sheet(a, *window_, [this](int code) {
            // The graph is read again from the controller instead of being captured, because it
            // may have gone by the time the user answers.
            ginfodf* g = gi_;
            if (g == nullptr) return;
            if (code == -1) {
                // The dirty mark has to be cleared before the second call; with it still set,
                // is_dirty would bring up the same question again.
                set_dirty(g, 0);
                setupGraphEditor(false);
            } else if (code == 1) {
                saveGraphAs(g, false, false, true);
            } else {
                // Cancel also withdraws a pending close. If closing stayed set, the next normal
                // stop of the editor would close the window at the end of this method.
                g->closing = 0;
            }
        });
        return false;
    }
    // The selection is cleared while editing is still nonzero and the overlay and browser still
    // exist; the teardown starts after it.
    _gedi_clear_selection(gi);
    gi->editing = 0;
    if (overlay_) {
        // Both timers are stopped before the overlay is destroyed, so that neither can fire into a
        // deleted object.
        overlay_->stopFTimer();
        overlay_->stopBusyTimer();
    }
    // The borrowed pointer is cleared before the owner lets go, so code that looks up the overlay
    // through the graph finds null and not a freed object.
    gi->overlay = nullptr;
    overlay_.reset();
    createToolbars(false);
    if (gedigui().menu_reset) gedigui().menu_reset(gi);
    if (getoolhooks().setSelectedGEMenuItemWithTag) getoolhooks().setSelectedGEMenuItemWithTag(0);
    createDrawer(false);
    gi->busyticks = 0;
    // The editor's size is saved before the old size is applied. The other way round, the size of
    // the plain graph window would be stored as the editor's preference.
    const tvkit::rect c = window_->content_rect();
    prefsavenint("graph_editor", "width", static_cast<int>(std::lround(c.w)));
    prefsavenint("graph_editor", "height", static_cast<int>(std::lround(c.h)));
    // The window returns to the size it had before the start; without a positive width and height
    // on record it keeps the present one.
    if (oldWidth_ > 0 && oldHeight_ > 0) applySize(oldWidth_, oldHeight_);
    gi_onwm_size(gi);
    gi_set_title(gi, gi_create_winname(gi->gname));
    // This pairs with the state saved at the start, and with the modal state entered there. Both
    // are released before the window is brought to the front.
    polling.sstate = oldsstate_;
    gui::makeModal(false, false);
    window_->make_key_and_order_front();
    toolbar_->set_state("Edit Graph", false);
    if (tvkit::toolbar_item* it = toolbar_->item("Edit Graph")) it->tool_tip = "Start Graph Editor";
    // A close asked for during editing is carried out here, after the editor is down. The flag is
    // cleared first so that the request is used once, and a window already destroyed is left
    // alone.
    if (gi->closing && !destroyed_) {
        gi->closing = 0;
        window_->user_close();
    }
    return true;
}

// The contextual toolbar along the top of the content and the editor's tool
// strip down its left side; the graph view takes the rest (th - 1 from the
// top, tw from the left, 1 from the right), so the window's graph-shaped
// size counts them as chrome.
void TVGraphWindowController::createToolbars(bool on) {
    ginfodf* gi = gi_;
    gview_hooks& vh = gviewhooks();
    // Taking the toolbars away also sets the view insets to zero, which gives the graph view the
    // whole content area again.
    if (!on) {
        tbtToolbar_.reset();
        geToolbar_.reset();
        if (vh.set_view_insets) vh.set_view_insets(gi, 0, 0, 0, 0);
        return;
    }
    if (vh.set_view_insets)
        vh.set_view_insets(gi, TVGEToolbar::toolbarWidth(), TVGraphTBTToolbar::toolbarHeight() - 1, 1, 0);
    tbtToolbar_ = std::make_unique<TVGraphTBTToolbar>(*window_, gi);
    tbtToolbar_->populate();
    geToolbar_ = std::make_unique<TVGEToolbar>(*window_, gi);
    // The new tool strip shows the tool of the current edit mode, so the pressed button and the
    // mode agree from the first display.
    geToolbar_->setSelectedButtonWithTag(gi->editstate.mode);
}

// Builds or removes the drawer with the object browser. The browser lives in the drawer's pane, so
// the drawer is made first and destroyed last.
void TVGraphWindowController::createDrawer(bool on) {
    ginfodf* gi = gi_;
    if (on) {
        const int width = prefgetnint("graph_drawer", "width", kDrawerWidth);
        // A stored width of zero or less falls back to the default of 240.
        drawer_ = std::make_unique<tvkit::drawer>(*window_, tvkit::edge::right, width > 0 ? width : kDrawerWidth);
        browser_ = std::make_unique<TVGraphBrowser>(gi, &drawer_->pane());
        // The graph learns of the browser before the open command is sent, so that names added
        // through the browser hooks in answer to it have somewhere to go.
        gi->browser = browser_.get();
        send_browseropen_cmd(gi, false);
        // The browser opens with the editor while the preference says so.
        if (gui::gPrefs.showBrowser) toggleObjectBrowser();
        return;
    }
    // The drawer is closed directly and not through toggleObjectBrowser, which would store
    // "hidden" as the user's choice and keep the browser shut in the next editor.
    if (drawer_) drawer_->close();
    toolbar_->set_state("Show Graph Browser", false);
    if (browser_) browser_->releaseRootObject();
    // As with the overlay, the graph's borrowed pointer goes before the browser itself, and the
    // browser before the drawer that holds its pane.
    gi->browser = nullptr;
    browser_.reset();
    drawer_.reset();
}

// Flips the drawer, then takes the preference, the button state and the tool tip from what the
// drawer reports afterwards, so the three agree with it. Without a drawer, which means outside
// editing, it does nothing.
void TVGraphWindowController::toggleObjectBrowser() {
    if (!drawer_) return;
    if (drawer_->is_open()) drawer_->close();
    else drawer_->open();
    // The choice is kept for the next editor (and the next start).
    gui::gPrefs.showBrowser = drawer_->is_open() ? 1 : 0;
    prefsavenint("Graph", "showBrowser", gui::gPrefs.showBrowser);
    toolbar_->set_state("Show Graph Browser", drawer_->is_open());
    if (tvkit::toolbar_item* it = toolbar_->item("Show Graph Browser"))
        it->tool_tip = drawer_->is_open() ? "Hide Object Browser" : "Show Object Browser";
}

bool TVGraphWindowController::browserShown() const { return drawer_ && drawer_->is_open(); }

// Tells whether an action belongs to the editor, and if so whether it can be used now. *valid is
// written only when the result is true; on false the caller's value is untouched and some other
// handler has to decide.
bool TVGraphWindowController::validateEditorItem(const std::string& action, int tag, bool* valid) const {
    const ginfodf* gi = gi_;
    const bool editing = gi != nullptr && gi->editing;
    if (action == "toggleGraphEditor:") {
        *valid = gi != nullptr && (editing || polling.sstate == 0);
        return true;
    }
    if (action == "toggleObjectBrowser:") {
        *valid = editing;
        return true;
    }
    // Save, print and copy are claimed only while editing. Otherwise they run through to the final
    // false, which leaves them to the window's usual handling.
    if (editing && (action == "saveDocument:" || action == "saveDocumentAs:" || action == "printDocument:" ||
                    action == "copy:")) {
        *valid = true;
        return true;
    }
    if (action == "renameGraphAction:") {
        *valid = has_live_graph(gi);
        return true;
    }
    if (action == "applyNewSchemeAction:") {
        *valid = !editing && has_live_graph(gi);
        return true;
    }
    // The pointer is null without a graph. The tests below read through it only after editing, key
    // or rec has shown that a graph exists.
    const editstatedf* e = gi != nullptr ? &gi->editstate : nullptr;
    if (action == "deselectObjectAction:") {
        *valid = editing && e->hasselection;
        return true;
    }
    if (action == "unlockAllAction:" || action == "propertiesAction:" || action == "tbtMoreAction:" ||
        action == "graphMenuAction:") {
        *valid = editing;
        return true;
    }
    // The remaining tool, recording and dialog actions need the editor running and this window
    // being the key window, so a menu choice does not act on an editor in the background.
    const bool key = editing && window_->is_key();
    const bool rec = e != nullptr && e->recording;
    static const char* const kAlways[] = {"geMenuItemAction:", "recordAction:", "playRecordingAction:"};
    for (const char* a : kAlways)
        if (action == a) {
            *valid = key;
            return true;
        }
    if (action == "recordBeginAction:" || action == "browseRecordingsAction:" || action == "playAction:") {
        *valid = key && !rec;
        return true;
    }
    if (action == "recordEndAction:" || action == "pauseAction:") {
        *valid = key && rec;
        return true;
    }
    // Begin and end of a pause exclude each other. With recordingPaused at 1, pauseEndAction:
    // compares true with true and is valid, while pauseBeginAction: compares true with false and
    // is not.
    if (action == "pauseBeginAction:" || action == "pauseEndAction:") {
        *valid = key && rec && (e->recordingPaused != 0) == (action == "pauseEndAction:");
        return true;
    }
    const std::string g = gi != nullptr ? gi->gname : "";
    if (action == "byCombineOrgAction:") {
        std::string d;
        const clsnode* n = cls_string_at("." + g + "._dialog");
        *valid = key && n != nullptr && n->str == "bygraph";
        return true;
    }
    // The name must exist, be a class and be of class plotregion; a graph whose plotregion1 is
    // something else does not get the item.
    if (action == "plotRegionAndAddRefLineAction:") {
        const clskey k = cls_keyofnm(g + ".plotregion1");
        *valid = key && k != nullkey && cls_type(k) == cls_class && cls_classnm(k) == "plotregion";
        return true;
    }
    if (action == "legendPropAction:") {
        const clsnode* n = cls_number_at("." + g + ".legend.draw_view.istrue");
        *valid = key && n != nullptr && n->num == 1;
        return true;
    }
    // A nonzero tag stands for the y axis and zero for the x axis, here and in performEditorItem;
    // the two must keep the same reading.
    if (action == "axisPropAction:") {
        *valid = key && cls_keyofnm(g + (tag != 0 ? ".yaxis1" : ".xaxis1")) != nullkey;
        return true;
    }
    // Undo needs three things to agree: the overlay reports it active, no recording runs, and the
    // last setUndoRedo call enabled that direction. Redo follows the same rule with its own flag.
    if (action == "undo:" || action == "redo:") {
        *valid = editing && overlay_ && overlay_->isUndoOrRedoActive(action == "undo:") && !e->recording &&
                 (action == "undo:" ? undoEnabled_ : redoEnabled_);
        return true;
    }
    return false;
}

// Runs an editor action. True means the action was dealt with, which includes one that is known
// but disabled at the moment; false passes it on to other handlers.
bool TVGraphWindowController::performEditorItem(const std::string& action, int tag) {
    ginfodf* gi = gi_;
    if (gi == nullptr) return false;
    if (action == "toggleGraphEditor:") {
        toggleGraphEditor();
        return true;
    }
    if (action == "toggleObjectBrowser:") {
        // Outside editing the request is swallowed without effect, as there is no drawer to show.
        if (gi->editing) toggleObjectBrowser();
        return true;
    }
    bool valid = false;
    // The check is repeated at the time of running, so an action that arrives without a fresh menu
    // or toolbar validation still cannot run in the wrong state.
    if (!validateEditorItem(action, tag, &valid)) return false;
    if (!valid) return true;
    const std::string g = gi->gname;
    // The graph-menu dialogs: the object selected in the browser and the
    // editor, then its dialog.
    const auto dialog = [this, gi](const std::string& object, const std::string& name, const std::string& text) {
        // The object's name is recorded in the edit state, selected in the browser and selected by
        // command before the dialog starts, so that all three point to the object the dialog is
        // about.
        stccpy(gi->editstate.b_objname, object.c_str(), sizeof gi->editstate.b_objname);
        if (browser_) browser_->selectWithObjname(object);
        ge_type("." + std::string(gi->gname) + ".BrowserSelect " + object);
        dialog_cr_and_run(name, "", 0, text, this, 1);
    };
    // The plain Record and Pause actions read the state their toolbar button already shows, while
    // the Begin and End variants set the button themselves through click. Either way recordAction
    // and pauseAction receive the wanted state.
    const auto toggled = [this](const char* id) {
        const tvkit::toolbar_item* it = toolbar_->item(id);
        return it != nullptr && it->on;
    };
    const auto click = [this](const char* id, bool on) {
        toolbar_->set_state(id, on);
        return on;
    };
    // The order is fixed by the menu tags: graphMenuAction: uses its tag as an index, and
    // byCombineOrgAction: uses entry 4.
    static const char* const kModes[] = {"title", "size", "aspect", "region", "organization"};
    if (action == "saveDocument:" || action == "saveDocumentAs:") saveGraphAs(gi, true, true, false);
    else if (action == "copy:") gi_to_clipboard(gi);
    else if (action == "printDocument:") printDocumentShowDialog(gi, true);
    else if (action == "renameGraphAction:" || action == "applyNewSchemeAction:")
        dialog_cr_and_run(action == "renameGraphAction:" ? "gr_ed_rename" : "gr_ed_scheme", "", 0, g, this, 1);
    else if (action == "graphMenuAction:" || action == "byCombineOrgAction:") {
        const clsnode* d = cls_string_at("." + g + "._dialog");
        // The clamp keeps the index inside kModes: a tag of 7 gives 4 and -1 gives 0. For graph
        // g1, tag 1 produces the dialog text "g1 MODE(size)".
        const int t = action == "byCombineOrgAction:" ? 4 : std::clamp(tag, 0, 4);
        dialog(g, "gr_ed_" + std::string(d != nullptr ? d->str : ""), g + " MODE(" + kModes[t] + ")");
    } else if (action == "plotRegionAndAddRefLineAction:") {
        const std::string o = g + ".plotregion1";
        const clsnode* d = cls_string_at("." + o + ".dialog");
        // The same dialog serves both uses of the plot region; a nonzero tag adds MODE(refline) to
        // open it for a reference line.
        dialog(o, "gr_ed_" + std::string(d != nullptr ? d->str : ""), tag != 0 ? o + " MODE(refline)" : o);
    } else if (action == "axisPropAction:") {
        const std::string o = g + (tag != 0 ? ".yaxis1" : ".xaxis1");
        dialog(o, "gr_ed_axis", o);
    } else if (action == "legendPropAction:") {
        dialog(g + ".legend", "gr_ed_legend", g + ".legend");
    } else if (action == "recordAction:") recordAction(this, toggled("Record"));
    else if (action == "recordBeginAction:") recordAction(this, click("Record", true));
    else if (action == "recordEndAction:") recordAction(this, click("Record", false));
    else if (action == "pauseAction:") pauseAction(this, toggled("Pause"));
    else if (action == "pauseBeginAction:") pauseAction(this, click("Pause", true));
    else if (action == "pauseEndAction:") pauseAction(this, click("Pause", false));
    else if (action == "playAction:") tvkit::pop_up_menu(playMenu(), *window_, 0, 0);
    else if (action == "browseRecordingsAction:") {
        tvkit::open_panel p;
        p.title = "Browse";
        p.types = {"grec"};
        // A cancelled panel plays nothing, and of several chosen files the first is taken.
        if (tvkit::run_open_panel(p) && !p.paths.empty()) playRecording(this, p.paths.front());
    } else if (action == "geMenuItemAction:") {
        if (geToolbar_) geToolbar_->selectButtonWithTag(tag);
    } else if (action == "deselectObjectAction:") send_clearselection_cmd(gi, ge_echo());
    else if (action == "undo:") ge_type("gr_undo");
    else if (action == "redo:") ge_type("gr_redo");
    else if (action == "unlockAllAction:") ge_type("." + std::string(gi->gname) + ".UnlockAll");
    else if (action == "propertiesAction:" || action == "tbtMoreAction:") gr_properties_cb(gi);
    return true;
}

// Called through the undo_redo hook. The flags are kept here because validateEditorItem reads them
// each time a menu or toolbar asks.
void TVGraphWindowController::setUndoRedo(bool redo, bool enabled, const std::string& title) {
    (redo ? redoEnabled_ : undoEnabled_) = enabled;
    (redo ? redoTitle_ : undoTitle_) = title;
}

namespace {

// A pen that writes what it draws, a stroke a line.
class recording_pen : public tvkit::overlay_pen {
public:
    // The text grows in drawing order, so a test can compare both the strokes and their sequence.
    std::ostringstream out;
    void set_rgba(tvkit::rgb c, double a) override { out << "rgba " << c.r << ' ' << c.g << ' ' << c.b << ' ' << a << '\n'; }
    void set_width(double w) override { out << "width " << w << '\n'; }
    // The cap style leaves no trace in the text, so a change of caps alone does not alter a dump.
    void set_butt_caps(bool) override {}
    void fill(double x, double y, double w, double h) override {
        out << "fill " << x << ' ' << y << ' ' << w << ' ' << h << '\n';
    }
    void line(double x0, double y0, double x1, double y1) override {
        out << "line " << x0 << ' ' << y0 << ' ' << x1 << ' ' << y1 << '\n';
    }
    void rect(double x, double y, double w, double h) override {
        out << "rect " << x << ' ' << y << ' ' << w << ' ' << h << '\n';
    }
};

// "@dump overlay graph:NAME F": the overlay's feedback strokes as it would
// draw them now, after a line "cursor CODE".
bool dump_overlay(ginfodf* gi, const std::string& file) {
    // Without an overlay, that is when the graph is not being edited, there is nothing to dump and
    // the step fails.
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return false;
    recording_pen pen;
    pen.out << "cursor " << ov->cursor << '\n';
    pen.out << "redisplays " << ov->redisplays << '\n';
    pen.out << "griddir " << ov->griddir << '\n';
    pen.out << "gridrect " << ov->gridrect.top << ' ' << ov->gridrect.left << ' ' << ov->gridrect.bottom << ' '
            << ov->gridrect.right << '\n';
    const editstatedf& e = gi->editstate;
    const tvkit::rect& r = ov->dragrect;
    // During a drag the rectangle is already in view points and is used as it is. Otherwise the
    // object's two corners are in graph units and go through get_x and get_y first.
    if (e.dragged)
        gr_edit_draw_object(gi, pen, int(r.x), int(r.y), int(r.x + r.w), int(r.y + r.h), true);
    else
        gr_edit_draw_object(gi, pen, get_x(gi, e.ep1.x), get_y(gi, e.ep1.y), get_x(gi, e.ep2.x), get_y(gi, e.ep2.y),
                            false);
    std::ofstream f(tvkit::out_dir() + "/" + file);
    f << pen.out.str();
    return bool(f);
}

// "@tool graph:NAME ITEM": a click on an item of the window's toolbar.
bool editor_script_step(const std::string& step) {
    // Handles one script step and returns false for a step it does not know or cannot parse, which
    // lets the next handler in the chain try it.
    std::istringstream in(step);
    std::string op, win;
    if (!(in >> op >> win)) return false;
    if (op == "@dump" && win == "overlay") {
        std::string g, f;
        if (!(in >> g >> f) || g.rfind("graph:", 0) != 0) return false;
        // The six characters skipped are "graph:", whose presence was tested just before.
        ginfodf* gi = gifromname(g.c_str() + 6);
        return gi != nullptr && dump_overlay(gi, f);
    }
    // "@gclick graph:NAME X Y [shift|alt|double]" and "@gdrag graph:NAME X0 Y0
    // X1 Y1 ... [shift|alt]": the mouse in the overlay at view points (y from
    // the top); a drag presses at the first point, moves through the others
    // with the button held and releases at the last.
    if ((op == "@gclick" || op == "@gdrag") && win.rfind("graph:", 0) == 0) {
        ginfodf* gi = gifromname(win.c_str() + 6);
        TVGraphOverlayView* ov = overlay_of(gi);
        if (ov == nullptr) return false;
        std::vector<double> v;
        tvkit::mouse_event m;
        bool dbl = false;
        // Modifier words may stand anywhere among the numbers; any other word is read as a
        // coordinate.
        for (std::string w; in >> w;) {
            if (w == "shift") m.shift = true;
            else if (w == "alt") m.option = true;
            else if (w == "double") dbl = true;
            else v.push_back(std::atof(w.c_str()));
        }
        // Coordinates come in pairs, and a click takes exactly one. The test also guarantees that
        // at(0) exists.
        if (v.size() < 2 || v.size() % 2 != 0 || (op == "@gclick" && v.size() != 2)) return false;
        const auto at = [&](std::size_t i) {
            m.x = v[2 * i];
            m.y = v[2 * i + 1];
            return m;
        };
        m.clicks = 1;
        // Event kinds are 0 for press, 1 for move and 2 for release. For "10 10 50 60 90 90" this
        // presses at 10,10, moves to 50,60 and 90,90, and releases at 90,90.
        ov->view().deliver(0, at(0));
        for (std::size_t i = 1; i < v.size() / 2; ++i) ov->view().deliver(1, at(i));
        ov->view().deliver(2, at(v.size() / 2 - 1));
        // A double click is sent as the first click followed by a second press and release with a
        // click count of 2, the same sequence a user's mouse gives.
        if (dbl) {
            m.clicks = 2;
            ov->view().deliver(0, at(0));
            ov->view().deliver(2, at(0));
        }
        return true;
    }
    // "@dump ctoolbar graph:NAME F"; "@tbt graph:NAME TAG choose N|enter TEXT|
    // cancel|click|cell TITLE": the contextual toolbar's controls as the user
    // works them.
    if (op == "@dump" && win == "ctoolbar") {
        std::string g, f;
        if (!(in >> g >> f) || g.rfind("graph:", 0) != 0) return false;
        ginfodf* gi = gifromname(g.c_str() + 6);
        if (gi == nullptr || gi->controller == nullptr || gi->controller->tbtToolbar() == nullptr) return false;
        std::ofstream out(tvkit::out_dir() + "/" + f);
        out << gi->controller->tbtToolbar()->dump();
        return bool(out);
    }
    // "@dump browser graph:NAME F"; "@brow graph:NAME click|double|right
    // OBJECT" (click "-": a click on no row).
    if (op == "@dump" && win == "browser") {
        std::string g, f;
        if (!(in >> g >> f) || g.rfind("graph:", 0) != 0) return false;
        TVGraphBrowser* b = browser_of(gifromname(g.c_str() + 6));
        if (b == nullptr) return false;
        std::ofstream out(tvkit::out_dir() + "/" + f);
        out << b->dump();
        return bool(out);
    }
    if (op == "@brow" && win.rfind("graph:", 0) == 0) {
        TVGraphBrowser* b = browser_of(gifromname(win.c_str() + 6));
        std::string act, object;
        if (b == nullptr || !(in >> act >> object)) return false;
        // The dash stands for row -1, no row at all, while an unknown object name also gives a
        // negative row and makes the step fail.
        const long row = object == "-" ? -1 : b->rowOfObject(object);
        if (row < 0 && object != "-") return false;
        if (act == "click") b->userSelect(row);
        else if (act == "double") b->userDoubleClick(row);
        else if (act == "right") b->userContextClick(row);
        else return false;
        return true;
    }
    if (op == "@tbt" && win.rfind("graph:", 0) == 0) {
        ginfodf* gi = gifromname(win.c_str() + 6);
        TVGraphTBTToolbar* t = gi != nullptr && gi->controller != nullptr ? gi->controller->tbtToolbar() : nullptr;
        int tag = 0;
        std::string act, arg;
        if (t == nullptr || !(in >> tag >> act) || t->control(tag) == nullptr) return false;
        std::getline(in, arg);
        // One blank, the separator, is removed and no more, so text to be entered can begin with
        // blanks of its own.
        if (!arg.empty() && arg[0] == ' ') arg.erase(0, 1);
        if (act == "choose") t->choose(tag, std::atoi(arg.c_str()));
        else if (act == "enter") t->enter(tag, arg);
        else if (act == "cancel") t->cancel(tag);
        else if (act == "click") t->click(tag);
        else if (act == "cell") return t->chooseCell(tag, arg);
        else return false;
        return true;
    }
    if (op != "@tool" || win.rfind("graph:", 0) != 0) return false;
    std::string item;
    // The rest of the line is the item, since names such as "Edit Graph" contain blanks.
    std::getline(in, item);
    item.erase(0, item.find_first_not_of(' '));
    ginfodf* gi = gifromname(win.c_str() + 6);
    if (gi == nullptr || gi->controller == nullptr) return false;
    // The items are validated first so that the click meets their present state. A disabled item
    // is logged and still counts as a handled step.
    gi->controller->toolbar().validate_items();
    if (!gi->controller->toolbar().click(item)) tvkit::log_line("script.log", "tool " + item + ": disabled");
    return true;
}

}  // namespace

// Connects the editor's hooks to the window controller, overlay and browser. The hooks find their
// objects through the graph passed to them, so one installation serves every graph window.
void install_graph_editor(tvkit::script_runner* script) {
    install_gedi_bridge();
    gui::appstate.graph_editor_debug_level = [] { return static_cast<int>(gedibridge.ge_level); };
    install_contextual_menu_hooks();
    gedi_gui_hooks& g = gedigui();
    g.start_stop = [](ginfodf* gi, bool on) {
        if (gi->controller != nullptr) gi->controller->setupGraphEditor(on);
    };
    g.undo_redo = [](ginfodf* gi, bool redo, bool enabled, const std::string& title) {
        if (TVGraphOverlayView* ov = overlay_of(gi)) (redo ? ov->setRedoString(title) : ov->setUndoString(title));
        if (gi->controller != nullptr) gi->controller->setUndoRedo(redo, enabled, title);
    };
    g.cursor = gedicursor;
    g.toolbar_changed = handle_geditoolbar;
    // The browser hooks that follow use the browser directly, so they are for graphs where this
    // one answers true.
    g.has_browser = [](ginfodf* gi) { return browser_of(gi) != nullptr; };
    g.browser_append = [](ginfodf* gi, const std::string& label, const std::string& object, int hide, int lock) {
        browser_of(gi)->appendName(label, object, hide, lock);
    };
    g.browser_modify = [](ginfodf* gi, const std::string& object, const std::string& action, int value) {
        browser_of(gi)->modifyWithObjname(object, action, value);
    };
    g.browser_delete = [](ginfodf* gi, const std::string& object) { browser_of(gi)->deleteWithObjname(object); };
    g.browser_select = [](ginfodf* gi, const std::string& object) { browser_of(gi)->selectWithObjname(object); };
    g.browser_reinit = [](ginfodf* gi) { browser_of(gi)->reinit(); };
    g.browser_refresh = [](ginfodf* gi) { browser_of(gi)->refresh(); };
    g.browser_nameof = [](ginfodf* gi, const std::string& object) {
        return browser_of(gi)->getFullNamePathWithObjname(object);
    };
    g.grid_init = [](ginfodf* gi) { gr_edit_handle_gedigridinit(gi); };
    g.grid_target = query_draw_grid_target;
    g.grid_draw = [](ginfodf* gi, tvkit::overlay_pen& pen, bool dragging) {
        const TVGraphOverlayView* ov = overlay_of(gi);
        const editstatedf& e = gi->editstate;
        // draw_grid_target draws the grid lines as well as the target, so a successful call ends
        // here; falling through would paint the half-transparent box twice.
        if (ov != nullptr && e.dragged && dragging &&
            draw_grid_target(gi, pen, static_cast<int>(ov->dragrect.x), static_cast<int>(ov->dragrect.y)))
            return;
        if (!e.pending && e.dragable != 0) draw_grid(gi, pen);
    };
    g.show = gr_edit_handle_gedishow;
    g.point_on_object = gr_edit_handle_gedipointonobject;
    g.extent_changed = [](ginfodf* gi) {
        if (gi->controller != nullptr) gi->controller->toolbar().validate_items();
        erase_overlay(gi);
    };
    if (script != nullptr) {
        auto prev = script->extra;
        // The earlier handler is captured by value and asked last, so steps installed by others
        // keep working. The chain stops at the first handler that returns true.
        script->extra = [prev](const std::string& s) {
            return gedi_script_step(s) || editor_script_step(s) || getools_script_step(s) || (prev && prev(s));
        };
    }
}

}  // namespace talvo::gui::graphwin
