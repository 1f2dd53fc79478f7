// Conveniences over the platform layer that every window part uses: colours
// from 8- and 16-bit components, line counting of texts, window geometry
// (the non-content size, a frame for a view, rectangles measured from the
// top of a screen), fades, table selection, menus by tag, and the box that
// disables its controls at once; the dark-style buttons of tool palettes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

// --- colours ---------------------------------------------------------------------------
struct tvcolor {
    double red = 0, green = 0, blue = 0, alpha = 1;  // 0 to 1
};
struct RGBColor {
    std::uint16_t red = 0, green = 0, blue = 0;
};
tvcolor colorWithUnsignedRed(int red, int green, int blue, double alpha);
tvcolor colorWithRGBColor(const RGBColor& c, double alpha);
int unsignedRedComponent(const tvcolor& c);
int unsignedGreenComponent(const tvcolor& c);
int unsignedBlueComponent(const tvcolor& c);
tvkit::rgb to_rgb(const tvcolor& c);

// --- texts ----------------------------------------------------------------------------------
// True when the text is empty or ends with a line terminator (LF, CR, CR LF).
bool lastCharIsNewline(std::string_view text);
// The file-system form of a name (its bytes: names pass as file-system
// bytes) in a buffer of 499 bytes; a name that does not fit with its
// terminator or holds a NUL is never cut: the buffer is left empty and the
// answer is false.
constexpr std::size_t kFileSystemBuffer = 499;
bool getFileSystemRepresentation(std::string_view name, char (&buf)[kFileSystemBuffer]);
// The number of lines of the text plus one: "" 1, "a" 2, "a\n" 2, "a\nb" 3.
long totalLines(std::string_view text);
// The 0-based number of the line holding byte position location.
long lineNumberRangeForRange(std::string_view text, long location);
// The text with exactly one line end (CR LF, CR or LF) removed from its end.
std::string strip_one_line_end(std::string_view text);

// --- windows ----------------------------------------------------------------------------------
struct tvsize {
    double width = 0, height = 0;
};
// The frame's size minus the content's.
tvsize nonContentSize(const tvkit::window& w);
// The height a window's shown toolbar takes (0 without one).
double toolbarHeight(const tvkit::window& w);
double titlebarHeight(const tvkit::window& w);
// The frame that shows a view of that size as the window's whole content:
// same x and top edge as the frame now.
tvkit::rect frameForView(const tvkit::window& w, double view_width, double view_height);
// A rectangle given from the top of a screen of that height, in screen
// coordinates: y becomes screen_height - y.
tvkit::rect flipRect(const tvkit::rect& r, double screen_height);
// The same against a screen's frame (the menu-bar screen when none).
tvkit::rect flipRect(const tvkit::rect& r, const tvkit::rect* screen);
// The screen with the menu bar: the primary screen.
tvkit::rect menubarScreen();
// Sets the window's frame (its content follows, less the non-content size).
void setFrame(tvkit::window& w, const tvkit::rect& frame);
// Where a content rectangle of c's size goes so that its frame stands in
// the area (y upwards): the frame adds `above` over the content and
// `border` at its sides and foot. Centred: the frame in the middle of the
// area; else c's place, moved only as far as needed. On an area too
// narrow or too short for the frame its left edge and its top show.
tvkit::rect contentInArea(const tvkit::rect& area, const tvkit::rect& c, double above, double border, bool centred);
// The same for a content rectangle of the window w on the screen's
// visible area, with w's toolbar and menu bar and what a window manager
// may add (its title bar and borders) allowed for.
tvkit::rect contentOnScreen(const tvkit::window& w, const tvkit::rect& c, bool centred);

// The frames (screen coordinates, title bar and menu bar included) of the
// windows a first start shows, none covering another's title bar: the
// toolbar window at the top left of the screen; below it Review above
// Variables at the left and Results at their right, the Command window
// under Results. The default sizes (Results' content 578 x 427, the frames
// of Review and Variables 250 x 239 and 250 x 240, of the Command window
// 578 x 52) grow by the screen's size over 1024 x 768 (at least 1, at most
// 2, the scale); `titlebar` is what a window manager may add above a window
// and around it, `menubar` the height of Results' menu bar; Results' content
// lies that far under its frame's top. A Viewer's content is 585 x 439 at
// the same scale.
struct first_frames {
    tvkit::rect toolbar, review, variables, results, results_content, command;
    double scale = 1;
    double viewer_width = 585, viewer_height = 439;
};
first_frames first_start_frames(const tvkit::rect& screen, double titlebar, double menubar);
// The frame of a first start's window by its title ("Toolbar", "Review",
// "Variables", "Results", "Command") on the menu-bar screen; false for
// another title. Results' content rectangle there.
bool first_start_frame(const std::string& title, tvkit::rect* frame);
tvkit::rect first_start_results_content();
// The first start's scale on the menu-bar screen.
double first_start_scale();

