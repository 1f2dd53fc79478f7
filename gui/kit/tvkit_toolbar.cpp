// Toolbars of windows (items validated on idle, toggle items, custom views),
// menu buttons whose menu opens after a press delay on the layer's clock,
// and the tool strip that scrolls a row of tool views by arrows; the step
// "@dump toolbar_places W F".
#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>
#include <fstream>
#include <cmath>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
// The property of a bar's widget that leads back to its record.
constexpr const char* kBarOwner = "tvkit-toolbar";

// Views lent to a bar or a strip go back to the window's content when it
// goes: their owners delete them.
void give_back(QWidget* view, QWidget* content) {
    view->hide();
    view->setParent(content);
}

// A custom view in a bar: the bar borrows the view and gives it back to the
// window's content when the item goes (its owner deletes it).
class lent_action : public QWidgetAction {
public:
    lent_action(QObject* parent, QWidget* view, QWidget* content) : QWidgetAction(parent), view_(view), content_(content) {}
protected:
    QWidget* createWidget(QWidget* parent) override {
        if (!view_) return nullptr;
        view_->setParent(parent);
        return view_;
    }
    void deleteWidget(QWidget* w) override {
        if (content_) give_back(w, content_);
    }
private:
    QPointer<QWidget> view_;
    QPointer<QWidget> content_;
};

}  // namespace

// --- toolbars ----------------------------------------------------------------------
struct toolbar::impl : QObject {
    window* w = nullptr;
    QToolBar* bar = nullptr;
    std::string identifier;
    int pixels = 24;
    std::vector<toolbar_item> items;
    std::vector<QPointer<QWidget>> widgets;  // each item's button or custom view
    std::vector<bool> lent;         // a custom view: its owner deletes it
    int idle_id = 0;
    // The items the bar has no room for, offered by its chevron (held as a
    // widget: its filter may meet it while it is being destroyed, when it
    // is no longer a tool button).
    QPointer<QWidget> chevron;
    std::unique_ptr<menu> overflow;
    // The objects the filter watches, compared by address only: an event
    // of one of them being destroyed may reach the filter.
    const QObject* chevron_key = nullptr;
    const QObject* top_key = nullptr;

    int index_of(const std::string& id) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].identifier == id) return int(i);
        return -1;
    }
    // The space above the content follows the bar: the content keeps its
    // place and size, the window grows above it.
    void set_inset(int h) {
        window::impl& wd = *w->d;
        if (h == wd.top_inset) return;
        QWidget* top = wd.widget.get();
        const int grow = h - wd.top_inset;
        wd.top_inset = h;
        grow_above_content(*w, grow);
        relayout_window(*w);
        bar->setGeometry(0, wd.menu_inset, top->width(), h);
    }
    std::function<void()> on_chevron;
    bool eventFilter(QObject* o, QEvent* e) override {
        // A press on the chevron opens the layer's menu; the toolkit's own
        // handling (a menu of the bar's hidden widgets, which cannot show
        // them) never runs.
        const QEvent::Type t = e->type();
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseButtonRelease) &&
            o == chevron_key) {
            if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                on_chevron && chevron)
                QTimer::singleShot(0, chevron.data(), on_chevron);
            return true;
        }
        if (t == QEvent::Resize && o == top_key && bar->isVisible())
            bar->setGeometry(0, w->d->menu_inset, w->d->widget->width(), w->d->top_inset);
        return false;
    }
};

toolbar::toolbar(window& w, std::string identifier, std::vector<toolbar_item> allowed,
                 const std::vector<std::string>& defaults, toolbar_size size)
    : d(std::make_unique<impl>()) {
    d->w = &w;
    d->identifier = std::move(identifier);
    d->pixels = size == toolbar_size::small ? 16 : 24;
    d->bar = new QToolBar(w.d->widget.get());
    QToolBar* bar = d->bar;
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(d->pixels, d->pixels));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);  // not customisable
    for (const std::string& id : defaults) {
        auto it = std::find_if(allowed.begin(), allowed.end(), [&](const toolbar_item& i) { return i.identifier == id; });
        if (it == allowed.end()) continue;
        const std::size_t k = d->items.size();
        d->items.push_back(*it);
        auto* b = new QToolButton(bar);
        const toolbar_item& item = d->items.back();
        if (!item.image.empty()) b->setIcon(QIcon(QString::fromLocal8Bit(item.image.c_str())));
        else b->setText(qt_text(item.identifier));
        b->setToolTip(qt_text(item.tool_tip));
        b->setCheckable(item.toggle);
        b->setChecked(item.on);
        // The toolkit changes a checkable button's state before `clicked`.
        QObject::connect(b, &QToolButton::clicked, b, [this, k, b] {
            toolbar_item& it = d->items[k];
            if (it.toggle) it.on = b->isChecked();
            if (perform) perform(it);
        });
        bar->addWidget(b);
        d->widgets.push_back(b);
        d->lent.push_back(false);
    }
    d->top_key = w.d->widget.get();
    w.d->widget->installEventFilter(d.get());
    w.d->tool_bar = bar;
    bar->setProperty(kBarOwner, QVariant::fromValue(static_cast<void*>(d.get())));
    bar->show();
    d->set_inset(bar->sizeHint().height());
    d->idle_id = add_idle_hook([this] { validate_items(); });
    // The chevron of a bar too narrow for its items opens a menu of the
    // items it hides (the toolkit's own would grow the bar, which the
    // window's inset does not allow).
    d->chevron = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (d->chevron) {
        d->chevron_key = d->chevron.data();
        d->chevron->installEventFilter(d.get());
        d->on_chevron = [this] { show_overflow_menu(); };
    }
}

