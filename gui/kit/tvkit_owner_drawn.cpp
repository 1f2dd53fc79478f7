// Controls painted by their owner (the dark style of tool palettes): the
// drawing hook over a control's widget, the held-down state, a control
// rendered into an image, and image files drawn through the layer's painter.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <map>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
// Rides on the control's widget and paints it in place of the toolkit.
class owner_drawing : public QObject {
public:
    explicit owner_drawing(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }
    std::function<bool(painter&, const control_look&)> draw;
    bool held = false;  // a pop-up held down (buttons keep their own down state)

    control_look look() const {
        control_look k;
        k.width = w_->width();
        k.height = w_->height();
        k.enabled = w_->isEnabled();
        if (auto* b = qobject_cast<QAbstractButton*>(w_)) {
            k.title = label_bytes(b->text());
            k.highlighted = b->isDown();
        } else if (auto* c = qobject_cast<QComboBox*>(w_)) {
            k.title = engine_bytes(c->currentText(), false);
            k.highlighted = held || (c->view() && c->view()->isVisible());
        }
        return k;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != w_ || e->type() != QEvent::Paint || !draw) return false;
        QPainter qp(w_);
        qp.setRenderHint(QPainter::SmoothPixmapTransform);
        qpainter_painter p(qp, w_->height(), true);
        const bool drawn = draw(p, look());
        qp.end();  // the toolkit paints the widget itself when refused
        return drawn;
    }

private:
    QWidget* w_;
};

owner_drawing& drawing_of(const control& c) {
    QWidget* w = widget_of(c);
    // (No meta-object of its own: found by its C++ type, not qobject_cast.)
    for (QObject* o : w->children())
        if (auto* d = dynamic_cast<owner_drawing*>(o)) return *d;
    return *new owner_drawing(w);
}

const QImage& image_file(const std::string& path) {
    static std::map<std::string, QImage> kept;
    auto it = kept.find(path);
    if (it == kept.end()) {
        QImage img;
        if (!path.empty()) img.load(QString::fromLocal8Bit(path.c_str()));
        it = kept.emplace(path, std::move(img)).first;
    }
    return it->second;
}
}  // namespace

void set_control_drawing(control& c, std::function<bool(painter&, const control_look&)> draw) {
    drawing_of(c).draw = std::move(draw);
    widget_of(c)->update();
}

void set_control_highlighted(control& c, bool on) {
    QWidget* w = widget_of(c);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setDown(on);
    else
        drawing_of(c).held = on;
    w->update();
}

std::unique_ptr<image> render_control(const control& c) {
    QWidget* w = widget_of(c);
    auto img = std::make_unique<image>(std::max(1, w->width()), std::max(1, w->height()));
    img->d->img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return img;
}

pixel_size image_file_size(const std::string& path) {
    const QImage& img = image_file(path);
    return {img.width(), img.height()};
}

void draw_image(painter& p, rect r, const std::string& path) {
    auto* qp = dynamic_cast<qpainter_painter*>(&p);
    const QImage& img = image_file(path);
    if (!qp || img.isNull() || r.w <= 0 || r.h <= 0) return;
    const double top = qp->flipped() ? r.y : qp->height() - (r.y + r.h);
    QPainter& q = qp->qpainter();
    const QPainter::CompositionMode was = q.compositionMode();
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
    q.drawImage(QRectF(r.x, top, r.w, r.h), img);
    q.setCompositionMode(was);
}

}  // namespace tvkit
