// Canvases and the canvas view (tvkit_canvas.h): a QImage drawn through one
// painter kept open while drawing goes on, and a child widget of a window's
// content that copies canvases when it paints.
#include "gui/kit/tvkit_canvas.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainterPath>
#include <QPicture>
#include <QPointer>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
QColor qcolor(rgb c, double alpha = 1) {
    QColor q(c.r, c.g, c.b);
    q.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return q;
}
Qt::PenCapStyle qcap(cap k) {
    return k == cap::round ? Qt::RoundCap : k == cap::square ? Qt::SquareCap : Qt::FlatCap;
}
// The size is in pixels, rounded and at least 1, since Qt refuses a pixel size of zero: 12.5 gives
// 13 and 0.3 gives 1.
QFont family_font(const std::string& family, double size) {
    QFont f(QString::fromUtf8(family.c_str()));
    f.setPixelSize(std::max(1, int(size + 0.5)));
    return f;
}
// Turns the recorded steps into Qt's path. Kinds 0 to 3 are move, line, close and oval in a box;
// an arc holds its centre in a and b, its radius in c, and its start and end angles in degrees in
// d and e.
QPainterPath qpath(const path& p) {
    QPainterPath q;
    for (const path::op& o : p.ops()) {
        switch (o.kind) {
        case 0: q.moveTo(o.a, o.b); break;
        case 1: q.lineTo(o.a, o.b); break;
        case 2: q.closeSubpath(); break;
        case 3: q.addEllipse(QRectF(o.a, o.b, o.c, o.d)); break;
        default: {
            // Flipped: increasing angles turn clockwise on screen, which is
            // Qt's negative direction.
            const QRectF box(o.a - o.c, o.b - o.c, 2 * o.c, 2 * o.c);
            // arcTo joins the current point to the arc's start. In an empty path that point is the
            // origin, so without this move a stray line would run from there.
            if (q.elementCount() == 0)
                q.arcMoveTo(box, -o.d);
            // Start and sweep are both negated: an arc from 0 to 90 sweeps -90, from the right of
            // the centre to the point below it.
            q.arcTo(box, -o.d, -(o.e - o.d));
        }
        }
    }
    return q;
}
}  // namespace

// --- paths -------------------------------------------------------------------------
void path::move_to(double x, double y) {
    ops_.push_back({0, x, y});
    current_ = true;
}
void path::line_to(double x, double y) {
    // With no point to draw from, the first line only sets the start.
    if (!current_) return move_to(x, y);
    ops_.push_back({1, x, y});
}
void path::close() {
    if (current_) ops_.push_back({2});
}
// Leaves current_ alone, so after nothing but ovals a line_to becomes a move_to and no line leaves
// the oval.
void path::oval(rect box) { ops_.push_back({3, box.x, box.y, box.w, box.h}); }
void path::arc(double cx, double cy, double radius, double a0, double a1) {
    ops_.push_back({4, cx, cy, radius, a0, a1});
    // A line_to that follows continues from the arc's end.
    current_ = true;
}
void path::clear() {
    ops_.clear();
    current_ = false;
}

// --- fonts ---------------------------------------------------------------------------
bool font_known(const std::string& family) {
    return !family.empty() && QFontDatabase::hasFamily(QString::fromUtf8(family.c_str()));
}

// Uses the same family_font as canvas::text, so the size is rounded alike in measuring and
// drawing. An unknown family is measured in Qt's substitute; font_known tells the difference.
// Empty text still gets the font's heights.
text_metrics measure_text(const std::string& family, double size, const std::string& bytes) {
    const QFontMetricsF m(family_font(family, size));
    text_metrics r;
    r.ascent = m.ascent();
    r.descent = m.descent();
    r.leading = m.leading();
    if (!bytes.empty()) r.width = m.horizontalAdvance(qt_text(bytes));
    return r;
}

