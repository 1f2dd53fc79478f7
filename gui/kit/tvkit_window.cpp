// Windows, views, drawing on screen and into images, and text views of the
// layer; coordinates converted at the toolkit boundary.
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <chrono>
#include <cmath>

#include "gui/kit/tvkit_frame.h"
#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
std::vector<window*> windows_list;
long raise_count = 0;
// The key window of the model: the last made key (or activated by the
// user); a window manager need not be there to grant it.
window* key_model = nullptr;
double screen_height() { return QGuiApplication::primaryScreen()->geometry().height(); }
QColor qcolor(rgb c) { return QColor(c.r, c.g, c.b); }

using border = window::impl::border;
// The border the window manager put around the last window shown: the
// best guess for a window not yet shown (all windows of one kind get the
// same border).
border last_border;
// How long a shown window may go without the window manager reporting a
// border other than the one guessed: then the guess was right.
constexpr long long kBorderWaitMs = 1500;

long long steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the window manager (or the platform) adds around the widget now;
// the toolbar inset is the widget's own.
border border_of(const window& w) {
    // Asked of the platform window: the widget's copy follows only its
    // next move or resize, and a window manager frames a window without
    // either.
    if (const QWindow* h = w.d->widget->windowHandle(); h && w.d->widget->isVisible()) {
        const QMargins m = h->frameMargins();
        return {m.left(), m.right(), m.top(), m.bottom()};
    }
    const QRect g = w.d->widget->geometry(), f = w.d->widget->frameGeometry();
    return {g.x() - f.x(), f.right() - g.right(), g.y() - f.y(), f.bottom() - g.bottom()};
}

// The widget geometry that puts the frame fr (bottom-left origin) inside
// the border b.
QRect geometry_for_frame(const window& w, const rect& fr, const border& b) {
    const int inset = w.d->above();
    const double cw = fr.w - b.left - b.right, ch = fr.h - b.top - b.bottom - inset;
    const double cy = fr.y + b.bottom;  // the content's bottom edge
    return QRect(int(fr.x + b.left), int(screen_height() - cy - ch) - inset, int(cw), int(ch) + inset);
}

void place_pending(window& w, const border& b) {
    w.d->pending_border = b;
    w.d->pending_geometry = geometry_for_frame(w, w.d->pending_frame, b);
    w.d->widget->setGeometry(w.d->pending_geometry);
    relayout_window(w);
}

void keep_settling();

// A shown window with a pending frame: once the window manager's border
// is known (it differs from the guess, or the guess held long enough) the
// frame is put in place with it and the border kept for the next window.
void settle_frame(window& w) {
    window::impl& d = *w.d;
    if (!d.frame_pending || !d.widget->isVisible()) return;
    if (d.shown_at < 0) d.shown_at = steady_ms();
    const border b = border_of(w);
    const bool waited = steady_ms() - d.shown_at >= kBorderWaitMs;
    // No border yet on a window just shown: the window manager may not
    // have framed it.
    if (b == d.pending_border || (b == border{} && !waited)) {
        if (!waited) {
            keep_settling();
            return;
        }
    } else {
        place_pending(w, b);
    }
    last_border = b;
    d.border_seen = true;
    d.frame_pending = false;
}

void settle_frames() {
    for (window* w : windows_list) settle_frame(*w);
}

// While a shown window waits for its border the frames are looked at again
// every 20 ms, also inside a modal run (an alert at start-up), where the
// idle hooks wait: a window is never left at the guess until the run ends.
void keep_settling() {
    static QTimer* t = nullptr;
    if (!t) {
        t = new QTimer(QCoreApplication::instance());
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [] {
            settle_frames();
            const bool waiting = std::any_of(windows_list.begin(), windows_list.end(), [](window* w) {
                return w->d->frame_pending && w->d->widget->isVisible();
            });
            if (!waiting) t->stop();
        });
    }
    if (!t->isActive()) t->start();
}
}  // namespace

const std::vector<window*>& all_windows() { return windows_list; }

