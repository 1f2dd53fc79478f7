// The Graph Editor's overlay: the transparent view over a graph window's
// graph while the editor is on. It turns presses, drags, releases, double
// clicks and contextual clicks into the editor's pointer commands, keeps a
// drag inside the view, applies the Shift constraints, picks the cursor,
// draws the selection's feedback over the graph (never redrawing the graph)
// and runs the editor's busy watchdog. A gesture begun while the engine is
// not free waits and is played once it is. The routines are plain
// functions on the graph record; the view forwards its events to them.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/graph/gdl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_overlay.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::graphwin {

// A grid cell in view pixels.
struct gridrectdf {
    int top = -1, left = -1, bottom = -1, right = -1;
    bool operator==(const gridrectdf&) const = default;
};

struct gepointdf {
    int x = -1, y = -1;
    bool operator==(const gepointdf&) const = default;
};

// Cursor codes: 0 arrow, 1 watch, 2 crosshair, 3 I-beam, 4 move.
enum gecursor { ge_arrow = 0, ge_watch = 1, ge_crosshair = 2, ge_ibeam = 3, ge_move = 4 };

class TVGraphOverlayView {
public:
    TVGraphOverlayView(tvkit::window& w, ginfodf* gi);
    ~TVGraphOverlayView();
    TVGraphOverlayView(const TVGraphOverlayView&) = delete;
    TVGraphOverlayView& operator=(const TVGraphOverlayView&) = delete;

    void setUndoString(const std::string& s) { undoString_ = s; }
    void setRedoString(const std::string& s) { redoString_ = s; }
    bool isUndoOrRedoActive(bool undo) const { return undo ? undoString_ != "Undo" : redoString_ != "Redo"; }
    void createFTimer();
    void stopFTimer();
    void createBusyTimer();
    void stopBusyTimer();
    void gi_busy_chk();
    void gi_shiftchk();
    void setNeedsDisplay();
    tvkit::rect bounds() const;
    tvkit::overlay_view& view() { return *view_; }
    long paints() const;

    // The overlay's own record of the pointer (the record's editor members).
    tvkit::rect dragrect;       // origin the moving corner, size to the fixed one
    gepointdf anchor, lastpt, movept;
    unsigned char clickdeferred = 0, mousedown = 0, forcemove = 0;
    int griddir = 0;
    gridrectdf gridrect;
    int cursor = ge_arrow;
    bool firstClicked = false;
    bool liveresize = false;
    long redisplays = 0;  // redisplays asked for (a test hook)
    // Pointer events waiting for the engine (a test hook).
    std::size_t gesturesWaiting() const { return waiting_.size(); }

private:
    // A press, drag or release kept until the engine is free.
    struct waiting_event {
        enum kind_t { down, dragged, up } kind;
        tvkit::mouse_event e;
    };
    // A press while the engine runs a command (or a line typed before
    // waits) is kept with the rest of its gesture and every later one, and
    // they are played in order once the engine is free: no click or
    // release is lost and none runs before the commands of the previous
    // gesture.
    bool keep(waiting_event::kind_t kind, const tvkit::mouse_event& e);
    void playWaiting();
    void mouseDown(const tvkit::mouse_event& e);
    void mouseDragged(const tvkit::mouse_event& e);
    void mouseUp(const tvkit::mouse_event& e);
    void pressNow(const tvkit::mouse_event& e);
    void dragNow(const tvkit::mouse_event& e);
    void releaseNow(const tvkit::mouse_event& e);
    std::deque<waiting_event> waiting_;
    int waitHook_ = 0;
    void mouseMoved(const tvkit::mouse_event& e);
    void menuForEvent(const tvkit::mouse_event& e);
    void drawRect(tvkit::overlay_pen& pen);
    ginfodf* gi_;
    std::unique_ptr<tvkit::overlay_view> view_;
    std::unique_ptr<tvkit::timer> shifttimer_, busytimer_;
    std::string undoString_ = "Undo", redoString_ = "Redo";
};

// The pointer routines (true: handled).
int gr_edit_button_press(ginfodf* gi, int x, int y, int width, int height, bool starttimer, bool alt);
int gr_edit_mouse_moved(ginfodf* gi, int x, int y, int width, int height, bool option, bool shift, bool button,
                        int tolerance);
int gr_edit_button_release(ginfodf* gi, int x, int y, int width, int height, bool option, bool shift);
void constrain_drag(const ginfodf* gi, int* ox, int* oy, int x, int y, int width, int height);
void constrain_endpoints(int* x, int* y, int rx, int ry, int flags);
bool pt_in_extents(const ginfodf* gi, int x, int y);
bool pt_on_line(const ginfodf* gi, int x, int y);
void gi_set_cursor_from_pt(ginfodf* gi, int x, int y);
void gi_set_cursor(ginfodf* gi);
void erase_overlay(ginfodf* gi);

// The feedback, drawn with any pen (the overlay's, or a recording one in tests).
void gr_edit_draw_object(ginfodf* gi, tvkit::overlay_pen& pen, int x0, int y0, int x1, int y1, bool dragging);
// The observations marked for a selected plot: every k-th, k = ceil(n / 300),
// or only serset_index when it is set.
std::int32_t plot_mark_step(std::int32_t n);

// The hooks of the bridge: show, extent changed, point on object.
void gr_edit_handle_gedishow(ginfodf* gi);
void gr_edit_handle_gedipointonobject(ginfodf* gi, int x, int y);
void gedicursor(ginfodf* gi, bool busy);

TVGraphOverlayView* overlay_of(const ginfodf* gi);

}  // namespace talvo::gui::graphwin
