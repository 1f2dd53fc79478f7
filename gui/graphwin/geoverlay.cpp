// The Graph Editor's overlay: pointer routines (press, move, release,
// clamping, the Shift constraints, hit tests, cursors), the selection's
// feedback (extents, plot marks, lines, handles) and the busy watchdog.
#include "gui/graphwin/geoverlay.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/graph/gdi.h"
#include "engine/graph/serset.h"
#include "engine/statfn/storage_conv.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/graphview.h"
#include "gui/graphwin/grender.h"
#include "gui/textwin/keyring.h"

namespace talvo::gui::graphwin {

namespace {

// Pointer events pass through keep, which either queues them while the engine is busy or lets
// pressNow, dragNow and releaseNow hand them to the gr_edit routines. Those routines share the
// record's editstate (mode, dragged, pending, the two selection corners) with the overlay's own
// anchor, lastpt, movept and clickdeferred. A press must come first, since it sets the anchor that
// moves and the release measure from. A drag only stores its corners in dragrect and asks for a
// redisplay; drawRect later paints from dragrect, or from the selection's corners when nothing is
// dragged.
constexpr int kTolerance = 7;
constexpr tvkit::rgb kSelection{255, 0, 0};
constexpr double kSelectionAlpha = 0.75;

int vx(const ginfodf* gi, const gedipointdf& p) { return get_x(gi, p.x); }
int vy(const ginfodf* gi, const gedipointdf& p) { return get_y(gi, p.y); }

// The view box of the selection's two corners.
void extent_box(const ginfodf* gi, int* left, int* top, int* right, int* bottom) {
    const editstatedf& e = gi->editstate;
    const int x1 = vx(gi, e.ep1), x2 = vx(gi, e.ep2), y1 = vy(gi, e.ep1), y2 = vy(gi, e.ep2);
    *left = std::min(x1, x2);
    *right = std::max(x1, x2);
    *top = std::min(y1, y2);
    *bottom = std::max(y1, y2);
}

void cocoa_set_cursor(ginfodf* gi, int code) {
    // A code outside the enum leaves the cursor as it was, so the cast below only sees 0 to 4.
    if (code < ge_arrow || code > ge_move) return;
    if (TVGraphOverlayView* ov = overlay_of(gi)) {
        ov->cursor = code;
        ov->view().set_cursor(static_cast<tvkit::overlay_view::shape>(code));
    }
}

// The size keeps its sign: corners (50,40) and (20,10) give a width and height of -30. drawRect
// adds them back to recover the second corner, so the rectangle must not be normalized.
void set_dragrect(TVGraphOverlayView* ov, double x0, double y0, double x1, double y1) {
    ov->dragrect = {x0, y0, x1 - x0, y1 - y0};
}

void draw_handle(tvkit::overlay_pen& p, double x, double y) { p.rect(x - 2, y - 2, 4, 4); }

void draw_line(tvkit::overlay_pen& p, double x0, double y0, double x1, double y1) {
    p.line(x0, y0, x1, y1);
    draw_handle(p, x0, y0);
    draw_handle(p, x1, y1);
}

void draw_plus(tvkit::overlay_pen& p, double x, double y, double s) {
    p.line(x - s, y, x + s, y);
    p.line(x, y - s, x, y + s);
}

// When neither object name holds a dot the given corners are ignored, during a drag too, so that
// frame stays at the view's edge.
void draw_rect(ginfodf* gi, tvkit::overlay_pen& p, int x0, int y0, int x1, int y1) {
    const editstatedf& e = gi->editstate;
    // The whole graph selected: the view's bounds inset by a pixel.
    if (std::strchr(e.e_objname, '.') == nullptr && std::strchr(e.b_objname, '.') == nullptr) {
        x0 = gi->vbounds.left + 1;
        y0 = gi->vbounds.top + 1;
        x1 = gi->vbounds.right - 1;
        y1 = gi->vbounds.bottom - 1;
    }
    p.rect(x0, y0, x1 - x0, y1 - y0);
}

// Starts inside out, so a box that received no mark still has maxx below minx; the callers test
// that before drawing a frame.
struct markbox {
    double minx = 32000, miny = 32000, maxx = 0, maxy = 0;
};

// Missing values and logs of zero or negative numbers all come back as misval, which mark_point
// skips. Transforms other than 2 pass the value through.
double plot_value(std::int32_t v, std::int32_t i, unsigned char transform) {
    double d = serset_data(v, i);
    if (d >= misval) return misval;
    if (transform == 2) d = d > 0 ? std::log(d) : misval;
    return d;
}

// The values of the marked observations of the selected plot, read once
// per selection: a drag repaints many times and the serset lives in a file.
struct markvalues {
    // Apart from k and v, the members form the cache key that marked_values compares one by one. A
    // new input to the stored values must join the key, or stale marks would be drawn.
    std::int32_t id = -1, n = 0, k = 1, index = -1;
    int xv = -1, yv = -1, xv2 = -1, yv2 = -1;
    unsigned char xt = 0, yt = 0;
    long long serial = -1;  // the serset's file number when read
    std::vector<std::array<double, 4>> v;  // x, y, x2, y2 (misval when absent)
};
// One cache serves all graph windows, so a pointer from marked_values holds its contents only
// until a call for another selection refills it.
markvalues& markcache() {
    static markvalues m;
    return m;
}

// The values for the editor state, read anew when the selection changed.
const markvalues* marked_values(const editstatedf& e) {
    markvalues& m = markcache();
    // Selecting the serset comes before everything else, even on a cache hit: serset_no and
    // serset_data work on the current one, and serset_id indexes the table below only once this
    // has succeeded.
    if (serset_set(e.serset_id) != 0) return nullptr;
    const std::int32_t n = serset_no();
    // The serset's file number: a new serset under the same id has another.
    const long long serial = serstore.sertoc[e.serset_id].fileno;
    if (m.id == e.serset_id && m.n == n && m.index == e.serset_index && m.xv == e.xvar && m.yv == e.yvar &&
        m.xv2 == e.xvar2 && m.yv2 == e.yvar2 && m.xt == e.xtransform && m.yt == e.ytransform && m.serial == serial)
        return &m;
    m = markvalues{};
    m.id = e.serset_id;
    m.n = n;
    m.k = plot_mark_step(n);
    m.index = e.serset_index;
    m.xv = e.xvar;
    m.yv = e.yvar;
    m.xv2 = e.xvar2;
    m.yv2 = e.yvar2;
    m.xt = e.xtransform;
    m.yt = e.ytransform;
    m.serial = serial;
    // A pair is read only when both of its variables are set; otherwise it stays misval and draws
    // nothing. Each row may thus yield two marks, one or none.
    const auto add = [&](std::int32_t i) {
        std::array<double, 4> a{misval, misval, misval, misval};
        if (e.xvar >= 0 && e.yvar >= 0) {
            a[0] = plot_value(e.xvar, i, e.xtransform);
            a[1] = plot_value(e.yvar, i, e.ytransform);
        }
        if (e.xvar2 >= 0 && e.yvar2 >= 0) {
            a[2] = plot_value(e.xvar2, i, e.xtransform);
            a[3] = plot_value(e.yvar2, i, e.ytransform);
        }
        m.v.push_back(a);
    };
    // An index of -1 stands for the whole plot: with n = 1000 the step is 4, so rows 0, 4, up to
    // 996 give 250 marks. An index outside the serset leaves an empty list, which is cached like
    // any other.
    if (e.serset_index == -1) {
        for (std::int32_t i = 0; i < n; i += m.k) add(i);
    } else if (e.serset_index >= 0 && e.serset_index < n) {
        add(e.serset_index);
    }
    return &m;
}

// The value is scaled to graph units, truncated, and only then turned into view pixels. ox moves
// the mark right and oy moves it up, as view y grows downward. A missing coordinate leaves both
// the drawing and the box untouched.
void mark_point(ginfodf* gi, tvkit::overlay_pen& p, double x, double y, double s, double ox, double oy,
                markbox& box) {
    const editstatedf& e = gi->editstate;
    if (x >= misval || y >= misval) return;
    const double px = get_x(gi, static_cast<std::int64_t>(std::trunc(x * e.xscb + e.xsca))) + ox;
    const double py = get_y(gi, static_cast<std::int64_t>(std::trunc(y * e.yscb + e.ysca))) - oy;
    draw_plus(p, px, py, s);
    box.minx = std::min(box.minx, px);
    box.miny = std::min(box.miny, py);
    box.maxx = std::max(box.maxx, px);
    box.maxy = std::max(box.maxy, py);
}

void draw_plotextent(ginfodf* gi, tvkit::overlay_pen& p, bool withbox) {
    const editstatedf& e = gi->editstate;
    const markvalues* m = marked_values(e);
    if (m == nullptr || m->n <= 0) return;
    double s = 4;
    // The arms of the plus follow the marker size but never drop below 4 pixels, so marks on tiny
    // symbols can still be seen.
    if (const int ms = get_x_size(gi, static_cast<std::int64_t>(std::trunc(e.msz))); ms > 4) s = ms;
    markbox box;
    for (const auto& a : m->v) {
        mark_point(gi, p, a[0], a[1], s, 0, 0, box);
        mark_point(gi, p, a[2], a[3], s, 0, 0, box);
    }
    if (withbox && e.serset_index == -1 && box.maxx >= box.minx)
        p.rect(box.minx - s, box.miny - s, box.maxx - box.minx + 2 * s, box.maxy - box.miny + 2 * s);
}

void draw_mlabelextent(ginfodf* gi, tvkit::overlay_pen& p) {
    const editstatedf& e = gi->editstate;
    if (serset_set(e.serset_id) != 0) return;
    const std::int32_t n = serset_no();
    if (n <= 0) return;
    const std::int32_t k = plot_mark_step(n);
    markbox box;
    for (std::int32_t i = 0; i < n; ++i) {
        // For a whole plot this keeps the same rows as the plot marks, every k-th from 0;
        // otherwise only the chosen observation passes.
        if (e.serset_index == -1 ? i % k != 0 : i != e.serset_index) continue;
        double ox = 0, oy = 0;
        // A negative posdex means one fixed offset for all labels, a positive one names the
        // variable holding each label's position, and zero leaves the mark on the point.
        if (e.posdex < 0) {
            ox = get_x_size(gi, static_cast<std::int64_t>(e.xoffset));
            oy = get_y_size(gi, static_cast<std::int64_t>(e.yoffset));
        } else if (e.posdex > 0) {
            const double pos = serset_data(e.posdex, i);
            const int c = pos < misval ? static_cast<int>(pos) : 0;
            if (c != 0) {
                // Positions read like hours on a clock, with xoffset as the radius. Hour 3 gives
                // an angle of pi, whose cosine of -1 is negated into a shift right; 12 gives pi/2
                // and moves up; 9 gives 0 and moves left. A missing position or 0 skips the shift.
                const double a = (c < 9 ? c + 3 : c - 9) * M_PI / 6;
                const double r = std::trunc(e.xoffset);
                ox = -get_x_size(gi, static_cast<std::int64_t>(std::trunc(std::cos(a) * r)));
                oy = get_y_size(gi, static_cast<std::int64_t>(std::trunc(std::sin(a) * r)));
            }
        }
        if (e.xvar2 >= 0 && e.yvar2 >= 0)
            mark_point(gi, p, plot_value(e.xvar2, i, e.xtransform), plot_value(e.yvar2, i, e.ytransform), 4, ox, oy,
                       box);
    }
    if (e.serset_index == -1 && box.maxx >= box.minx)
        p.rect(box.minx - 4, box.miny - 4, box.maxx - box.minx + 8, box.maxy - box.miny + 8);
}

}  // namespace

// Rounds up in integers: 300 rows give 1, 301 give 2, so at most 300 marks are drawn. An empty
// count still gives 1, because callers use the result as a loop step and a divisor.
std::int32_t plot_mark_step(std::int32_t n) { return n <= 0 ? 1 : (n + 299) / 300; }

TVGraphOverlayView* overlay_of(const ginfodf* gi) { return gi != nullptr ? gi->overlay : nullptr; }

// --- the view ---------------------------------------------------------------------------

TVGraphOverlayView::TVGraphOverlayView(tvkit::window& w, ginfodf* gi)
    : gi_(gi), view_(std::make_unique<tvkit::overlay_view>(w)) {
    // The callbacks hold this object's address, which is why the class can't be copied; the view
    // they hang on is owned here and goes away with it.
    view_->on_draw = [this](tvkit::overlay_pen& p) { drawRect(p); };
    view_->on_down = [this](const tvkit::mouse_event& e) { mouseDown(e); };
    view_->on_dragged = [this](const tvkit::mouse_event& e) { mouseDragged(e); };
    view_->on_up = [this](const tvkit::mouse_event& e) { mouseUp(e); };
    view_->on_moved = [this](const tvkit::mouse_event& e) { mouseMoved(e); };
    view_->on_context = [this](const tvkit::mouse_event& e) { menuForEvent(e); };
    // The graph's cached image is painted beneath the feedback by the overlay
    // itself, so a drag or a hover never repaints the graph view.
    if (auto* gv = gi != nullptr ? dynamic_cast<TVGraphView*>(gi->drawview) : nullptr) view_->set_backdrop(&gv->canvas());
}

TVGraphOverlayView::~TVGraphOverlayView() {
    // The idle hook also captures this object, so it must be gone before the members are
    // destroyed.
    if (waitHook_ != 0) tvkit::remove_idle_hook(waitHook_);
}

tvkit::rect TVGraphOverlayView::bounds() const { return view_->bounds(); }
long TVGraphOverlayView::paints() const { return view_->paints(); }
void TVGraphOverlayView::setNeedsDisplay() {
    ++redisplays;
    view_->set_needs_display();
}

void TVGraphOverlayView::createFTimer() {
    // Assigning a new timer replaces a running one, so calling this again starts the interval
    // over.
    shifttimer_ = std::make_unique<tvkit::timer>(100, true, [this] { gi_shiftchk(); });
}
void TVGraphOverlayView::stopFTimer() {
    if (shifttimer_) shifttimer_->invalidate();
    shifttimer_.reset();
}
void TVGraphOverlayView::createBusyTimer() {
    busytimer_ = std::make_unique<tvkit::timer>(1000, true, [this] { gi_busy_chk(); });
}
void TVGraphOverlayView::stopBusyTimer() {
    if (busytimer_) busytimer_->invalidate();
    busytimer_.reset();
}

// Replays the pointer's present place as a drag with the modifiers held now, so pressing or
// letting go of Shift updates the constraint without any pointer movement. With events waiting it
// does nothing, because the live position is ahead of the gesture still to be played.
void TVGraphOverlayView::gi_shiftchk() {
    if (gi_ == nullptr || !waiting_.empty()) return;
    const tvkit::mouse_event m = view_->current_mouse();
    const tvkit::rect b = bounds();
    // Without this the call below would stop at its same-point test; that call clears the flag
    // again.
    forcemove = 1;
    gr_edit_mouse_moved(gi_, static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(b.w),
                        static_cast<int>(b.h), m.option, m.shift, true, kTolerance);
}

void TVGraphOverlayView::gi_busy_chk() {
    if (gi_ == nullptr) return;
    // Only ticks with the editor busy and the engine idle count, and any other tick starts the
    // count over. Three in a row pass; the fourth clears the busy state, which also stops this
    // timer, and then shows the alert.
    if (!gi_->editstate.busy || gui::textwin::keyring.talvo_busy) {
        gi_->busyticks = 0;
        return;
    }
    if (++gi_->busyticks > 3) {
        gedicursor(gi_, false);
        ge_alert("An internal error has occured (error #w1210).",
                 "Please report this error code to technical support.");
    }
}

bool TVGraphOverlayView::keep(waiting_event::kind_t kind, const tvkit::mouse_event& e) {
    // False tells the caller to run the event at once. With anything still queued the event goes
    // behind it even when the engine is free, or a release could overtake its own press.
    if (waiting_.empty() && gui::textwin::tv_exec_cmd_ready()) return false;
    // Of a run of drags only the last position matters.
    if (kind == waiting_event::dragged && !waiting_.empty() && waiting_.back().kind == waiting_event::dragged)
        waiting_.back().e = e;
    else
        waiting_.push_back({kind, e});
    if (waitHook_ == 0) waitHook_ = tvkit::add_idle_hook([this] { playWaiting(); });
    return true;
}

void TVGraphOverlayView::playWaiting() {
    // Each event runs when the engine is free: a release types its command,
    // which the engine runs before the next event plays.
    while (!waiting_.empty() && gui::textwin::tv_exec_cmd_ready()) {
        // Taken as a copy, since a reference to the front would dangle after the pop.
        const waiting_event w = waiting_.front();
        waiting_.pop_front();
        if (w.kind == waiting_event::down) pressNow(w.e);
        else if (w.kind == waiting_event::dragged) dragNow(w.e);
        else releaseNow(w.e);
    }
    if (waiting_.empty() && waitHook_ != 0) {
        tvkit::remove_idle_hook(waitHook_);
        waitHook_ = 0;
    }
}

void TVGraphOverlayView::mouseDown(const tvkit::mouse_event& e) {
    if (!keep(waiting_event::down, e)) pressNow(e);
}

void TVGraphOverlayView::mouseDragged(const tvkit::mouse_event& e) {
    if (!keep(waiting_event::dragged, e)) dragNow(e);
}

void TVGraphOverlayView::mouseUp(const tvkit::mouse_event& e) {
    if (!keep(waiting_event::up, e)) releaseNow(e);
}

void TVGraphOverlayView::pressNow(const tvkit::mouse_event& e) {
    if (gedigui().menu_reset) gedigui().menu_reset(gi_);
    mousedown = 1;
    const tvkit::rect b = bounds();
    // A double click counts only if the press before it was a single click seen here. In mode 1 it
    // replaces the ordinary press, so the anchor isn't moved; in other modes it goes on as a plain
    // press.
    if (e.clicks == 2 && firstClicked) {
        firstClicked = false;
        if (gi_->editstate.mode == 1) {
            stopFTimer();
            send_doubleclick_cmd(gi_, ge_echo());
            return;
        }
    } else {
        firstClicked = e.clicks == 1;
    }
    gr_edit_button_press(gi_, static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(b.w),
                         static_cast<int>(b.h), true, e.shift);
}

void TVGraphOverlayView::dragNow(const tvkit::mouse_event& e) {
    // Drags and releases with no press taken here are dropped, as there would be no fresh anchor
    // to measure from.
    if (!mousedown) return;
    // Each drag starts the timer over, so it ticks only once the pointer has rested for a full
    // interval.
    if (gi_->editstate.mode != 2) createFTimer();
    const tvkit::rect b = bounds();
    gr_edit_mouse_moved(gi_, static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(b.w),
                        static_cast<int>(b.h), e.option, e.shift, true, kTolerance);
}

void TVGraphOverlayView::mouseMoved(const tvkit::mouse_event& e) {
    if (!waiting_.empty()) return;  // the pointer's place after the gestures waiting
    const tvkit::rect b = bounds();
    gr_edit_mouse_moved(gi_, static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(b.w),
                        static_cast<int>(b.h), e.option, e.shift, false, kTolerance);
}

void TVGraphOverlayView::releaseNow(const tvkit::mouse_event& e) {
    if (!mousedown) return;
    mousedown = 0;
    const tvkit::rect b = bounds();
    gr_edit_button_release(gi_, static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(b.w),
                           static_cast<int>(b.h), e.option, e.shift);
}

void TVGraphOverlayView::menuForEvent(const tvkit::mouse_event& e) {
    if (gi_ == nullptr) return;
    gedi_gui_hooks& g = gedigui();
    // The hook may refuse the menu by returning false, and then no command is sent. Without a hook
    // the command goes out directly.
    if (g.menu_prepare && !g.menu_prepare(gi_, e.x, e.y)) return;
    const tvkit::rect b = bounds();
    send_rightclick_cmd(gi_, static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(b.w),
                        static_cast<int>(b.h), ge_echo());
}

void TVGraphOverlayView::drawRect(tvkit::overlay_pen& pen) {
    if (gi_ == nullptr || liveresize) return;
    const editstatedf& e = gi_->editstate;
    if (e.dragged) {
        const tvkit::rect& r = dragrect;
        gr_edit_draw_object(gi_, pen, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.w),
                            static_cast<int>(r.y + r.h), true);
    } else {
        gr_edit_draw_object(gi_, pen, vx(gi_, e.ep1), vy(gi_, e.ep1), vx(gi_, e.ep2), vy(gi_, e.ep2), false);
    }
}

