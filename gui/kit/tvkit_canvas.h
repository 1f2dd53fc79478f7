// tvkit canvases: off-screen surfaces for vector drawings (graphs) with
// paths filled and stroked at an alpha, line widths and caps, single pixels
// and rotated text with its font's metrics; and the view that shows a canvas
// in a window's content area. Canvas coordinates are flipped: the origin is
// the top left pixel and y grows downward.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {

// A path of subpaths: moves, lines and closes, ovals in a box and arcs
// about a centre (degrees, increasing, in the flipped coordinates).
class path {
public:
    void move_to(double x, double y);
    void line_to(double x, double y);
    void close();
    void oval(rect box);
    void arc(double cx, double cy, double radius, double a0, double a1);
    bool empty() const { return ops_.empty(); }
    // A subpath has been started (a move, line or arc was given).
    bool has_current() const { return current_; }
    void clear();
    struct op {
        int kind = 0;  // 0 move, 1 line, 2 close, 3 oval, 4 arc
        double a = 0, b = 0, c = 0, d = 0, e = 0;
    };
    const std::vector<op>& ops() const { return ops_; }
private:
    std::vector<op> ops_;
    bool current_ = false;
};

// Line caps.
enum class cap { butt = 0, round = 1, square = 2 };

struct text_metrics {
    double ascent = 0, descent = 0, leading = 0;  // descent positive, below the baseline
    double width = 0;                             // of the text measured (0 when none)
};
// True when the font system has a family of that name (no substitute).
bool font_known(const std::string& family);
// Metrics of a family at a pixel size, and the width of bytes in it.
text_metrics measure_text(const std::string& family, double size, const std::string& bytes);

class canvas {
public:
    canvas(int w, int h, rgb background = {255, 255, 255});
    // A recording canvas keeps its drawing as vectors (for PDF, printing and
    // bitmaps of any size) and has no pixels: pixel() answers the background
    // and save() fails.
    struct recording_t {};
    canvas(int w, int h, recording_t);
    // A canvas of w x h pixels for a drawing made in units sx and sy pixels
    // wide and high (a bitmap of a view drawn at another size). Symbols (an
    // oval alone in a path) are drawn once per size, colour and quarter-pixel
    // offset and then copied: the same pixels, many times faster.
    struct scaled_t {
        double sx = 1, sy = 1;
    };
    canvas(int w, int h, rgb background, scaled_t scale);
    ~canvas();
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;
    int width() const;
    int height() const;
    void fill_rect(rect r, rgb c, double alpha = 1);
    void stroke_rect(rect r, rgb c, double width);
    void stroke_line(double x0, double y0, double x1, double y1, rgb c, double width, cap k);
    void fill_path(const path& p, rgb c, double alpha);
    void stroke_path(const path& p, rgb c, double width, cap k = cap::butt);
    // One pixel set without smoothing.
    void set_pixel(int x, int y, rgb c);
    // Text with its origin at (dx, dy) in a frame translated to (x, y) and
    // turned by angle degrees (counter-clockwise on screen).
    void text(double x, double y, double angle, double dx, double dy, const std::string& bytes,
              const std::string& family, double size, rgb c);
    rgb pixel(int x, int y) const;  // y from the top
    bool save(const std::string& file) const;  // PNG
    struct impl;
    std::unique_ptr<impl> d;
};

// A canvas's drawing scaled to fill a page of w x h points: the bytes of a
// one-page PDF ("" when the writer failed).
std::string canvas_pdf(const canvas& c, double w, double h);
// The drawing scaled to fill an image (of the image's size), and to fill
// dest of a painter (the printing painter; flipped coordinates).
void canvas_draw(const canvas& c, image& img);
void canvas_draw(const canvas& c, painter& p, rect dest);

// A view filling a window's content area (or the part its insets leave)
// that shows canvases: on_paint
// runs whenever the toolkit paints it and copies with copy()/copy_scaled()
// while it runs. The mouse passes through it to the window's content view.
class canvas_view {
public:
    explicit canvas_view(window& w);
    ~canvas_view();
    canvas_view(const canvas_view&) = delete;
    canvas_view& operator=(const canvas_view&) = delete;
    std::function<void(rect dirty)> on_paint;  // dirty in flipped coordinates
    std::function<void()> on_resize;
    std::function<void(const key_event&)> on_key;
    // Takes the keyboard focus in its window.
    void focus();
    // Inside on_paint: the rectangle r of c onto the same place of the view,
    // the whole canvas stretched over the view, or a plain fill.
    void copy(const canvas& c, rect r);
    void copy_scaled(const canvas& c);
    void fill(rgb c);
    void set_needs_display();
    // Paints at once (on_paint runs before this returns).
    void repaint_now();
    rect bounds() const;  // x = y = 0
    // The view's edges kept this far inside the content's (flipped: top is
    // the upper edge); all 0 at first, so the view fills the content.
    void set_insets(double left, double top, double right, double bottom);
    bool grab(const std::string& file) const;
    // Paints since creation (a test hook).
    long paints() const;
    struct impl;
    std::unique_ptr<impl> d;
};
// A label standing for an entry whose keys come through the view (see
// control::set_caret): the keyboard given to the label goes to the view.
void keys_through(control& entry, canvas_view& v);

}  // namespace tvkit
