// Floating tool panels (TVToolbarWindow: a borderless palette with a title
// strip on its left, a close button and a resize corner, moved and resized
// by mouse tracking and never lost off screen) and the arithmetic of the
// scrolling tool strip (TVToolbarBox: which tool view an arrow scrolls to,
// how far, and the 0.3-second animation; the strip itself is the layer's
// tool_strip). The screens are the display's, or virtual ones a test set.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

// --- screens ------------------------------------------------------------------------
struct screen_info {
    tvkit::rect frame;    // the whole screen (y upwards)
    tvkit::rect visible;  // less the desktop's panels
};
// The virtual screens of "@screens X,Y,W,H[;...]" (visible frames; the
// frame is the same), else the display's primary screen.
std::vector<screen_info> screens();
void set_virtual_screens(const std::vector<tvkit::rect>& visible);
// The screen a rectangle lies on most (the first screen when on none).
screen_info screen_of(const tvkit::rect& r, const std::vector<screen_info>& all);

// --- panel geometry ---------------------------------------------------------------------
inline constexpr double kOnScreenMargin = 20;
inline constexpr double kTitleStripWidth = 12;
inline constexpr double kResizeCorner = 9;

// A proposed frame moved back so that part of it shows on a screen (own:
// the panel's screen); width and height never change.
tvkit::rect makeSureIsOnAScreen(tvkit::rect r, const std::vector<screen_info>& all, const screen_info& own);
// A resize drag from the start frame s by the mouse's movement (dx, dy),
// the top edge kept, within the size limits (0 or less: none).
tvkit::rect drag_resize(const tvkit::rect& s, double dx, double dy, const tvkit::size_limits& lim);
// A move drag: the panel rises above its screen's visible top only onto a
// screen directly above that overlaps it at the new x.
tvkit::rect drag_move(const tvkit::rect& s, double dx, double dy, const std::vector<screen_info>& all,
                      const screen_info& own);

// --- the tool strip's arithmetic ------------------------------------------------------------
// The tool views' frames in increasing x; a and b the visible part's left and
// right edges. start: the last tool view beginning left of a; end: the first
// cut off at the right. False (start = end = 0) with one tool view or none.
bool findNextVisibleIndices(const std::vector<tvkit::rect>& tools, double a, double b, int* start, int* end);
// One arrow press: the position the scroll starts from and the signed
// amount (0 when nothing to scroll), for a document of width docw whose
// visible part starts at a with width w.
struct strip_scroll {
    double from = 0, amount = 0;
};
strip_scroll arrow_scroll(const std::vector<tvkit::rect>& tools, double docw, double a, double w, bool left);
inline constexpr double kStripScrollSeconds = 0.3;

// --- the panel ----------------------------------------------------------------------------
class TVToolbarWindow {
public:
    explicit TVToolbarWindow(tvkit::rect content, const std::string& title = "");
    ~TVToolbarWindow();
    TVToolbarWindow(const TVToolbarWindow&) = delete;
    TVToolbarWindow& operator=(const TVToolbarWindow&) = delete;
    tvkit::window& window() { return *win_; }
    // Sets the frame, kept on a screen first.
    void setFrame(tvkit::rect r);
    // The mouse in screen coordinates.
    void mouseDown(double sx, double sy);
    void mouseDragged(double sx, double sy);
    void mouseUp();
    bool resizing() const { return resizing_; }
    bool dragging() const { return dragging_; }

private:
    std::unique_ptr<tvkit::window> win_;
    std::unique_ptr<tvkit::control> close_;
    bool resizing_ = false, dragging_ = false;
    tvkit::rect start_{};
    double startx_ = 0, starty_ = 0;
};

// "@screens X,Y,W,H[;...]"; true when handled.
bool toolpanels_script_step(const std::string& step);
void install_tool_panels(tvkit::script_runner* script);

}  // namespace talvo::gui
