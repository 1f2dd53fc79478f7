// The text-window view (TVWinInfoView): draws the line buffer of one text
// window run by run in the window's pens, with line drawing as real lines;
// scrolls on whole rows over a document as tall as the lines held; keeps a
// stream selection; shows link texts in the status fields and runs links on
// click; answers the navigation keys and hands other keys to the Command
// window. The view fills the upper part of its window's content; the status
// fields take a strip at the foot.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// A font by stored name and size in points.
struct textfontdf {
    std::string name = "Monaco";
    // Pixels: the default font size of the windows (TVWindowController), at
    // which a Results window of the default width shows 80 columns.
    double size = 12;
    bool operator==(const textfontdf&) const = default;
};

// Height of the strip of status fields at the foot of a text window, and
// the width of the scroll bar at the right of the text above it.
inline constexpr int kStatusStrip = 18;
inline constexpr int kScrollerWidth = 15;

class TVWinInfoView {
public:
    // The view draws into the content view of w.
    explicit TVWinInfoView(tvkit::window& w);
    ~TVWinInfoView();
    TVWinInfoView(const TVWinInfoView&) = delete;
    TVWinInfoView& operator=(const TVWinInfoView&) = delete;

    void setWinInfo(wininfodf* wi, const textfontdf& font);
    wininfodf* winInfo() const { return wi_; }
    void setFont(const textfontdf& font);
    void resetFont(const textfontdf& font);
    const textfontdf& font() const { return font_; }
    void setTransparency(double t) { transparency_ = t; }
    double transparency() const { return transparency_; }

    // The visible rectangle in document coordinates (flipped: y down).
    tvkit::rect visibleRect() const;
    // The height of the document (at least the visible height).
    double documentHeight() const { return docheight_; }
    void viewFrameChanged();
    // The page begins this far below the content's top (a bar over it).
    void setTopInset(double h);
    double topInset() const { return top_; }
    void setupDocumentBounds();
    void setupScroll();
    void scrollLineUp();
    void scrollLineDown();
    void scrollPageUp();
    void scrollPageDown();
    void scrollHome();
    void scrollEnd();
    int numRows() const;
    int numCols() const;
    double scrollValue() const { return scrolly_; }
    double maxScrollValue() const;
    // Scrolls to a vertical position, rounded to whole rows and kept in range.
    void scrollTo(double y);
    // The scroll-check timer's action.
    void scrollCheck();

    // Drawing: what the window shows in a dirty rectangle of the content.
    void drawRect(tvkit::painter& p, tvkit::rect dirty);
    void setNeedsDisplay();
    // A rectangle in document coordinates.
    void setNeedsDisplayInRect(tvkit::rect r);

    // Mouse, in view coordinates (y down from the top of the visible text).
    void mouseDown(double x, double y);
    void mouseDragged(double x, double y);
    void mouseUp(double x, double y, bool newviewer);
    void mouseMoved(double x, double y);
    // The hover test again where the mouse last moved inside the view (the
    // lines under it changed); nothing while it is outside.
    void rehover();

    // Keys: navigation keys scroll; the Results window gives other keys to
    // the Command window.
    bool handleNavigationKey(const tvkit::key_event& k);
    void keyDown(const tvkit::key_event& k);

    void selectAll();
    // The selected lines at the visible width, without the selection's
    // highlight, to the general pasteboard as PDF and TIFF.
    void copyAsPicture();
    // The contextual menu: Copy, Copy Table, Copy Table as HTML and Copy as
    // Picture of the selection, Select All, Preferences and Print.
    tvkit::menu& contextMenu();
    // The window's Edit menu: the copies, Select All, and Make Text Bigger
    // and Smaller (the window keeps its rows and columns).
    tvkit::menu& editMenu();

    void setStatusCString(const char* text, int pos);
    const std::string& status(int pos) const { return status_[pos]; }

    tvkit::window& window() { return win_; }

private:
    void drawStatus(tvkit::painter& p);
    void drawPage(tvkit::painter& p, tvkit::rect dirty);
    // The scroll bar beside the text and its knob where the text is.
    void placeScroller();
    void showScrollPosition();
    void drawaline(tvkit::painter& p, const unsigned char* tpl, int lineindex, double y);

    tvkit::window& win_;
    wininfodf* wi_ = nullptr;
    textfontdf font_;
    double transparency_ = 1.0;
    double scrolly_ = 0;    // top of the visible rectangle in the document
    double top_ = 0;        // the page's top in the content (setTopInset)
    bool pressing_ = false;  // a press in the text whose release is awaited
    bool mouse_in_ = false;  // the mouse is over the view, last at mouse_x_, mouse_y_
    double mouse_x_ = 0, mouse_y_ = 0;
    double docheight_ = 0;  // height of the document
    int ascent_ = 0;        // baseline below the top of a cell
    bool exactcells_ = false;  // the font's advance is the cell width
    std::string status_[3];
    std::unique_ptr<tvkit::menu> menu_, edit_;
    std::unique_ptr<tvkit::scroller> scroller_;
    // Takes the window's keys: a text view of no size holding the focus
    // (the layer's plain views receive no keys).
    std::unique_ptr<tvkit::text_view> keys_;
};

// The line-drawing pieces of a cell as line segments (x0, y0, x1, y1) in a
// cell whose left edge is x and top y: the joins of a table border.
struct linepiece {
    double x0, y0, x1, y1;
};
int wi_linepieces(unsigned char ch, double x, double y, int charwidth, int charheight, int lineheight,
                  linepiece out[2]);

// Selection tests of a record (line index = line number less 1).
bool wi_isinsellinerange(const wininfodf* wi, int lineindex);
bool wi_isinselcolrange(const wininfodf* wi, int col, int lineindex);
// Mouse operations on the record, in document coordinates.
void wi_onwm_lbuttondown(wininfodf* wi, int x, int y);
void wi_onwm_mousemove(wininfodf* wi, int x, int y);
void wi_onwm_lbuttonup(wininfodf* wi, bool newviewer, int x, int y);
bool wi_hittest(wininfodf* wi, int x, int y);

// Where a clicked link goes: kinds 21 and 23 type their command; the
// others beep until the Viewer exists.
struct wilinkhooksdf {
    // Types a command as if entered in the Command window (kinds 21, 23).
    std::function<void(const std::string& command)> type_command;
    // Carries out a clicked link of any kind (the Viewers' request, with the
    // new-Viewer flag); true when it was taken. Null: the stand-in above.
    std::function<bool(wininfodf* wi, const std::string& action, int kind, bool newviewer)> open_link;
    // Hands a key to the Command window (the Results window's other keys).
    std::function<void(const tvkit::key_event& k)> command_key;
    // Opens the Preferences window's Window pane on a tab (0 Results, 1
    // Viewer): the contextual menu's Preferences item (null: disabled).
    std::function<void(int tab)> window_preferences;
};
extern wilinkhooksdf wilinkhooks;

// The last link of a held line whose shown text (trailing blanks removed)
// is text, or null (the test steps' link clicks).
const unsigned char* wi_linkshowing(const unsigned char* tpl, const std::string& text);

// The text of a held line with line drawing as '-', '|' and '+' and
// trailing blanks removed.
std::string wi_linetext(const unsigned char* tpl);

// One mark per column of a held line: inside an occurrence of the Viewer's
// find text (matched in case when Match Case is on) while its find bar is
// shown with Highlight on; empty otherwise. The view fills those cells
// yellow behind the text.
std::vector<char> wi_findmarks(const wininfodf* wi, const unsigned char* tpl);

}  // namespace talvo::gui::textwin
