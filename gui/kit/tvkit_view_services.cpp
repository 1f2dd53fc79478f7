// Services of views: contextual pop-up menus and the record of the last
// pop-up shown, cursor rectangles, tracking areas, scroll views with their
// scroll adjustment, live resize of windows with its constraint, and files
// dropped on windows from other programs.
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

// Matches on the top-level widget, so a widget nested at any depth finds its window. The result is
// null when that top level belongs to no window in all_windows(), so callers test it.
window* window_of_widget(const QWidget* w) {
    const QWidget* top = w->window();
    for (window* x : all_windows())
        if (x->d->widget.get() == top) return x;
    return nullptr;
}

namespace {

// A point of a view's widget in the view's coordinates (flipped or not).
void view_point(const view& v, QPointF p, double* x, double* y) {
    *x = p.x();
    *y = v.flipped ? p.y() : v.d->widget->height() - p.y();
}

// The far edges are excluded: a rectangle at x 0 of width 10 holds 0 and 9.5 but not 10, so two
// that adjoin never both claim a point on the shared edge.
bool inside(const rect& r, double x, double y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

Qt::CursorShape shape_of(cursor_kind k) {
    switch (k) {
    case cursor_kind::arrow: return Qt::ArrowCursor;
    case cursor_kind::ibeam: return Qt::IBeamCursor;
    case cursor_kind::crosshair: return Qt::CrossCursor;
    case cursor_kind::pointing_hand: return Qt::PointingHandCursor;
    case cursor_kind::open_hand: return Qt::OpenHandCursor;
    case cursor_kind::closed_hand: return Qt::ClosedHandCursor;
    case cursor_kind::resize_left_right: return Qt::SizeHorCursor;
    case cursor_kind::resize_up_down: return Qt::SizeVerCursor;
    case cursor_kind::wait: return Qt::WaitCursor;
    }
    // Reached when k equals none of the cases above.
    return Qt::ArrowCursor;
}

// What a view asks of mouse events: its contextual menu, cursor rectangles
// and tracking areas. One per view, a child of the view's widget.
class view_services : public QObject {
public:
    // As a child of the widget this object is deleted with it. Without mouse tracking Qt sends
    // moves only while a button is down, and neither cursors nor areas would follow a plain hover.
    explicit view_services(view* v) : QObject(v->d->widget), v_(v) {
        v->d->widget->installEventFilter(this);
        v->d->widget->setMouseTracking(true);
    }
    std::function<menu*(double, double)> menu_for;
    std::vector<std::pair<rect, cursor_kind>> cursors;
    // The shape moved_to last chose, kept so that setCursor is called only on a change.
    cursor_kind current = cursor_kind::arrow;
    struct area {
        int id;
        tracking_area a;
        // Whether the pointer was inside at the last move; comparing it with the new position is
        // what yields entered and exited.
        bool in = false;
    };
    std::vector<area> areas;
    // Raised before use, so ids start at 1 and are not given out again after a removal; a stale id
    // can't find a newer area.
    int next_area = 0;

    // Takes view coordinates. A move that crosses an area's edge gives entered or exited but not
    // moved: for an area from 0 to 10, moves to 5, 6 and 12 call entered, moved and exited.
    void moved_to(double x, double y) {
        cursor_kind k = cursor_kind::arrow;
        for (const auto& [r, c] : cursors)
            if (inside(r, x, y)) k = c;  // the last added wins
        if (k != current) {
            current = k;
            v_->d->widget->setCursor(shape_of(k));
        }
        // Notices may add or remove areas: go by id over a copy.
        std::vector<int> ids;
        for (const area& a : areas) ids.push_back(a.id);
        for (int id : ids) {
            // Looked up afresh on each pass, because an earlier notice may have erased the area or
            // made the vector reallocate.
            area* a = find(id);
            if (!a) continue;
            const bool now = inside(a->a.r, x, y);
            if (now != a->in) {
                // Set before the notice runs, since a may dangle once it returns.
                a->in = now;
                // A copy, so that a notice which removes its own area doesn't destroy the function
                // being run.
                auto f = now ? a->a.entered : a->a.exited;
                if (f) f();
            } else if (now && a->a.moves && a->a.moved) {
                auto f = a->a.moved;
                f(x, y);
            }
        }
    }
    // No move arrives from outside the widget, so areas still marked as inside get their exited
    // here.
    void left() {
        std::vector<int> ids;
        for (const area& a : areas) ids.push_back(a.id);
        for (int id : ids)
            if (area* a = find(id); a && a->in) {
                a->in = false;
                if (auto f = a->a.exited) f();
            }
    }
    // The pointer holds only until areas next changes.
    area* find(int id) {
        for (area& a : areas)
            if (a.id == id) return &a;
        return nullptr;
    }

protected:
    // False lets the widget handle the event as well; true ends it here.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseMove: {
            double x, y;
            view_point(*v_, static_cast<QMouseEvent*>(e)->position(), &x, &y);
            moved_to(x, y);
            return false;
        }
        case QEvent::Leave: left(); return false;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::RightButton) return false;
            return contextual(m->position());
        }
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(e);
            if (c->reason() == QContextMenuEvent::Mouse) return true;  // the press showed it
            return contextual(c->pos());
        }
        default: return false;
        }
    }

