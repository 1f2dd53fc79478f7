// The kit's menus and toolbars: menus with validation and key equivalents,
// the text fields' edit actions, toolbars, menu buttons, the tool strip, and
// contextual pop-up menus with the record of the last one shown.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_windows.h"

namespace tvkit {

class control;
class menu_button;

// --- menus -----------------------------------------------------------------------------
struct menu_item {
    std::string title;  // "-" for a separator
    std::string selector;
    int tag = 0;
    std::string key;    // key equivalent, e.g. "1" for Command-1
    bool enabled = true;
    bool checked = false;
    // The submenu the item opens (not owned; none: the item runs its
    // selector). An item with a submenu runs nothing itself.
    menu* submenu = nullptr;
};
class menu {
public:
    explicit menu(std::string title);
    ~menu();
    std::string title;
    std::vector<menu_item> items;
    // Validation before an item shows or runs: false refuses it. Without
    // it each item's own `enabled` flag decides (a menu that does not
    // enable its items by itself).
    std::function<bool(const menu_item&)> validate;
    // The action of an item (target: the menu's owner).
    std::function<void(menu_item&)> perform;
    void add(menu_item it);
    void add_separator();
    // Runs the item of that title after validation; false when refused.
    bool activate(const std::string& title);
    // The item at a path of titles through submenus ("Viewer/New Viewer"),
    // with the menu that holds it in *owner; null when there is none.
    menu_item* item_at_path(const std::string& path, menu** owner = nullptr);
    // Runs the item whose key equivalent is the stroke; false when none.
    bool key_equivalent(const key_stroke& k, bool* refused);
    void validate_all();
    // The contextual pop-up at a point of a window.
    void pop_up(window& w, double x, double y);
    // Installs the key equivalents in a window (window::add_menu does it).
    void attach(window& w);
    struct impl;
    std::unique_ptr<impl> d;
};

// The edit actions ("undo:", "redo:", "cut:", "copy:", "paste:", "delete:",
// "selectAll:") of the text field that has the keyboard in the key window
// (an Edit menu's items where the window has no menu of its own for them):
// whether the field takes the action now, and the action done (false when
// no field took it).
bool field_can_edit(const std::string& selector);
bool field_edit(const std::string& selector);

// --- toolbars ----------------------------------------------------------------------
// A toolbar of one window: identifier, the allowed items and the default
// ones shown, icons only, regular (24-pixel) or small (16-pixel) images; not
// customisable, nothing saved. Items are validated on idle: `validate` (the
// target's validateToolbarItem:) decides whether each is enabled, and an
// item with a custom view enables that view with it. A toggle item has its
// new state when its action runs.
enum class toolbar_size { regular, small };
struct toolbar_item {
    std::string identifier;  // also the label
    std::string image;       // image file ("" for none: the identifier shows)
    std::string tool_tip;
    std::string selector;
    int tag = 0;
    bool toggle = false;
    bool enabled = true;     // as last validated
    bool on = false;         // a toggle's state
};
class toolbar {
public:
    toolbar(window& w, std::string identifier, std::vector<toolbar_item> allowed,
            const std::vector<std::string>& defaults, toolbar_size size = toolbar_size::regular);
    ~toolbar();
    toolbar(const toolbar&) = delete;
    toolbar& operator=(const toolbar&) = delete;
    const std::string& identifier() const;
    int image_pixels() const;  // 24 or 16
    // The items shown, in order.
    std::vector<toolbar_item>& items();
    toolbar_item* item(const std::string& identifier);
    std::function<bool(const toolbar_item&)> validate;
    std::function<void(toolbar_item&)> perform;
    void validate_items();
    // A click by the user: nothing while disabled; a toggle changes state,
    // then the action runs. False when disabled or unknown.
    bool click(const std::string& identifier);
    void set_state(const std::string& identifier, bool on);
    // An item whose view is a control (a pop-up, a field, a menu button).
    void set_custom_view(const std::string& identifier, class control& c);
    void set_custom_view(const std::string& identifier, class menu_button& b);
    // An item left out of the bar while hidden (its place closes up).
    void set_item_hidden(const std::string& identifier, bool hidden);
    void set_visible(bool on);
    bool visible() const;
    double height() const;  // taken above the content (0 when hidden)
    // The items a bar too narrow for them leaves out, in order; the menu
    // of them below the bar's chevron, as a click on the chevron opens it
    // (a pop-up: recorded in tests, chosen by choose_pop_up_item; false
    // when nothing is left out).
    std::vector<std::string> overflow_items() const;
    bool show_overflow_menu();
    struct impl;
    std::unique_ptr<impl> d;
};

// A button carrying a menu: a press shorter than `delay` seconds sends the
// action; one held longer (or any press when the delay is 0 or there is no
// action) opens the menu 1 point left of the button and 2 below its foot.
// The delay runs on the layer's clock (the step clock in tests).
class menu_button {
public:
    menu_button(window& w, rect frame, const std::string& title);  // frame flipped, as controls
    ~menu_button();
    menu_button(const menu_button&) = delete;
    menu_button& operator=(const menu_button&) = delete;
    std::string identifier;
    double delay = 0.6;
    int control_size = 0;  // 0 regular, 1 small: the size of the drawn triangle
    menu* pull_down = nullptr;
    std::function<void()> action;
    void set_image(const std::string& path);
    void set_enabled(bool on);
    bool enabled() const;
    void set_tool_tip(const std::string& bytes);
    std::string tool_tip() const;  // "" while the menu is open (parked)
    // The pull-down menu below the button, at once.
    void pop_up_menu();
    struct impl;
    std::unique_ptr<impl> d;
};

// A row of tool views scrolled by two arrows when wider than the strip: an
// arrow moves the row by one tool view in 0.3 seconds, in steps of 1/30
// second; held, it repeats after 0.3 seconds every 1/30 second, advancing a
// running scroll instead of starting another.
class tool_strip {
public:
    tool_strip(window& w, rect frame);  // flipped
    ~tool_strip();
    tool_strip(const tool_strip&) = delete;
    tool_strip& operator=(const tool_strip&) = delete;
    // Tool views, placed left to right by their x (sorted when set).
    void set_tools(const std::vector<control*>& tools);
    bool arrows_shown() const;
    bool left_enabled() const;
    bool right_enabled() const;
    void arrow_scroll(bool left);
    bool scrolling() const;
    rect visible() const;  // of the row, x from its left edge
    struct impl;
    std::unique_ptr<impl> d;
};

// --- pop-up menus -------------------------------------------------------------------
// Contextual pop-up menus: a right click (or Control-click) on a view asks
// `menu_for` for its menu at the point (none: no menu). Every pop-up shown
// (contextual, a menu button's, menu::pop_up) is the last pop-up: in test
// mode it is recorded instead of tracked, and `choose_pop_up_item` stands
// for the user's choice.
void set_menu_for_event(view& v, std::function<menu*(double x, double y)> menu_for);
void pop_up_menu(menu& m, window& w, double x, double y);
struct pop_up_record {
    menu* m = nullptr;
    window* w = nullptr;
    double x = 0, y = 0;
};
const pop_up_record& last_pop_up();
// Runs the item of that title (or path of titles through submenus, as
// menu::item_at_path) of the last pop-up (validated); false when
// refused, unknown or no pop-up is shown.
bool choose_pop_up_item(const std::string& title, bool* known = nullptr);

}  // namespace tvkit
