// The main toolbar window: twelve buttons (open, save, print, log, viewer,
// results, graph, do-file editor, data editor, data browser, more, break)
// above a status line that shows the working folder, the engine's progress
// texts or a progress bar; a disclosure button folds the status line away.
#pragma once
#include <memory>
#include <string>

#include "engine/core/base/frontend.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

// The toolbar's preference: the status line shown (key "status").
struct toolbarprefsdf {
    unsigned char showstatus = 1;
};
extern toolbarprefsdf toolbarprefs;

inline constexpr int kToolbarButtons = 12;
inline constexpr double kToolbarWidth = 437;
inline constexpr double kStatusShownHeight = 55, kStatusHiddenHeight = 34;
inline constexpr std::size_t kCurstatSize = talvo::kStatusTextSize;

// The frame after folding or unfolding the status line: content height 55
// or 34 plus the title bar, the top edge kept (frames with y upwards).
tvkit::rect folded_frame(const tvkit::rect& frame, double titlebar, bool showstatus);

class TVMainToolbarController : public TVWindowController {
public:
    explicit TVMainToolbarController(tvkit::window& w);
    ~TVMainToolbarController() override;
    static TVMainToolbarController* sharedInstance();
    static bool isVisible();
    static void toggleVisible();
    static void adjustSize();
    static void viewWithTagSetEnabled(int tag, bool on);
    void setupDefaults() override;
    void readPreferences() override;
    void savePreferences() override;
    // With a text: kept in curstat and shown; none: the working folder is
    // shown and curstat kept.
    void drawStatusWithCString(const char* text);
    void showProgress(bool indeterminate);
    void setProgressValue(double v);
    void hideProgress();
    const char* curstat() const { return curstat_; }
    bool buttonEnabled(int tag) const;
    std::string statusText() const;
    tvkit::menu_button& button(int tag) { return *buttons_[tag - 1]; }

private:
    std::unique_ptr<tvkit::menu_button> buttons_[kToolbarButtons];
    std::unique_ptr<tvkit::control> disclosure_, pathField_, progress_;
    bool progressShown_ = false;
    char curstat_[kCurstatSize] = {};
    int idle_ = -1;
};

// Makes the toolbar window and its controller (once), applies the status
// line's size, shows the window when its saved visibility says so, and
// shows the working folder.
void setupMainToolbar();
// Closes what setupMainToolbar made, controller first and then its window,
// while the application lives; the engine's status texts go nowhere again.
// (The program ends without it; a test that made the toolbar closes it.)
void closeMainToolbar();
// The buttons' images ("open24" ... "break24"), looked up along the ado
// path once the engine's start-up has set it.
void setMainToolbarImages();
// The engine's status texts: drawstatus(text) or drawstatus(nullptr) for
// the working folder; getcurstat copies the last text (499 bytes).
void drawstatus(const char* text);
void getcurstat(char* buf);
void enable_toolbar_button(int tag, bool on);

// "@dump toolbar Toolbar F", "@dump frame W F", and the status line added to
// "@dump status F"; "@action toolbar SELECTOR TAG" clicks button TAG.
bool toolbar_script_step(const std::string& step);

}  // namespace talvo::gui

namespace talvo::gui {
// After "@dump status F" wrote the Results window's fields: appends the main
// toolbar's status line to F. Nothing for another step.
void append_toolbar_status(const std::string& step);
}  // namespace talvo::gui