private:
    // Returns true only when a menu was popped up. With no provider, or a null menu from it, the
    // event goes on to the widget.
    bool contextual(QPointF p) {
        if (!menu_for) return false;
        double x, y;
        view_point(*v_, p, &x, &y);
        menu* m = menu_for(x, y);
        window* w = window_of_widget(v_->d->widget);
        if (!m || !w) return false;
        const QPoint c = v_->d->widget->mapTo(w->d->content, p.toPoint());
        // pop_up is given y measured from the bottom of the content: in a content 400 high, a
        // point 100 below the top becomes 300.
        m->pop_up(*w, c.x(), w->d->content->height() - c.y());
        return true;
    }
    view* v_;
};

// The QPointer turns null when a widget deletes its services, so an entry that outlives them
// doesn't dangle.
std::map<view*, QPointer<view_services>>& services() {
    static std::map<view*, QPointer<view_services>> m;
    return m;
}

view_services& services_of(view& v) {
    QPointer<view_services>& s = services()[&v];
    // Made on first use, and again if the old services died or the view now has another widget;
    // the parent test also covers a new view at a reused address.
    if (!s || s->parent() != v.d->widget) s = new view_services(&v);
    return *s;
}

// A null m means that no pop-up is open to a choice by choose_pop_up_item.
pop_up_record last_shown;

}  // namespace

// --- pop-ups ---------------------------------------------------------------------------
void note_pop_up(menu& m, window& w, double x, double y) {
    // Recorded in every run, while the log line is written only in test mode.
    last_shown = {&m, &w, x, y};
    if (test_mode()) {
        char at[64];
        std::snprintf(at, sizeof at, " at %g %g", x, y);
        log_line("script.log", "popup " + m.title + at);
    }
}

void set_menu_for_event(view& v, std::function<menu*(double, double)> f) { services_of(v).menu_for = std::move(f); }
void pop_up_menu(menu& m, window& w, double x, double y) { m.pop_up(w, x, y); }
const pop_up_record& last_pop_up() { return last_shown; }

// known separates two failures: it stays false when the title is missing or names a submenu, and
// is true when the item was found but activate refused it.
bool choose_pop_up_item(const std::string& title, bool* known) {
    if (known) *known = false;
    if (!last_shown.m) return false;
    // A title, or a path of titles through submenus.
    menu* m = nullptr;
    // m receives the menu the item was found in, so that an item reached by a path is activated
    // there by its own title.
    const menu_item* it = last_shown.m->item_at_path(title, &m);
    if (!it || it->submenu) return false;
    if (known) *known = true;
    if (!m->activate(it->title)) return false;  // a disabled item: the menu stays
    // Cleared after a success, so the same record can't be chosen from twice.
    last_shown = {};
    return true;
}

// --- cursors and tracking areas ----------------------------------------------------------
const char* cursor_name(cursor_kind k) {
    // Indexed by the enumerator's value, so the order must follow cursor_kind and a new kind needs
    // a name here.
    static const char* names[] = {"arrow", "ibeam", "crosshair", "pointing_hand", "open_hand", "closed_hand",
                                  "resize_left_right", "resize_up_down", "wait"};
    return names[int(k)];
}

// Shows at the next mouse move, and wins over earlier rectangles that it overlaps.
void add_cursor_rect(view& v, rect r, cursor_kind k) { services_of(v).cursors.emplace_back(r, k); }
void clear_cursor_rects(view& v) {
    view_services& s = services_of(v);
    s.cursors.clear();
    // Reset together with the widget's cursor. If current stayed at ibeam, moved_to would see no
    // change on entering a new ibeam rectangle and would not set the shape.
    s.current = cursor_kind::arrow;
    v.d->widget->unsetCursor();
}
cursor_kind current_cursor(view& v) { return services_of(v).current; }