void grow_above_content(window& w, int grow) {
    if (grow == 0) return;
    QWidget* top = w.d->widget.get();
    const QRect g = top->geometry();
    // The window manager's title bar: this window's when known, else the
    // one last seen on another window.
    const int title = w.d->border_seen ? border_of(w).top : last_border.top;
    const int y = std::max(g.y() - grow, std::min(g.y(), title));
    top->setGeometry(g.x(), y, g.width(), g.height() + grow);
    if (w.d->frame_pending) {
        w.d->pending_frame.h += grow;
        w.d->pending_frame.y -= y - (g.y() - grow);  // moved down that much
        w.d->pending_geometry = top->geometry();
    }
}

class content_widget : public QWidget {
public:
    explicit content_widget(view* v, QWidget* parent) : QWidget(parent), v_(v) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!v_->on_draw) return;
        qpainter_painter pp(p, height(), v_->flipped);
        const QRect r = e->rect();
        const double y = v_->flipped ? r.y() : height() - r.y() - r.height();
        v_->on_draw(pp, tvkit::rect{double(r.x()), y, double(r.width()), double(r.height())});
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!v_->on_mouse_down) return;
        v_->on_mouse_down(e->position().x(), layer_y(e), button_number(e->button()),
                          e->type() == QEvent::MouseButtonDblClick ? 2 : 1);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!v_->on_mouse_dragged || e->buttons() == Qt::NoButton) return;
        const Qt::MouseButton b = (e->buttons() & Qt::LeftButton)    ? Qt::LeftButton
                                  : (e->buttons() & Qt::RightButton) ? Qt::RightButton
                                                                     : Qt::MiddleButton;
        v_->on_mouse_dragged(e->position().x(), layer_y(e), button_number(b));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (v_->on_mouse_up) v_->on_mouse_up(e->position().x(), layer_y(e), button_number(e->button()));
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!v_->on_scroll_wheel) {
            e->ignore();
            return;
        }
        // A notch (120 eighths of a degree) scrolls the system's lines per
        // notch; with Shift held an up-and-down wheel moves sideways.
        const double lines = QApplication::wheelScrollLines();
        QPoint a = e->angleDelta();
        if ((e->modifiers() & Qt::ShiftModifier) && a.x() == 0) a = QPoint(a.y(), 0);
        v_->on_scroll_wheel(a.x() / 120.0 * lines, a.y() / 120.0 * lines);
        e->accept();
    }
private:
    static int button_number(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0; }
    double layer_y(const QMouseEvent* e) const { return v_->flipped ? e->position().y() : height() - e->position().y(); }
    view* v_;
};

// The top-level widget: asks before closing and reports resizes.
class top_widget : public QWidget {
public:
    explicit top_widget(tvkit::window* w) : w_(w) { setAttribute(Qt::WA_DeleteOnClose, false); }
protected:
    void closeEvent(QCloseEvent* e) override {
        if (w_->should_close && !w_->should_close()) {
            e->ignore();
            return;
        }
        e->accept();
        if (key_model == w_) key_model = nullptr;
        if (w_->on_close) w_->on_close();
    }
    void resizeEvent(QResizeEvent*) override {
        note_normal_geometry();
        forget_pending_if_moved();
        relayout_window(*w_);
        if (w_->on_resize) w_->on_resize();
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            w_->d->order = ++raise_count;
            key_model = w_;
            if (w_->on_become_key) w_->on_become_key();
        }
        // A maximise asked of the window manager zooms a window that has
        // a standard frame of its own. The window manager's maximised
        // geometry (when it comes) is waited for, then its giving back the
        // geometry from before; the zoom starts from that (the layer puts
        // it back itself when the window manager takes longer).
        if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && w_->standard_frame &&
            !w_->d->unmaximizing) {
            w_->d->unmaximizing = true;
            setWindowState(windowState() & ~Qt::WindowMaximized);
            tvkit::window* w = w_;
            auto ticks = std::make_shared<int>(0);
            auto left = std::make_shared<bool>(false);  // the maximised geometry was seen
            auto check = std::make_shared<std::function<void()>>();
            *check = [this, w, ticks, left, check] {
                const QRect normal = w->d->normal_geometry;
                ++*ticks;
                if (!normal.isEmpty() && geometry() != normal) *left = true;
                const bool back = !normal.isEmpty() && geometry() == normal && (*left || *ticks > 20);
                if (!back && *ticks < 60 && !normal.isEmpty()) {
                    QTimer::singleShot(10, this, *check);
                    return;
                }
                if (!normal.isEmpty() && geometry() != normal) setGeometry(normal);
                QCoreApplication::sendPostedEvents(this);
                w->d->unmaximizing = false;
                w->zoom();
                *check = nullptr;  // the chain ends
            };
            QTimer::singleShot(0, this, *check);
        }
        QWidget::changeEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (w_->on_key_down && w_->on_key_down(key_from_qt(e->key(), e->modifiers(), e->text()))) return;
        QWidget::keyPressEvent(e);
    }
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        note_normal_geometry();
        forget_pending_if_moved();
        settle_frame(*w_);
        if (w_->on_move) w_->on_move();
    }
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        settle_frame(*w_);
    }
