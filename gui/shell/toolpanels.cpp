// Floating tool panels kept on screen, their drag arithmetic, the tool
// strip's scroll arithmetic, and the virtual screens of the tests.
#include "gui/shell/toolpanels.h"
#include "gui/kit/tvkit_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace talvo::gui {

namespace {

struct screensdf {
    std::vector<screen_info> virtual_screens;  // empty: the display's
};
screensdf screenstate;

double right(const tvkit::rect& r) { return r.x + r.w; }
double top(const tvkit::rect& r) { return r.y + r.h; }

double overlap_area(const tvkit::rect& a, const tvkit::rect& b) {
    const double w = std::min(right(a), right(b)) - std::max(a.x, b.x);
    const double h = std::min(top(a), top(b)) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::vector<screen_info> screens() {
    if (!screenstate.virtual_screens.empty()) return screenstate.virtual_screens;
    const tvkit::rect f = tvkit::application::shared().screen_frame();
    return {{f, f}};
}

void set_virtual_screens(const std::vector<tvkit::rect>& visible) {
    screenstate.virtual_screens.clear();
    for (const tvkit::rect& v : visible) screenstate.virtual_screens.push_back({v, v});
}

screen_info screen_of(const tvkit::rect& r, const std::vector<screen_info>& all) {
    if (all.empty()) return {};
    const screen_info* best = &all.front();
    double most = 0;
    for (const screen_info& s : all) {
        const double a = overlap_area(r, s.frame);
        if (a > most) {
            most = a;
            best = &s;
        }
    }
    return *best;
}

tvkit::rect makeSureIsOnAScreen(tvkit::rect r, const std::vector<screen_info>& all, const screen_info& own) {
    bool left = true, rightf = true, below = true, above = true;
    for (const screen_info& s : all) {
        const tvkit::rect& v = s.visible;
        // No menu bar takes height on this desktop.
        if (right(r) > v.x + kOnScreenMargin) left = false;
        if (r.x < right(v) - kOnScreenMargin) rightf = false;
        if (top(r) > v.y + kOnScreenMargin) below = false;
        if (r.y < top(v) - kOnScreenMargin) above = false;
    }
    const tvkit::rect& v = own.visible;
    const double m = std::max(kOnScreenMargin, r.w / 2);
    if (left) r.x = v.x - m;
    if (rightf) r.x = right(v) - m;
    if (below) r.y = v.y;
    if (above) r.y = top(v) - r.h;
    return r;
}

tvkit::rect drag_resize(const tvkit::rect& s, double dx, double dy, const tvkit::size_limits& lim) {
    const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
    double w = s.w + fdx, h = s.h - fdy, y = s.y + fdy;
    if (lim.min_w > 0) w = std::max(w, lim.min_w);
    if (lim.max_w > 0) w = std::min(w, lim.max_w);
    if (lim.min_h > 0 && h < lim.min_h) {
        y += h - lim.min_h;
        h = lim.min_h;
    }
    if (lim.max_h > 0 && h > lim.max_h) {
        y += h - lim.max_h;
        h = lim.max_h;
    }
    return {s.x, y, w, h};
}

tvkit::rect drag_move(const tvkit::rect& s, double dx, double dy, const std::vector<screen_info>& all,
                      const screen_info& own) {
    const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
    const double x = s.x + fdx;
    const double vtop = top(own.visible);
    if (top(s) + fdy <= vtop) return {x, s.y + fdy, s.w, s.h};
    // Higher only onto a screen directly above that overlaps at x.
    const tvkit::rect& f = own.frame;
    for (const screen_info& o : all) {
        const double lo = std::max(f.x, o.frame.x), hi = std::min(right(f), right(o.frame));
        if (top(f) <= o.frame.y && x >= lo && x <= hi) return {x, s.y + fdy, s.w, s.h};
    }
    return {x, vtop - s.h, s.w, s.h};
}

bool findNextVisibleIndices(const std::vector<tvkit::rect>& tools, double a, double b, int* start, int* end) {
    *start = *end = 0;
    if (tools.size() <= 1) return false;
    const int last = static_cast<int>(tools.size()) - 1;
    *end = last;
    for (int i = 0; i <= last; ++i) {
        const double x = std::trunc(tools[static_cast<std::size_t>(i)].x);
        if (x < a) *start = i;
        if (x < b) *end = i;
        if (std::trunc(right(tools[static_cast<std::size_t>(i)])) > b) break;
        *end = i + 1;
    }
    *end = std::min(*end, last);
    return true;
}

strip_scroll arrow_scroll(const std::vector<tvkit::rect>& tools, double docw, double a, double w, bool left) {
    int start = 0, end = 0;
    if (!findNextVisibleIndices(tools, a, a + w, &start, &end)) return {};
    const int last = static_cast<int>(tools.size()) - 1;
    const int k = left ? start : end;
    double t = tools[static_cast<std::size_t>(k)].x, wt = tools[static_cast<std::size_t>(k)].w;
    if (k == 0) {
        t = 0;
    } else if (k == last) {
        t = right(tools[static_cast<std::size_t>(k)]);
        wt = docw - t;
    }
    double c = a;
    if (a <= t) {
        c = a + w;
        t += wt;
    }
    return {c, static_cast<float>(t - c)};
}

// --- the panel ----------------------------------------------------------------------------

TVToolbarWindow::TVToolbarWindow(tvkit::rect content, const std::string& title) {
    win_ = std::make_unique<tvkit::window>(title, content);
    tvkit::make_borderless(*win_);
    tvkit::make_utility_panel(*win_);
    win_->set_nonactivating(true);
    win_->set_floating(true);
    win_->set_alpha(1);
    // The close button in the top-left corner of the title strip (flipped
    // frame: from the top).
    close_ = std::make_unique<tvkit::control>(*win_, tvkit::control_kind::button, tvkit::rect{1, 2, 10, 10}, "");
    close_->action = [this](tvkit::control&) { win_->order_out(); };
    tvkit::view& v = win_->content();
    v.on_mouse_down = [this](double x, double y, int, int) {
        const tvkit::rect f = win_->frame();
        mouseDown(f.x + x, f.y + y);
    };
    v.on_mouse_dragged = [this](double x, double y, int) {
        const tvkit::rect f = win_->frame();
        mouseDragged(f.x + x, f.y + y);
    };
    v.on_mouse_up = [this](double, double, int) { mouseUp(); };
}

TVToolbarWindow::~TVToolbarWindow() = default;

void TVToolbarWindow::setFrame(tvkit::rect r) {
    const std::vector<screen_info> all = screens();
    win_->set_content_rect(makeSureIsOnAScreen(r, all, screen_of(r, all)));
}

void TVToolbarWindow::mouseDown(double sx, double sy) {
    start_ = win_->frame();
    startx_ = sx;
    starty_ = sy;
    const double lx = sx - start_.x, ly = sy - start_.y;
    const bool corner = lx >= start_.w - kResizeCorner && lx <= start_.w && ly >= 0 && ly <= kResizeCorner;
    resizing_ = corner;
    dragging_ = !corner;
}

void TVToolbarWindow::mouseDragged(double sx, double sy) {
    if (!resizing_ && !dragging_) return;
    const double dx = sx - startx_, dy = sy - starty_;
    const std::vector<screen_info> all = screens();
    const tvkit::rect r = resizing_ ? drag_resize(start_, dx, dy, tvkit::limits_of(*win_))
                                    : drag_move(start_, dx, dy, all, screen_of(start_, all));
    const tvkit::rect now = win_->frame();
    if (r.x != now.x || r.y != now.y || r.w != now.w || r.h != now.h) setFrame(r);
}

void TVToolbarWindow::mouseUp() {
    resizing_ = dragging_ = false;
    start_ = {};
    startx_ = starty_ = 0;
}

bool toolpanels_script_step(const std::string& step) {
    if (step.rfind("@screens ", 0) != 0) return false;
    std::vector<tvkit::rect> all;
    std::stringstream in(step.substr(9));
    std::string one;
    while (std::getline(in, one, ';')) {
        tvkit::rect r;
        char c1 = 0, c2 = 0, c3 = 0;
        std::istringstream f(one);
        if (!(f >> r.x >> c1 >> r.y >> c2 >> r.w >> c3 >> r.h) || c1 != ',' || c2 != ',' || c3 != ',') return false;
        all.push_back(r);
    }
    set_virtual_screens(all);
    return true;
}

void install_tool_panels(tvkit::script_runner* script) {
    if (!script) return;
    auto prev = script->extra;
    script->extra = [prev](const std::string& s) { return toolpanels_script_step(s) || (prev && prev(s)); };
}

}  // namespace talvo::gui