std::vector<std::string> toolbar::overflow_items() const {
    std::vector<std::string> out;
    if (!d->bar->isVisible()) return out;
    for (std::size_t i = 0; i < d->items.size(); ++i)
        if (QWidget* v = d->widgets[i]; v && v->isHidden()) out.push_back(d->items[i].identifier);
    return out;
}

bool toolbar::show_overflow_menu() {
    const std::vector<std::string> hidden = overflow_items();
    if (hidden.empty() || !d->chevron) return false;
    d->overflow = std::make_unique<menu>(d->identifier);
    for (const std::string& id : hidden) {
        const toolbar_item* it = item(id);
        menu_item m;
        m.title = it->identifier;
        m.selector = it->selector;
        m.tag = it->tag;
        m.checked = it->toggle && it->on;
        d->overflow->add(m);
    }
    d->overflow->validate = [this](const menu_item& m) {
        toolbar_item* it = item(m.title);
        return it && (!validate || validate(*it));
    };
    d->overflow->perform = [this](menu_item& m) { click(m.title); };
    // Below the chevron, its left edge at the chevron's.
    window& w = *d->w;
    const QPoint foot = w.d->content->mapFromGlobal(d->chevron->mapToGlobal(QPoint(0, d->chevron->height())));
    pop_up_menu(*d->overflow, w, foot.x(), w.d->content->height() - foot.y());
    return true;
}

toolbar::~toolbar() {
    remove_idle_hook(d->idle_id);
    const bool window_there = std::find(all_windows().begin(), all_windows().end(), d->w) != all_windows().end();
    if (window_there) {
        // Lent views go back before the bar goes (it would delete them).
        for (QAction* a : d->bar->actions())
            if (dynamic_cast<lent_action*>(a)) d->bar->removeAction(a);
        d->w->d->widget->removeEventFilter(d.get());
        if (d->w->d->tool_bar == d->bar) d->w->d->tool_bar = nullptr;
        d->set_inset(0);
        delete d->bar;  // else gone with the window
    }
}

const std::string& toolbar::identifier() const { return d->identifier; }
int toolbar::image_pixels() const { return d->pixels; }
std::vector<toolbar_item>& toolbar::items() { return d->items; }

toolbar_item* toolbar::item(const std::string& id) {
    const int i = d->index_of(id);
    return i < 0 ? nullptr : &d->items[std::size_t(i)];
}

void toolbar::validate_items() {
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        toolbar_item& it = d->items[i];
        it.enabled = !validate || validate(it);
        if (QWidget* v = d->widgets[i]; v && v->isEnabled() != it.enabled) v->setEnabled(it.enabled);
    }
}

bool toolbar::click(const std::string& id) {
    const int i = d->index_of(id);
    if (i < 0 || !d->items[std::size_t(i)].enabled) return false;
    QWidget* w = d->widgets[std::size_t(i)];
    if (!w) return false;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!b->isEnabled()) return false;
        b->click();  // the state first, then the action
        return true;
    }
    if (perform) perform(d->items[std::size_t(i)]);
    return true;
}

void toolbar::set_state(const std::string& id, bool on) {
    const int i = d->index_of(id);
    if (i < 0) return;
    d->items[std::size_t(i)].on = on;
    if (auto* b = qobject_cast<QAbstractButton*>(d->widgets[std::size_t(i)]); b && b->isCheckable()) {
        const QSignalBlocker quiet(b);
        b->setChecked(on);
    }
}