private:
    void note_normal_geometry() {
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !w_->d->unmaximizing)
            w_->d->normal_geometry = geometry();
    }
    // Moved or sized by the user or the window system: the frame given
    // before is no longer where the window is.
    void forget_pending_if_moved() {
        if (w_->d->frame_pending && geometry() != w_->d->pending_geometry) w_->d->frame_pending = false;
    }
    tvkit::window* w_;
};

QWidget* make_view_widget(view* v, QWidget* parent) { return new content_widget(v, parent); }

void relayout_window(window& w) {
    QWidget* top = w.d->widget.get();
    const int above = w.d->above();
    w.d->content->setGeometry(0, above, top->width(), std::max(0, top->height() - above));
    if (w.d->menu_bar) w.d->menu_bar->setGeometry(0, 0, top->width(), w.d->menu_inset);
    if (w.d->tool_bar && w.d->top_inset > 0) w.d->tool_bar->setGeometry(0, w.d->menu_inset, top->width(), w.d->top_inset);
}

view::~view() = default;
void view::set_needs_display() { d->widget->update(); }
void view::set_needs_display(rect r) {
    const double y = flipped ? r.y : d->widget->height() - r.y - r.h;
    d->widget->update(QRect(int(r.x), int(y), int(r.w + 0.999), int(r.h + 0.999)));
}
rect view::bounds() const { return {0, 0, double(d->widget->width()), double(d->widget->height())}; }

window::window(const std::string& title, rect content) : d(std::make_unique<impl>()) {
    auto top = std::make_unique<top_widget>(this);
    d->content_view = std::make_unique<view>();
    d->content_view->d = std::make_unique<view::impl>();
    d->content = new content_widget(d->content_view.get(), top.get());
    d->content_view->d->widget = d->content;
    d->widget = std::move(top);
    set_title(title);
    set_content_rect(content);
    windows_list.push_back(this);
}

window::~window() {
    forget_sheet_window(*this);
    forget_child_window(*this);
    if (key_model == this) key_model = nullptr;
    std::erase(windows_list, this);
}

std::string window::title() const { return d->title_bytes; }
void window::set_title(const std::string& bytes) {
    d->title_bytes = bytes;
    d->widget->setWindowTitle(qt_text(bytes));
}

void window::set_name(const std::string& name) { d->name = name; }

rect window::content_rect() const {
    const QRect g = d->widget->geometry();
    return {double(g.x()), screen_height() - g.y() - g.height(), double(g.width()), double(g.height() - d->above())};
}

rect window::frame() const {
    if (d->frame_pending) return d->pending_frame;
    const border b = border_of(*this);
    const rect c = content_rect();
    return {c.x - b.left, c.y - b.bottom, c.w + b.left + b.right, c.h + d->above() + b.top + b.bottom};
}

double window::toolbar_height() const { return d->top_inset; }