// The area starts as outside even when the pointer is already over it, so entered comes with the
// next move.
int add_tracking_area(view& v, tracking_area a) {
    view_services& s = services_of(v);
    s.areas.push_back({++s.next_area, std::move(a), false});
    return s.next_area;
}
// Gives no exited notice, even if the pointer is inside; an unknown id changes nothing.
void remove_tracking_area(view& v, int id) {
    std::erase_if(services_of(v).areas, [id](const view_services::area& a) { return a.id == id; });
}

// --- scroll views ------------------------------------------------------------------------
struct scroll_view::impl {
    QScrollArea* area = nullptr;
    std::unique_ptr<view> doc;
    // True while go() sets the bars, so that their signals aren't taken for scrolling by the user.
    bool adjusting = false;
    scroll_view* owner = nullptr;

    rect shown() const {
        return {double(area->horizontalScrollBar()->value()), double(area->verticalScrollBar()->value()),
                double(area->viewport()->width()), double(area->viewport()->height())};
    }
    // All scrolling ends here, from the program or the bars. adjust_scroll may alter the target,
    // of which only x and y are used: if it snaps to 20, a request for y 37 ends at 40. The bars
    // clamp what lies beyond their range.
    void go(double x, double y) {
        rect r = shown();
        r.x = x;
        r.y = y;
        if (owner->adjust_scroll) r = owner->adjust_scroll(r);
        // setValue emits valueChanged before it returns, which would call go() again halfway, with
        // the new x and the old y.
        adjusting = true;
        area->horizontalScrollBar()->setValue(int(std::lround(r.x)));
        area->verticalScrollBar()->setValue(int(std::lround(r.y)));
        adjusting = false;
        if (owner->scrolled) owner->scrolled();
    }
};

scroll_view::scroll_view(window& w, rect f) : d(std::make_unique<impl>()) {
    d->owner = this;
    d->area = new QScrollArea(w.d->content);
    d->area->setGeometry(int(f.x), int(f.y), int(f.w), int(f.h));
    d->doc = std::make_unique<view>();
    d->doc->d = std::make_unique<view::impl>();
    // Scroll bars count from the top left, so a flipped document shares their coordinates.
    d->doc->flipped = true;
    d->doc->d->widget = make_view_widget(d->doc.get(), nullptr);
    d->area->setWidget(d->doc->d->widget);  // the area owns the widget
    // Keeps the size given by set_document_size instead of stretching the document to the
    // viewport.
    d->area->setWidgetResizable(false);
    impl* p = d.get();
    auto user = [p] {
        if (!p->adjusting) p->go(p->area->horizontalScrollBar()->value(), p->area->verticalScrollBar()->value());
    };
    // With the area as context, the connections end when it is deleted.
    QObject::connect(d->area->horizontalScrollBar(), &QScrollBar::valueChanged, d->area, user);
    QObject::connect(d->area->verticalScrollBar(), &QScrollBar::valueChanged, d->area, user);
    d->area->show();
}
// Takes the document's widget with it, while the impl that the bar signals use still exists.
scroll_view::~scroll_view() { delete d->area; }

view& scroll_view::document() { return *d->doc; }
void scroll_view::set_document_size(double w, double h) { d->doc->d->widget->resize(int(w), int(h)); }
rect scroll_view::visible_rect() const { return d->shown(); }
void scroll_view::scroll_to(double x, double y) { d->go(x, y); }
// Scrolls by the least distance. With y 0 to 100 visible, a rectangle at 150 of height 30 gives y
// 80. The near edge is tested last, so one too large to fit shows its top left: height 200 gives
// 250, then 150.
void scroll_view::scroll_rect_to_visible(rect r) {
    const rect s = d->shown();
    double x = s.x, y = s.y;
    if (r.x + r.w > x + s.w) x = r.x + r.w - s.w;
    if (r.x < x) x = r.x;
    if (r.y + r.h > y + s.h) y = r.y + r.h - s.h;
    if (r.y < y) y = r.y;
    if (x != s.x || y != s.y) d->go(x, y);
}

