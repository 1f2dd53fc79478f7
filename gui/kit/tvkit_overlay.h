// tvkit overlays: a transparent view over a window's whole content area,
// above the views there (a graph's canvas), that takes every mouse event
// of that area with its modifier keys and click count and draws strokes
// at an alpha over what lies beneath. Coordinates are flipped: the origin
// is the top left corner and y grows downward.
#pragma once
#include <functional>
#include <memory>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {

struct mouse_event {
    double x = 0, y = 0;  // flipped
    int button = 0;       // 0 left, 1 right, 2 middle
    int clicks = 1;
    bool shift = false, option = false, command = false;
};

// The pen of an overlay's drawing: strokes without anti-aliasing, square
// caps unless set butt, in an RGB colour at an alpha; fills in the same colour.
class overlay_pen {
public:
    virtual ~overlay_pen() = default;
    virtual void set_rgba(rgb c, double alpha) = 0;
    virtual void set_width(double w) = 0;
    virtual void set_butt_caps(bool butt) = 0;
    virtual void line(double x0, double y0, double x1, double y1) = 0;
    virtual void rect(double x, double y, double w, double h) = 0;  // stroked
    virtual void fill(double x, double y, double w, double h) = 0;
};

class canvas_view;

class overlay_view {
public:
    explicit overlay_view(window& w);
    ~overlay_view();
    overlay_view(const overlay_view&) = delete;
    overlay_view& operator=(const overlay_view&) = delete;
    std::function<void(overlay_pen&)> on_draw;
    std::function<void(const mouse_event&)> on_down, on_dragged, on_up, on_moved;
    // The contextual click (right button or Control): true when handled.
    std::function<void(const mouse_event&)> on_context;
    void set_needs_display();
    void repaint_now();
    rect bounds() const;
    // As a canvas view's insets: the part of the content the view covers.
    void set_insets(double left, double top, double right, double bottom);
    // A canvas view of the same frame beneath: the overlay paints what it
    // would paint and then its own drawing, opaquely, so a redisplay of the
    // overlay leaves the canvas view unpainted (null: transparent again).
    void set_backdrop(canvas_view* v);
    long paints() const;
    // The pointer's place in the view (flipped) and the modifier keys held.
    mouse_event current_mouse() const;
    // The pointer's shape over the view (the move shape is the size-all
    // cross of the toolkit); the one set last.
    enum class shape { arrow, wait, crosshair, ibeam, move };
    void set_cursor(shape s);
    shape cursor() const;
    // A mouse event as the toolkit would deliver it (tests and benches):
    // kind 0 down, 1 dragged, 2 up, 3 moved.
    void deliver(int kind, const mouse_event& e);
    struct impl;
    std::unique_ptr<impl> d;
};

}  // namespace tvkit
