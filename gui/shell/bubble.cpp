// The transient status bubble: one shared borderless window, dark and
// translucent with a white outline and one line of centred white text,
// attached as a child to the window that asks and hidden 0.05 seconds after
// the last request, then faded out in steps of 0.2 alpha every 0.05 seconds.
#include "gui/shell/bubble.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_text.h"
#include "gui/kit/tvkit_views.h"
#include "gui/textwin/resultswin.h"

namespace talvo::gui {

bubblesetdf bubbleset;

namespace {

// The shared bubble lives as long as the process: the program ends without
// running destructors of windows (see main), so it is never deleted.
TVStatusWindow*& instance() {
    static TVStatusWindow* p = nullptr;
    return p;
}

// Fill: white level 0.1; outline and text white.
constexpr tvkit::rgb kFill{26, 26, 26};
constexpr tvkit::rgb kWhite{255, 255, 255};
constexpr double kInset = 6;     // the text's inset on every side
constexpr double kRadius = 6;    // corner radius of the outline
constexpr double kFontSize = 12;

}  // namespace

tvkit::rect bubble_frame(const tvkit::rect& p, double w, double h) {
    const double left = p.x + (p.w - w) / 2;
    const double top = p.y + (p.h - h) / 2 + h;
    return {left, top - h, w, h};
}

TVStatusWindow::TVStatusWindow() {
    win_ = std::make_unique<tvkit::window>("Status", tvkit::rect{0, 0, kWidth, kHeight});
    tvkit::make_borderless(*win_);
    win_->set_nonactivating(true);
    win_->set_floating(true);
    win_->set_alpha(1);
    win_->content().on_draw = [this](tvkit::painter& p, tvkit::rect) {
        const tvkit::rect b = win_->content().bounds();
        // The rounded outline: the corners outside the radius stay clear.
        p.fill_rect({kRadius, 0, b.w - 2 * kRadius, b.h}, kFill);
        p.fill_rect({0, kRadius, b.w, b.h - 2 * kRadius}, kFill);
        for (int corner = 0; corner < 4; ++corner) {
            const double cx = corner % 2 ? b.w - kRadius : kRadius;
            const double cy = corner / 2 ? b.h - kRadius : kRadius;
            for (int dy = 0; dy < int(kRadius); ++dy) {
                const double yy = dy + 0.5;
                const double half = std::sqrt(kRadius * kRadius - yy * yy);
                const double y = corner / 2 ? cy + dy : cy - dy - 1;
                const double x0 = corner % 2 ? cx : cx - half;
                p.fill_rect({x0, y, half, 1}, kFill);
            }
        }
        p.line(kRadius, 0.75, b.w - kRadius, 0.75, kWhite, 1.5);
        p.line(kRadius, b.h - 0.75, b.w - kRadius, b.h - 0.75, kWhite, 1.5);
        p.line(0.75, kRadius, 0.75, b.h - kRadius, kWhite, 1.5);
        p.line(b.w - 0.75, kRadius, b.w - 0.75, b.h - kRadius, kWhite, 1.5);
        // One line centred in the text area (clipped by the bubble).
        static const tvkit::font_metrics m = tvkit::measure_font("LucidaGrande", kFontSize);
        const double tw = m.char_width * double(text_.size());
        const double x = kInset + ((b.w - 2 * kInset) - tw) / 2;
        p.text(x < kInset ? kInset : x, kInset, text_, "LucidaGrande", kFontSize, kWhite);
    };
}

TVStatusWindow::~TVStatusWindow() = default;

TVStatusWindow* TVStatusWindow::shared() { return instance(); }

void TVStatusWindow::setWindow(tvkit::window& parent, const std::string& text) {
    auto& p = instance();
    if (!p) p = new TVStatusWindow();
    p->setWindow(parent);
    p->setString(text);
}

void TVStatusWindow::setWindow(tvkit::window& parent) {
    if (win_->alpha() != 1) win_->set_alpha(1);
    // A request from another window while attached keeps the first parent
    // until the bubble has been hidden.
    if (!parent_ || !tvkit::parent_window(*win_)) {
        parent_ = &parent;
        border_known_ = false;
        tvkit::add_child_window(parent, *win_);
    }
    replaceTimer(std::make_unique<tvkit::timer>(kHideDelay * 1000, false, [this] { hideStatusWindow(); }));
}

void TVStatusWindow::setString(const std::string& text) {
    // Drawn again only for a new text (a resize by a few points often
    // keeps the columns and rows).
    const bool same = text == text_;
    text_ = text;
    refresh(!same);
}

void TVStatusWindow::refresh(bool redraw) {
    if (!parent_) return;
    const tvkit::rect want = bubble_frame(parentFrame(), kWidth, kHeight);
    const tvkit::rect now = win_->content_rect();
    if (want.x != now.x || want.y != now.y || want.w != now.w || want.h != now.h) win_->set_content_rect(want);
    if (!win_->visible()) {
        // Shown above the parent without taking the keys from the key window.
        tvkit::window* key = tvkit::application::shared().key_window();
        win_->make_key_and_order_front();
        if (key && key != win_.get()) key->make_key_and_order_front();
        redraw = true;
    }
    if (redraw) win_->content().set_needs_display();
}

tvkit::rect TVStatusWindow::parentFrame() {
    // The frame is the content and the window manager's border around it.
    // Asking for the border takes round trips to the display, and a resize
    // that keeps the content's top-left corner keeps the border: it is asked
    // again when that corner moved (a move, a zoom, a reframing by the
    // window manager), when the bubble is attached anew, and while the
    // parent's frame waits for its border.
    const tvkit::rect c = parent_->content_rect();
    if (!border_known_ || tvkit::frame_pending(*parent_) || c.x != corner_x_ || c.y + c.h != corner_top_) {
        const tvkit::rect f = parent_->frame();
        if (tvkit::frame_pending(*parent_)) {
            border_known_ = false;
            return f;
        }
        border_ = {c.x - f.x, c.y - f.y, f.w - c.w, f.h - c.h};
        border_known_ = true;
        corner_x_ = c.x;
        corner_top_ = c.y + c.h;
    }
    return {c.x - border_.x, c.y - border_.y, c.w + border_.w, c.h + border_.h};
}

void TVStatusWindow::hideStatusWindow() {
    tvkit::remove_child_window(*win_);
    parent_ = nullptr;
    // The fade: 0.2 alpha less every 0.05 seconds, then out.
    replaceTimer(std::make_unique<tvkit::timer>(kFadeStep * 1000, true, [this] { fadeStep(); }));
}

void TVStatusWindow::fadeStep() {
    const double a = win_->alpha() - kFadeAlpha;
    if (a > 1e-9) {
        win_->set_alpha(a);
        return;
    }
    win_->set_alpha(0);
    win_->order_out();
    if (timer_) timer_->invalidate();
}

void TVStatusWindow::replaceTimer(std::unique_ptr<tvkit::timer> t) {
    // The timer replaced may be the one firing now: it is kept until the
    // next replacement.
    if (timer_) timer_->invalidate();
    retired_ = std::move(timer_);
    timer_ = std::move(t);
}

bool TVStatusWindow::shown() const { return win_->visible() && win_->alpha() > 0; }

bool bubble_script_step(const std::string& step) {
    std::istringstream in(step);
    std::string op, what, file;
    if (!(in >> op >> what >> file)) return false;
    // "@bench bubble F N": N resize steps of the Results window 20 ms apart
    // on the step clock, with the bubble and without; milliseconds per step.
    if (op == "@bench" && what == "bubble") {
        int n = 500;
        in >> n;
        tvkit::window* w = tvkit::application::shared().find_window("Results");
        if (!w) return false;
        const tvkit::rect r0 = w->content_rect();
        std::ofstream f(tvkit::out_dir() + "/" + file);
        for (const bool on : {true, false}) {
            bubbleset.bubble_enabled = on;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) {
                w->user_resize(r0.w + (i % 40) * 2, r0.h + (i % 30));
                tvkit::application::shared().pass(-1);
                tvkit::advance_clock(20);
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            f << (on ? "bubble " : "plain ") << ms / n << '\n';
            tvkit::advance_clock(1000);
        }
        bubbleset.bubble_enabled = true;
        w->user_resize(r0.w, r0.h);
        return true;
    }
    if (op != "@dump" || what != "bubble") return false;
    std::ofstream f(tvkit::out_dir() + "/" + file);
    TVStatusWindow* b = TVStatusWindow::shared();
    if (!b || !b->shown()) {
        f << "none\n";
        return true;
    }
    const tvkit::rect r = b->window().content_rect();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%g %g %g %g\t", r.x, r.y, r.w, r.h);
    f << buf << b->text() << '\t';
    std::snprintf(buf, sizeof buf, "%g", b->window().alpha());
    f << buf << '\n';
    return true;
}

void install_status_bubble(tvkit::script_runner* script) {
    if (script) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return bubble_script_step(s) || (prev && prev(s)); };
    }
    textwin::statuswin.show = [](tvkit::window& w, const std::string& text) {
        if (bubbleset.bubble_enabled) TVStatusWindow::setWindow(w, text);
    };
}

}  // namespace talvo::gui
