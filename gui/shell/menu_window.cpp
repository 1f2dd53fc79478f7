// The Window menu: shows the Results, Command, Review, Variables and
// toolbar windows, folds the toolbar's status line, brings the running Data
// Editor forward or types browse, edit and doedit, and holds the Viewers'
// and the graphs' window lists as submenus.
#include <memory>
#include <string>

#include "engine/core/base/poll.h"
#include "gui/base/appdelegate.h"
#include "gui/base/menu_delegates.h"
#include "gui/graphwin/graphrec.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/shell/maintoolbar.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/reviewwin.h"
#include "gui/textwin/varwin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui {

namespace {

void submit(const char* text) {
    if (auto* v = textwin::TVCommandView::sharedInstance()) v->submitCommand(text);
}

// The Review or the Variables window to the front, its list reloaded.
void show_list_window(const char* title) {
    if (tvkit::window* w = tvkit::application::shared().find_window(title)) w->make_key_and_order_front();
    if (std::string(title) == "Review") {
        if (auto* v = textwin::TVReviewView::sharedInstance()) v->table().reload();
    } else if (auto* v = textwin::TVVariablesView::sharedInstance()) {
        v->reload();
    }
}

// The running Data Editor to the front, else the command typed.
void data_window(const char* command) {
    if (talvo::polling.sstate == 1 && windowmenu.show_edit)
        windowmenu.show_edit();
    else
        submit(command);
}

// The window lists after a separator: the Viewers' and the graphs' submenus.
void add_window_lists(tvkit::menu& m) {
    m.add_separator();
    tvkit::menu_item viewers{"Viewer", "", 0, "", true, false};
    viewers.submenu = &textwin::viewerWindowMenu();
    m.add(viewers);
    tvkit::menu_item graphs{"Graph", "", 0, "", true, false};
    graphs.submenu = &graphwin::graphWindowMenu();
    m.add(graphs);
}

}  // namespace

tvkit::menu& window_menu() {
    static std::unique_ptr<tvkit::menu> m;
    if (m) return *m;
    m = std::make_unique<tvkit::menu>("Window");
    // Control and a digit from every window: 1 to 4 the text windows, 5 the
    // front graph, 6 a new Viewer (in the submenus), 7 to 9 the editors.
    m->add({"Command", "showCommand:", 0, "1", true, false});
    m->add({"Results", "showResults:", 0, "2", true, false});
    m->add({"Review", "showReview:", 0, "3", true, false});
    m->add({"Variables", "showVariables:", 0, "4", true, false});
    m->add({"Hide Toolbar", "showToolbar:", 0, "", true, false});
    m->add({"Hide Status", "adjustToolbar:", 0, "", true, false});
    m->add_separator();
    m->add({"Data Editor", "showDataEditor:", 0, "7", true, false});
    m->add({"Data Browser", "showDataBrowser:", 0, "8", true, false});
    m->add({"Do-file Editor", "doedit:", 0, "9", true, false});
    add_window_lists(*m);
    m->validate = [](const tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "showResults:" || s == "showCommand:" || s == "showReview:" || s == "showVariables:") return true;
        if (s == "showToolbar:" || s == "adjustToolbar:") {
            // The titles follow the toolbar's state (the item is validated
            // through its menu, which owns it).
            for (tvkit::menu_item& own : window_menu().items) {
                if (own.selector == "showToolbar:")
                    own.title = TVMainToolbarController::isVisible() ? "Hide Toolbar" : "Show Toolbar";
                if (own.selector == "adjustToolbar:") own.title = toolbarprefs.showstatus ? "Hide Status" : "Show Status";
            }
            return true;
        }
        if ((s == "showDataEditor:" || s == "showDataBrowser:") && talvo::polling.sstate == 1) return true;
        return !is_talvo_modal();
    };
    m->perform = [](tvkit::menu_item& it) {
        const std::string& s = it.selector;
        if (s == "showResults:") textwin::selectResultsWindow();
        else if (s == "showCommand:") textwin::show_command_window(true);
        else if (s == "showToolbar:") TVMainToolbarController::toggleVisible();
        else if (s == "adjustToolbar:") {
            toolbarprefs.showstatus = !toolbarprefs.showstatus;
            TVMainToolbarController::adjustSize();
        } else if (s == "showReview:") show_list_window("Review");
        else if (s == "showVariables:") show_list_window("Variables");
        else if (s == "showDataBrowser:") data_window("browse");
        else if (s == "showDataEditor:") data_window("edit");
        else if (s == "doedit:") submit("doedit");
    };
    return *m;
}

}  // namespace talvo::gui
