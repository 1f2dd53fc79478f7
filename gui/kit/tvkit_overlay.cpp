// tvkit overlays: the transparent mouse-taking view over a window's content
// and its alpha pen.
#include "gui/kit/tvkit_overlay.h"

#include <QCursor>
#include <QEvent>
#include <QBackingStore>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QLineF>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

class qt_overlay_pen : public overlay_pen {
public:
    explicit qt_overlay_pen(QPainter& p) : p_(p) {
        p_.setRenderHint(QPainter::Antialiasing, false);
        apply();
    }
    void set_rgba(rgb c, double alpha) override {
        colour_ = QColor(c.r, c.g, c.b, std::clamp(int(alpha * 255 + 0.5), 0, 255));
        apply();
    }
    void set_width(double w) override {
        width_ = w;
        apply();
    }
    void set_butt_caps(bool butt) override {
        butt_ = butt;
        apply();
    }
    void fill(double x, double y, double w, double h) override { p_.fillRect(QRectF(x, y, w, h), colour_); }
    void line(double x0, double y0, double x1, double y1) override { p_.drawLine(QPointF(x0, y0), QPointF(x1, y1)); }
    // Lines one after another in one call: the same pixels as one by one
    // with square caps (with butt caps a thin line may leave out an end
    // pixel it shares with the line before, so those go one by one).
    void lines(const std::vector<QLineF>& v) {
        if (!butt_) return p_.drawLines(v.data(), int(v.size()));
        for (const QLineF& l : v) p_.drawLine(l);
    }
    void rect(double x, double y, double w, double h) override {
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(x, y, w, h));
    }
private:
    void apply() {
        QPen pen(colour_);
        pen.setWidthF(width_);
        pen.setCapStyle(butt_ ? Qt::FlatCap : Qt::SquareCap);
        p_.setPen(pen);
    }
    QPainter& p_;
    QColor colour_{255, 0, 0, 191};
    double width_ = 1;
    bool butt_ = false;
};

// One step of an overlay's drawing as recorded: a pen setting or a stroke.
struct pen_op {
    enum kind_t : unsigned char { rgba, width, caps, line, rect, fill };
    kind_t kind = line;
    double a = 0, b = 0, c = 0, d = 0;
    bool operator==(const pen_op&) const = default;
};

// The drawing of one redisplay, taken down before it is painted: its steps
// and the boxes of the pixels each stroke can touch, so that a redisplay
// repaints only where the old and the new drawing lie.
struct drawing {
    std::vector<pen_op> ops;
    std::vector<QRect> boxes;
    void replay(qt_overlay_pen& p) const {
        std::vector<QLineF> run;
        for (const pen_op& o : ops) {
            if (o.kind == pen_op::line) {
                run.emplace_back(o.a, o.b, o.c, o.d);
                continue;
            }
            if (!run.empty()) p.lines(run);
            run.clear();
            switch (o.kind) {
            case pen_op::rgba:
                p.set_rgba({int(o.a), int(o.b), int(o.c)}, o.d);
                break;
            case pen_op::width: p.set_width(o.a); break;
            case pen_op::caps: p.set_butt_caps(o.a != 0); break;
            case pen_op::line: break;
            case pen_op::rect: p.rect(o.a, o.b, o.c, o.d); break;
            case pen_op::fill: p.fill(o.a, o.b, o.c, o.d); break;
            }
        }
        if (!run.empty()) p.lines(run);
    }
};