// --- the pointer routines ---------------------------------------------------------------

int gr_edit_button_press(ginfodf* gi, int x, int y, int width, int height, bool starttimer, bool alt) {
    if (gi == nullptr || !gi->editing) return 0;
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return 0;
    editstatedf& e = gi->editstate;
    e.dragged = 0;
    ov->movept = {-1, -1};
    // Negative coordinates mark these as unset: the first move can't pass for a repeat, and no
    // endpoint is held until gr_edit_handle_gedipointonobject names one.
    ov->lastpt = {-1, -1};
    ov->anchor = {x, y};
    if (starttimer && (e.mode == 1 || e.mode == 3)) ov->createFTimer();
    // A press inside the selection may begin a drag or be a mere click, so the click command is
    // held back. It is sent from the anchor once a drag passes the tolerance, or on release at the
    // same point.
    if ((e.mode == 1 || e.mode == 2) && pt_in_extents(gi, x, y)) {
        e.pending = 1;
        ov->clickdeferred = 1;
        return 1;
    }
    send_leftclick_cmd(gi, x, y, width, height, alt, ge_echo(), true);
    return 1;
}

int gr_edit_mouse_moved(ginfodf* gi, int x, int y, int width, int height, bool option, bool shift, bool button,
                        int tolerance) {
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return 0;
    editstatedf& e = gi->editstate;
    int px = x, py = y;
    // Clamping comes first, so that the repeat test, the cursor and the drag all work on the same
    // point inside the view.
    constrain_drag(gi, &px, &py, x, y, width, height);
    const gepointdf pt{px, py};
    if (!ov->forcemove && pt == ov->lastpt) return 1;
    ov->forcemove = 0;
    ov->lastpt = pt;
    if (!button) {
        gi_set_cursor_from_pt(gi, px, py);
        return 0;
    }
    const gepointdf a = ov->anchor;
    // Either axis is enough, and the distance must exceed the tolerance: with 7, a move of 7
    // pixels is still a click and 8 is a drag.
    const auto beyond = [&] { return std::abs(px - a.x) > tolerance || std::abs(py - a.y) > tolerance; };
    if (e.mode == 2) {
        if (!e.dragged) {
            if (!beyond()) return 1;
            e.dragged = 1;
            if (ov->clickdeferred) {
                ov->clickdeferred = 0;
                // Sent with the anchor rather than the present point, so it refers to what was
                // pressed. The drag's own feedback starts with a later move.
                send_leftclick_cmd(gi, a.x, a.y, width, height, option, ge_echo(), true);
                return 1;
            }
        }
        if (gedigui().grid_target) {
            // 2 means the target on screen still holds, so nothing is repainted; 0 (no grid) and 1
            // (a new target) both go on to a redisplay.
            const int q = gedigui().grid_target(gi, px, py);
            if (q == 2) return 1;
            if (q == 0) erase_overlay(gi);
        } else {
            erase_overlay(gi);
        }
        set_dragrect(ov, px, py, a.x, a.y);
        ov->setNeedsDisplay();
        return 1;
    }
    if (e.mode == 3) {
        e.dragged = 1;
        if (shift) constrain_endpoints(&px, &py, a.x, a.y, 7);
        // In mode 3 gr_edit_draw_object draws the line only for type 10.
        e.et = 10;
        set_dragrect(ov, px, py, a.x, a.y);
        ov->setNeedsDisplay();
        return 1;
    }
    if (e.mode == 1) {
        if (!e.dragged) {
            if (beyond()) {
                e.dragged = 1;
                if (ov->clickdeferred) {
                    e.pending = 1;
                    ov->clickdeferred = 0;
                    send_leftclick_cmd(gi, a.x, a.y, width, height, option, ge_echo(), true);
                    return 1;
                }
            } else {
                // Inside the tolerance the pointer counts as not having moved, which makes the
                // offsets below zero.
                px = a.x;
                py = a.y;
            }
        }
        int flags = 0;
        if (e.dragable == 0) return 1;
        // 2 allows sideways movement only and 3 up and down only. For other values Shift keeps the
        // axis with the larger movement.
        if (e.dragable == 2) flags = 2;
        else if (e.dragable == 3) flags = 1;
        else if (shift) flags = 3;
        // With an endpoint held, anchor is the line's fixed end and movept the place the moving
        // end started from. Shift constraints then refer to movept, while the line is still drawn
        // to the anchor.
        const bool endpoint = ov->movept.x >= 0 && ov->movept.y >= 0;
        if (flags != 0) {
            const gepointdf ref = endpoint ? ov->movept : a;
            constrain_endpoints(&px, &py, ref.x, ref.y, endpoint ? 3 : flags);
        }
        if (!endpoint) {
            // Both corners shift by the same amount, so the size is kept: from anchor (100,100) to
            // (110,95) each moves 10 right and 5 up.
            const int dx = px - a.x, dy = py - a.y;
            set_dragrect(ov, vx(gi, e.ep1) + dx, vy(gi, e.ep1) + dy, vx(gi, e.ep2) + dx, vy(gi, e.ep2) + dy);
        } else {
            set_dragrect(ov, px, py, a.x, a.y);
        }
        ov->setNeedsDisplay();
        return 1;
    }
    set_dragrect(ov, px, py, a.x, a.y);
    ov->setNeedsDisplay();
    return 1;
}

