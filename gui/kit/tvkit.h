// tvkit: the platform layer the windowed program is written against, one
// thin interface over Qt Widgets. Nothing above this layer includes Qt.
//
// Conventions every caller may rely on:
// - Coordinates are global screen coordinates: the origin is the lower
//   left corner of the primary screen, y grows upwards; a view may be
//   flipped (origin upper left, y down). Window rectangles are content
//   rectangles unless named frames; a window's menu bar (set_menu_bar) is
//   added to its frame above the content, as the title bar is, whose height
//   comes from the window manager (0 without one).
// - Engine text crosses the boundary as bytes: bytes that are valid UTF-8 are
//   shown as UTF-8, others as Latin-1 (one byte, one character); typed text
//   comes back as UTF-8.
// - Key events carry the engine's key codes (Home 1, Enter 3, End 4,
//   Backspace 8, Tab 9, Page Up 11, Page Down 12, Return 13, Shift-Tab 25,
//   Escape 27, Left 28, Right 29, Up 30, Down 31, Delete 127, a Control-letter
//   its control code); Command is the Ctrl key, Option the Alt key. Text
//   views pass command names ("insertNewline:", "moveUp:", ...) to their
//   command callback; Control-letters never insert.
// - Actions are a selector name sent to a target; menu items are validated
//   before they run.
// - Test mode (TALVO_GUI_OUT set): alerts are logged to alerts.txt and
//   answered from a queue (else by their default button), beeps go to
//   script.log; TALVO_GUI_CLOCK=step puts timers on a clock that only the
//   script advances; TALVO_GUI_SCRIPT names a script of steps (script_runner).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvkit {

struct rect {
    double x = 0, y = 0, w = 0, h = 0;
};
struct rgb {
    int r = 0, g = 0, b = 0;
};

// --- text at the boundary ---------------------------------------------------
bool valid_utf8(const std::string& bytes);
// Key code of a key name as in scripts ("Return", "ctrl+r", "F1", "é"); the
// text it types in *text (empty for none). -1 when the name is unknown.
struct key_stroke {
    int code = -1;        // the engine's key code, 0 when the key has none
    std::string text;     // UTF-8 typed by the key (empty for none)
    bool command = false; // Ctrl held (Command)
    bool shift = false, option = false;
    int qt_key = 0;       // the toolkit's key, for synthesized events
};
key_stroke parse_key(const std::string& name);
// The command name a text view passes for a key code, with control set for
// a Control-letter ("-" when none).
const char* selector_for_key(int code, bool control = false);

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
    // Screens: the primary screen's frame and visible frame.
    rect screen_frame() const;

    // Self-pipe of SIGINT and SIGTERM: the handlers only write a byte; the
    // callbacks run in the event loop.
    void watch_signals(std::function<void()> on_interrupt, std::function<void()> on_terminate_signal);

    struct impl;
    std::unique_ptr<impl> d;
};

// --- windows and views ----------------------------------------------------------
struct key_event {
    int code = 0;
    std::string text;  // UTF-8
    bool command = false, shift = false, option = false;
};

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
    // menus, leaving out an item whose selector and tag an earlier menu of
    // the entry shows (the window's own menu comes first and answers for
    // it); the items are validated each time the entry opens. The bar's
    // height is added to the frame above the content and a toolbar, as the
    // title bar is: content rectangles keep their size.
    void set_menu_bar(std::vector<menu_bar_entry> entries);
    double menu_bar_height() const;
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

class painter {
public:
    virtual ~painter() = default;
    // Bold text by imitation even where a bold face exists (a face the
    // font system lacks is always imitated).
    bool always_imitate_bold = false;
    // Text slanted (the italic face, or the regular one obliqued).
    bool italic = false;
    // Fixed-pitch faces advance by whole pixels (see measure_font).
    bool whole_pixel_advances = false;
    virtual void fill_rect(rect r, rgb c) = 0;
    virtual void line(double x0, double y0, double x1, double y1, rgb c, double width = 1) = 0;
    virtual void text(double x, double y, const std::string& bytes, const std::string& font, double size,
                      rgb c, bool bold = false) = 0;
};