namespace {
bool same_frame(const rect& a, const rect& b) {
    return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.w - b.w) < 1 && std::abs(a.h - b.h) < 1;
}
}  // namespace

void window::zoom() {
    const rect screen = application::shared().screen_frame();
    const rect standard = standard_frame ? standard_frame(screen) : screen;
    const rect f = frame(), c = content_rect();
    // At the standard frame already: as the zoom left it (a window that
    // keeps whole rows and columns may have trimmed it).
    const bool back = d->zoomed && (same_frame(f, standard) || same_frame(f, d->zoomed_frame));
    rect to = standard;
    if (back) {
        // Exactly the geometry from before the zoom (the window manager's border
        // may differ at the zoomed frame by a pixel).
        d->zoomed = false;
        d->widget->setGeometry(d->user_geometry);
        relayout_window(*this);
        QCoreApplication::sendPostedEvents(d->widget.get());
        return;
    }
    d->user_geometry = d->widget->geometry();
    d->zoomed = true;
    // The frame less what the window manager adds around the content.
    set_content_rect({to.x + (c.x - f.x), to.y + (c.y - f.y), to.w - (f.w - c.w), to.h - (f.h - c.h)});
    QCoreApplication::sendPostedEvents(d->widget.get());
    d->zoomed_frame = frame();
}

bool frame_pending(const window& w) { return w.d->frame_pending; }

