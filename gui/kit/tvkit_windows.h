// The kit's application and windows: the application (passes, modal runs,
// activation, signals), windows and their menu bars, timers and the clock,
// idle hooks, alerts, open and save panels, drawers, utility panels, child
// and sheet windows, and live resize.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"

namespace tvkit {

// --- application -------------------------------------------------------------
// Why no display can be opened (empty when one can): checked before the
// toolkit starts, which would abort the process.
std::string display_problem();

class window;
class menu;

// An entry of a window's menu bar: its title and the menus whose items it
// shows, asked for each time it opens.
struct menu_bar_entry {
    std::string title;
    std::function<std::vector<menu*>()> menus;
};

class application {
public:
    application(int& argc, char** argv);
    ~application();
    application(const application&) = delete;
    application& operator=(const application&) = delete;
    static application& shared();

    // One pass: handles what is queued, waiting at most ms milliseconds for
    // something to arrive (ms < 0: the distant past, no wait). True when an
    // event was handled.
    bool pass(double ms);
    // Nested run until stop_modal(code); returns the code.
    int run_modal();
    // Nested run while open() holds: each round waits up to 20 ms for an
    // event, handles every queued one, then calls between (when set).
    void run_modal(const std::function<bool()>& open, const std::function<void()>& between);
    void stop_modal(int code);
    void beep();
    // Asks for the user's attention on w (the window's urgency hint) until
    // the application is made active; in test mode also writes "attention
    // <title>" to script.log.
    void request_attention(window& w);
    // hide orders every window out (hidden() is then true); unhide shows
    // those again and, after a hide, sends on_unhide.
    void hide();
    void unhide();
    bool hidden() const;
    std::function<void()> on_unhide;
    // Launch and terminate notices.
    std::function<void()> on_launch, on_terminate;
    // Activation notices: true when the application becomes active, false
    // when another program does.
    std::function<void(bool active)> on_activation;
    // Brings every visible window of the application to the front, the
    // key window staying key.
    void arrange_in_front();
    void finish_launching();
    [[noreturn]] void terminate(int status);

    window* key_window() const;
    window* main_window() const;
    std::vector<window*> windows_front_to_back() const;
    window* find_window(const std::string& title) const;
    // Screens: the primary screen's frame, and its visible frame (the part
    // the desktop's panels leave to windows; y upwards from the screen's
    // foot, as window frames).
    rect screen_frame() const;
    rect visible_screen_frame() const;

    // Self-pipe of SIGINT and SIGTERM: the handlers only write a byte; the
    // callbacks run in the event loop.
    void watch_signals(std::function<void()> on_interrupt, std::function<void()> on_terminate_signal);

    struct impl;
    std::unique_ptr<impl> d;
};

// --- windows ---------------------------------------------------------------------
class view;

class window {
public:
    window(const std::string& title, rect content);
    ~window();
    window(const window&) = delete;
    window& operator=(const window&) = delete;