// A drawing surface in memory (width x height pixels, not flipped).
class image {
public:
    image(int w, int h);
    ~image();
    void draw(const std::function<void(painter&)>& f);
    rgb pixel(int x, int y) const;  // x, y from the lower left
    int width() const;
    int height() const;
    long ink_pixels(rgb background) const;
    bool save(const std::string& path) const;
    struct impl;
    std::unique_ptr<impl> d;
};

class view {
public:
    virtual ~view();
    bool flipped = false;
    std::function<void(painter&, rect dirty)> on_draw;
    std::function<void(double x, double y, int button, int clicks)> on_mouse_down;
    // A move with a button held, and the release that ends the press (same
    // coordinates and button numbers as on_mouse_down).
    std::function<void(double x, double y, int button)> on_mouse_dragged;
    std::function<void(double x, double y, int button)> on_mouse_up;
    // The scroll wheel (or a trackpad) over the view, in lines: positive dy
    // moves up (toward the start), positive dx toward the left.
    std::function<void(double dx, double dy)> on_scroll_wheel;
    void set_needs_display(rect r);
    void set_needs_display();
    rect bounds() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// A text view: keys arrive as codes and command names; typed text as bytes.
class text_view {
public:
    explicit text_view(window& w);
    ~text_view();
    std::function<void(const key_event&, const char* selector)> on_command;
    std::function<void(const std::string& bytes)> on_insert;
    void set_text(const std::string& bytes);
    std::string text() const;  // bytes, each shown character back to its bytes
    // The font the text is drawn in: a stored name (as measure_font takes)
    // at a size in points; font_size gives the size in use.
    void set_font(const std::string& name, double size);
    double font_size() const;
    // The text fills the window's content as the window's size changes, and
    // a press anywhere in the window makes it the key window with the
    // keyboard in this text.
    void fill_window();
    bool has_keyboard() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// --- fonts ---------------------------------------------------------------------
struct font_metrics {
    std::string family;     // the family found by the font system
    bool fixed = false;
    double char_width = 0;  // advance of "0"
    double line_height = 0;
};
// A stored font name ("Monaco", "Courier", "Geneva", "LucidaGrande", or a
// family) at a size.
// whole_pixels: a fixed-pitch face hinted to advance by whole pixels, as a
// painter with whole_pixel_advances draws it (text in cells of a screen).
font_metrics measure_font(const std::string& name, double size, bool whole_pixels = false);
std::string font_family_for(const std::string& name);
// The family the font system matches a family name to ("monospace", a
// stored name's family), asked once a name.
std::string matched_font_family(const std::string& family);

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

// --- tables -------------------------------------------------------------------------------
// A table over rows of a window's content. Rows are either dictionaries keyed
// by column identifier (a missing key shows an empty cell) or, in data-source
// mode, cells fetched only when shown: no column is ever materialised. Rows
// count from 0 here (scripts count from 1).
struct table_column {
    std::string identifier, title;
    double width = 100;
};
using row_dictionary = std::vector<std::pair<std::string, std::string>>;

class table {
public:
    table(window& w, std::vector<table_column> columns);
    ~table();
    table(const table&) = delete;
    table& operator=(const table&) = delete;

    const std::vector<table_column>& columns() const;
    void set_column_width(const std::string& identifier, double width);
    void remove_column(const std::string& identifier);
    void size_to_fit();  // the columns share the view's width
    // The last column takes the width the others leave, as the view's
    // width changes.
    void set_last_column_fills(bool on);

