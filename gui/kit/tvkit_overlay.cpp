// tvkit overlays: the transparent mouse-taking view over a window's content
// and its alpha pen.
#include "gui/kit/tvkit_overlay.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>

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
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) follow();
        return false;
    }
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        const bool under = backdrop && backdrop_widget;
        if (!v_->on_draw && !under) return;
        QPainter p(this);
        if (under) paint_canvas_view(*backdrop, p, e->rect());
        if (!v_->on_draw) return;
        qt_overlay_pen pen(p);
        v_->on_draw(pen);
    }
    void mousePressEvent(QMouseEvent* e) override { deliver(0, event_of(e, 1)); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { deliver(0, event_of(e, 2)); }
    void mouseMoveEvent(QMouseEvent* e) override { deliver(e->buttons() == Qt::NoButton ? 3 : 1, event_of(e, 0)); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) return;
        deliver(2, event_of(e, 1));
    }
private:
    overlay_view* v_;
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
    d->w->backdrop = v;
    d->w->backdrop_widget = v ? canvas_view_widget(*v) : nullptr;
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
    if (d->w) d->w->update();
}
void overlay_view::repaint_now() {
    if (d->w) d->w->repaint();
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