int gr_edit_button_release(ginfodf* gi, int x, int y, int width, int height, bool option, bool shift) {
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return 0;
    int px = x, py = y;
    constrain_drag(gi, &px, &py, x, y, width, height);
    // Stopped ahead of the editing test, so the timer ends even if the editor was switched off
    // during the drag.
    ov->stopFTimer();
    if (!gi->editing) return 0;
    editstatedf& e = gi->editstate;
    const gepointdf a = ov->anchor;
    if (e.mode == 3) {
        if (shift) constrain_endpoints(&px, &py, a.x, a.y, 7);
        erase_overlay(gi);
    }
    if (e.mode == 1 || e.mode == 2) {
        // The click already went out at the press and nothing was dragged, so there is no
        // button-up to report.
        if (!ov->clickdeferred && !e.dragged) {
            ov->movept = {-1, -1};
            return 0;
        }
        if (e.mode == 1 && shift) {
            const gepointdf ref = ov->movept.x >= 0 && ov->movept.y >= 0 ? ov->movept : a;
            constrain_endpoints(&px, &py, ref.x, ref.y, 3);
        }
    }
    if (ov->clickdeferred) {
        ov->clickdeferred = 0;
        // A click still deferred here means no drag passed the tolerance. It must precede the
        // button-up command below.
        if (px == a.x && py == a.y) send_leftclick_cmd(gi, a.x, a.y, width, height, option, ge_echo(), true);
    }
    send_buttonup_cmd(gi, px, py, width, height, ge_echo(), false);
    if (e.mode == 3) e.dragged = 0;
    ov->movept = {-1, -1};
    return 1;
}

