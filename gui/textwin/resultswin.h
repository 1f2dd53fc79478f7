// The text-window controllers: TVWinInfoWindowController keeps a text
// window on whole rows and columns of its font, grows and shrinks the font
// keeping rows and columns, and keeps the Results window scrolled to the end
// across resizes; TVResultsWindowController is the one Results window with
// its class font, transparency and preferences. Also the C functions through
// which the engine and the other windows reach the Results window, the
// Results window's test hooks and its install function.
#pragma once
#include <memory>
#include <functional>
#include <string>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// The size text of a resized text window: the window named and the text
// shown last, and the status bubble that shows it (null: none).
struct statuswindf {
    std::string window, text;
    std::function<void(tvkit::window& w, const std::string& text)> show;
};
extern statuswindf statuswin;

class TVWinInfoWindowController {
public:
    TVWinInfoWindowController(const std::string& title, tvkit::rect content);
    virtual ~TVWinInfoWindowController();
    TVWinInfoWindowController(const TVWinInfoWindowController&) = delete;
    TVWinInfoWindowController& operator=(const TVWinInfoWindowController&) = delete;

    wininfodf* wininfo() const { return wi; }
    TVWinInfoView& view() { return *view_; }
    tvkit::window& window() { return *window_; }

    // Pixels around the text: the status strip (height), the scroll bar
    // (width).
    double borderWidth() const { return kScrollerWidth; }
    double borderHeight() const { return kStatusStrip; }
    // A window content size put on whole rows and columns.
    void getConstrainedWindowSize(double w, double h, double* cw, double* ch) const;
    void constrainWindowSize();
    // A resize made by the user: constrained, then the did-resize handling.
    void windowResized();
    void resizeUsingRows(int rows, int cols);
    void makeTextBiggerAction();
    void keepClearOfCommand();
    void makeTextSmallerAction();
    // The window's frame under "x", "y", "width", "height" of its preference
    // section (the window's first title: "Results", "Viewer"): put in place
    // when a frame is saved (true), or saved.
    bool readFramePreferences();
    void saveFramePreferences();

    wininfodf* wi = nullptr;
    int type = 0;
    bool scrollEnd = false;

protected:
    void windowDidResize();
    virtual void applyFont(const textfontdf& f) { view_->resetFont(f); }
    std::unique_ptr<tvkit::window> window_;
    std::unique_ptr<TVWinInfoView> view_;
    bool resizing_ = false;
    std::string prefname_;
};

class TVResultsWindowController : public TVWinInfoWindowController {
public:
    TVResultsWindowController();
    ~TVResultsWindowController() override;
    static TVResultsWindowController* sharedInstance();
    static const textfontdf& fontInstance();
    static void setFontInstance(const textfontdf& f);
    static double transparency();
    static void setTransparency(double t);
    static void queueRefresh();

    void setup();
    void readPreferences();
    void savePreferences();

protected:
    void applyFont(const textfontdf& f) override;
};

// The C functions of the Results window.
int setupResultsWindow();
void selectResultsWindow();
int getlinegap();
void setlinegap(int pixels);
void append_dta_to_resultstitle(const char* name);
void showResultsProgress();

// The Results window's test steps: "@dump results F", "@dump status F",
// "@dump scroll Results F" (the scroll position and its largest, the line
// height, the character width and the left margin),
// "@clicklink W TEXT [shift|middle]", and the copy's (copytable.h). False
// for any other step.
bool results_script_step(const std::string& step);

// Installs the Results window: the masters zapped, the results stream's
// renderer bound at start-up (the window is made then), and the test steps
// joined to the script runner's (when one is given).
void install_results_window(tvkit::script_runner* script = nullptr);

}  // namespace talvo::gui::textwin