namespace {
void put_in_bar(toolbar::impl& d, int i, QWidget* view) {
    if (i < 0) return;
    const QList<QAction*> actions = d.bar->actions();
    QAction* mine = actions.value(i, nullptr);
    QAction* before = actions.value(i + 1, nullptr);
    auto* a = new lent_action(d.bar, view, d.w->d->content);
    if (before) d.bar->insertAction(before, a);
    else d.bar->addAction(a);
    if (mine) {
        d.bar->removeAction(mine);  // a lent view goes back; the bar's own button goes
        if (!d.lent[std::size_t(i)]) delete mine;
    }
    view->show();
    d.widgets[std::size_t(i)] = view;
    d.lent[std::size_t(i)] = true;
}
}  // namespace

void toolbar::set_custom_view(const std::string& id, control& c) { put_in_bar(*d, d->index_of(id), widget_of(c)); }

void toolbar::set_item_hidden(const std::string& id, bool hidden) {
    const int i = d->index_of(id);
    if (QAction* a = i < 0 ? nullptr : d->bar->actions().value(i, nullptr)) a->setVisible(!hidden);
}

void toolbar::set_visible(bool on) {
    d->bar->setVisible(on);
    d->set_inset(on ? d->bar->sizeHint().height() : 0);
}
bool toolbar::visible() const { return d->bar->isVisible(); }
double toolbar::height() const { return d->w->d->top_inset; }

bool dump_tool_bar(window& w, const std::string& file) {
    std::ofstream f(out_dir() + "/" + file);
    QWidget* bar = w.d->tool_bar;
    auto* d = bar ? static_cast<toolbar::impl*>(bar->property(kBarOwner).value<void*>()) : nullptr;
    if (!d || !bar->isVisible()) return bool(f);
    QWidget* top = w.d->widget.get();
    auto line = [&f, top](const std::string& name, const QWidget* v) {
        const QPoint at = v->mapTo(top, QPoint(0, 0));
        f << name << '\t' << at.x() << '\t' << at.x() + v->width() << '\t' << at.y() << '\t' << at.y() + v->height() << '\n';
    };
    for (std::size_t i = 0; i < d->items.size(); ++i)
        if (QWidget* v = d->widgets[i]; v && v->isVisible()) line(d->items[i].identifier, v);
    if (d->chevron && d->chevron->isVisible()) line("chevron", d->chevron);
    return bool(f);
}

// --- menu buttons -------------------------------------------------------------------
class menu_button_widget : public QPushButton {
public:
    explicit menu_button_widget(menu_button* owner, QWidget* parent) : QPushButton(parent), owner_(owner) {
        setFlat(true);  // no border
    }
    std::unique_ptr<timer> wait;  // the press delay
    bool pressed = false;         // a press is waiting for its release or the delay
    std::string parked;           // the tool tip while the menu is open
    bool parked_set = false;

    void open_menu() {
        pressed = false;
        if (wait) wait->invalidate();
        tvkit::window* w = window_of_widget(this);
        if (!w || !owner_->pull_down) return;
        // 1 point left of the top-left corner, 2 below the foot, in the
        // window's coordinates (y up).
        const QPoint tl = mapTo(w->d->content, QPoint(0, 0));
        const double x = tl.x() - 1, y = w->d->content->height() - (tl.y() + height()) - 2;
        parked = engine_bytes(toolTip(), false);
        parked_set = true;
        setToolTip(QString());
        pop_up_menu(*owner_->pull_down, *w, x, y);
        if (!test_mode()) finish();  // the menu has been tracked and closed
    }
    void finish() {
        if (parked_set) setToolTip(qt_text(parked));
        parked.clear();
        parked_set = false;
        setDown(false);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (!isEnabled() || e->button() != Qt::LeftButton) return;
        if (!owner_->pull_down) {  // a plain button
            QPushButton::mousePressEvent(e);
            return;
        }
        setDown(true);
        pressed = true;
        const double ms = owner_->action ? owner_->delay * 1000 : 0;
        if (ms <= 0) {
            open_menu();
            return;
        }
        wait = std::make_unique<timer>(ms, false, [this] {
            if (pressed) open_menu();
        });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!owner_->pull_down) {
            QPushButton::mouseReleaseEvent(e);
            return;
        }
        if (pressed) {  // in time: the action
            pressed = false;
            if (wait) wait->invalidate();
            setDown(false);
            if (owner_->action) owner_->action();
            return;
        }
        finish();
    }
    void mouseMoveEvent(QMouseEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}  // no contextual menu
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!owner_->pull_down) return;
        const double W = width(), H = height();
        QPainterPath tri;
        if (owner_->control_size == 0) {
            tri.moveTo(W - 8, H - 6);
            tri.lineTo(W - 2, H - 6);
            tri.lineTo(W - 5, H - 3);
        } else if (owner_->control_size == 1) {
            tri.moveTo(W - 4, H - 3);
            tri.lineTo(W, H - 3);
            tri.lineTo(W - 2, H);
        } else {
            return;
        }
        tri.closeSubpath();
        QPainter p(this);
        p.fillPath(tri, QColor(0, 0, 0, 191));
    }