void constrain_drag(const ginfodf* gi, int* ox, int* oy, int x, int y, int width, int height) {
    int lox = 0, loy = 0, hix = width, hiy = height;
    const TVGraphOverlayView* ov = overlay_of(gi);
    if (ov != nullptr && gi->editstate.mode == 1 && !(ov->movept.x >= 0 && ov->movept.y >= 0)) {
        // Dragging a whole object limits the pointer so that its full extent stays in view. With
        // anchor x 50, extent 40 to 90 and width 200, x runs from 10 to 160, which puts the left
        // edge at 0 or the right edge at 200. If the object is wider than the view, the lower
        // limit wins.
        int left = 0, top = 0, right = 0, bottom = 0;
        extent_box(gi, &left, &top, &right, &bottom);
        lox = ov->anchor.x - left;
        loy = ov->anchor.y - top;
        hix = width + ov->anchor.x - right;
        hiy = height + ov->anchor.y - bottom;
    }
    *ox = std::max(std::min(x, hix), lox);
    *oy = std::max(std::min(y, hiy), loy);
}

// Moves the point relative to the reference (rx, ry). Bit 1 holds x, bit 2 holds y, and both
// together hold the axis with the smaller movement, or y on a tie. Bit 4 overrides them and snaps
// to horizontal, vertical or diagonal.
void constrain_endpoints(int* x, int* y, int rx, int ry, int flags) {
    const int dx = rx - *x, dy = ry - *y;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (flags & 4) {
        if (ax < ay / 4) {
            *x = rx;
        } else if (ax / 4 < ay) {
            // The sign keeps the diagonal in the pointer's own quadrant, and the longer distance
            // sets its length. From reference (100,100), pointer (140,120) becomes (140,140) and
            // (140,80) becomes (140,60), while (140,110) is flat enough to become (140,100).
            const int e = dx * dy < 0 ? 1 : -1;
            if (ax < ay) *x = rx + dy * e;
            else *y = ry + dx * e;
        } else {
            *y = ry;
        }
        return;
    }
    if (flags & 2) {
        if ((flags & 1) && ax < ay) *x = rx;
        else *y = ry;
    } else if (flags & 1) {
        *x = rx;
    }
}