// --- canvases --------------------------------------------------------------------------
struct canvas::impl {
    QImage img;
    // A recording canvas: its drawing, its size and background.
    std::unique_ptr<QPicture> pic;
    // Used by a recording alone; other canvases take their size from img.
    int w = 0, h = 0;
    std::unique_ptr<QPainter> p;
    // A scaled canvas: the drawing's scale, and its symbols drawn so far.
    bool scaled = false;
    double sx = 1, sy = 1;
    std::unordered_map<std::string, QImage> stamps;
    // The painter, begun on first use and kept until something reads the
    // pixels (a recording is begun once and ended when played).
    QPainter& paint() {
        if (!p) {
            p = pic ? std::make_unique<QPainter>(pic.get()) : std::make_unique<QPainter>(&img);
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setRenderHint(QPainter::TextAntialiasing, true);
            // Set on every new painter, since flush() drops the scale along with the old one.
            // Callers keep drawing in unscaled units.
            if (scaled) p->scale(sx, sy);
        }
        return *p;
    }
    // An oval of a scaled canvas through its stamp: the oval drawn alone
    // (as the painter would draw it) into a small image for its size, pen,
    // brush and quarter-pixel offset, then copied into place. False when
    // it is drawn as usual.
    bool stamp(const QRectF& r, const QPen& pen, const QBrush& brush) {
        // The stamp relies on the painter's transform being the plain scale, which is why text()
        // restores what it changes.
        if (!scaled) return false;
        // Room around the oval, in whole pixels, for the pen and the smoothing. A pen of 1.5 at
        // scale 2 gives 2 + 3 = 5; without a pen it is 2.
        const double pad = 2 + std::ceil(pen.style() == Qt::NoPen ? 0 : pen.widthF() * std::max(sx, sy));
        const double dx = r.x() * sx, dy = r.y() * sy;
        const double ix = std::floor(dx), iy = std::floor(dy);
        // The offset is rounded to quarters, at most an eighth of a pixel off. A position of 10.3
        // gives 10 and 1 quarter; 10.9 gives 10 and 4 quarters, which is a whole pixel, so ix
        // needs no carry.
        const int qx = int(std::lround((dx - ix) * 4)), qy = int(std::lround((dy - iy) * 4));
        const double dw = r.width() * sx, dh = r.height() * sy;
        // Written as a negated test so that NaN is turned away along with zero and negative sizes.
        // The limit of 64 pixels a side also bounds the memory of each stamp.
        if (!(dw > 0 && dh > 0) || dw > 64 || dh > 64) return false;
        char key[160];
        // All that changes the look of the stamp belongs in the key. The scale is left out because
        // it is fixed for the canvas, and cap and join because an ellipse has no ends or corners.
        // The colours carry their alpha.
        std::snprintf(key, sizeof key, "%.3f %.3f %d %d %.3f %d %08x %d %08x", r.width(), r.height(), qx, qy,
                      pen.widthF(), int(pen.style()), pen.color().rgba(), int(brush.style()), brush.color().rgba());
        auto it = stamps.find(key);
        if (it == stamps.end()) {
            // The cache is emptied as a whole once it passes 4096 entries. This is done before the
            // new stamp goes in, so the iterator used below stays valid.
            if (stamps.size() > 4096) stamps.clear();
            // The extra pixel takes the shift of four quarters. An oval 6 pixels wide with a pad
            // of 2 needs 6 + 4 + 1 = 11.
            const int side_w = int(std::ceil(dw + 2 * pad)) + 1, side_h = int(std::ceil(dh + 2 * pad)) + 1;
            QImage img(side_w, side_h, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing, true);
            // Shifted before scaling, so that pad and quarters count in device pixels while the
            // pen and oval stay in drawing units.
            q.translate(pad + qx / 4.0, pad + qy / 4.0);
            q.scale(sx, sy);
            q.setPen(pen);
            q.setBrush(brush);
            q.drawEllipse(QRectF(0, 0, r.width(), r.height()));
            q.end();
            it = stamps.emplace(key, std::move(img)).first;
        }
        QPainter& p = paint();
        const QTransform keep = p.worldTransform();
        // The stamp is already in device pixels and pad is whole, so with no transform it is
        // copied pixel for pixel. Under the scale it would be enlarged a second time.
        p.setWorldTransform(QTransform());
        p.drawImage(QPointF(ix - pad, iy - pad), it->second);
        p.setWorldTransform(keep);
        return true;
    }
    // Ends the painter, so that the pixels or the recording are complete for a reader. Drawing
    // after this begins a new painter; on a QPicture that starts the recording over, so a
    // recording must be finished before it is played.
    void flush() { p.reset(); }
};

