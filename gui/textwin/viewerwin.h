// The Viewer window controller: the window of one Viewer record with its
// toolbar (Back, Forward, Refresh, Print, Find, the Entry and Search fields
// and a progress indicator), the find bar and the find operations over the
// page's lines, and the font, transparency and placement all Viewers share.
#pragma once
#include <memory>
#include <string>

#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_widgets.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/viewer.h"

namespace talvo::gui::textwin {

class TVViewerWindowController : public TVWinInfoWindowController {
public:
    explicit TVViewerWindowController(wininfodf* wi);
    ~TVViewerWindowController() override;

    // Class state shared by all Viewers.
    static const textfontdf& fontInstance();
    static void setFontInstance(const textfontdf& f);
    static double transparency();
    static void setTransparency(double t);
    static void readPreferences();
    static void savePreferences();
    static void resetUsingDefaults(bool flag);

    void setTitle(const std::string& title);
    void setEntryText(const std::string& text);
    std::string entryText() const;
    void setButtonEnabled(int slot, bool on);
    bool buttonEnabled(int slot) const;
    void animateProgress(bool on);
    void redraw();

    // The find bar.
    bool findBarShown() const { return findshown_; }
    bool findFieldHasFocus() const;
    void showFindPanelAction();
    void findTextChanged(const std::string& text);
    void findNextAction();
    void findPreviousAction();
    void matchCaseAction(bool on);
    void highlightAction(bool on);
    bool nextEnabled() const;
    // A click on the find bar's button of that title (Highlight, Match Case,
    // Next, Previous); false when it is not shown or disabled.
    bool clickFindBarButton(const std::string& title);
    // The toggles' states: "Highlight\ton|off\nMatch Case\ton|off\n", or
    // "hidden\n" without the find bar.
    std::string findBarState() const;
    bool findFieldRed() const { return findred_; }
    void setFindFieldRed(bool red) { findred_ = red; }
    std::string findText() const;

    // Return typed in the Entry or Search field.
    void entryReturn();
    void searchReturn(const std::string& text);

    tvkit::toolbar* toolbar() { return toolbar_.get(); }

private:
    void setupToolbar();
    // The frame saved in the Viewers' section, moved or resized.
    void saveFrame();
    // First, so that it goes last: the fields, its items' views, go before.
    std::unique_ptr<tvkit::toolbar> toolbar_;
    std::unique_ptr<tvkit::control> entry_, search_, progress_;
    std::unique_ptr<tvkit::widget> findfield_;
    std::unique_ptr<tvkit::control> next_, previous_, highlight_, matchcase_;
    bool findshown_ = false;
    bool findred_ = false;
    wininfodf* record_ = nullptr;  // the record, still there while the controller goes
};

// The find operations: direction 0 next, 1 previous, 2 again in place.
int processfindtext(const char* findtext, int direction, int findcase, wininfodf* wi);
int wrapfind(const char* findtext, int forward, int findcase, wininfodf* wi);
void scroll_down(wininfodf* wi);
char* tv_strrev(char* s);

}  // namespace talvo::gui::textwin