bool pt_in_extents(const ginfodf* gi, int x, int y) {
    if (gi == nullptr || !gi->editstate.hasselection) return false;
    int left = 0, top = 0, right = 0, bottom = 0;
    extent_box(gi, &left, &top, &right, &bottom);
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool pt_on_line(const ginfodf* gi, int x, int y) {
    if (!pt_in_extents(gi, x, y)) return false;
    const editstatedf& e = gi->editstate;
    const double x1 = vx(gi, e.ep1), y1 = vy(gi, e.ep1), x2 = vx(gi, e.ep2), y2 = vy(gi, e.ep2);
    // The box of a level or upright line is the line itself, so being inside is enough; this also
    // keeps the slope's divisor from being zero.
    if (x1 == x2 || y1 == y2) return true;
    const double m = (y1 - y2) / (x1 - x2), c = y1 - x1 * m;
    // Steep lines are solved for x so that neighbouring rows leave no gaps. With slope 2 through
    // the origin, row 5 crosses at 2.5, and x of 2 or 3 counts as a hit.
    if (m > 1) {
        const double lx = (y - c) / m;
        return x == std::floor(lx) || x == std::ceil(lx);
    }
    const double ly = x * m + c;
    return y == std::floor(ly) || y == std::ceil(ly);
}

void gi_set_cursor(ginfodf* gi) {
    const editstatedf& e = gi->editstate;
    if (e.busy) return cocoa_set_cursor(gi, ge_watch);
    if (e.mode == 3 || e.mode == 6) return cocoa_set_cursor(gi, ge_crosshair);
    if (e.mode == 4) return cocoa_set_cursor(gi, ge_ibeam);
    cocoa_set_cursor(gi, e.dragged && e.hasselection && !e.pending ? ge_move : ge_arrow);
}

void gi_set_cursor_from_pt(ginfodf* gi, int x, int y) {
    const editstatedf& e = gi->editstate;
    if (e.busy) return cocoa_set_cursor(gi, ge_watch);
    if (e.mode != 3 && e.mode != 4 && e.mode != 6 && !e.dragged && e.hasselection && pt_in_extents(gi, x, y) &&
        e.dragable != 0 && !e.pending) {
        // For types 1 and 10 the box is mostly empty space, so the pointer must be on the line
        // between the corners.
        if ((e.et != 1 && e.et != 10) || pt_on_line(gi, x, y)) return cocoa_set_cursor(gi, ge_move);
    }
    gi_set_cursor(gi);
}

void erase_overlay(ginfodf* gi) {
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return;
    const editstatedf& e = gi->editstate;
    // While a click is pending the feedback already on screen is left alone.
    if ((e.mode == 1 || e.mode == 2) && e.pending) return;
    ov->setNeedsDisplay();
}

void gr_edit_draw_object(ginfodf* gi, tvkit::overlay_pen& pen, int x0, int y0, int x1, int y1, bool dragging) {
    const editstatedf& e = gi->editstate;
    if (!gi->editing || !gi->drawn || !(dragging || e.hasselection)) return;
    pen.set_rgba(kSelection, kSelectionAlpha);
    pen.set_width(1);
    if (e.mode == 2) {
        if (gedigui().grid_draw) gedigui().grid_draw(gi, pen, dragging);
        return;
    }
    if (e.mode == 3) {
        if (e.et == 10 && e.dragged) pen.line(x0, y0, x1, y1);
        return;
    }
    if (e.mode != 1 || e.pending) return;
    // The plot and label cases place their marks from the data and ignore the corners passed in;
    // only the line and rectangle cases follow a drag.
    switch (e.et) {
    case 1: case 2: case 6: case 16: case 19: case 27:
        draw_plotextent(gi, pen, true);
        break;
    case 3: case 4: case 5: case 18:
        draw_plotextent(gi, pen, false);
        break;
    case 7:
        draw_mlabelextent(gi, pen);
        break;
    case 10: case 17:
        draw_line(pen, x0, y0, x1, y1);
        break;
    default:
        draw_rect(gi, pen, x0, y0, x1, y1);
    }
}

void gr_edit_handle_gedishow(ginfodf* gi) {
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return;
    ov->setNeedsDisplay();
    // The selection may have changed under a resting pointer, so the cursor is worked out again
    // from its last known place.
    gi_set_cursor_from_pt(gi, ov->lastpt.x, ov->lastpt.y);
}

void gr_edit_handle_gedipointonobject(ginfodf* gi, int x, int y) {
    TVGraphOverlayView* ov = overlay_of(gi);
    if (ov == nullptr) return;
    const editstatedf& e = gi->editstate;
    // The point is compared in graph units, before conversion to pixels. The end it matches
    // becomes the moving one and the opposite end the anchor; a point matching neither changes
    // nothing.
    if (x == e.ep1.x && y == e.ep1.y) {
        ov->anchor = {vx(gi, e.ep2), vy(gi, e.ep2)};
        ov->movept = {vx(gi, e.ep1), vy(gi, e.ep1)};
    } else if (x == e.ep2.x && y == e.ep2.y) {
        ov->anchor = {vx(gi, e.ep1), vy(gi, e.ep1)};
        ov->movept = {vx(gi, e.ep2), vy(gi, e.ep2)};
    }
}

void gedicursor(ginfodf* gi, bool busy) {
    gi->editstate.busy = busy ? 1 : 0;
    TVGraphOverlayView* ov = overlay_of(gi);
    // Stopping the timer and clearing the count on every call gives each busy spell its full
    // allowance of ticks.
    if (ov != nullptr) ov->stopBusyTimer();
    gi->busyticks = 0;
    if (busy && ov != nullptr) ov->createBusyTimer();
    tv_setBusyCursor(busy);
    if (ov != nullptr) gi_set_cursor(gi);
}

}  // namespace talvo::gui::graphwin