    std::string title() const;
    void set_title(const std::string& bytes);
    // The name scripts may address the window by besides its title.
    void set_name(const std::string& name);
    rect content_rect() const;
    rect frame() const;
    // The height a shown toolbar takes above the content (0 without one).
    double toolbar_height() const;
    void set_content_rect(rect r);
    void make_key_and_order_front();
    void order_out();
    bool visible() const;
    bool is_key() const;
    void set_alpha(double a);
    double alpha() const;  // kept in the model
    void set_floating(bool f);
    // While shown, an application-modal window takes every user event: the
    // other windows and their menus wait.
    void set_app_modal(bool on);
    // A window that is shown without taking the keys from the key window
    // (a palette, a toolbar window).
    void set_nonactivating(bool on);
    void set_min_size(double w, double h);
    // The view filling the content area.
    view& content();
    // The menus of this window (one model per document window).
    void add_menu(menu& m);
    const std::vector<menu*>& menus() const;
    // The menu bar drawn at the top of the window (none: empty entries).
    // Each entry shows the items of its menus in order, a separator between
    // menus, leaving out an item whose selector and tag, or whose title (a
    // trailing ellipsis aside), an earlier menu of the entry shows (the
    // window's own menu comes first and answers for it); the items are validated each time the entry opens. The bar's
    // height is added to the frame above the content and a toolbar, as the
    // title bar is: content rectangles keep their size.
    void set_menu_bar(std::vector<menu_bar_entry> entries);
    double menu_bar_height() const;
    // The width the menu bar takes to show every entry (0 without one).
    double menu_bar_width() const;
    // The height a window's menu bar takes (before any window has one).
    static double standard_menu_bar_height();
    // Menus whose key equivalents the window answers besides its own (the
    // application's menus): a key one of its own menus, or a menu given
    // earlier, takes stays with it.
    void add_key_menus(const std::vector<menu*>& ms);
    const std::vector<menu*>& key_menus() const;
    std::function<bool()> should_close;
    std::function<void()> on_resize;
    std::function<void()> on_close;
    // Keys no view of the window took (true: handled); the window moved by
    // the user or the window system; the window became the key window.
    std::function<bool(const key_event&)> on_key_down;
    std::function<void()> on_move;
    std::function<void()> on_become_key;
    // Zoom (the performZoom: action, or a maximise asked of the window
    // manager): the frame goes to the standard frame, or back to the frame
    // the user gave when it is at the standard frame already. The standard
    // frame is the screen's frame unless standard_frame changes it.
    std::function<rect(const rect& screen)> standard_frame;
    void zoom();
    // Files dragged onto the window from other programs: a drag that carries
    // local file URLs is accepted anywhere on the window (its views' own
    // handling of it left out) and the drop hands the paths, as file-system
    // bytes in the order given, to f. Other drags go to the views as before.
    void accept_file_drops(std::function<void(const std::vector<std::string>& paths)> f);
    // User actions synthesized by scripts.
    void user_resize(double w, double h);
    void user_close();
    // The content rendered to a PNG file.
    bool grab(const std::string& path);

