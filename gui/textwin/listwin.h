// What the list windows (Review, Variables) share: their window controller
// (default frame and visibility, a keyboard setting, the widths of some
// columns), the making of the window, and the keys they handle themselves.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/base/appdelegate.h"
#include "gui/base/extensions.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::textwin {

// A column whose width is kept in the window's section under `key`.
struct list_column_width {
    std::string identifier;
    std::string key;
    int width = 0;
};

// A list window: its title (also its preference section), its default frame
// before it is put on the menu bar's screen, its keyboard setting's key and
// where the setting is held, the kept column widths, its table (null while
// the view is not made), and whether its last row, when in view, stays in
// view as the window is sized (the Review window's newest command).
struct list_window_spec {
    std::string title;
    tvkit::rect frame;
    std::string keyboard_key;
    std::uint8_t* keyboard = nullptr;
    std::vector<list_column_width> widths;
    std::function<tvkit::table*()> table;
    bool keeps_end = false;
};

class TVListWindowController : public gui::TVWindowController {
public:
    TVListWindowController(tvkit::window& w, list_window_spec spec);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    void setupColumnWidths();
    // Shown by the window's own set-up, not with the others: the Command
    // window, made after it, keeps the keys.
    bool takeVisibility();

private:
    list_window_spec spec_;
};

// Makes a list window: the window at its default frame, the controller set
// up, the view made, the column widths read; closing hides it, and it comes
// forward when it was visible.
template <class View>
void make_list_window(std::unique_ptr<tvkit::window>& win, std::unique_ptr<TVListWindowController>& controller,
                      std::unique_ptr<View>& view, const list_window_spec& spec) {
    const tvkit::rect screen = gui::menubarScreen();
    win = std::make_unique<tvkit::window>(spec.title, gui::flipRect(spec.frame, &screen));
    controller = std::make_unique<TVListWindowController>(*win, spec);
    controller->setupWindow();
    view = std::make_unique<View>(*win);
    controller->setupColumnWidths();
    // The list fills the window as it is sized (by the window manager's
    // border too), so that its last rows and its right columns stay in view;
    // a list that keeps its end and showed its last row shows it still (the
    // border may come after the rows, and a shorter view keeps its top).
    tvkit::window* w = win.get();
    auto fill = [w, table = spec.table, keeps_end = spec.keeps_end] {
        if (tvkit::table* t = table ? table() : nullptr) {
            const bool at_end = keeps_end && t->visible_rows().second >= t->row_count() - 1;
            const tvkit::rect c = w->content_rect();
            t->set_frame({0, 0, c.w, c.h});
            if (at_end) t->scroll_to_end();
        }
    };
    win->on_resize = [base = win->on_resize, fill] {
        if (base) base();
        fill();
    };
    fill();
    win->should_close = [&win] {
        win->order_out();
        return false;
    };
    gui::appstate.controllers.push_back(controller.get());
    if (controller->takeVisibility()) win->make_key_and_order_front();
}

// A key of a list window whose keyboard setting is on: the moving keys are
// left to the table (`table`); with rows selected, return and enter type
// them and submit, a space types them (`typed`, through type(enter));
// anything else is `other`.
enum class list_key { table, typed, other };
list_key list_window_key(const tvkit::key_event& k, bool selected, const std::function<void(bool enter)>& type);

}  // namespace talvo::gui::textwin
