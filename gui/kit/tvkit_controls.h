// The kit's controls: the control class over the toolkit's widgets and the
// control box, combo boxes, colour wells and the colour panel, tab views,
// search fields, scrollers, three-image buttons, controls drawn by their
// owner, the placing of dialogs' controls, animations and tool tips.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/kit/tvkit_views.h"

class QWidget;

namespace tvkit {

// --- controls -----------------------------------------------------------------------------------
// The controls of dialogs and panes, one class over the toolkit's widgets.
// Frames are in the window's flipped content coordinates (y from the top).
enum class control_kind { button, toggle, checkbox, radio, popup, text_field, secure_field, number_field, label, progress, stepper };
class control {
public:
    control(window& w, control_kind kind, rect frame, const std::string& title);
    ~control();
    control(const control&) = delete;
    control& operator=(const control&) = delete;
    control_kind kind() const;
    std::string identifier;
    int tag = 0;
    // Runs after a click, a choice or an edited value; a toggle, check box or
    // radio button has its new state when it runs.
    std::function<void(control&)> action;
    // As a click by the user: the state changes, then the action runs.
    // Nothing happens while disabled.
    void perform_click();
    bool enabled() const;
    void set_enabled(bool on);
    bool state() const;  // on or off
    void set_state(bool on);
    std::string text() const;  // title or field text, bytes
    void set_text(const std::string& bytes);
    // Number fields, steppers and progress: a value within bounds (clamped).
    double value() const;
    void set_value(double v);
    void set_bounds(double lo, double hi);
    // Pop-up buttons: items and the one chosen (-1 for none).
    void set_items(const std::vector<std::string>& items);
    int selected_index() const;
    void select(int index);
    void set_tool_tip(const std::string& bytes);
    // Buttons: an image file drawn in place of (or beside) the title, at 16
    // pixels; an unreadable file leaves the button without one.
    void set_icon(const std::string& path);
    bool has_icon() const;
    // Text fields: the selection in characters (start, length; the caret
    // when empty), and text typed over it (the caret ends after it).
    std::pair<long, long> selection() const;
    void set_selection(long start, long length);
    void insert(const std::string& bytes);
    // The width the control needs to show its title or text whole.
    double ideal_width() const;
    // Labels that stand for an entry (from the first set_caret on they are
    // drawn as a text field, their text scrolled to keep the caret in
    // sight): the caret and the selected part of the
    // text drawn over it (byte offsets; from == to is a bare caret, -1 none),
    // the mouse pressed (phase 0) or dragged (1; also a press with Shift
    // held, which extends the selection) at a byte offset of the text,
    // and the offset nearest x in the label's own coordinates.
    void set_caret(int from, int to);
    std::function<void(int phase, int offset, int clicks)> on_text_mouse;
    int offset_at(double x) const;
    double x_at(int offset) const;  // where the caret before that byte is drawn
    // As the user's mouse at x in such a label (scripts): pressed (phase 0,
    // clicks 1 or 2; with Shift held when shift) or dragged there with the
    // button held (phase 1).
    void send_text_mouse(int phase, double x, int clicks, bool shift = false);
    struct impl;
    std::unique_ptr<impl> d;
};
// Radio buttons of a group exclude each other.
void group_radios(const std::vector<control*>& radios);
// A box of controls: disabled, its controls are disabled; enabled again,
// each control gets back the state it had (one disabled before stays so).
class control_box {
public:
    void add(control& c);
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
private:
    std::vector<control*> controls_;
    std::vector<bool> saved_;
    bool enabled_ = true;
};

// --- compound controls ---------------------------------------------------------------
// A combo box: a field with a list of items, or of a data source asked for
// the items shown (count and item by index).
class combo_box {
public:
    combo_box(window& w, rect frame);  // flipped
    ~combo_box();
    combo_box(const combo_box&) = delete;
    combo_box& operator=(const combo_box&) = delete;
    void set_items(const std::vector<std::string>& items);
    void set_source(long count, std::function<std::string(long)> item);
    long item_count() const;
    std::string item(long index) const;
    std::string text() const;
    void set_text(const std::string& bytes);
    // Chooses an item as the user does (the text becomes the item).
    void choose(long index);
    long chosen() const;  // -1 when the text is typed or nothing is chosen
    std::function<void(combo_box&)> action;
    struct impl;
    std::unique_ptr<impl> d;
};

// What the widgets placed in a window's content do alike through the toolkit
// widget behind them (the list and combo widgets of tvkit_lists.h, the
// colour well): its frame, whether it shows, takes input, its tip and the
// keyboard. on_gone runs when that widget goes with its parent; these then
// do nothing.
class placed_widget {
public:
    placed_widget(const placed_widget&) = delete;
    placed_widget& operator=(const placed_widget&) = delete;
    std::function<void()> on_gone;