canvas::canvas(int w, int h, rgb background) : d(std::make_unique<impl>()) {
    // At least one pixel each way: a QImage without area is null and cannot be painted on.
    d->img = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    d->img.fill(qcolor(background));
}
canvas::canvas(int w, int h, rgb background, scaled_t scale) : canvas(w, h, background) {
    // A scale that is zero or negative either way leaves the canvas unscaled, and sx and sy are
    // then not used.
    d->scaled = scale.sx > 0 && scale.sy > 0;
    d->sx = scale.sx;
    d->sy = scale.sy;
}
canvas::canvas(int w, int h, recording_t) : d(std::make_unique<impl>()) {
    d->pic = std::make_unique<QPicture>();
    d->w = std::max(1, w);
    d->h = std::max(1, h);
}
canvas::~canvas() = default;
int canvas::width() const { return d->pic ? d->w : d->img.width(); }
int canvas::height() const { return d->pic ? d->h : d->img.height(); }

void canvas::fill_rect(rect r, rgb c, double alpha) {
    // Returns before paint(), so an invisible fill does not begin a painter.
    if (alpha <= 0) return;
    d->paint().fillRect(QRectF(r.x, r.y, r.w, r.h), qcolor(c, alpha));
}

// The pen is centred on the outline: a rectangle from 10 to 20 with width 2 covers 9 to 21. Pen
// and brush are set on each call because the kept painter still has those of the last one.
void canvas::stroke_rect(rect r, rgb c, double width) {
    QPainter& p = d->paint();
    p.setPen(QPen(qcolor(c), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.x, r.y, r.w, r.h));
}

void canvas::stroke_line(double x0, double y0, double x1, double y1, rgb c, double width, cap k) {
    QPainter& p = d->paint();
    p.setPen(QPen(qcolor(c), width, Qt::SolidLine, qcap(k)));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

namespace {
// A path of one oval alone (a scatter's symbols): drawn as an ellipse, which
// records and rasterises far faster than the same curves as a path.
const path::op* lone_oval(const path& pa) {
    // The pointer leads into the path's own steps and holds only while the path is unchanged.
    return pa.ops().size() == 1 && pa.ops()[0].kind == 3 ? &pa.ops()[0] : nullptr;
}
}  // namespace

void canvas::fill_path(const path& pa, rgb c, double alpha) {
    if (alpha <= 0 || pa.empty()) return;
    QPainter& p = d->paint();
    if (const path::op* o = lone_oval(pa)) {
        const QRectF r(o->a, o->b, o->c, o->d);
        const QBrush brush(qcolor(c, alpha));
        // True means the stamp has been drawn and nothing is left to do. Otherwise the same oval
        // is drawn directly.
        if (d->stamp(r, Qt::NoPen, brush)) return;
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawEllipse(r);
        return;
    }
    // Qt fills by the odd-even rule here, so an oval inside another oval leaves a hole.
    p.fillPath(qpath(pa), qcolor(c, alpha));
}

void canvas::stroke_path(const path& pa, rgb c, double width, cap k) {
    if (pa.empty()) return;
    QPainter& p = d->paint();
    const QPen pen(qcolor(c), width, Qt::SolidLine, qcap(k), Qt::MiterJoin);
    if (const path::op* o = lone_oval(pa)) {
        const QRectF r(o->a, o->b, o->c, o->d);
        if (d->stamp(r, pen, Qt::NoBrush)) return;
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        return;
    }
    p.strokePath(qpath(pa), pen);
}

void canvas::set_pixel(int x, int y, rgb c) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    // a whole pixel: smoothing leaves an aligned rectangle as it is
    d->paint().fillRect(QRect(x, y, 1, 1), qcolor(c));
}

// x and y are the anchor, and dx and dy shift the start of the baseline along the turned axes. Qt
// turns clockwise, so the negated angle makes positive ones turn counterclockwise: at 90 the text
// runs upward, and dx = -20 starts it 20 below the anchor.
void canvas::text(double x, double y, double angle, double dx, double dy, const std::string& bytes,
                  const std::string& family, double size, rgb c) {
    QPainter& p = d->paint();
    p.save();
    p.translate(x, y);
    p.rotate(-angle);
    p.setFont(family_font(family, size));
    p.setPen(qcolor(c));
    p.drawText(QPointF(dx, dy), qt_text(bytes));
    p.restore();
}

// A recording has no pixels and answers white for any point. Otherwise the painter is ended first,
// and x and y must lie inside the image.
rgb canvas::pixel(int x, int y) const {
    if (d->pic) return {255, 255, 255};
    d->flush();
    const QRgb v = d->img.pixel(x, y);
    return {qRed(v), qGreen(v), qBlue(v)};
}

