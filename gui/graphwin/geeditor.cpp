// The Graph Editor on a graph window: starting and stopping it (the open
// command, the application's modal state, the editor-time window size and
// title), the editor's items of the window controller (validation and
// actions), and the install that binds the editor into talvo-gui.
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/base/poll.h"
#include "engine/core/base/prefs.h"
#include "engine/graph/gdi.h"
#include "engine/graph/ginst.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/graphctl.h"
#include "gui/graphwin/graphrec.h"

namespace talvo {

namespace {

constexpr double kEditorWidth = 800, kEditorHeight = 600;

}  // namespace

bool TVGraphWindowController::setupGraphEditor(bool on) {
    ginfodf* gi = gi_;
    if (gi == nullptr || on == (gi->editing != 0)) return false;
    if (on) {
        if (!has_live_graph(gi)) {
            ge_alert("This is not a \"live\" graph and therefore cannot be edited.", "");
            toolbar_->set_state("Edit Graph", false);
            return false;
        }
        gi->editing = send_openeditor_cmd(gi, ge_echo()) ? 1 : 0;
        if (!gi->editing) {
            toolbar_->set_state("Edit Graph", false);
            return false;
        }
        oldsstate_ = polling.sstate;
        polling.sstate = 3;
        const tvkit::rect c = window_->content_rect();
        oldWidth_ = c.w;
        oldHeight_ = c.h;
        double w = prefgetnint("graph_editor", "width", static_cast<int>(kEditorWidth));
        double h = prefgetnint("graph_editor", "height", static_cast<int>(kEditorHeight));
        if (!(w > 0) || !(h > 0)) {
            w = kEditorWidth;
            h = kEditorHeight;
        }
        getConstrainedWindowSize(&w, &h);
        applySize(std::floor(w + 0.5), std::floor(h + 0.5));
        gi_onwm_size(gi);
        window_->set_title("Graph Editor (" + std::string(gi->gname) + ")");
        toolbar_->set_state("Edit Graph", true);
        if (gedigui().menu_clear) gedigui().menu_clear(gi);
        send_browseropen_cmd(gi, false);
        return true;
    }
    _gedi_clear_selection(gi);
    gi->editing = 0;
    const tvkit::rect c = window_->content_rect();
    prefsavenint("graph_editor", "width", static_cast<int>(std::lround(c.w)));
    prefsavenint("graph_editor", "height", static_cast<int>(std::lround(c.h)));
    if (oldWidth_ > 0 && oldHeight_ > 0) applySize(oldWidth_, oldHeight_);
    gi_onwm_size(gi);
    gi_set_title(gi, gi_create_winname(gi->gname));
    polling.sstate = oldsstate_;
    toolbar_->set_state("Edit Graph", false);
    if (gi->closing && !destroyed_) {
        gi->closing = 0;
        window_->user_close();
    }
    return true;
}

bool TVGraphWindowController::validateEditorItem(const std::string& action, int, bool* valid) const {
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
    const editstatedf* e = gi != nullptr ? &gi->editstate : nullptr;
    if (action == "deselectObjectAction:") {
        *valid = editing && e->hasselection;
        return true;
    }
    if (action == "unlockAllAction:" || action == "propertiesAction:" || action == "graphMenuAction:") {
        *valid = editing;
        return true;
    }
    if (action == "undo:" || action == "redo:") {
        *valid = editing && !e->recording && (action == "undo:" ? undoEnabled_ : redoEnabled_);
        return true;
    }
    return false;
}

bool TVGraphWindowController::performEditorItem(const std::string& action, int) {
    ginfodf* gi = gi_;
    if (gi == nullptr) return false;
    if (action == "toggleGraphEditor:") {
        toggleGraphEditor();
        return true;
    }
    bool valid = false;
    if (!validateEditorItem(action, 0, &valid)) return false;
    if (!valid) return true;
    if (action == "deselectObjectAction:") send_clearselection_cmd(gi, ge_echo());
    else if (action == "undo:") ge_type("gr_undo");
    else if (action == "redo:") ge_type("gr_redo");
    else if (action == "unlockAllAction:") ge_type("." + std::string(gi->gname) + ".UnlockAll");
    return true;
}

void TVGraphWindowController::setUndoRedo(bool redo, bool enabled, const std::string& title) {
    (redo ? redoEnabled_ : undoEnabled_) = enabled;
    (redo ? redoTitle_ : undoTitle_) = title;
}

namespace {

// "@tool graph:NAME ITEM": a click on an item of the window's toolbar.
bool editor_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, win;
    if (!(in >> op >> win) || op != "@tool" || win.rfind("graph:", 0) != 0) return false;
    std::string item;
    std::getline(in, item);
    item.erase(0, item.find_first_not_of(' '));
    ginfodf* gi = gifromname(win.c_str() + 6);
    if (gi == nullptr || gi->controller == nullptr) return false;
    gi->controller->toolbar().validate_items();
    if (!gi->controller->toolbar().click(item)) tvkit::log_line("script.log", "tool " + item + ": disabled");
    return true;
}

}  // namespace

void install_graph_editor(tvkit::script_runner* script) {
    install_gedi_bridge();
    gedi_gui_hooks& g = gedigui();
    g.start_stop = [](ginfodf* gi, bool on) {
        if (gi->controller != nullptr) gi->controller->setupGraphEditor(on);
    };
    g.undo_redo = [](ginfodf* gi, bool redo, bool enabled, const std::string& title) {
        if (gi->controller != nullptr) gi->controller->setUndoRedo(redo, enabled, title);
    };
    if (script != nullptr) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) {
            return gedi_script_step(s) || editor_script_step(s) || (prev && prev(s));
        };
    }
}

}  // namespace talvo