    void set_frame(rect r);
    void set_visible(bool on);
    void set_enabled(bool on);
    bool enabled() const;
    void set_tool_tip(const std::string& bytes);
    void focus();
    bool has_focus() const;

protected:
    placed_widget();
    ~placed_widget();
    // Runs when the widget is disabled, before the toolkit widget is.
    virtual void on_disable() {}
    // w becomes the toolkit widget behind this one, watched for its going:
    // once, in the constructors.
    void hold(QWidget* w);
    // The toolkit widget deleted, without on_gone: first in the destructors.
    void let_go();

private:
    struct held;  // the toolkit widget
    std::unique_ptr<held> h;
};

// Colours are 8-bit RGB, without alpha. A colour well: its colour drawn over
// its face. Its user's click either binds the shared colour panel to it
// (colour_pick::panel: the well becomes the active one and the panel shows;
// a second click lets it go), the panel then sending each colour the user
// picks to the active well and running its action; or asks for one colour
// (colour_pick::once; in tests the queued answer "color=R,G,B" is the
// choice, "cancel" none) and runs the action when one is chosen. In tests
// `set_panel_colour` stands for the user's choice in the panel.
enum class colour_pick { panel, once };
class colour_well : public placed_widget {
public:
    colour_well(window& w, rect frame, colour_pick how = colour_pick::panel);  // flipped
    ~colour_well();
    rgb colour() const;
    void set_colour(rgb c);  // components clamped to 0..255
    // A click as the user makes it.
    void click();
    // The shared panel bound to the well, and let go.
    void activate();
    void deactivate();
    bool active() const;
    std::function<void(colour_well&)> action;  // a colour came from the user
    struct impl;
    std::unique_ptr<impl> d;

private:
    // A well disabled lets the panel go.
    void on_disable() override { deactivate(); }
};
bool colour_panel_shown();
rgb panel_colour();
void set_panel_colour(rgb c);
void close_colour_panel();

// A tab view: `should_select` may refuse a tab, `will_select` and
// `did_select` are told before and after (the owner shows the tab's
// controls on `did_select`).
class tab_view {
public:
    tab_view(window& w, rect frame);  // flipped
    ~tab_view();
    tab_view(const tab_view&) = delete;
    tab_view& operator=(const tab_view&) = delete;
    int add_tab(const std::string& label);
    int count() const;
    int selected() const;
    // As a click on the tab: false when refused or out of range.
    bool select(int index);
    std::function<bool(int index)> should_select;
    std::function<void(int index)> will_select, did_select;
    struct impl;
    std::unique_ptr<impl> d;
};

// A search field: Return sends the action; its menu is made from a template
// (menu_item titles; the title "%recents%" stands for the recent searches,
// newest first, and "%clear%" clears them).
class search_field {
public:
    search_field(window& w, rect frame);  // flipped
    ~search_field();
    search_field(const search_field&) = delete;
    search_field& operator=(const search_field&) = delete;
    std::string text() const;
    void set_text(const std::string& bytes);
    void set_menu_template(const std::vector<std::string>& titles);
    int max_recents = 10;
    const std::vector<std::string>& recents() const;
    // The menu as it would show now (recents put in).
    std::vector<std::string> menu_titles() const;
    // Return typed in the field: recorded among the recents, then the action.
    void submit();
    // An item of the menu chosen: a recent search fills the field and runs.
    bool choose(const std::string& title);
    // The menu below the field, as a click on its search icon shows it (a
    // pop-up: recorded in tests, chosen by choose_pop_up_item).
    void show_menu();
    std::function<void(search_field&)> action;
    struct impl;
    std::unique_ptr<impl> d;
};

// A scroller: the knob's position (0..1) and proportion (0..1) and the part
// the last click hit.
enum class scroller_part { none, decrement_line, increment_line, decrement_page, increment_page, knob };
const char* part_name(scroller_part p);
class scroller {
public:
    scroller(window& w, rect frame, bool vertical);  // flipped
    ~scroller();
    scroller(const scroller&) = delete;
    scroller& operator=(const scroller&) = delete;
    double position() const;
    double proportion() const;
    void set_knob(double position, double proportion);  // both clamped to 0..1
    void set_frame(rect frame);                          // flipped
    scroller_part hit_part() const;
    // A click by the user on a part (the knob: dragged to a position).
    void hit(scroller_part part, double knob_position = 0);
    std::function<void(scroller&)> action;
    // The wheel over the scroller, in lines as view::on_scroll_wheel gives
    // them; unset: the scroller moves its knob itself.
    std::function<void(double dx, double dy)> on_scroll_wheel;
    struct impl;
    std::unique_ptr<impl> d;
};

// Buttons drawn from three images (normal, pressed, disabled), dark style,
// borderless.
class image_button {
public:
    image_button(window& w, rect frame, const std::string& normal, const std::string& pressed,
                 const std::string& disabled);  // frame flipped
    ~image_button();
    image_button(const image_button&) = delete;
    image_button& operator=(const image_button&) = delete;
    void set_enabled(bool on);
    bool enabled() const;
    void set_tool_tip(const std::string& bytes);
    void perform_click();
    std::function<void()> action;
    struct impl;
    std::unique_ptr<impl> d;
};

// --- controls drawn by their owner (the dark style of tool palettes) ---------------
// A button or pop-up button whose owner paints it: `draw` gets a painter in
// the control's own flipped coordinates ((0, 0) its top left) and what it
// shows now; answering false leaves that drawing to the toolkit (a check
// box or radio button). Clicks, states, items and the pop-up's menu stay
// the toolkit's.
struct control_look {
    double width = 0, height = 0;
    bool enabled = true;
    bool highlighted = false;  // held down, or its menu shown
    std::string title;         // the title, or the pop-up's chosen item
};
void set_control_drawing(control& c, std::function<bool(painter&, const control_look&)> draw);
// Holds the control down as while the mouse is pressed on it, or lets it go.
void set_control_highlighted(control& c, bool on);
// The control as it draws now, in an image of its size.
std::unique_ptr<image> render_control(const control& c);

// Controls of dialogs: placed (flipped), hidden, given the keyboard.
void set_control_frame(control& c, rect r);
void set_control_hidden(control& c, bool hidden);
void focus_control(control& c);
bool control_focused(const control& c);
// A tab view's frame (flipped), labels, shown state and enabling.
void set_tab_frame(tab_view& t, rect r);
void set_tab_label(tab_view& t, int index, const std::string& label);
void set_tab_hidden(tab_view& t, bool hidden);
void set_tab_enabled(tab_view& t, bool on);

// View animations: frames changed over a duration on the layer's clock
// (steps of 1/60 second); finished at once when animations are off (set
// off by TALVO_GUI_OUT unless the clock is stepped).
bool animations_enabled();
void set_animations_enabled(bool on);
void animate_frame(window& w, rect to, double seconds, std::function<void()> done = {});
void animate_frame(control& c, rect to, double seconds, std::function<void()> done = {});  // flipped
rect control_frame(const control& c);  // flipped
bool animating();

// Tool tips of any control or view by its widget.
void set_tool_tip(view& v, const std::string& bytes);
std::string tool_tip(const control& c);

}  // namespace tvkit