    struct impl;
    std::unique_ptr<impl> d;
};

// The colour windows are painted in behind their controls.
rgb window_background();

// --- timers and the clock ------------------------------------------------------------
class timer {
public:
    timer(double ms, bool repeats, std::function<void()> fire);
    ~timer();
    void invalidate();
    struct impl;
    std::unique_ptr<impl> d;
};
// Milliseconds of the layer's clock (the step clock in TALVO_GUI_CLOCK=step).
double clock_ms();
bool step_clock();
// Advances the step clock, firing the due timers in order.
void advance_clock(double ms);

// --- idle ------------------------------------------------------------------------
// Work done at the end of a pass that handled an event or waited for one (a
// pass with the distant past that found nothing skips it): the validation
// of toolbar items. Hooks run in the order added.
int add_idle_hook(std::function<void()> f);
void remove_idle_hook(int id);
void run_idle_hooks();

// --- alerts ------------------------------------------------------------------------
struct alert_button {
    std::string title;
    int tag = 0;
    bool escape = false;
};
struct alert {
    std::string style = "informational";  // informational, warning, critical
    std::string headline, text;
    std::vector<alert_button> buttons;    // first is the default
    std::string suppression;              // title of the suppression box (empty: none)
    bool suppressed = false;              // in: the box starts ticked; out: it was ticked
    // An accessory view under the texts: one column of radio buttons (none
    // when empty); `choice` is the row selected at first and, afterwards,
    // the row the user left selected. In test mode an answer "choice=N"
    // queued before the button's answer selects row N (0-based), and the
    // answer logged to alerts.txt ends with " choice=N".
    std::vector<std::string> choices;
    int choice = 0;
};
// Runs the alert app-modally and answers the tag of the button chosen.
int run_alert(alert& a);
// As a sheet on w: never blocks; done receives the tag.
void begin_sheet(alert a, window& w, std::function<void(int)> done);

// --- panels ------------------------------------------------------------------------------------
// Open and save panels, modal or as a sheet. In test mode the next queued
// answer chooses: "file=NAME[,NAME...] [filter=N]" (filter from 0) or
// "cancel"; names are taken in the panel's folder (the current folder when
// none is given). The answer "list=F" makes the panel as it would be shown,
// chooses each entry of its type pop-up in turn and writes to F (in the
// output folder) a line each: the entry as shown, its patterns and the
// files it then lists (sorted, by blanks), tab-separated; the panel is
// then cancelled.
struct file_type {
    std::string description;  // "PDF (*.pdf)"
    std::string pattern;      // "*.pdf"; several by ";" ("*.csv;*.txt"); "*" or "*.*": every file
};
// The patterns of a file type, split at ";" (blanks around them dropped,
// empty ones skipped), "*.*" given as "*".
std::vector<std::string> patterns_of(const std::string& pattern);
struct save_panel {
    std::string title, prompt, name_label, folder, name;
    std::vector<file_type> types;  // the accessory pop-up; the first is the required type without one
    int chosen = 0;                // in and out: the type chosen
    bool extension_hidden = false;
    std::string path;              // out: the file chosen
    std::string refused;           // out: why a name was refused
};
struct open_panel {
    std::string title, prompt, folder;
    bool files = true, folders = false, multiple = false;
    std::vector<std::string> types;  // extensions without the dot; none: every file
    std::vector<file_type> filters;  // or a pop-up of types, the first shown (then types is not read)
    std::function<bool(const std::string& path)> should_show;
    std::vector<std::string> paths;  // out
};
// The path a save-panel name gives in a folder: a name without the chosen
// type's extension gains it, one ending in another offered extension keeps
// it; a name that holds "/" or is "." or ".." is refused (empty answer, the
// reason in *why), so a name never leaves the folder.
std::string save_path_for(const std::string& folder, const std::string& name, const std::vector<file_type>& types,
                          int chosen, std::string* why);
// False when cancelled or the name is refused.
bool run_save_panel(save_panel& p);
bool run_open_panel(open_panel& p);
// As sheets on w: never block; done gets the answer and the panel.
void begin_save_sheet(save_panel p, window& w, std::function<void(bool, const save_panel&)> done);
void begin_open_sheet(open_panel p, window& w, std::function<void(bool, const open_panel&)> done);

// A drawer: a side pane opening beside an edge of its window and moving
// with it. Its pane is a window of its own for controls.
enum class edge { left, right, bottom };
class drawer {
public:
    drawer(window& parent, edge e, double size);
    ~drawer();
    drawer(const drawer&) = delete;
    drawer& operator=(const drawer&) = delete;
    window& pane();
    void open();
    void close();
    void toggle();
    bool is_open() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// Windows of other kinds: a floating utility panel (floats above the
// document windows, never takes the keyboard unless asked, hides while the
// program is inactive) and child windows that move with their parent.
void make_utility_panel(window& w);
bool is_utility_panel(const window& w);
void make_borderless(window& w);
// Size limits of a window's content (the main toolbar window fixes its
// height this way); 0 or less: no limit. A user's resize stays within them.
void set_max_size(window& w, double width, double height);
struct size_limits {
    double min_w = 0, min_h = 0, max_w = 0, max_h = 0;
};
size_limits limits_of(const window& w);
void add_child_window(window& parent, window& child);
void remove_child_window(window& child);
window* parent_window(const window& child);

// Windows of programmable dialogs: a sheet on a parent window (moves with
// it; the parent takes no input while it is up; the application's modal
// window is window::set_app_modal), and the window's top-left corner in
// top-down screen coordinates.
void begin_sheet_window(window& sheet, window& parent);
void end_sheet_window(window& sheet);
// Every sheet on parent ended (the parent is closing).
void end_sheets_on(window& parent);
bool is_sheet_window(const window& w);
// A titled window without the close and minimise boxes (or with them).
void set_window_closable(window& w, bool on);
void set_window_top_left(window& w, double x, double top);
rect window_top_left(const window& w);  // x and y (top-down) of the corner set above

// Live resize of a window by the user: a start notice before the first
// size of a drag, the end notice when the sizes stop (0.25 s on the layer's
// clock without another), and a constraint that may change each size asked
// (windowWillResize:toSize:).
void watch_live_resize(window& w, std::function<void()> started, std::function<void()> ended,
                       std::function<void(double& w, double& h)> constrain = {});
bool in_live_resize(const window& w);

}  // namespace tvkit
