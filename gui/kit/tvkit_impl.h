// The layer's own records behind the tvkit interface (never included above
// the layer): the Qt widgets of windows and views, and the window list.
#pragma once
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QString>
#include <QWidget>

class QLineEdit;

#include "gui/kit/tvkit.h"

namespace tvkit {

QString qt_text(const std::string& bytes);
std::string engine_bytes(const QString& s, bool latin1);
// The title of a button, check box, radio, group box, tab or menu item: its
// ampersands shown as they are, never taken for a mnemonic mark (titles
// come from dialog files and from users); label_bytes reads one back.
QString label_text(const std::string& bytes);
std::string label_bytes(const QString& label);
key_event key_from_qt(int qt_key, Qt::KeyboardModifiers mods, const QString& text);
const std::vector<window*>& all_windows();
// The toolkit font of a stored name at a pixel size (whole_pixels: as
// measure_font takes it).
QFont qfont_for(const std::string& name, double size, bool whole_pixels = false);
// Whether a family the font system has is of fixed pitch (asked once a
// family).
bool fixed_family(const std::string& family);

// Starts a drag of the data from a widget (recorded on the drag board; the
// toolkit's drag runs outside test mode), a picture (if any) under the
// pointer at half opacity.
void start_drag(QWidget* source, const typed_data& items, const image* picture = nullptr);
// A window going: no sheet record keeps it (as the sheet or its parent).
void forget_sheet_window(const window& w);
// A window going: no child window follows it, nor it another.
void forget_child_window(const window& w);
// Runs a sheet's answer from the event loop; until it has run the sheet is
// pending, and a test script does not end before every pending one ran.
void defer_sheet(std::function<void()> answer);
int pending_sheets();
// A test-mode line of alerts.txt: kind, headline, text, buttons, answer
// (tabs, newlines and backslashes escaped).
void log_alert_line(const std::string& kind, const std::string& headline, const std::string& text,
                    const std::string& buttons, const std::string& said);

class content_widget;

struct window::impl {
    std::unique_ptr<QWidget> widget;   // the top-level window
    QWidget* content = nullptr;        // its content view's widget
    std::unique_ptr<view> content_view;
    std::vector<menu*> menus;
    std::string title_bytes, name;
    double alpha = 1;
    long order = 0;  // raised last: greatest
    int top_inset = 0;          // a toolbar's height above the content
    int menu_inset = 0;         // the menu bar's height above the toolbar
    QWidget* menu_bar = nullptr;  // the bar (a child of the top widget), or none
    QWidget* tool_bar = nullptr;  // a toolbar's widget, under the menu bar
    std::vector<menu*> key_menus;  // add_key_menus
    std::vector<std::string> keys;  // the key equivalents installed, as Qt writes them
    // What lies between the top of the window's widget and its content.
    int above() const { return menu_inset + top_inset; }
    bool user_resizing = false;  // a resize asked by the user (a script's @resize)
    QRect user_geometry;         // the widget's geometry before a zoom, while zoomed
    rect zoomed_frame{};         // the frame the zoom left
    bool zoomed = false;
    // A maximise by the window manager becomes a zoom: the geometry the
    // window had before it (kept while the window is not maximised), put
    // back before the zoom starts from it.
    QRect normal_geometry;
    bool unmaximizing = false;
    std::function<void(const std::vector<std::string>&)> drop_files;  // accept_file_drops
    // A frame given (set_frame) before the window manager's border around
    // this window was known: the frame the model reports until the border
    // is seen, when it is put in place again with that border.
    struct border {
        int left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const border&) const = default;
    };
    bool frame_pending = false;
    rect pending_frame{};
    border pending_border;    // the border the content was placed with
    QRect pending_geometry;   // the widget's geometry placed for it
    long long shown_at = -1;  // ms of the steady clock when shown with it
    bool border_seen = false; // shown, and its border settled once
};

struct image::impl {
    QImage img;
};

struct view::impl {
    QWidget* widget = nullptr;
};

