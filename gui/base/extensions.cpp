// Conveniences over the platform layer (extensions.h).
#include "gui/base/extensions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "gui/base/basehooks.h"
#include "gui/base/winctl.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_print_export.h"
#include "gui/kit/tvkit_text.h"

namespace talvo::gui {

// --- colours ---------------------------------------------------------------------------
tvcolor colorWithUnsignedRed(int red, int green, int blue, double alpha) {
    // Components aren't clamped here: 128 gives 128/255, about 0.502, and a value outside 0 to 255
    // lands outside 0 to 1.
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}
tvcolor colorWithRGBColor(const RGBColor& c, double alpha) {
    return {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, alpha};
}
// The cast drops the fraction instead of rounding, so 0.5 gives 127 (from 127.5).
int unsignedRedComponent(const tvcolor& c) { return static_cast<int>(c.red * 255); }
int unsignedGreenComponent(const tvcolor& c) { return static_cast<int>(c.green * 255); }
int unsignedBlueComponent(const tvcolor& c) { return static_cast<int>(c.blue * 255); }
// The alpha is lost, since the kit's rgb has only the three 8-bit components.
tvkit::rgb to_rgb(const tvcolor& c) {
    return {unsignedRedComponent(c), unsignedGreenComponent(c), unsignedBlueComponent(c)};
}

// --- texts ----------------------------------------------------------------------------------
namespace {

// The end of the line that begins at i: the index after its terminator.
std::size_t line_end(std::string_view t, std::size_t i) {
    while (i < t.size() && t[i] != '\n' && t[i] != '\r') ++i;
    if (i < t.size()) {
        // CR LF counts as one terminator, so a CR followed by LF is stepped over here and the LF
        // by the increment below.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        ++i;
    }
    // For any i inside the text the result is greater than i, so the loops that step from line to
    // line end. A last line without a terminator ends at the text's size.
    return i;
}

}  // namespace

bool lastCharIsNewline(std::string_view text) {
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

long totalLines(std::string_view text) {
    long n = 1;
    // One step for each line. "a\r\nb" goes 0, 3, 4, so n ends at 3, and a final terminator opens
    // no further line.
    for (std::size_t i = 0; i < text.size(); i = line_end(text, i)) ++n;
    return n;
}

long lineNumberRangeForRange(std::string_view text, long location) {
    long n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t e = line_end(text, i);
        if (location < static_cast<long>(e)) return n;
        i = e;
        ++n;
    }
    return n;
}

bool getFileSystemRepresentation(std::string_view name, char (&buf)[kFileSystemBuffer]) {
    // Emptied before the checks, so that a refused name leaves an empty string and not the
    // buffer's old contents.
    buf[0] = '\0';
    // The longest name that passes has 498 bytes, which leaves one for the terminator. An embedded
    // NUL would make C callers see a shorter, different name.
    if (name.size() >= kFileSystemBuffer || name.find('\0') != std::string_view::npos) return false;
    std::memcpy(buf, name.data(), name.size());
    buf[name.size()] = '\0';
    return true;
}

std::string strip_one_line_end(std::string_view text) {
    // CR LF has to be tested first, or only its LF would go and a CR would stay. "a\n\n" becomes
    // "a\n": one line end goes, not all.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
    else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return std::string(text);
}

// --- windows ----------------------------------------------------------------------------------
tvsize nonContentSize(const tvkit::window& w) {
    const tvkit::rect f = w.frame(), c = w.content_rect();
    return {static_cast<float>(f.w - c.w), static_cast<float>(f.h - c.h)};
}

double toolbarHeight(const tvkit::window& w) { return w.toolbar_height(); }

// What is left of the non-content height once the toolbar is taken off, so whatever else the frame
// adds above or below the content is counted in it.
double titlebarHeight(const tvkit::window& w) { return nonContentSize(w).height - toolbarHeight(w); }

tvkit::rect frameForView(const tvkit::window& w, double view_width, double view_height) {
    const tvkit::rect f = w.frame();
    // With y upwards the top edge is y + h, so y has to move when the height changes. A frame at y
    // 100 with height 400 has its top at 500; a new height of 300 puts y at 200.
    const double h = view_height + nonContentSize(w).height;
    return {f.x, f.y + f.h - h, view_width, h};
}

// Only y is mirrored and the height isn't subtracted, so the result's y is the same edge measured
// from the other side. Flipping twice with the same height gives the rectangle back.
tvkit::rect flipRect(const tvkit::rect& r, double screen_height) { return {r.x, screen_height - r.y, r.w, r.h}; }

tvkit::rect flipRect(const tvkit::rect& r, const tvkit::rect* screen) {
    return flipRect(r, screen ? screen->h : menubarScreen().h);
}

tvkit::rect menubarScreen() { return tvkit::application::shared().screen_frame(); }

void setFrame(tvkit::window& w, const tvkit::rect& frame) { tvkit::set_frame(w, frame); }

namespace {
// What a window manager may add above and around a window: a title bar of
// up to 32 pixels and its borders. A frame is put exactly where it is
// given, so a manager that adds less leaves the content a little larger.
constexpr double kTitleAllowance = 32, kBorderAllowance = 4, kGap = 4;
}  // namespace

// Works on the whole frame, content plus allowances, and turns the result back into a content
// rectangle at the end. The content's size is never changed, only its place.
tvkit::rect contentInArea(const tvkit::rect& area, const tvkit::rect& c, double above, double border, bool centred) {
    const double fw = c.w + 2 * border, fh = c.h + above + border;
    double x = centred ? std::floor(area.x + (area.w - fw) / 2) : c.x - border;
    double y = centred ? std::floor(area.y + (area.h - fh) / 2) : c.y - border;
    // The right edge and the foot first, so that the left edge and the top
    // win on an area too small.
    x = std::max(area.x, std::min(x, area.x + area.w - fw));
    // Example: area 0, 0, 1000 x 800, content at 900, 700 of 300 x 200, above 50, border 2. The
    // frame is 304 x 252, so x is held to 696 and y to 548, and the content comes out at 698, 550.
    y = std::min(std::max(y, area.y), area.y + area.h - fh);
    return {x + border, y + border, c.w, c.h};
}

tvkit::rect contentOnScreen(const tvkit::window& w, const tvkit::rect& c, bool centred) {
    // The border allowance covers both sides together, so each side gets half of it, 2.
    return contentInArea(tvkit::application::shared().visible_screen_frame(), c,
                         w.toolbar_height() + w.menu_bar_height() + kTitleAllowance, kBorderAllowance / 2, centred);
}

first_frames first_start_frames(const tvkit::rect& screen, double titlebar, double menubar) {
    first_frames f;
    // The tighter of the two directions decides: 1920 x 1080 gives min(1.875, 1.406), so about
    // 1.406. A screen under 1024 x 768 keeps scale 1, and the layout doesn't shrink with it.
    const double s = std::clamp(std::min(screen.w / 1024, screen.h / 768), 1.0, 2.0);
    f.scale = s;
    f.viewer_width = std::floor(585 * s);
    f.viewer_height = std::floor(439 * s);
    // Top-down rectangles from the screen's top left, flipped at the end.
    const double left = screen.x, top = 0;
    // The toolbar window's content keeps its height; the list windows and
    // the Command window are frames of the default sizes; Results' content
    // is of its default size under the title bar and menu bar allowed for.
    const tvkit::rect toolbar{left, top, 437 + kBorderAllowance, 55 + titlebar};
    // Both columns start under the toolbar window. With a title bar of 32 it is 87 high, so they
    // start at 91.
    const double below = toolbar.y + toolbar.h + kGap;
    const double rw = std::floor(578 * s);
    // On a screen narrower than both columns the lists give up width (to
    // 160), then Results stands at the screen's right edge, its width kept.
    const double lw = std::max(160.0, std::min(std::floor(250 * s), screen.w - rw - kBorderAllowance - kGap));
    const tvkit::rect review{left, below, lw, std::floor(239 * s)};
    const tvkit::rect variables{left, review.y + review.h + kGap, lw, std::floor(240 * s)};
    // On a screen 1024 wide this is 254, just right of the lists. On one 700 wide it is 118, where
    // the Results frame ends at the right edge. The outer max keeps it from starting left of the
    // screen.
    const double rx = std::max(left, std::min(left + lw + kGap, screen.x + screen.w - rw - kBorderAllowance));
    const tvkit::rect results{rx, below, rw + kBorderAllowance, std::floor(427 * s) + menubar + titlebar};
    // Lies inside the Results frame: in by one side's border and down by the title bar and menu
    // bar, so both rectangles end at the same foot.
    const tvkit::rect content{rx + kBorderAllowance / 2, below + titlebar + menubar, rw, std::floor(427 * s)};
    const tvkit::rect command{rx, results.y + results.h + kGap, rw + kBorderAllowance, std::floor(52 * s)};
    // The rectangles above count y down from the screen's top, while x already includes the
    // screen's origin. So only y is converted here, and unlike flipRect this subtracts the height,
    // giving the lower left corner.
    auto flip = [&screen](const tvkit::rect& r) { return tvkit::rect{r.x, screen.y + screen.h - r.y - r.h, r.w, r.h}; };
    f.toolbar = flip(toolbar);
    f.review = flip(review);
    f.variables = flip(variables);
    f.results = flip(results);
    f.results_content = flip(content);
    f.command = flip(command);
    return f;
}

namespace {
const first_frames& first_frames_here() {
    // Computed once, on first use, so all windows of a first start are placed from the same screen
    // size and scale. A later change of the screen doesn't alter these frames.
    static const first_frames f =
        first_start_frames(menubarScreen(), kTitleAllowance, tvkit::window::standard_menu_bar_height());
    return f;
}
}  // namespace

bool first_start_frame(const std::string& title, tvkit::rect* frame) {
    const first_frames& f = first_frames_here();
    const tvkit::rect* r = title == "Toolbar"     ? &f.toolbar
                           : title == "Review"    ? &f.review
                           : title == "Variables" ? &f.variables
                           : title == "Results"   ? &f.results
                           : title == "Command"   ? &f.command
                                                  : nullptr;
    // A null frame is allowed and only asks whether the title is known. For an unknown title
    // *frame is left as it was.
    if (r && frame) *frame = *r;
    return r != nullptr;
}

double first_start_scale() { return first_frames_here().scale; }

tvkit::rect first_start_results_content() { return first_frames_here().results_content; }

fadestep fade_in_step(double alpha) {
    const double a = alpha + 0.2;
    // The tolerance absorbs the rounding of repeated additions of 0.2, and the last step is set to
    // exactly 1. From 0 the fade is over at the fifth step.
    return a >= 1 - 1e-9 ? fadestep{1, true} : fadestep{a, false};
}

fadestep fade_out_step(double alpha) {
    // The end is reported one step after alpha reaches 0: from 1 the steps give 0.8, 0.6, 0.4, 0.2
    // and 0, and the sixth is done. The window is thus fully transparent before it is ordered out.
    if (alpha <= 1e-9) return {0, true};
    const double a = alpha - 0.2;
    return {a < 1e-9 ? 0 : a, false};
}

namespace {

// The running fades, one per window; a new fade replaces the old.
std::map<tvkit::window*, std::unique_ptr<tvkit::timer>>& fades() {
    // Allocated once and never freed, so no timer is destroyed during the program's static
    // destruction.
    static auto* m = new std::map<tvkit::window*, std::unique_ptr<tvkit::timer>>;
    return *m;
}

void fade(tvkit::window& w, fadestep (*step)(double), bool order_out_at_end) {
    tvkit::window* win = &w;
    // Assigning to the window's entry destroys its former timer, so two fades never pull the alpha
    // in opposite directions. The window is held by plain pointer, as key and in the closure, and
    // must outlive its fade.
    fades()[win] = std::make_unique<tvkit::timer>(50, true, [win, step, order_out_at_end] {
        const fadestep s = step(win->alpha());
        win->set_alpha(s.alpha);
        if (!s.done) return;
        if (order_out_at_end) win->order_out();
        // The timer ends after this firing.
        auto it = fades().find(win);
        // The entry is invalidated but not erased: erasing it would destroy the timer, and the
        // closure it holds, while that closure is still running. The idle timer stays until the
        // window's next fade replaces it.
        if (it != fades().end()) it->second->invalidate();
    });
}

}  // namespace

void fadeIn(tvkit::window& w) {
    if (w.visible()) return;
    // Made transparent before it is ordered front, or it would show at its old alpha until the
    // first step.
    w.set_alpha(0);
    w.make_key_and_order_front();
    fade(w, fade_in_step, false);
}

void fadeOut(tvkit::window& w) { fade(w, fade_out_step, true); }

tvsize stringSize(const std::string& font_name, double size, std::string_view bytes) {
    const tvkit::font_metrics f = tvkit::measure_font(font_name, size);
    // The text is measured in the family that the stored name resolved to, not in the name itself.
    // The height comes from the font, so it doesn't depend on the characters.
    const tvkit::text_metrics m = tvkit::measure_text(f.family, size, std::string(bytes));
    return {m.width, f.line_height};
}

// --- tables, menus, the pasteboard, drawing ---------------------------------------------
void selectRow(tvkit::table& t, long row) {
    // -1 is what row_at_point gives for a click below or beside the rows, so such a click keeps
    // the selection.
    if (row == -1) return;
    // A row that is already part of a selection of several leaves them all selected, so a click on
    // one of them can act on the whole selection.
    for (long r : t.selected_rows())
        if (r == row) return;
    t.select_rows({row});
}

long selectRowFromEvent(tvkit::table& t, double x, double y) {
    const long row = t.row_at_point(x, y);
    selectRow(t, row);
    return row;
}

bool canPastePlainText() {
    for (const std::string& type : tvkit::pasteboard_types(tvkit::board::general))
        if (type == "text/plain") return true;
    return false;
}

namespace {
// Menus hold each other by plain pointers: a depth limit keeps a menu that
// holds itself (a fault of its maker) from recursing without end.
constexpr int kMenuDepth = 16;

void set_enabled(tvkit::menu& m, bool on, int depth) {
    for (tvkit::menu_item& it : m.items) {
        if (it.submenu) {
            // An item that opens a submenu keeps its own flag, so the submenu can still be opened
            // to show its disabled items.
            if (depth < kMenuDepth) set_enabled(*it.submenu, on, depth + 1);
        } else {
            it.enabled = on;
        }
    }
}

tvkit::menu_item* item_with_tag_recurse(tvkit::menu& m, int tag, int depth) {
    // The whole menu is searched before any submenu, so an item here wins over one with the same
    // tag deeper in an earlier item's submenu.
    if (tvkit::menu_item* it = itemWithTag(m, tag)) return it;
    if (depth >= kMenuDepth) return nullptr;
    for (tvkit::menu_item& it : m.items)
        if (it.submenu)
            if (tvkit::menu_item* found = item_with_tag_recurse(*it.submenu, tag, depth + 1)) return found;
    return nullptr;
}
}  // namespace

void setEnabled(tvkit::menu& m, bool on) { set_enabled(m, on, 0); }

// Separators, titled "-", are passed over, so a separator that happens to carry the tag is never
// taken for the item.
tvkit::menu_item* itemWithTag(tvkit::menu& m, int tag) {
    for (tvkit::menu_item& it : m.items)
        if (it.tag == tag && it.title != "-") return &it;
    return nullptr;
}

tvkit::menu_item* itemWithTagRecurse(tvkit::menu& m, int tag) { return item_with_tag_recurse(m, tag, 0); }

tvkit::menu* submenuWithTag(tvkit::menu& m, int tag, bool recurse) {
    // The search stops at the first item with the tag. If that one opens no submenu the answer is
    // null, even when a later item with the same tag has one.
    tvkit::menu_item* it = recurse ? itemWithTagRecurse(m, tag) : itemWithTag(m, tag);
    return it ? it->submenu : nullptr;
}

void itemWithTagSetSubmenuEnabled(tvkit::menu& m, int tag, bool on) {
    if (tvkit::menu* sub = submenuWithTag(m, tag, false)) setEnabled(*sub, on);
}

bool getMenuItemAsCString(const tvkit::menu& m, char* buf, int index, std::size_t size) {
    // The negative test must come before the cast to an unsigned type, and size 0 is refused
    // because size - 1 would wrap below. On false buf isn't touched.
    if (index < 0 || static_cast<std::size_t>(index) >= m.items.size() || size == 0) return false;
    const std::string& t = m.items[static_cast<std::size_t>(index)].title;
    // A title too long is cut to size - 1 bytes: "Graph" into 5 bytes gives "Grap".
    const std::size_t n = t.size() < size - 1 ? t.size() : size - 1;
    std::memcpy(buf, t.data(), n);
    buf[n] = '\0';
    return true;
}

void removeAllItems(tvkit::menu& m) {
    while (!m.items.empty()) m.items.pop_back();
}

// --- commands and smart insertion -------------------------------------------------------
bool execStringAndEcho(std::string_view text) {
    try {
        // A string_view need not end in a NUL, and the hook takes a C string, so the text is
        // copied first.
        const std::string copy(text);
        // Without an installed hook the answer is false. The try also covers the hook, so running
        // out of memory inside it gives false too.
        return basehooks.exec_command && basehooks.exec_command(copy.c_str(), true);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {
bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::string smartInsertText(std::string_view text, std::size_t start, std::size_t end, std::string_view insert,
                            std::size_t* caret) {
    // Start is clamped first and end then raised to at least start, so a reversed or overlong
    // range becomes an empty or shorter one and the substr calls below can't throw.
    start = std::min(start, text.size());
    end = std::min(std::max(end, start), text.size());
    std::string before, after;
    // An empty insert adds no blanks: the range is simply deleted.
    if (!insert.empty()) {
        // "mpg" put after "summarize" gives "summarize mpg", but after "log(" it gives "log(mpg".
        if (start > 0 && !white(insert.front()) && !white(text[start - 1]) &&
            std::string_view("([{\"'`").find(text[start - 1]) == std::string_view::npos)
            before = " ";
        if (end < text.size() && !white(insert.back()) && !white(text[end]) &&
            std::string_view(")]}\"'.,;:!?").find(text[end]) == std::string_view::npos)
            after = " ";
    }
    std::string out;
    out.reserve(text.size() + insert.size() + 2);
    out.append(text.substr(0, start)).append(before).append(insert).append(after).append(text.substr(end));
    // Counted in the new text: "x" put at 1 in "ab" gives "a x b" with the caret at 4, just before
    // the b.
    if (caret) *caret = start + before.size() + insert.size() + after.size();
    return out;
}

void smartInsertText(tvkit::control& field, std::string_view insert) {
    const std::string t = field.text();
    // Start and end are both the text's end, so nothing is replaced and only a blank before the
    // insert can be added.
    field.set_text(smartInsertText(t, t.size(), t.size(), insert));
}

void strokeLine(tvkit::painter& p, double x0, double y0, double x1, double y1, tvkit::rgb c) {
    p.line(x0, y0, x1, y1, c);
}

}  // namespace talvo::gui

// --- dark-style controls of tool palettes -------------------------------------------------
namespace talvo::gui {

hudparts hudImageNames(bool popup, bool highlighted) {
    const std::string base = popup ? "HUDPopUp" : "HUDButton";
    const std::string state = highlighted ? "P" : "N";
    return {base + "Left" + state, base + "Fill" + state, base + "Right" + state};
}

hudplacement hudPlacement(const tvkit::rect& frame, tvkit::pixel_size l, tvkit::pixel_size f, tvkit::pixel_size r,
                          bool popup) {
    // Example for a button 100 x 24 with caps of 8 x 20 and a fill 20 high: bottom is 24 - 2 - 1 =
    // 21. The left cap spans x 4 to 12, the fill 12 to 88 and the right cap 88 to 96, each from y
    // 1.
    const double bottom = frame.y + frame.h - (frame.h - l.h) / 2.0 - (popup ? 0 : 1);
    hudplacement p;
    p.left = {frame.x + l.w / 2.0, bottom - l.h, double(l.w), double(l.h)};
    // On a frame narrower than the caps and their margins the width would turn negative, so it
    // stops at 0.
    p.fill = {frame.x + 1.5 * l.w, bottom - f.h, std::max(0.0, frame.w - 1.5 * l.w - 1.5 * r.w), double(f.h)};
    p.right = {frame.x + frame.w - 1.5 * r.w, bottom - r.h, double(r.w), double(r.h)};
    return p;
}

tvkit::rect hudPopUpTitleRect(const tvkit::rect& bounds, tvkit::pixel_size l, tvkit::pixel_size r) {
    return {bounds.x + 1.5 * l.w + 2, bounds.y, std::max(0.0, bounds.w - 1.5 * l.w - 1.5 * r.w), bounds.h};
}

namespace {
constexpr const char* kHUDFont = "LucidaGrande";
constexpr double kHUDFontSize = 11;

struct hudimages {
    std::string left, fill, right;  // paths ("" when not found)
    tvkit::pixel_size l, f, r;
};

hudimages find_hud_images(bool popup, bool highlighted) {
    const hudparts names = hudImageNames(popup, highlighted);
    hudimages im{getImageFromName(names.left), getImageFromName(names.fill), getImageFromName(names.right), {}, {}, {}};
    // The sizes are read from the files the lookups found, so the paths must be filled in first.
    // This runs at every drawing, as nothing is kept between calls.
    im.l = tvkit::image_file_size(im.left);
    im.f = tvkit::image_file_size(im.fill);
    im.r = tvkit::image_file_size(im.right);
    return im;
}

// The three parts composited in the control's bounds; the images used.
hudimages draw_hud_parts(tvkit::painter& p, const tvkit::control_look& k, bool popup) {
    const hudimages im = find_hud_images(popup, k.highlighted);
    // Drawing is in the control's own coordinates, so the frame starts at 0, 0 and not at the
    // control's place in the window.
    const hudplacement at = hudPlacement({0, 0, k.width, k.height}, im.l, im.f, im.r, popup);
    tvkit::draw_image(p, at.left, im.left);
    tvkit::draw_image(p, at.fill, im.fill);
    tvkit::draw_image(p, at.right, im.right);
    return im;
}

// One line of title in r: centred, or from its left edge; vertically centred.
void draw_hud_title(tvkit::painter& p, const std::string& title, const tvkit::rect& r, tvkit::rgb c, bool centred) {
    if (title.empty()) return;
    const tvsize s = stringSize(kHUDFont, kHUDFontSize, title);
    const double x = centred ? r.x + (r.w - s.width) / 2 : r.x;
    // Text is placed by its baseline, and y runs downwards here: 0.35 of the font size, 3.85
    // points, below the middle makes the letters look centred.
    const double baseline = r.y + r.h / 2 + kHUDFontSize * 0.35;
    p.text(x, baseline, title, kHUDFont, kHUDFontSize, c);
}
}  // namespace

bool drawHUDButton(tvkit::painter& p, const tvkit::control_look& k, tvkit::control_kind kind) {
    if (kind == tvkit::control_kind::checkbox || kind == tvkit::control_kind::radio) return false;
    draw_hud_parts(p, k, false);
    // The height less 1 raises the title's middle by half a point, towards the button's parts,
    // which are drawn 1 point higher.
    draw_hud_title(p, k.title, {0, 0, k.width, k.height - 1}, k.enabled ? kHUDTitle : kHUDDisabledTitle, true);
    return true;
}

bool drawHUDPopUpButton(tvkit::painter& p, const tvkit::control_look& k) {
    const hudimages im = draw_hud_parts(p, k, true);
    // The title starts after the left cap, so the widths of the caps just drawn are needed; that
    // is why draw_hud_parts returns its images.
    draw_hud_title(p, k.title, hudPopUpTitleRect({0, 0, k.width, k.height}, im.l, im.r),
                   k.enabled ? kHUDTitle : kHUDDisabledTitle, false);
    return true;
}

TVHUDButton::TVHUDButton(tvkit::window& w, tvkit::rect frame, const std::string& title, tvkit::control_kind kind)
    : tvkit::control(w, kind, frame, title) {
    // The look handed to the drawing is read for title, size and state only, so the kind is
    // captured by value. A false answer, for a check box or radio button, leaves the control to
    // the usual drawing.
    tvkit::set_control_drawing(*this, [kind](tvkit::painter& p, const tvkit::control_look& k) {
        return drawHUDButton(p, k, kind);
    });
}

TVHUDPopUpButton::TVHUDPopUpButton(tvkit::window& w, tvkit::rect frame, const std::vector<std::string>& items)
    : tvkit::control(w, tvkit::control_kind::popup, frame, "") {
    // The control is made with an empty title and gets its items here; what is drawn as title is
    // the look's title at each drawing.
    set_items(items);
    tvkit::set_control_drawing(*this, drawHUDPopUpButton);
}

}  // namespace talvo::gui
