// The kit's views and drawing: painters, images in memory, views, image
// files drawn into a painter, cursors and tracking areas, the busy cursor,
// and scroll views.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gui/kit/tvkit_windows.h"

namespace tvkit {

// --- views and drawing -------------------------------------------------------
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

// Image files (PNG and the toolkit's other formats), read once and kept:
// the size in pixels (0 x 0 when unreadable), and the image stretched into
// r of a painter, composited source-over.
struct pixel_size {
    int w = 0, h = 0;
};
pixel_size image_file_size(const std::string& path);
void draw_image(painter& p, rect r, const std::string& path);

// The busy (watch) cursor over the whole program, or the arrow again.
void set_busy_cursor(bool on);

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

}  // namespace tvkit