private:
    menu_button* owner_;
};

struct menu_button::impl {
    menu_button_widget* w = nullptr;
};

menu_button::menu_button(window& w, rect f, const std::string& title) : d(std::make_unique<impl>()) {
    d->w = new menu_button_widget(this, w.d->content);
    d->w->setText(qt_text(title));
    d->w->setGeometry(int(f.x), int(f.y), int(f.w), int(f.h));
    QObject::connect(d->w, &QPushButton::clicked, d->w, [this] {
        if (!pull_down && action) action();
    });
    d->w->show();
}
menu_button::~menu_button() { delete d->w; }

void menu_button::set_image(const std::string& path) {
    d->w->setIcon(QIcon(QString::fromLocal8Bit(path.c_str())));
    d->w->setText(QString());
}
void menu_button::set_enabled(bool on) { d->w->setEnabled(on); }
bool menu_button::enabled() const { return d->w->isEnabled(); }
void menu_button::set_tool_tip(const std::string& bytes) { d->w->setToolTip(qt_text(bytes)); }
std::string menu_button::tool_tip() const { return engine_bytes(d->w->toolTip(), false); }
void menu_button::pop_up_menu() { d->w->open_menu(); }

void toolbar::set_custom_view(const std::string& id, menu_button& b) { put_in_bar(*d, d->index_of(id), b.d->w); }

// --- the tool strip -------------------------------------------------------------------
namespace {
constexpr int border = 2;  // the bezel's inset
constexpr int arrow_w = 18;
constexpr double step_ms = 1000.0 / 30;
}  // namespace

struct tool_strip::impl : QObject {
    QWidget* box = nullptr;
    QWidget* clip = nullptr;
    QWidget* doc = nullptr;
    QToolButton* left = nullptr;
    QToolButton* right = nullptr;
    std::vector<QPointer<QWidget>> tools;  // by increasing x (their owners may delete them)
    bool needed = false;
    double a = 0;  // the visible part's left edge in the row
    // The running scroll.
    std::unique_ptr<timer> anim;
    bool running = false;
    double initial = 0, amount = 0, speed = 0, start = 0, last_step = -1;
    // A held arrow repeats: after 0.3 s, then every 1/30 s.
    std::unique_ptr<timer> repeat_once, repeat_every;
    tool_strip* owner = nullptr;

    QRect inner() const { return box->rect().adjusted(border, border, -border, -border); }
    double doc_width() const { return doc->width(); }
    double clip_width() const { return clip->width(); }
    void place_doc() { doc->move(-int(std::lround(a)), 0); }