// Fades: every 50 ms the alpha moves 0.2; a fade in starts only on a
// window that is not visible; a fade out orders the window out at 0.
// The next alpha of a fade step and whether the fade is over.
struct fadestep {
    double alpha;
    bool done;
};
fadestep fade_in_step(double alpha);
fadestep fade_out_step(double alpha);
void fadeIn(tvkit::window& w);
void fadeOut(tvkit::window& w);

// The size of the bytes drawn in the font of a stored name ("Monaco", a
// family, ...) at that size: their advance and the font's line height.
tvsize stringSize(const std::string& font_name, double size, std::string_view bytes);

// --- tables, menus, the pasteboard, drawing ---------------------------------------------
// Nothing for -1 or a row already selected; otherwise that row alone.
void selectRow(tvkit::table& t, long row);
// The row under a click at (x, y) of the table (y from its top), selected
// as selectRow does; -1 when none is there.
long selectRowFromEvent(tvkit::table& t, double x, double y);
bool canPastePlainText();
// Each item enabled or disabled; an item with a submenu passes the flag on
// to its submenu (and so on down) instead.
void setEnabled(tvkit::menu& m, bool on);
// The item with the tag (first in order), or null.
tvkit::menu_item* itemWithTag(tvkit::menu& m, int tag);
// The item with the tag in the menu itself, else the first found in the
// submenus of its items in order, depth first; null when absent.
tvkit::menu_item* itemWithTagRecurse(tvkit::menu& m, int tag);
// The submenu of the item with the tag (found through the submenus when
// recurse is set); null when no such item or it opens none.
tvkit::menu* submenuWithTag(tvkit::menu& m, int tag, bool recurse);
// setEnabled of the submenu of the item with the tag, when it has one.
void itemWithTagSetSubmenuEnabled(tvkit::menu& m, int tag, bool on);
// The title of the item at index into buf (size bytes, terminated); false
// when there is no item there.
bool getMenuItemAsCString(const tvkit::menu& m, char* buf, int index, std::size_t size);
void removeAllItems(tvkit::menu& m);
void strokeLine(tvkit::painter& p, double x0, double y0, double x1, double y1, tvkit::rgb c);

// --- commands and smart insertion -------------------------------------------------------
// Runs the text as a command typed with its echo (a copy of it goes into
// the key ring); false when the copy cannot be made or the ring refuses it.
bool execStringAndEcho(std::string_view text);
// Inserts text in place of [start, end) of a text with smart spacing: a
// blank before it when the byte before is neither white space nor an
// opening bracket or quote, and a blank after it when the byte after is
// neither white space nor closing punctuation (none where the text itself
// begins or ends with white space). The caret goes after the inserted
// text and its blanks (*caret, when asked).
std::string smartInsertText(std::string_view text, std::size_t start, std::size_t end, std::string_view insert,
                            std::size_t* caret = nullptr);
// The same at the end of a text field's text.
void smartInsertText(tvkit::control& field, std::string_view insert);

// A box of controls disabled and restored at once: only the controls it
// disabled come back.
using TVBox = tvkit::control_box;

// --- dark-style controls of tool palettes --------------------------------------------
// Buttons and pop-up buttons drawn from three images found along the ado
// path (a left cap, a fill stretched between, a right cap; "P" images while
// held down, "N" ones otherwise) with white titles. Check boxes and radio
// buttons of the style are drawn as usual.
struct hudparts {
    std::string left, fill, right;  // the images' base names
};
hudparts hudImageNames(bool popup, bool highlighted);
// Where the three parts go in a frame (x, y, w, h, top-down) for images of
// those sizes: each image's bottom on the line vertically centring the left
// cap (a button's 1 point higher), the left cap at x + l/2, the right cap at
// x + w - 1.5 r, the fill from x + 1.5 l stretched to w - 1.5 l - 1.5 r.
struct hudplacement {
    tvkit::rect left, fill, right;
};
hudplacement hudPlacement(const tvkit::rect& frame, tvkit::pixel_size l, tvkit::pixel_size f, tvkit::pixel_size r,
                          bool popup);
// A pop-up's title rectangle: the span between the caps, moved 2 points right.
tvkit::rect hudPopUpTitleRect(const tvkit::rect& bounds, tvkit::pixel_size l, tvkit::pixel_size r);
constexpr tvkit::rgb kHUDTitle{255, 255, 255};
constexpr tvkit::rgb kHUDDisabledTitle{140, 140, 140};
// The cells' drawing (false: the kind is drawn as usual).
bool drawHUDButton(tvkit::painter& p, const tvkit::control_look& k, tvkit::control_kind kind);
bool drawHUDPopUpButton(tvkit::painter& p, const tvkit::control_look& k);

class TVHUDButton : public tvkit::control {
public:
    TVHUDButton(tvkit::window& w, tvkit::rect frame, const std::string& title,
                tvkit::control_kind kind = tvkit::control_kind::button);
};
class TVHUDPopUpButton : public tvkit::control {
public:
    TVHUDPopUpButton(tvkit::window& w, tvkit::rect frame, const std::vector<std::string>& items);
};

}  // namespace talvo::gui