// --- live resize -------------------------------------------------------------------------
namespace {
class live_resize : public QObject {
public:
    live_resize(window& w) : QObject(w.d->widget.get()), w_(w) { w.d->widget->installEventFilter(this); }
    std::function<void()> started, ended;
    std::function<void(double&, double&)> constrain;
    bool live = false;
    // Guards against the resize event that the correction below sends back into this filter.
    bool fixing = false;
    std::unique_ptr<timer> quiet[2];  // the end of a drag: the newer replaces the older
    int which = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Resize || fixing) return false;
        if (!e->spontaneous() && !w_.d->user_resizing) return false;  // set by the program: not live
        if (!live) {
            live = true;
            if (started) started();
        }
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        // The constraint sees the content's size. With above() at 30, a widget 500 high offers
        // 470; an answer of 450 resizes the widget to 480.
        double cw = s.width(), ch = s.height() - w_.d->above();
        if (constrain) {
            const double ow = cw, oh = ch;
            constrain(cw, ch);
            if (cw != ow || ch != oh) {
                fixing = true;
                w_.d->widget->resize(int(cw), int(ch) + w_.d->above());
                fixing = false;
            }
        }
        // Two timers so that a new one never replaces the one now firing.
        which ^= 1;
        // Every further resize cancels the pending end, so ended comes only once the size has been
        // still for the whole delay.
        if (quiet[which ^ 1]) quiet[which ^ 1]->invalidate();
        quiet[which] = std::make_unique<timer>(250, false, [this] {
            // Cleared first, so in_live_resize is already false inside ended, as it is already
            // true inside started.
            live = false;
            if (ended) ended();
        });
        return false;
    }

private:
    window& w_;
};

std::map<const window*, QPointer<live_resize>>& resizers() {
    static std::map<const window*, QPointer<live_resize>> m;
    return m;
}
}  // namespace

void watch_live_resize(window& w, std::function<void()> started, std::function<void()> ended,
                       std::function<void(double&, double&)> constrain) {
    QPointer<live_resize>& r = resizers()[&w];
    // A second call for the same window replaces the callbacks on the existing object; another
    // filter would report each resize twice.
    if (!r || r->parent() != w.d->widget.get()) r = new live_resize(w);
    r->started = std::move(started);
    r->ended = std::move(ended);
    r->constrain = std::move(constrain);
}

// Uses find, so that asking about an unwatched window adds no entry.
bool in_live_resize(const window& w) {
    auto it = resizers().find(&w);
    return it != resizers().end() && it->second && it->second->live;
}

// --- files dropped on windows ------------------------------------------------------------
namespace {

// The local files of a drag's data, as file-system bytes (other URLs and
// data left out).
std::vector<std::string> local_files(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile() && !u.toLocalFile().isEmpty()) paths.push_back(QFile::encodeName(u.toLocalFile()).toStdString());
    return paths;
}

// Seen before any widget of the program: a drag of files over a window
// that takes them is the window's, whichever of its views lies under it
// (a text view would otherwise insert the file's address as text).
class file_drop_filter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* widget = qobject_cast<QWidget*>(o);
        window* w = widget ? window_of_widget(widget) : nullptr;
        if (!w || !w->d->drop_files) return false;
        auto* de = static_cast<QDropEvent*>(e);  // enter and move events are drop events
        const std::vector<std::string> paths = local_files(de->mimeData());
        // A drag without local files is left to the widget under it, so dropping text still works.
        if (paths.empty()) return false;
        // Reports a copy to the source, which might remove its files after a move.
        de->setDropAction(Qt::CopyAction);
        de->accept();
        if (t == QEvent::Drop) {
            const auto handler = w->d->drop_files;  // the handler may change the window's
            handler(paths);
        }
        return true;
    }
};

}  // namespace

// Needs the application object to exist. An empty f turns drops off for this window, while the one
// filter, installed on the first call, stays for all windows.
void window::accept_file_drops(std::function<void(const std::vector<std::string>&)> f) {
    static file_drop_filter* filter = [] {
        auto* x = new file_drop_filter;  // lives as long as the application
        QCoreApplication::instance()->installEventFilter(x);
        return x;
    }();
    (void)filter;
    d->drop_files = std::move(f);
    d->widget->setAcceptDrops(bool(d->drop_files));
}

// Sends the events a real drag would, so the drop passes through the application's filter. Returns
// false with no handler, or when the enter or the drop isn't accepted.
bool deliver_file_drop(window& w, const std::vector<std::string>& items) {
    if (!w.d->drop_files) return false;
    QList<QUrl> urls;
    for (const std::string& s : items)
        urls.push_back(s.rfind("file://", 0) == 0 ? QUrl(QString::fromUtf8(s.c_str()))
                                                  : QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(s))));
    // May live on the stack, since sendEvent returns only after the event has been handled.
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = w.d->content->rect().center();
    QWidget* target = w.d->content->childAt(centre);
    // childAt gives null when no child covers the centre; the content itself then takes the
    // events.
    if (!target) target = w.d->content;
    const QPointF at = target->mapFrom(w.d->content, centre);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace tvkit