namespace {
// A rectangle of the platform (top-down, global) in the layer's
// coordinates (bottom-left origin on the primary screen).
rect from_platform(const QRect& r) {
    return {double(r.x()), screen_height() - r.y() - r.height(), double(r.width()), double(r.height())};
}

double overlap_area(const rect& a, const rect& b) {
    const double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

rect frame_on_screen(const window& w, rect f) {
    const QScreen* own = QGuiApplication::primaryScreen();
    double most = 0;
    for (const QScreen* s : QGuiApplication::screens())
        if (const double a = overlap_area(f, from_platform(s->geometry())); a > most) {
            most = a;
            own = s;
        }
    const rect v = from_platform(own->availableGeometry());
    // The smallest frame: the widget's minimum inside the border it has,
    // or will have once framed.
    const border b = w.d->border_seen ? border_of(w) : last_border;
    const QWidget* t = w.d->widget.get();
    const double min_w = t->minimumWidth() + b.left + b.right, min_h = t->minimumHeight() + b.top + b.bottom;
    const bool wide = f.w > v.w;
    if (wide) f.w = std::max(v.w, min_w);
    if (f.h > v.h) {
        const double top = f.y + f.h;
        f.h = std::max(v.h, min_h);
        f.y = top - f.h;
    }
    // Sideways a frame of no more than the screen's width with half of it
    // or more on the screen keeps its place (its title bar can take it the
    // rest of the way); the top edge and the foot are always on it.
    const double shown = std::min(f.x + f.w, v.x + v.w) - std::max(f.x, v.x);
    if (wide || shown < f.w / 2) {
        if (f.x + f.w > v.x + v.w) f.x = v.x + v.w - f.w;
        if (f.x < v.x) f.x = v.x;
    }
    if (f.y < v.y) f.y = v.y;
    if (f.y + f.h > v.y + v.h) f.y = v.y + v.h - f.h;
    return f;
}

void set_frame(window& w, rect f) {
    static const int hook = add_idle_hook(settle_frames);
    (void)hook;
    w.d->pending_frame = f;
    if (w.d->border_seen && w.d->widget->isVisible()) {
        w.d->frame_pending = false;
        w.d->widget->setGeometry(geometry_for_frame(w, f, border_of(w)));
        relayout_window(w);
        return;
    }
    w.d->frame_pending = true;
    w.d->shown_at = w.d->widget->isVisible() ? steady_ms() : -1;
    place_pending(w, w.d->border_seen ? border_of(w) : last_border);
    settle_frame(w);
}

void window::set_content_rect(rect r) {
    const int y = int(screen_height() - r.y - r.h) - d->above();
    const QRect g(int(r.x), y, int(r.w), int(r.h) + d->above());
    d->widget->setGeometry(g);
    // A frame given before the border is known keeps waiting for it, as
    // the frame this content has inside the border guessed.
    if (d->frame_pending && g != d->pending_geometry) {
        const border& b = d->pending_border;
        d->pending_frame = {r.x - b.left, r.y - b.bottom, r.w + b.left + b.right, r.h + d->above() + b.top + b.bottom};
        d->pending_geometry = g;
    }
    relayout_window(*this);
}

void window::make_key_and_order_front() {
    d->widget->show();
    d->widget->raise();
    // A window that never takes the keyboard (set_nonactivating) is not
    // asked to become active.
    if (!d->widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) d->widget->activateWindow();
    d->order = ++raise_count;
    key_model = this;
    settle_frame(*this);
}
void window::order_out() {
    d->widget->hide();
    if (key_model == this) key_model = nullptr;
}
bool window::visible() const { return d->widget->isVisible(); }
bool window::is_key() const { return d->widget->isVisible() && key_model == this; }
void window::set_alpha(double a) {
    d->alpha = a;
    d->widget->setWindowOpacity(a);
}
double window::alpha() const { return d->alpha; }
void window::set_floating(bool f) {
    d->widget->setWindowFlag(Qt::WindowStaysOnTopHint, f);
}
void window::set_app_modal(bool on) {
    // Qt takes the modality of a window when it is shown.
    const bool shown = d->widget->isVisible();
    if (shown) d->widget->hide();
    d->widget->setWindowModality(on ? Qt::ApplicationModal : Qt::NonModal);
    if (shown) d->widget->show();
}
void window::set_nonactivating(bool on) {
    d->widget->setAttribute(Qt::WA_ShowWithoutActivating, on);
    d->widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus, on);
    // A window that never becomes active still shows its tool tips.
    d->widget->setAttribute(Qt::WA_AlwaysShowToolTips, on);
}
void window::set_min_size(double w, double h) { d->widget->setMinimumSize(int(w), int(h) + d->above()); }
view& window::content() { return *d->content_view; }
void window::add_menu(menu& m) {
    d->menus.push_back(&m);
    m.attach(*this);
}
const std::vector<menu*>& window::menus() const { return d->menus; }

void window::user_resize(double w, double h) {
    d->frame_pending = false;
    d->user_resizing = true;
    d->widget->resize(int(w), int(h) + d->above());
    d->user_resizing = false;
    relayout_window(*this);
}
void window::user_close() { d->widget->close(); }

bool window::grab(const std::string& path) {
    return d->content->grab().toImage().save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

// --- painting ---------------------------------------------------------------------
void qpainter_painter::fill_rect(rect r, rgb c) {
    const double y = flipped_ ? r.y : h_ - r.y - r.h;
    p_.fillRect(QRectF(r.x, y, r.w, r.h), qcolor(c));
}

void qpainter_painter::line(double x0, double y0, double x1, double y1, rgb c, double width) {
    p_.setPen(QPen(qcolor(c), width));
    p_.drawLine(QPointF(x0, y_of(y0)), QPointF(x1, y_of(y1)));
}

void draw_imitated_bold(QPainter& p, double x, double y, const QString& text, const QFont& f, QColor c) {
    QPainterPath path;
    path.addText(QPointF(x, y), f, text);
    p.save();
    // A stroke of width 2 in hundredths of the size on each side of the
    // outline, at least one pixel wide.
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(c, std::max(1.0, size * 0.04 * 2)));
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void qpainter_painter::text(double x, double y, const std::string& bytes, const std::string& font, double size,
                            rgb c, bool bold) {
    QFont f = qfont_for(font, size, whole_pixel_advances);
    if (italic) f.setItalic(true);
    const QString t = qt_text(bytes);
    if (bold) {
        QFont b = f;
        b.setBold(true);
        if (!always_imitate_bold && QFontInfo(b).bold()) {
            p_.setFont(b);
        } else {
            draw_imitated_bold(p_, x, y_of(y), t, f, qcolor(c));
            return;
        }
    } else {
        p_.setFont(f);
    }
    p_.setPen(qcolor(c));
    p_.drawText(QPointF(x, y_of(y)), t);
}

image::image(int w, int h) : d(std::make_unique<impl>()) {
    d->img = QImage(w, h, QImage::Format_RGB32);
    d->img.fill(Qt::white);
}
image::~image() = default;
void image::draw(const std::function<void(painter&)>& f) {
    QPainter p(&d->img);
    qpainter_painter pp(p, d->img.height(), false);
    f(pp);
}
rgb image::pixel(int x, int y) const {
    const QRgb v = d->img.pixel(x, d->img.height() - 1 - y);
    return {qRed(v), qGreen(v), qBlue(v)};
}
int image::width() const { return d->img.width(); }
int image::height() const { return d->img.height(); }
long image::ink_pixels(rgb bg) const {
    long n = 0;
    for (int y = 0; y < d->img.height(); ++y)
        for (int x = 0; x < d->img.width(); ++x) {
            const QRgb v = d->img.pixel(x, y);
            if (qRed(v) != bg.r || qGreen(v) != bg.g || qBlue(v) != bg.b) ++n;
        }
    return n;
}
bool image::save(const std::string& path) const { return d->img.save(QString::fromLocal8Bit(path.c_str()), "PNG"); }

// --- text views ---------------------------------------------------------------------
class text_widget : public QWidget {
public:
    text_widget(text_view* t, QWidget* parent) : QWidget(parent), t_(t) { setFocusPolicy(Qt::StrongFocus); }
    QString shown;
    bool latin1 = false;
protected:
    bool event(QEvent* e) override {
        // Tab and Shift-Tab are keys of the view, not focus moves.
        if (e->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
        return QWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const key_event k = key_from_qt(e->key(), e->modifiers(), e->text());
        const bool ctl_letter = k.command && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z;
        const char* sel = selector_for_key(k.code, ctl_letter);
        if (k.code != 0) {
            if (t_->on_command) t_->on_command(k, sel);
            return;
        }
        if (!k.text.empty() && t_->on_insert) t_->on_insert(k.text);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, shown);
    }
private:
    text_view* t_;
};

// A text view filling its window: follows the content's size and takes
// the keyboard on a press anywhere in the window.
class text_filler : public QObject {
public:
    text_filler(window& win, QWidget* text) : QObject(text), win_(win), text_(text) {
        win.d->content->installEventFilter(this);
        text->installEventFilter(this);
        fit();
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == win_.d->content && e->type() == QEvent::Resize) fit();
        if (e->type() == QEvent::MouseButtonPress) {
            win_.make_key_and_order_front();
            text_->setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
private:
    void fit() { text_->setGeometry(0, 0, win_.d->content->width(), win_.d->content->height()); }
    window& win_;
    QWidget* text_;
};

struct text_view::impl {
    text_widget* w = nullptr;
    window* win = nullptr;
};

text_view::text_view(window& win) : d(std::make_unique<impl>()) {
    d->win = &win;
    d->w = new text_widget(this, win.d->content);
    d->w->setGeometry(0, 0, win.d->content->width(), win.d->content->height());
    d->w->show();
    d->w->setFocus();
}
text_view::~text_view() { delete d->w; }
void text_view::set_text(const std::string& bytes) {
    d->w->latin1 = !valid_utf8(bytes);
    d->w->shown = qt_text(bytes);
    d->w->update();
}
std::string text_view::text() const { return engine_bytes(d->w->shown, d->w->latin1); }
void text_view::set_font(const std::string& name, double size) {
    d->w->setFont(qfont_for(name, size));
    d->w->update();
}
double text_view::font_size() const { return d->w->font().pixelSize(); }
void text_view::fill_window() {
    new text_filler(*d->win, d->w);
    // The text widget takes a press itself: it gives the keyboard as well.
    d->w->setFocusPolicy(Qt::StrongFocus);
}
bool text_view::has_keyboard() const { return d->w->hasFocus(); }

}  // namespace tvkit
