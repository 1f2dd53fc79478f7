// Conveniences over the platform layer (extensions.h).
#include "gui/shell/extensions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_frame.h"
#include "gui/textwin/keyring.h"

namespace talvo_gui {

// --- colours ---------------------------------------------------------------------------
tvcolor colorWithUnsignedRed(int red, int green, int blue, double alpha) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}
tvcolor colorWithRGBColor(const RGBColor& c, double alpha) {
    return {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, alpha};
}
int unsignedRedComponent(const tvcolor& c) { return static_cast<int>(c.red * 255); }
int unsignedGreenComponent(const tvcolor& c) { return static_cast<int>(c.green * 255); }
int unsignedBlueComponent(const tvcolor& c) { return static_cast<int>(c.blue * 255); }
tvkit::rgb to_rgb(const tvcolor& c) {
    return {unsignedRedComponent(c), unsignedGreenComponent(c), unsignedBlueComponent(c)};
}

// --- texts ----------------------------------------------------------------------------------
namespace {

// The end of the line that begins at i: the index after its terminator.
std::size_t line_end(std::string_view t, std::size_t i) {
    while (i < t.size() && t[i] != '\n' && t[i] != '\r') ++i;
    if (i < t.size()) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
        ++i;
    }
    return i;
}

}  // namespace

bool lastCharIsNewline(std::string_view text) {
    return text.empty() || text.back() == '\n' || text.back() == '\r';
}

long totalLines(std::string_view text) {
    long n = 1;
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
    buf[0] = '\0';
    if (name.size() >= kFileSystemBuffer || name.find('\0') != std::string_view::npos) return false;
    std::memcpy(buf, name.data(), name.size());
    buf[name.size()] = '\0';
    return true;
}

std::string strip_one_line_end(std::string_view text) {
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

double titlebarHeight(const tvkit::window& w) { return nonContentSize(w).height - toolbarHeight(w); }

tvkit::rect frameForView(const tvkit::window& w, double view_width, double view_height) {
    const tvkit::rect f = w.frame();
    const double h = view_height + nonContentSize(w).height;
    return {f.x, f.y + f.h - h, view_width, h};
}

tvkit::rect flipRect(const tvkit::rect& r, double screen_height) { return {r.x, screen_height - r.y, r.w, r.h}; }

tvkit::rect flipRect(const tvkit::rect& r, const tvkit::rect* screen) {
    return flipRect(r, screen ? screen->h : menubarScreen().h);
}

tvkit::rect menubarScreen() { return tvkit::application::shared().screen_frame(); }

void setFrame(tvkit::window& w, const tvkit::rect& frame) { tvkit::set_frame(w, frame); }

fadestep fade_in_step(double alpha) {
    const double a = alpha + 0.2;
    return a >= 1 - 1e-9 ? fadestep{1, true} : fadestep{a, false};
}

fadestep fade_out_step(double alpha) {
    if (alpha <= 1e-9) return {0, true};
    const double a = alpha - 0.2;
    return {a < 1e-9 ? 0 : a, false};
}

namespace {

// The running fades, one per window; a new fade replaces the old.
std::map<tvkit::window*, std::unique_ptr<tvkit::timer>>& fades() {
    static auto* m = new std::map<tvkit::window*, std::unique_ptr<tvkit::timer>>;
    return *m;
}

void fade(tvkit::window& w, fadestep (*step)(double), bool order_out_at_end) {
    tvkit::window* win = &w;
    fades()[win] = std::make_unique<tvkit::timer>(50, true, [win, step, order_out_at_end] {
        const fadestep s = step(win->alpha());
        win->set_alpha(s.alpha);
        if (!s.done) return;
        if (order_out_at_end) win->order_out();
        // The timer ends after this firing.
        auto it = fades().find(win);
        if (it != fades().end()) it->second->invalidate();
    });
}

}  // namespace

void fadeIn(tvkit::window& w) {
    if (w.visible()) return;
    w.set_alpha(0);
    w.make_key_and_order_front();
    fade(w, fade_in_step, false);
}

void fadeOut(tvkit::window& w) { fade(w, fade_out_step, true); }

tvsize stringSize(const std::string& font_name, double size, std::string_view bytes) {
    const tvkit::font_metrics f = tvkit::measure_font(font_name, size);
    const tvkit::text_metrics m = tvkit::measure_text(f.family, size, std::string(bytes));
    return {m.width, f.line_height};
}

// --- tables, menus, the pasteboard, drawing ---------------------------------------------
void selectRow(tvkit::table& t, long row) {
    if (row == -1) return;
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
            if (depth < kMenuDepth) set_enabled(*it.submenu, on, depth + 1);
        } else {
            it.enabled = on;
        }
    }
}

tvkit::menu_item* item_with_tag_recurse(tvkit::menu& m, int tag, int depth) {
    if (tvkit::menu_item* it = itemWithTag(m, tag)) return it;
    if (depth >= kMenuDepth) return nullptr;
    for (tvkit::menu_item& it : m.items)
        if (it.submenu)
            if (tvkit::menu_item* found = item_with_tag_recurse(*it.submenu, tag, depth + 1)) return found;
    return nullptr;
}
}  // namespace

void setEnabled(tvkit::menu& m, bool on) { set_enabled(m, on, 0); }

tvkit::menu_item* itemWithTag(tvkit::menu& m, int tag) {
    for (tvkit::menu_item& it : m.items)
        if (it.tag == tag && it.title != "-") return &it;
    return nullptr;
}

tvkit::menu_item* itemWithTagRecurse(tvkit::menu& m, int tag) { return item_with_tag_recurse(m, tag, 0); }

tvkit::menu* submenuWithTag(tvkit::menu& m, int tag, bool recurse) {
    tvkit::menu_item* it = recurse ? itemWithTagRecurse(m, tag) : itemWithTag(m, tag);
    return it ? it->submenu : nullptr;
}

void itemWithTagSetSubmenuEnabled(tvkit::menu& m, int tag, bool on) {
    if (tvkit::menu* sub = submenuWithTag(m, tag, false)) setEnabled(*sub, on);
}

bool getMenuItemAsCString(const tvkit::menu& m, char* buf, int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.items.size() || size == 0) return false;
    const std::string& t = m.items[static_cast<std::size_t>(index)].title;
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
        const std::string copy(text);
        return talvo::gui::tv_exec_cmd(copy.c_str(), true);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {
bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::string smartInsertText(std::string_view text, std::size_t start, std::size_t end, std::string_view insert,
                            std::size_t* caret) {
    start = std::min(start, text.size());
    end = std::min(std::max(end, start), text.size());
    std::string before, after;
    if (!insert.empty()) {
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
    if (caret) *caret = start + before.size() + insert.size() + after.size();
    return out;
}

void smartInsertText(tvkit::control& field, std::string_view insert) {
    const std::string t = field.text();
    field.set_text(smartInsertText(t, t.size(), t.size(), insert));
}

void strokeLine(tvkit::painter& p, double x0, double y0, double x1, double y1, tvkit::rgb c) {
    p.line(x0, y0, x1, y1, c);
}

}  // namespace talvo_gui