// False for a recording, as well as when the file cannot be written.
bool canvas::save(const std::string& file) const {
    if (d->pic) return false;
    d->flush();
    return d->img.save(QString::fromLocal8Bit(file.c_str()), "PNG");
}

// --- playing a canvas -----------------------------------------------------------------
namespace {
// Draws the canvas scaled into dest of p.
void play(const canvas& c, QPainter& p, const QRectF& dest) {
    // What has been drawn so far must be complete before it is read, and a QPicture is complete
    // only once its painter has ended.
    c.d->flush();
    p.save();
    p.setClipRect(dest);
    p.translate(dest.x(), dest.y());
    // Width and height scale apart, so dest may change the proportions. A canvas is at least 1 by
    // 1, so neither division is by zero.
    p.scale(dest.width() / c.width(), dest.height() / c.height());
    if (c.d->pic) {
        // A picture plays scaled by the ratio of the device's resolution to
        // its own: undone, so that a unit stays a unit.
        if (QPaintDevice* dev = p.device(); dev != nullptr && dev->logicalDpiX() > 0 && dev->logicalDpiY() > 0)
            p.scale(double(c.d->pic->logicalDpiX()) / dev->logicalDpiX(),
                    double(c.d->pic->logicalDpiY()) / dev->logicalDpiY());
        // Replays the drawing commands, which the target draws at its own resolution; an image
        // canvas is resampled instead.
        p.drawPicture(0, 0, *c.d->pic);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QPointF(0, 0), c.d->img);
    }
    p.restore();
}
}  // namespace

std::string canvas_pdf(const canvas& c, double w, double h) {
    return pdf_page(w, h, [&](QPainter& p) { play(c, p, QRectF(0, 0, w, h)); });
}

// Replaces what the image held: it is filled with white, then the canvas is stretched over all of
// it.
void canvas_draw(const canvas& c, image& img) {
    img.d->img.fill(Qt::white);
    QPainter p(&img.d->img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    play(c, p, QRectF(0, 0, img.d->img.width(), img.d->img.height()));
}

// Draws nothing on a painter that is not Qt's. An unflipped painter counts y from the foot: at
// height 500, a dest with y 100 and height 50 starts at 350 from the top.
void canvas_draw(const canvas& c, painter& pt, rect dest) {
    auto* q = dynamic_cast<qpainter_painter*>(&pt);
    if (q == nullptr) return;
    // The painter's y runs from the top when flipped, else from the foot.
    const double y = q->flipped() ? dest.y : q->height() - dest.y - dest.h;
    play(c, q->qpainter(), QRectF(dest.x, y, dest.w, dest.h));
}

// --- the view ------------------------------------------------------------------------------
class canvas_widget : public QWidget {
public:
    canvas_widget(canvas_view* v, QWidget* parent) : QWidget(parent), v_(v) {
        // Qt does not clear the background before a paint, so on_paint has to cover the whole area
        // it is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        // Mouse events pass through to the content widget underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        // A layout does not size this widget; it watches its parent's resizes and follows them
        // less the insets.
        parent->installEventFilter(this);
    }
    // The painter of the paint under way, null at other times. copy, copy_scaled and fill do
    // nothing without it, so they work only from within on_paint.
    QPainter* active = nullptr;
    const std::vector<QRect>* parts = nullptr;  // of the paint under way, if only those
    long paints = 0;
    QMargins insets;  // from the edges of the content
    void follow() { setGeometry(parentWidget()->rect().marginsRemoved(insets)); }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) follow();
        // The filter only watches: the parent still gets its event.
        return false;
    }
    // Tab and Shift-Tab are keys of the view (a grid's cell entry), not
    // focus moves, when the view takes keys.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress && v_->on_key) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
                keyPressEvent(static_cast<QKeyEvent*>(e));
                return true;
            }
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent*) override {
        if (v_->on_resize) v_->on_resize();
    }
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        ++paints;
        active = &p;
        const QRect r = e->rect();
        if (v_->on_paint)
            v_->on_paint(tvkit::rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())});
        else
            p.fillRect(r, Qt::white);
        // The painter is a local, so the pointer must not outlast this call.
        active = nullptr;
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (v_->on_key) v_->on_key(key_from_qt(e->key(), e->modifiers(), e->text()));
    }