    // Dictionary mode. Adding and removing rows announce just those rows to
    // the view (no reload of the others).
    void set_rows(std::vector<row_dictionary> rows);
    void add_row(row_dictionary row);
    void remove_rows(long first, long count);
    // Data-source mode: cell(row, column index) is asked for the cells shown.
    void set_source(long rows, std::function<std::string(long, int)> cell);
    long row_count() const;
    // Cells asked of the data source so far.
    long cells_asked() const;
    // The shown text of a cell (asks the source in data-source mode); false
    // when the row has no value under that identifier.
    bool value(long row, const std::string& identifier, std::string* bytes) const;
    void reload();
    // Scripts name a table by its identifier ("@press W ID/row/N"); the
    // frame in the window's flipped content coordinates (the whole content
    // until set).
    std::string identifier;
    void set_frame(rect r);
    // One row at most selected, or several (the default).
    void set_multiple_selection(bool on);
    bool multiple_selection() const;

    // Colour of a cell, asked before it shows (false: the default colour).
    std::function<bool(long row, const std::string& identifier, rgb* c)> cell_colour;
    // Multiple selection: the changing notice comes before the did-change one.
    std::function<void()> selection_changing, selection_changed;
    std::function<void(long row)> double_action;
    // A single click that the view has handled (its selection made), with the
    // keys held; a key typed in the table, asked before the table handles it
    // (true: taken); the menu of a right click on a row (-1: none under it).
    std::function<void(long row, const key_event& held)> clicked;
    std::function<bool(const key_event& k)> on_key;
    std::function<menu*(long row)> menu_for_row;
    // A press on a selected row moved past the drag distance drags the
    // selected rows with the text this answers as text/plain (null: rows
    // are not dragged this way).
    std::function<std::string(const std::vector<long>& rows)> drag_text;
    void select_rows(const std::vector<long>& rows);
    std::vector<long> selected_rows() const;
    // Row at a point of the table (flipped: y from the top); -1 for none.
    long row_at_point(double x, double y) const;
    void scroll_to_row(long row);
    void scroll_to_end();
    // First and last rows shown (-1, -1 for none).
    std::pair<long, long> visible_rows() const;
    // A row drag: the rows as text/plain on the drag pasteboard, a line
    // each: the value under the identifier, or with none every cell by tab.
    void drag_rows(const std::vector<long>& rows, const std::string& identifier = "");
    // A click on a column's header (its identifier; null: headers are not
    // clickable), the header's sort mark (an empty identifier: none), and a
    // click on a header as the user's (tests).
    std::function<void(const std::string& identifier)> header_clicked;
    void set_sort_indicator(const std::string& identifier, bool ascending);
    bool click_header(const std::string& identifier);