class recording_pen : public overlay_pen {
public:
    explicit recording_pen(drawing& d) : d_(d) {
        d_.ops.clear();
        d_.boxes.clear();
    }
    void set_rgba(rgb c, double alpha) override { d_.ops.push_back({pen_op::rgba, double(c.r), double(c.g), double(c.b), alpha}); }
    void set_width(double w) override {
        width_ = w;
        d_.ops.push_back({pen_op::width, w});
    }
    void set_butt_caps(bool butt) override { d_.ops.push_back({pen_op::caps, butt ? 1.0 : 0.0}); }
    void line(double x0, double y0, double x1, double y1) override {
        d_.ops.push_back({pen_op::line, x0, y0, x1, y1});
        stroke_box(x0, y0, x1, y1);
    }
    void rect(double x, double y, double w, double h) override {
        d_.ops.push_back({pen_op::rect, x, y, w, h});
        // the four sides, not the inside
        stroke_box(x, y, x + w, y);
        stroke_box(x, y + h, x + w, y + h);
        stroke_box(x, y, x, y + h);
        stroke_box(x + w, y, x + w, y + h);
    }
    void fill(double x, double y, double w, double h) override {
        d_.ops.push_back({pen_op::fill, x, y, w, h});
        box(std::min(x, x + w) - 1, std::min(y, y + h) - 1, std::max(x, x + w) + 1, std::max(y, y + h) + 1);
    }
private:
    // A stroke reaches half its width beyond its ends (square caps), and
    // aliased rasterising rounds by up to a pixel.
    void stroke_box(double x0, double y0, double x1, double y1) {
        const double pad = std::max(1.0, width_) / 2 + 2;
        box(std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::max(x0, x1) + pad, std::max(y0, y1) + pad);
    }
    void box(double l, double t, double r, double b) {
        if (!(l <= r && t <= b)) return;  // NaN coordinates draw nothing
        constexpr double lim = 1 << 24;
        l = std::clamp(l, -lim, lim);
        r = std::clamp(r, -lim, lim);
        t = std::clamp(t, -lim, lim);
        b = std::clamp(b, -lim, lim);
        const QRect q(QPoint(int(std::floor(l)), int(std::floor(t))), QPoint(int(std::ceil(r)), int(std::ceil(b))));
        // A stroke crossing the one before (the arms of a plus) joins its
        // box when the two together are not much more than their sum.
        if (!d_.boxes.empty()) {
            QRect& last = d_.boxes.back();
            const QRect u = last | q;
            if (last.intersects(q) && area(u) <= 2 * (area(last) + area(q))) {
                last = u;
                return;
            }
        }
        d_.boxes.push_back(q);
    }
    static qint64 area(const QRect& r) { return qint64(r.width()) * r.height(); }
    drawing& d_;
    double width_ = 1;
};

mouse_event event_of(const QMouseEvent* e, int clicks) {
    mouse_event m;
    m.x = e->position().x();
    m.y = e->position().y();
    const Qt::MouseButton b = e->button() != Qt::NoButton ? e->button()
                              : (e->buttons() & Qt::RightButton) ? Qt::RightButton
                              : (e->buttons() & Qt::MiddleButton) ? Qt::MiddleButton
                                                                  : Qt::LeftButton;
    m.button = b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0;
    m.clicks = clicks;
    m.shift = e->modifiers() & Qt::ShiftModifier;
    m.option = e->modifiers() & Qt::AltModifier;
    m.command = e->modifiers() & Qt::ControlModifier;
    return m;
}

}  // namespace