private:
    canvas_view* v_;
};

struct canvas_view::impl {
    // Owned by the window's content widget: gone when the window went first.
    QPointer<canvas_widget> w;
    // Told of each redraw request: false for one that may wait, true for one that must happen now.
    std::function<void(bool)> cover;
};

canvas_view::canvas_view(window& win) : d(std::make_unique<impl>()) {
    // The widget keeps a pointer back to this view, so the view must stay at its address while the
    // widget lives.
    d->w = new canvas_widget(this, win.d->content);
    d->w->show();
}
// Null when the window has already destroyed the widget, and deleting null does nothing.
canvas_view::~canvas_view() { delete d->w.data(); }

QWidget* canvas_view_widget(canvas_view& v) { return v.d->w.data(); }

// Runs the view's painting on another painter by lending it as the active one. The former values
// are put back afterwards, so this may happen during a paint of the widget itself. paints() does
// not count it.
void paint_canvas_view(canvas_view& v, QPainter& p, const QRect& r, const std::vector<QRect>* parts) {
    if (!v.d->w) return;
    QPainter* was = v.d->w->active;
    const std::vector<QRect>* had = v.d->w->parts;
    v.d->w->active = &p;
    v.d->w->parts = parts;
    if (v.on_paint)
        v.on_paint(tvkit::rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    else
        p.fillRect(r, Qt::white);
    v.d->w->active = was;
    v.d->w->parts = had;
}

void set_canvas_view_cover(canvas_view& v, std::function<void(bool)> f) { v.d->cover = std::move(f); }

// Fractions are dropped. The insets are kept, so later resizes of the window apply them too.
void canvas_view::set_insets(double left, double top, double right, double bottom) {
    if (!d->w) return;
    d->w->insets = QMargins(int(left), int(top), int(right), int(bottom));
    d->w->follow();
}

// Copies r to the same place in the view. With parts, only the overlaps are copied: r of 100 by 50
// at the origin and a part at 80, 40 of 50 by 50 give 20 by 10 pixels at 80, 40.
void canvas_view::copy(const canvas& c, rect r) {
    if (!d->w || !d->w->active) return;
    c.d->flush();
    const QRectF q(r.x, r.y, r.w, r.h);
    if (const std::vector<QRect>* parts = d->w->parts) {
        // Grown outward to whole pixels, so a fractional edge is not left uncopied.
        const QRect in = q.toAlignedRect();
        for (const QRect& p : *parts)
            if (const QRect x = p & in; !x.isEmpty()) d->w->active->drawImage(x.topLeft(), c.d->img, x);
        return;
    }
    d->w->active->drawImage(q, c.d->img, q);
}

// Stretches the canvas over the whole view, whatever its proportions.
void canvas_view::copy_scaled(const canvas& c) {
    if (!d->w || !d->w->active) return;
    c.d->flush();
    d->w->active->setRenderHint(QPainter::SmoothPixmapTransform, true);
    d->w->active->drawImage(QRectF(d->w->rect()), c.d->img);
}

void canvas_view::fill(rgb c) {
    if (d->w && d->w->active) d->w->active->fillRect(d->w->rect(), qcolor(c));
}

void canvas_view::focus() {
    if (d->w) d->w->setFocus();
}

// Focus given to the entry lands on the canvas widget, so typed keys reach on_key.
void keys_through(control& entry, canvas_view& v) { widget_of(entry)->setFocusProxy(v.d->w.data()); }

// Only asks for a paint: Qt merges several requests into one from the event loop. repaint_now
// paints before it returns.
void canvas_view::set_needs_display() {
    if (d->w) d->w->update();
    if (d->cover) d->cover(false);
}
void canvas_view::repaint_now() {
    if (d->w) d->w->repaint();
    if (d->cover) d->cover(true);
}
rect canvas_view::bounds() const {
    return d->w ? rect{0, 0, double(d->w->width()), double(d->w->height())} : rect{};
}
// Grabbing runs paintEvent into a pixmap, so on_paint is called and paints() goes up. False when
// the widget is gone or the file cannot be written.
bool canvas_view::grab(const std::string& file) const {
    return d->w && d->w->grab().toImage().save(QString::fromLocal8Bit(file.c_str()), "PNG");
}
long canvas_view::paints() const { return d->w ? d->w->paints : 0; }

}  // namespace tvkit