    struct impl;
    std::unique_ptr<impl> d;
};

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

// --- pasteboards -----------------------------------------------------------------------------
// Typed data on the general pasteboard (the clipboard) or the drag pasteboard
// (the data of the last drag started by this program). Types are MIME names:
// "text/plain" (offered to others as UTF8_STRING too), "text/html",
// "application/pdf", "image/tiff".
enum class board { general, drag };
using typed_data = std::vector<std::pair<std::string, std::string>>;  // (type, bytes)
void pasteboard_write(board b, const typed_data& items);
std::vector<std::string> pasteboard_types(board b);
// The first type of the list the pasteboard holds ("" for none).
std::string pasteboard_available(board b, const std::vector<std::string>& types);
bool pasteboard_read(board b, const std::string& type, std::string* bytes);
// A drag of the drag pasteboard's items started from v, where the user's
// mouse is down: offered to other programs with picture (if any) under the
// pointer, drawn at half opacity; it ends when dropped or refused (tests:
// the pasteboard only).
void start_drag_from(view& v, const image* picture);

// --- panels ------------------------------------------------------------------------------------
// Open and save panels, modal or as a sheet. In test mode the next queued
// answer chooses: "file=NAME[,NAME...] [filter=N]" (filter from 0) or
// "cancel"; names are taken in the panel's folder (the current folder when
// none is given).
struct file_type {
    std::string description;  // "PDF (*.pdf)"
    std::string pattern;      // "*.pdf"
};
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

// --- export ----------------------------------------------------------------------------------
// Every writer answers false with the reason in *why ("open: ...", "write:
// ...", "encode: ..."); it writes to a temporary file beside the target
// and renames it over, so a file cut short (a full disk) is removed and the
// old file kept. A target that is not a regular file (a device) is written
// in place.
bool write_file_safely(const std::string& path, const std::string& bytes, std::string* why);
// A PDF of one page w x h points, one point per pixel of the drawing (not
// flipped: y from the foot of the page).
bool write_pdf(const std::string& path, double w, double h, const std::function<void(painter&)>& draw,
               std::string* why);
// An image as "png", "jpeg", "tiff" or "gif"; quality (JPEG) from 0 to 1,
// clamped. A GIF keeps up to 256 colours exactly and quantises more (median
// cut, ordered dither); with transparent it has a transparent index of its
// own whose colour no pixel of the picture has.
bool write_image(const image& img, const std::string& path, const std::string& format, double quality,
                 std::string* why, bool transparent = false);
// The same encoding into bytes (for pasteboards).
bool encode_image(const image& img, const std::string& format, double quality, std::string* bytes,
                  std::string* why, bool transparent = false);

// --- test hooks -------------------------------------------------------------------------
bool test_mode();
std::string out_dir();
// Appends a line to a file of the output folder.
void log_line(const std::string& file, const std::string& line);
// Answers for the next alerts or panels ("No", "tag=1", "escape", ...).
void queue_answer(const std::string& answer);
// Takes the next queued answer (false when none is queued).
bool take_answer(std::string* answer);

// Writes a menu's items to a file of the output folder in the format of
// "@dump menu" (validated first): per item title, enabled|disabled,
// checked|-, selector and tag by tabs; separators "---"; an item with a
// submenu shows "submenuAction:" as its selector and is followed by the
// submenu's items indented by two blanks per level.
bool dump_menu(menu& m, const std::string& file);

// Queues a key for the key window (handled at the next pass).
void post_key(const key_stroke& k);

// Steps of a script played through the layer's own dispatch (among them
// "@press W PATH" and "@focus W PATH", a control of window W or of its child
// windows named by its identifier or "tag.N"; "@dump controls W F", each
// control's name, enabled, state, text, value and chosen item; "@clipboard TEXT"
// with \t and \n, and "@dump clipboard F"; "@dump menubar W F", each entry
// of a window's menu bar with its x and y ranges in the window; "@await F",
// the steps after it waiting until a file F of the output folder exists,
// for a run driven from outside as a person would). A step the
// layer does not know goes to `extra` (true when handled), and so does
// "@dump menu" of a menu no window holds; a line not
// beginning with "@" goes to `typed`. A failed step logs "error: <step>" to
// script.log and the run exits with 3.
class script_runner {
public:
    explicit script_runner(const std::string& path);
    ~script_runner();
    script_runner(const script_runner&) = delete;
    script_runner& operator=(const script_runner&) = delete;
    std::function<bool(const std::string& step)> extra;
    std::function<void(const std::string& line)> typed;
    std::function<void()> on_break;
    // Runs steps until a typed line needs the engine to wait for input,
    // a wait is pending, or the end. True at the end.
    bool run(bool engine_waiting);
    bool finished() const { return next_ >= steps_.size(); }
    bool waiting() const;  // a @wait is pending
    bool asynchronous() const { return async_; }
    [[noreturn]] void fail(const std::string& step);
    // The next step waits until done() answers true, at most ms of the real
    // clock: a @focus waits so for the platform to make its window key and
    // give the control the keyboard, as a person waits to see the caret.
    void hold_until(std::function<bool()> done, double ms);
    // The runner of this program's test script (null without one).
    static script_runner* current();
private:
    bool step(const std::string& s);
    std::vector<std::string> steps_;
    std::size_t next_ = 0;
    double resume_at_ = 0;
    bool async_ = false;
    bool paused_ = false;  // until the engine next waits for input
    double idle_until_ = 0;  // an @idle's limit on the real clock (0: none)
    std::string idle_step_;
    std::function<bool()> hold_done_;  // see hold_until
    double hold_limit_ = 0;
    mutable std::string await_;  // an @await's file, until it exists
};

}  // namespace tvkit

// --- printing ------------------------------------------------------------------------------
// Printing goes to a printer queue of the system or, with the PDF-file switch
// (pdf_path set), to a PDF file through the safe writer. Sizes are points.
namespace tvkit {

struct print_info {
    double paper_w = 612, paper_h = 792;                 // points
    double left = 72, right = 72, top = 72, bottom = 72;  // margins
    bool vertically_centred = false;
    bool header_and_footer = false;  // the view's header and footer hooks are drawn
    std::string printer;             // a queue; empty: the system's default
    std::string pdf_path;            // the print-to-PDF-file switch
    int first_page = 1, last_page = 0;  // the page range (last 0: to the end)
    int copies = 1;
    double printable_width() const { return paper_w - left - right; }
    double printable_height() const { return paper_h - top - bottom; }
};
// The shared print information, which page set-up changes.
print_info& shared_print_info();
// Page set-up (paper and margins), modal; false when cancelled. In test mode
// the queued answer: "paper=W,H margins=L,R,T,B" (either part), "cancel", or
// none (the default button).
bool run_page_setup(print_info& info);
void begin_page_setup_sheet(print_info info, window& w, std::function<void(bool, const print_info&)> done);

// What a print operation prints: a view of a frame cut into pages of the
// printable height. draw_rect gets the page's slice of the view (in the
// view's own coordinates: flipped, y from the top, or not); header and
// footer give each page's texts, drawn in the top and bottom margins; the
// border hook draws over the whole page (its size in points, flipped).
struct printable_view {
    double width = 0, height = 0;
    bool flipped = true;
    std::function<void(painter&, rect slice)> draw_rect;
    std::function<std::string()> page_header, page_footer;
    std::function<void(painter&, double w, double h)> draw_page_border;
    std::string job_title;
    std::string header_font = "Helvetica";
    double header_size = 10;
};

class print_operation {
public:
    print_operation(printable_view& v, print_info info);
    ~print_operation();
    print_operation(const print_operation&) = delete;
    print_operation& operator=(const print_operation&) = delete;
    print_info& info();
    bool shows_print_panel = true;
    bool shows_progress_panel = true;
    // One custom tab of the print panel holding the accessories: the content
    // of this window (its controls), titled accessory_title.
    window* accessory = nullptr;
    std::string accessory_title;
    // Pages of the view (the printable height each).
    int page_count() const;
    // Runs modally; false when cancelled or failed (the reason in *why:
    // "cancelled", "open: ...", "write: ...", "spool: ..."). In test mode
    // the print panel takes the next queued answer: "cancel", "pages=A-B",
    // or "file=F" (the job prints to the PDF file F).
    bool run(std::string* why);
    // As a sheet on w: never blocks; done gets the outcome (the operation
    // and its view must live until then).
    void run_sheet(window& w, std::function<void(bool ok, const std::string& why)> done);
    // While drawing: the operation, its page (from 1) and its range's first page.
    static print_operation* current();
    int current_page() const;
    int first_page() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// A direct print session without dialogs: a document of pages drawn in
// points from the top left of the paper (flipped).
class print_session {
public:
    explicit print_session(print_info info);
    ~print_session();
    print_session(const print_session&) = delete;
    print_session& operator=(const print_session&) = delete;
    void set_job_name(const std::string& name);
    bool begin_document();
    bool begin_page();
    painter* page_painter();  // between begin_page and end_page
    bool end_page();
    bool end_document();
    // The error status: empty when all went well.
    const std::string& error() const;
    struct impl;
    std::unique_ptr<impl> d;
};
// Printer queues of the system (empty when none or no scheduler runs).
std::vector<std::string> printer_names();

}  // namespace tvkit

// --- documents ----------------------------------------------------------------------------
namespace tvkit {

// Undo with groups: actions registered between begin_group and end_group
// (nesting allowed) undo and redo together; outside a group each action is
// its own group.
class undo_manager {
public:
    void begin_group();
    void end_group();
    void register_action(std::function<void()> undo, std::function<void()> redo);
    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    bool undo();
    bool redo();
    void remove_all();
    bool busy() const { return running_; }  // undoing or redoing
    int group_level() const { return level_; }
    std::function<void(int delta)> on_change;  // +1 done or redone, -1 undone
private:
    struct group {
        std::vector<std::pair<std::function<void()>, std::function<void()>>> steps;
    };
    std::vector<group> done_, undone_;
    group open_;
    int level_ = 0;
    bool running_ = false;
};

enum class text_encoding { utf8, latin1 };
enum class text_granularity { character, word, paragraph };

// A plain-text editor view filling a window: one tab interval (in blanks of
// the font), no wrapping, undo through an undo manager with typing (and
// deleting) coalesced into one step until a break: a selection moved, an
// edit elsewhere or of the other kind, a save; find actions by tag.
class code_text_view {
public:
    code_text_view(window& w, undo_manager& u);
    ~code_text_view();
    code_text_view(const code_text_view&) = delete;
    code_text_view& operator=(const code_text_view&) = delete;
    void set_text(const std::string& utf8);  // not undoable; clears undo
    std::string text() const;                // UTF-8
    void set_font(const std::string& name, double size);
    void set_tab_blanks(int n);  // outside 1...80: 4
    double tab_interval() const;  // points
    bool wraps() const;
    // Typed text at the caret (as keys would), and the caret.
    void insert(const std::string& utf8);
    void set_selection(long start, long length);
    std::pair<long, long> selection() const;  // characters
    void break_undo_coalescing();
    // The range of a granularity around a proposed range: words are runs of
    // letters, digits and "_" (another character alone); paragraphs are lines
    // with their terminator.
    std::pair<long, long> range_for(long start, long length, text_granularity g) const;
    // Find actions by tag: 1 show the find bar, 2 next, 3 previous, 4 replace
    // all, 7 the selection as the find string. False when nothing is found.
    std::string find_string, replace_string;
    bool perform_find_action(int tag);
    std::function<void()> on_change;
    // An undoable replacement of a range (characters) by text; the caret
    // ends after it. Coalescing is broken before and after.
    void replace_range(long start, long length, const std::string& utf8);
    // The selection moved (or the text changed under it).
    std::function<void()> on_selection_changed;
    // A double click at a character: true when the hook set the selection.
    std::function<bool(long pos)> on_double_click;
    // After Return was typed and its line break inserted.
    std::function<void()> after_newline;
    // The contextual menu of a right click (or the menu key) in the text;
    // none: no menu. It pops up at the click in the window.
    std::function<menu*()> menu_for_event;
    // The selection to the general pasteboard as plain text (cut removes it
    // undoably); paste replaces the selection by the pasteboard's text.
    void copy();
    void cut();
    void paste();
    // The visible text area in points, and the font's column width (half
    // the width of "Wg") and line height.
    double visible_width() const;
    double visible_height() const;
    double char_width() const;
    double line_height() const;
    // A small label at the left end of the horizontal scroller.
    void set_placard(const std::string& utf8);
    std::string placard() const;
    // Colouring of lines: asked for a line (UTF-8, no terminator) with the
    // state the line before it ended in (0 for the first); fills one colour
    // class per character (UTF-16 unit) of the line, 0 for the plain colour,
    // and answers the line's end state. A change recolours the lines after
    // it until a line ends in the state it ended in before. The colours of
    // the classes 1, 2, ... are given by `colour_classes`.
    std::function<int(const std::string& line, int state, std::vector<unsigned char>& classes)> colourer;
    std::vector<rgb> colour_classes;
    void recolour();
    // The classes a line was last coloured with (empty when not coloured).
    std::vector<unsigned char> line_classes(long line) const;
    // The text as UTF-16 units (the positions selections count in), and the
    // 0-based line holding a position, without copying the text.
    std::u16string text_utf16() const;
    // The same read in place: valid until the text changes.
    std::u16string_view text_utf16_view() const;
    long line_of(long pos) const;
    struct impl;
    std::unique_ptr<impl> d;
};

// User defaults: a store of strings the program binds to the "UserDefaults"
// section of its preference file (an in-memory store until it does).
struct user_defaults {
    std::function<std::string(const std::string& key)> get;
    std::function<void(const std::string& key, const std::string& value)> set;
};
user_defaults& shared_user_defaults();

class document {
public:
    document();
    ~document();
    document(const document&) = delete;
    document& operator=(const document&) = delete;
    const std::string& path() const;  // empty: untitled
    std::string display_name() const;
    int change_count() const;
    bool edited() const { return change_count() != 0; }
    text_encoding encoding() const;
    code_text_view& text();
    undo_manager& undo();
    window& window_for_sheet();
    // Saving goes through a temporary file renamed over the old one; the text
    // is written in the encoding it was read in, with its CR LF line ends if
    // it had them (a Latin-1 text given a character Latin-1 cannot hold is
    // written as UTF-8 from then on, never lossily). Save and save as clear
    // the change count and note the file as recent; save to does neither.
    bool save(std::string* why);
    bool save_as(const std::string& path, std::string* why);
    bool save_to(const std::string& path, std::string* why) const;
    bool revert(std::string* why);
    bool read(const std::string& path, std::string* why);
    // An untitled document given the file it will save to (a file that
    // does not exist yet): its name becomes the file's.
    void bind_path(const std::string& path);
    struct impl;
    std::unique_ptr<impl> d;
};

class document_controller {
public:
    static document_controller& shared();
    document& new_document();
    // Opens a file (a file already open answers its document); nullptr with
    // the reason when it cannot be read.
    document* open_document(const std::string& path, std::string* why);
    void close_document(document& doc);
    // Closes every document: the program calls it before the application ends.
    void close_all();
    std::vector<document*> documents() const;
    document* current_document() const;  // the last opened or made
    // Recent documents, newest first, kept in the user defaults under
    // "NSRecentDocuments1", "NSRecentDocuments2", ... (one path a key); at
    // most max_recent.
    std::vector<std::string> recent_documents() const;
    void note_recent_document(const std::string& path);
    void clear_recent_documents();
    int max_recent = 10;
    document_controller(const document_controller&) = delete;
    document_controller& operator=(const document_controller&) = delete;
private:
    document_controller() = default;
    std::vector<std::unique_ptr<document>> docs_;
    int untitled_ = 0;
    friend class document;
};

}  // namespace tvkit

// ===========================================================================
// Widgets II: the idle hook, toolbars and menu buttons, the tool strip,
// outlines, further controls and panels, and the view services (contextual
// pop-ups, cursors, tracking areas, scroll views, live resize).
// ===========================================================================
namespace tvkit {

// --- idle ------------------------------------------------------------------------
// Work done at the end of a pass that handled an event or waited for one (a
// pass with the distant past that found nothing skips it): the validation
// of toolbar items. Hooks run in the order added.
int add_idle_hook(std::function<void()> f);
void remove_idle_hook(int id);
void run_idle_hooks();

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

// --- outlines ----------------------------------------------------------------------
// An outline over items the caller names by number (0 is the root, never
// shown): `children` answers the items under one, `row` an item's cells as a
// row dictionary keyed by column identifier (as tables). Both are asked when
// an item is first shown or reloaded. The image column shows the image file
// its cell names; the editable column can be edited, `edited` receiving the
// new bytes. Rows count from 0 and run over the shown items.
class outline {
public:
    outline(window& w, std::vector<table_column> columns);
    ~outline();
    outline(const outline&) = delete;
    outline& operator=(const outline&) = delete;
    std::function<std::vector<long>(long item)> children;
    std::function<row_dictionary(long item)> row;
    std::string image_column, editable_column;
    std::function<void(long item, const std::string& column, const std::string& bytes)> edited;
    std::function<void()> selection_changing, selection_changed;
    std::function<void(long item)> double_action;
    void reload();                                    // everything anew
    void reload_item(long item, bool with_children);  // its cells, and its children asked again
    void expand(long item, bool with_children = false);
    void collapse(long item);
    bool expanded(long item) const;
    bool expandable(long item) const;
    long row_for_item(long item) const;  // -1 when not shown
    long item_at_row(long row) const;    // -1 for none
    long level_of_row(long row) const;   // 0 for the root's children
    long row_count() const;              // rows shown
    bool value(long row, const std::string& column, std::string* bytes) const;
    // An edit as by the user; false when the column is not editable.
    bool edit(long row, const std::string& column, const std::string& bytes);
    void select_rows(const std::vector<long>& rows);
    std::vector<long> selected_rows() const;
    struct impl;
    std::unique_ptr<impl> d;
};

// --- more controls -------------------------------------------------------------------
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

// Colours are 8-bit RGB, without alpha. The shared colour panel sends its
// colour to the active colour well; in tests `set_panel_colour` stands for
// the user's choice in the panel.
class colour_well {
public:
    colour_well(window& w, rect frame);  // flipped
    ~colour_well();
    colour_well(const colour_well&) = delete;
    colour_well& operator=(const colour_well&) = delete;
    rgb colour() const;
    void set_colour(rgb c);  // components clamped to 0..255
    // A click: the well becomes active and shows the shared panel.
    void activate();
    void deactivate();
    bool active() const;
    void set_enabled(bool on);
    // Frame (flipped content coordinates), shown state and tool tip.
    void set_frame(rect r);
    void set_hidden(bool h);
    void set_tool_tip(const std::string& bytes);
    std::function<void(colour_well&)> action;  // a colour came from the panel
    struct impl;
    std::unique_ptr<impl> d;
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
// Image files (PNG and the toolkit's other formats), read once and kept:
// the size in pixels (0 x 0 when unreadable), and the image stretched into
// r of a painter, composited source-over.
struct pixel_size {
    int w = 0, h = 0;
};
pixel_size image_file_size(const std::string& path);
void draw_image(painter& p, rect r, const std::string& path);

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
// The busy (watch) cursor over the whole program, or the arrow again.
void set_busy_cursor(bool on);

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

// --- view services ------------------------------------------------------------------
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

// Cursors: rectangles of a view with their cursor; the arrow elsewhere.
enum class cursor_kind { arrow, ibeam, crosshair, pointing_hand, open_hand, closed_hand, resize_left_right,
                         resize_up_down, wait };
const char* cursor_name(cursor_kind k);
void add_cursor_rect(view& v, rect r, cursor_kind k);
void clear_cursor_rects(view& v);
cursor_kind current_cursor(view& v);

// Tracking areas: enter and exit notices, and moves inside when asked.
struct tracking_area {
    rect r;
    bool moves = false;
    std::function<void()> entered, exited;
    std::function<void(double x, double y)> moved;
};
int add_tracking_area(view& v, tracking_area a);
void remove_tracking_area(view& v, int id);

// A scroll view: a document view larger than its frame. `adjust_scroll` may
// change a proposed visible rectangle (in document coordinates, flipped)
// before it is shown.
class scroll_view {
public:
    scroll_view(window& w, rect frame);  // flipped
    ~scroll_view();
    scroll_view(const scroll_view&) = delete;
    scroll_view& operator=(const scroll_view&) = delete;
    view& document();  // flipped
    void set_document_size(double w, double h);
    rect visible_rect() const;
    void scroll_to(double x, double y);
    void scroll_rect_to_visible(rect r);
    std::function<rect(rect proposed)> adjust_scroll;
    std::function<void()> scrolled;
    struct impl;
    std::unique_ptr<impl> d;
};

// Live resize of a window by the user: a start notice before the first
// size of a drag, the end notice when the sizes stop (0.25 s on the layer's
// clock without another), and a constraint that may change each size asked
// (windowWillResize:toSize:).
void watch_live_resize(window& w, std::function<void()> started, std::function<void()> ended,
                       std::function<void(double& w, double& h)> constrain = {});
bool in_live_resize(const window& w);

}  // namespace tvkit