class overlay_widget : public QWidget {
public:
    overlay_widget(overlay_view* v, QWidget* parent) : QWidget(parent), v_(v) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    long paints = 0;
    QMargins insets;  // from the edges of the content
    void follow() { setGeometry(parentWidget()->rect().marginsRemoved(insets)); }
    // Painted beneath, when set and while its widget lives (it goes first
    // when the canvas view goes).
    canvas_view* backdrop = nullptr;
    QPointer<QWidget> backdrop_widget;
    void deliver(int kind, const mouse_event& m) {
        overlay_view& v = *v_;
        if (kind == 0 && (m.button == 1 || (m.button == 0 && m.command))) {
            if (v.on_context) v.on_context(m);
            return;
        }
        const auto& f = kind == 0 ? v.on_down : kind == 1 ? v.on_dragged : kind == 2 ? v.on_up : v.on_moved;
        if (f) f(m);
    }
    // A redisplay, at once or later. Over a backdrop whose pixels the screen
    // still holds under the last drawing, only the pixels the last and the
    // new drawing touch are painted: the backdrop put back there, the new
    // drawing over it. Otherwise the whole view.
    void redisplay(bool now) {
        soon_ = false;
        take(next_);
        QRect target = rect();
        if (retained()) {
            target = damage_bounds(next_);
            if (target.isEmpty()) return;  // nothing drawn before or now
        }
        if (!now) return update(target);
        taken_ = true;
        repaint(target);
        taken_ = false;
    }
    // A redisplay asked for while the pointer moves: taken when the events
    // at hand are handled, unless a redisplay at once comes first.
    void redisplay_soon() {
        soon_ = true;
        if (posted_) return;
        posted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                posted_ = false;
                if (soon_) redisplay(false);
            },
            Qt::QueuedConnection);
    }
    ~overlay_widget() override { uncover(); }
    // The backdrop no longer tells this view of its changes.
    void uncover() {
        if (backdrop != nullptr && backdrop_widget) set_canvas_view_cover(*backdrop, nullptr);
    }
    // The backdrop changed: the next paint paints the whole view.
    void backdrop_changed(bool now) {
        valid_ = false;
        now ? repaint() : update();
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) follow();
        return false;
    }
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::Resize: case QEvent::Move: case QEvent::Show: case QEvent::Hide: case QEvent::ZOrderChange:
        case QEvent::ParentChange:
            valid_ = false;
            break;
        default: break;
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        const bool under = backdrop && backdrop_widget;
        drawing fresh;
        const drawing* now = &fresh;
        if (taken_) now = &next_;
        else take(fresh);
        taken_ = false;
        const bool screen = on_screen();
        QRect damaged;
        const bool partial = screen && retained() && e->region().contains(damaged = damage_bounds(*now));
        if (!now->ops.empty() || under) {
            QPainter p(this);
            if (partial) {
                paint_canvas_view(*backdrop, p, damaged, &damage_);
            } else if (under) {
                paint_canvas_view(*backdrop, p, e->rect());
            }
            qt_overlay_pen pen(p);
            now->replay(pen);
        }
        if (!screen) return;  // a grab: the screen shows what it showed
        if (!partial) {
            if (e->region().contains(rect())) {
                valid_ = true;
            } else if (now->ops != shown_.ops) {
                // drawn anew in part of the view: the rest follows
                valid_ = false;
                QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
            }
        }
        if (now == &next_) std::swap(shown_, next_);
        else shown_ = std::move(fresh);
        store_ = backingStore()->paintDevice();
        serial_ = serial_of(store_);
    }
    void mousePressEvent(QMouseEvent* e) override { deliver(0, event_of(e, 1)); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { deliver(0, event_of(e, 2)); }
    void mouseMoveEvent(QMouseEvent* e) override { deliver(e->buttons() == Qt::NoButton ? 3 : 1, event_of(e, 0)); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) return;
        deliver(2, event_of(e, 1));
    }