    void tile() {
        const QRect in = inner();
        needed = doc_width() > in.width();
        const int W = box->width(), H = box->height();
        if (needed) clip->setGeometry(arrow_w - 1, in.y(), (W - arrow_w + 1) - (arrow_w - 1), in.height());
        else clip->setGeometry(in);
        left->setGeometry(-1, -1, arrow_w, H + 2);
        right->setGeometry(W - arrow_w + 1, -1, arrow_w, H + 2);
        a = std::clamp(a, 0.0, std::max(0.0, doc_width() - clip_width()));
        place_doc();
        arrows();
    }
    void arrows() {
        left->setVisible(needed);
        right->setVisible(needed);
        left->setEnabled(a > 0);
        right->setEnabled(doc_width() > a + clip_width());
    }
    // The last tool view beginning left of the visible part, and the first
    // cut off at its right (or the one after the last fully shown).
    bool neighbours(int* s, int* e) const {
        const int last = int(tools.size()) - 1;
        if (tools.size() <= 1) {
            *s = *e = 0;
            return false;
        }
        const double lo = a, hi = a + clip_width();
        *s = 0;
        *e = last;
        for (int i = 0; i <= last; ++i) {
            const double x = std::trunc(double(tools[std::size_t(i)]->x()));
            if (x < lo) *s = i;
            if (x < hi) *e = i;
            if (std::trunc(double(tools[std::size_t(i)]->geometry().right() + 1)) > hi) break;
            *e = i + 1;
        }
        *e = std::min(*e, last);
        return true;
    }
    // Makes the point at x of the row visible; true when that scrolled.
    bool show_x(double x) {
        double na = a;
        if (x < na) na = x;
        if (x + 1 > na + clip_width()) na = x + 1 - clip_width();
        na = std::clamp(na, 0.0, std::max(0.0, doc_width() - clip_width()));
        if (na == a) return false;
        a = na;
        place_doc();
        return true;
    }
    void step() {
        // A second step at the same instant (a held arrow's repeat beside the
        // animation's own timer) has nothing to do: it would find no scroll
        // and end the animation early.
        const double now = clock_ms();
        if (now == last_step) return;
        last_step = now;
        const double x = initial + speed * (now - start) / 1000;
        const bool moved = show_x(x);
        arrows();
        if (!moved || std::fabs(std::trunc(x - initial)) >= std::fabs(std::trunc(amount))) {
            running = false;
            anim->invalidate();  // kept until the next scroll: this runs inside its timer
        }
    }
    void scroll(bool to_left) {
        std::erase_if(tools, [](const QPointer<QWidget>& t) { return !t; });
        int s, e;
        if (tools.empty() || !neighbours(&s, &e)) return;
        const int i = to_left ? s : e, last = int(tools.size()) - 1;
        double T = tools[std::size_t(i)]->x(), Wt = tools[std::size_t(i)]->width();
        if (i == 0) T = 0;
        if (i == last && i != 0) {
            T = tools[std::size_t(i)]->geometry().right() + 1;
            Wt = doc_width() - T;
        }
        const double w = clip_width();
        double c;
        if (a <= T) {
            c = a + w;
            T += Wt;
        } else {
            c = a;
        }
        const float amt = float(T - c);
        if (running) {
            step();
            return;
        }
        initial = c;
        amount = amt;
        speed = amt / 0.3;
        start = clock_ms();
        last_step = start;
        running = true;
        anim = std::make_unique<timer>(step_ms, true, [this] { step(); });
    }
    void press(bool to_left) {
        scroll(to_left);
        repeat_every.reset();
        repeat_once = std::make_unique<timer>(300, false, [this, to_left] {
            scroll(to_left);
            repeat_every = std::make_unique<timer>(step_ms, true, [this, to_left] { scroll(to_left); });
        });
    }
    void release() {
        if (repeat_once) repeat_once->invalidate();
        if (repeat_every) repeat_every->invalidate();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* b = qobject_cast<QToolButton*>(o);
        if (!b || !b->isEnabled()) return false;
        if (e->type() == QEvent::MouseButtonPress) {
            b->setDown(true);
            press(b == left);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            b->setDown(false);
            release();
            return true;
        }
        return false;
    }
};

tool_strip::tool_strip(window& w, rect f) : d(std::make_unique<impl>()) {
    d->owner = this;
    d->box = new QWidget(w.d->content);
    d->box->setGeometry(int(f.x), int(f.y), int(f.w), int(f.h));
    d->box->setAutoFillBackground(true);
    d->clip = new QWidget(d->box);
    d->doc = new QWidget(d->clip);
    d->left = new QToolButton(d->box);
    d->right = new QToolButton(d->box);
    d->left->setArrowType(Qt::LeftArrow);
    d->right->setArrowType(Qt::RightArrow);
    d->left->installEventFilter(d.get());
    d->right->installEventFilter(d.get());
    d->tile();
    d->box->show();
}
tool_strip::~tool_strip() {
    for (QWidget* t : d->tools)
        if (t) give_back(t, d->box->parentWidget());
    delete d->box;
}

void tool_strip::set_tools(const std::vector<control*>& tools) {
    d->tools.clear();
    int right = 0;
    for (control* c : tools) {
        QWidget* w = widget_of(*c);
        const QRect g = w->geometry();
        w->setParent(d->doc);
        w->setGeometry(g);
        w->show();
        d->tools.push_back(w);
        right = std::max(right, g.right() + 1);
    }
    std::stable_sort(d->tools.begin(), d->tools.end(), [](QWidget* x, QWidget* y) { return x->x() < y->x(); });
    d->doc->resize(right, d->box->height() - 2 * border);
    d->a = 0;
    d->tile();
}

bool tool_strip::arrows_shown() const { return d->needed; }
bool tool_strip::left_enabled() const { return d->needed && d->left->isEnabled(); }
bool tool_strip::right_enabled() const { return d->needed && d->right->isEnabled(); }
void tool_strip::arrow_scroll(bool left) { d->scroll(left); }
bool tool_strip::scrolling() const { return d->running; }
rect tool_strip::visible() const { return {d->a, 0, d->clip_width(), double(d->clip->height())}; }

}  // namespace tvkit
