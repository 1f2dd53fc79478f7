// The transient status bubble (TVStatusWindow): one shared borderless
// window that shows a short text, such as a text window's size in columns
// and rows while it is resized, centred over the window that asks, and
// fades away 0.05 seconds after the last request.
#pragma once
#include <memory>
#include <string>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

class TVStatusWindow {
public:
    // Shows text over parent (the shared bubble made on first use).
    static void setWindow(tvkit::window& parent, const std::string& text);
    // The shared bubble, or null before the first request.
    static TVStatusWindow* shared();

    inline static constexpr double kWidth = 80, kHeight = 28;
    inline static constexpr double kHideDelay = 0.05;  // seconds after the last request
    inline static constexpr double kFadeStep = 0.05;   // seconds between fade steps
    inline static constexpr double kFadeAlpha = 0.2;   // alpha taken away each step

    void setWindow(tvkit::window& parent);
    void setString(const std::string& text);
    // Centres the bubble over its parent (drawn again when redraw, or when
    // it was hidden).
    void refresh(bool redraw = true);
    void hideStatusWindow();
    bool shown() const;
    tvkit::window& window() { return *win_; }
    const std::string& text() const { return text_; }

    ~TVStatusWindow();

private:
    TVStatusWindow();
    void fadeStep();
    tvkit::rect parentFrame();
    void replaceTimer(std::unique_ptr<tvkit::timer> t);
    std::unique_ptr<tvkit::window> win_;
    std::string text_;
    std::unique_ptr<tvkit::timer> timer_;  // the pending hide, or the fade
    std::unique_ptr<tvkit::timer> retired_;
    tvkit::window* parent_ = nullptr;
    // The parent's border (left, bottom, and the width and height it adds)
    // as last asked, with the content's top-left corner it was asked at.
    tvkit::rect border_{};
    bool border_known_ = false;
    double corner_x_ = 0, corner_top_ = 0;
};

// The top-left point of a bubble of size w x h centred over the frame p
// (y upwards): (p.x + (p.w - w) / 2, p.y + (p.h - h) / 2 + h).
tvkit::rect bubble_frame(const tvkit::rect& parent, double w, double h);

// "@dump bubble F": "x y w h<TAB>text<TAB>alpha" of the shown bubble, or
// "none"; true when handled.
bool bubble_script_step(const std::string& step);

// The text windows' size texts go to the bubble (set bubble_enabled false
// to measure without it); the script's "@dump bubble" step.
void install_status_bubble(tvkit::script_runner* script);
struct bubblesetdf {
    bool bubble_enabled = true;
};
extern bubblesetdf bubbleset;

}  // namespace talvo::gui