private:
    void take(drawing& d) {
        recording_pen rec(d);
        if (v_->on_draw) v_->on_draw(rec);
    }
    // Painting into the window's backing store (not a grab's pixmap).
    bool on_screen() {
        QBackingStore* bs = backingStore();
        return bs != nullptr && bs->paintDevice() != nullptr && redirected(nullptr) == bs->paintDevice();
    }
    static qint64 serial_of(QPaintDevice* d) {
        return d != nullptr && d->devType() == QInternal::Image ? static_cast<QImage*>(d)->cacheKey() >> 32 : -1;
    }
    // The screen holds the backdrop with the last drawing over it: it was
    // painted whole since the view last moved, changed size, was shown or
    // restacked, or the backdrop changed; its buffer is the same; and no
    // view above covers part of it.
    bool retained() {
        if (!valid_ || !backdrop || !backdrop_widget || !isVisible()) return false;
        QBackingStore* bs = backingStore();
        if (bs == nullptr || bs->paintDevice() != store_ || serial_of(store_) != serial_ || serial_ < 0) return false;
        const QObjectList& sib = parentWidget()->children();
        for (qsizetype i = sib.indexOf(this) + 1; i < sib.size(); ++i) {
            const auto* w = qobject_cast<const QWidget*>(sib[i]);
            if (w != nullptr && w->isVisible() && w->geometry().intersects(geometry())) return false;
        }
        return true;
    }
    // The boxes of the last drawing and of d (once when the two are the
    // same) in damage_, and their bounds.
    QRect damage_bounds(const drawing& d) {
        damage_.clear();
        const QRect view = rect();
        QRect b;
        const auto add = [&](const drawing& x) {
            for (const QRect& r : x.boxes) {
                const QRect c = r & view;
                if (c.isEmpty()) continue;
                damage_.push_back(c);
                b |= c;
            }
        };
        add(d);
        if (d.ops != shown_.ops) add(shown_);
        return b;
    }
    overlay_view* v_;
    drawing shown_;  // as last painted on the screen
    drawing next_;   // taken for the redisplay under way
    bool taken_ = false;
    bool soon_ = false, posted_ = false;
    std::vector<QRect> damage_;
    bool valid_ = false;
    QPaintDevice* store_ = nullptr;
    qint64 serial_ = -1;
};

struct overlay_view::impl {
    QPointer<overlay_widget> w;
    overlay_view::shape cursor = overlay_view::shape::arrow;
};

void overlay_view::set_cursor(shape s) {
    d->cursor = s;
    if (!d->w) return;
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::WaitCursor, Qt::CrossCursor, Qt::IBeamCursor,
                                             Qt::SizeAllCursor};
    d->w->setCursor(shapes[static_cast<int>(s)]);
}
overlay_view::shape overlay_view::cursor() const { return d->cursor; }

overlay_view::overlay_view(window& win) : d(std::make_unique<impl>()) {
    d->w = new overlay_widget(this, win.d->content);
    d->w->raise();
    d->w->show();
}
overlay_view::~overlay_view() { delete d->w.data(); }

void overlay_view::set_backdrop(canvas_view* v) {
    if (!d->w) return;
    d->w->uncover();
    d->w->backdrop = v;
    d->w->backdrop_widget = v ? canvas_view_widget(*v) : nullptr;
    if (v != nullptr)
        set_canvas_view_cover(*v, [w = QPointer<overlay_widget>(d->w)](bool now) {
            if (w) w->backdrop_changed(now);
        });
    // Opaque over its backdrop: the toolkit then paints nothing beneath.
    d->w->setAttribute(Qt::WA_TranslucentBackground, v == nullptr);
    d->w->setAttribute(Qt::WA_NoSystemBackground, true);
    d->w->setAttribute(Qt::WA_OpaquePaintEvent, v != nullptr);
    d->w->update();
}

void overlay_view::set_insets(double left, double top, double right, double bottom) {
    if (!d->w) return;
    d->w->insets = QMargins(int(left), int(top), int(right), int(bottom));
    d->w->follow();
}

void overlay_view::set_needs_display() {
    if (d->w) d->w->redisplay_soon();
}
void overlay_view::repaint_now() {
    if (d->w) d->w->redisplay(true);
}
rect overlay_view::bounds() const {
    return d->w ? rect{0, 0, double(d->w->width()), double(d->w->height())} : rect{};
}
long overlay_view::paints() const { return d->w ? d->w->paints : 0; }

mouse_event overlay_view::current_mouse() const {
    mouse_event m;
    if (!d->w) return m;
    const QPointF p = d->w->mapFromGlobal(QCursor::pos());
    m.x = p.x();
    m.y = p.y();
    const Qt::KeyboardModifiers k = QGuiApplication::queryKeyboardModifiers();
    m.shift = k & Qt::ShiftModifier;
    m.option = k & Qt::AltModifier;
    m.command = k & Qt::ControlModifier;
    return m;
}

void overlay_view::deliver(int kind, const mouse_event& e) {
    if (d->w) d->w->deliver(kind, e);
}

}  // namespace tvkit