// A painter over QPainter in the layer's coordinates (flipped or not).
class qpainter_painter : public painter {
public:
    qpainter_painter(QPainter& p, double height, bool flipped) : p_(p), h_(height), flipped_(flipped) {}
    void fill_rect(rect r, rgb c) override;
    void line(double x0, double y0, double x1, double y1, rgb c, double width) override;
    void text(double x, double y, const std::string& bytes, const std::string& font, double size, rgb c,
              bool bold) override;
    QPainter& qpainter() { return p_; }
    bool flipped() const { return flipped_; }
    double height() const { return h_; }
private:
    double y_of(double y) const { return flipped_ ? y : h_ - y; }
    QPainter& p_;
    double h_;
    bool flipped_;
};

// The bytes of a one-page PDF of w x h points drawn by draw ("" when the
// writer failed).
std::string pdf_page(double w, double h, const std::function<void(QPainter&)>& draw);

// Draws text with an imitated bold face (a stroke around the outline).
void draw_imitated_bold(QPainter& p, double x, double y, const QString& text, const QFont& f, QColor c);

// --- widgets II ---------------------------------------------------------------------
// A widget drawing a layer view (the content view's kind), for views made
// inside other widgets (a scroll view's document).
QWidget* make_view_widget(view* v, QWidget* parent);
// The toolkit widget of a control.
QWidget* widget_of(const control& c);
// Every control alive, in the order made, and the window that holds one.
const std::vector<control*>& all_controls();
window* window_of(const control& c);
// Every table alive, in the order made, and the window that holds one.
const std::vector<table*>& all_tables();
window* window_of(const table& t);
// Lays out the content (and a toolbar above it) after the top widget's
// size changed.
void relayout_window(window& w);
// The widget grown by grow pixels above its content (a menu bar or a
// toolbar came): its content keeps its place and size, unless the title bar
// would leave the top of the screen, where the content moves down.
void grow_above_content(window& w, int grow);

// What a canvas view would paint of the dirty rectangle, painted by p (a
// view over it paints the canvas beneath its own drawing); with parts, a
// copy from a canvas copies only those rectangles of the dirty one.
class canvas_view;
void paint_canvas_view(canvas_view& v, QPainter& p, const QRect& dirty, const std::vector<QRect>* parts = nullptr);
QWidget* canvas_view_widget(canvas_view& v);
// Told when the canvas view is asked to redisplay (true: at once), while
// another view covers it and paints it beneath its own drawing; null: no one.
void set_canvas_view_cover(canvas_view& v, std::function<void(bool now)> f);
// The layer's window of a widget (none for a widget of no layer window).
window* window_of_widget(const QWidget* w);
// The toolkit's menu of a layer menu (its submenus to a depth of 16), one
// item of it, and the Ctrl shortcut of a key equivalent ("s", "shift+z").
void fill_qmenu(QMenu& q, menu& m, int depth);
void add_menu_item(QMenu& q, menu& m, std::size_t i, int depth);
QKeySequence key_sequence(const std::string& key);
// "@dump menubar": each entry's title and its place in the window's widget
// (x from, x to, y from, y to), a line each.
bool dump_menu_bar(window& w, const std::string& file);
// "@dump toolbar_places": each item the window's toolbar shows (its
// chevron as "chevron"), its place in the window's widget as for the menu
// bar.
bool dump_tool_bar(window& w, const std::string& file);
// Records a pop-up about to show; in test mode it is not tracked.
void note_pop_up(menu& m, window& w, double x, double y);
// A drag of files onto a window as the window system delivers it: entered,
// then dropped at the centre of its content. False when the window takes
// no files.
bool deliver_file_drop(window& w, const std::vector<std::string>& urls_or_paths);
// The selection of a one-line field (the insertion point with length 0
// when nothing is selected), and a selection set within its text (none:
// the insertion point at start).
void line_selection(const QLineEdit& e, std::size_t* start, std::size_t* length);
void set_line_selection(QLineEdit& e, std::size_t start, std::size_t length);

}  // namespace tvkit

// --- GIF encoding (tvkit_gif.cpp) -----------------------------------------------------
namespace tvkit {
// A GIF of the picture into *out (false with the reason in *why).
bool encode_gif(const QImage& img, bool transparent, std::string* out, std::string* why);
}  // namespace tvkit
