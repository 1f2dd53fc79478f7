// Controls over the toolkit's widgets (buttons, toggles, check boxes and
// radios, pop-ups, fields, labels, progress, steppers) and the box that
// disables its controls and gives them back their own state.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

// The control owns this widget through a raw pointer, though its Qt parent is the window's
// content. The value lives here rather than in the widget, so value() answers alike for spin boxes
// and for progress, whose bar counts only in thousandths.
struct control::impl {
    control_kind kind;
    QWidget* w = nullptr;
    double lo = 0, hi = 100, value = 0;
    // Having no Qt parent, the group lasts exactly as long as that radio; once it is destroyed the
    // others are no longer held together by it.
    std::unique_ptr<QButtonGroup> group;  // owned by the first radio of a group
    // Null for anything but push buttons, toggles, check boxes and radios; the methods below use
    // that as their test for a button.
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(w); }
};

namespace {
// A label drawing a caret and a selection over its text, and passing the
// mouse on as offsets into the text. Once it stands for an entry (a caret
// was given) it is drawn as a text field, its text scrolled sideways so
// that the caret stays in sight.
class EntryLabel : public QLabel {
public:
    EntryLabel(const QString& t, QWidget* parent, control* owner) : QLabel(t, parent), owner_(owner) {}
    // from may exceed to when the selection runs backwards, so painting takes their min and max;
    // to is the end that scrolling follows.
    int from = -1, to = -1;  // in characters of the text
    bool field = false;
    int scroll = 0;  // pixels of the text scrolled out at the left
    static constexpr int kFieldMargin = 4;
    // Left edge of the first character, negative once the text is scrolled: with contents at 0 and
    // scroll 30 it is 0 + 4 - 30 = -26. Outside field mode an unset indent() is -1, hence the max
    // with 0.
    double text_left() const {
        if (field) return contentsRect().left() + kFieldMargin - scroll;
        return contentsRect().left() + std::max(indent(), 0);
    }
    // Measures each caret place, the one after the last character included, and keeps the nearest;
    // a tie goes to the earlier. With characters 10 pixels wide starting at 4, x = 17 is 13, 3 and
    // 7 away from places 0, 1 and 2, so the answer is 1.
    int index_at(double x) const {
        const QFontMetrics fm(font());
        const QString t = text();
        const double left = text_left();
        int best = 0;
        double bestd = 1e300;
        for (int i = 0; i <= t.size(); ++i) {
            const double d = std::abs(left + fm.horizontalAdvance(t.left(i)) - x);
            if (d < bestd) bestd = d, best = i;
        }
        return best;
    }
    // The caret (the moving end of the selection) brought into sight.
    void follow_caret() {
        if (!field) return;
        const QFontMetrics fm(font());
        const QString t = text();
        const int room = std::max(1, contentsRect().width() - 2 * kFieldMargin);
        const int whole = fm.horizontalAdvance(t);
        const int at = to < 0 ? 0 : fm.horizontalAdvance(t.left(to));
        // With room 100 and a 250 pixel text, a caret at 180 scrolls from 0 to 80; moved back to
        // 50, it scrolls to 50. The clamp then takes back scroll that a shorter text or a wider
        // label no longer needs, so no gap opens at the right.
        if (at - scroll > room) scroll = at - room;
        if (at < scroll) scroll = at;
        scroll = std::clamp(scroll, 0, std::max(0, whole - room));
    }
protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        follow_caret();
    }
    void paintEvent(QPaintEvent* e) override {
        // In field mode the base class must not paint, as it would draw the text a second time,
        // unscrolled.
        if (!field) QLabel::paintEvent(e);
        QPainter p(this);
        const QFontMetrics fm(font());
        const QString t = text();
        const int top = (height() - fm.height()) / 2;
        const double left = text_left();
        if (field) {
            QStyleOptionFrame opt;
            opt.initFrom(this);
            opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
            opt.state |= QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
            // Keeps scrolled text inside the frame; the caret and the selection below are clipped
            // by it too.
            p.setClipRect(contentsRect().adjusted(2, 1, -2, -1));
            p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
            p.drawText(QPointF(left, top + fm.ascent()), t);
        }
        if (from < 0) return;
        const int a = int(left + fm.horizontalAdvance(t.left(std::min(from, to))));
        const int b = int(left + fm.horizontalAdvance(t.left(std::max(from, to))));
        if (a == b) {
            p.drawLine(a, top, a, top + fm.height());
        } else {
            QColor c = palette().color(QPalette::Highlight);
            // The highlight goes over text already drawn, so it must be translucent for the text
            // to show through.
            c.setAlpha(90);
            p.fillRect(QRect(a, top, b - a, fm.height()), c);
        }
    }
    // A press with Shift held extends the selection as a drag to there does.
    // A label nobody listens to leaves the mouse to what lies beneath.
    void mousePressEvent(QMouseEvent* e) override {
        if (!owner_->on_text_mouse) return QLabel::mousePressEvent(e);
        pass(e->modifiers() & Qt::ShiftModifier ? 1 : 0, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!owner_->on_text_mouse) return QLabel::mouseMoveEvent(e);
        // A move event carries no button of its own, so the held ones are tested; moves with only
        // another button down are dropped.
        if (e->buttons() & Qt::LeftButton) pass(1, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!owner_->on_text_mouse) return QLabel::mouseDoubleClickEvent(e);
        pass(0, e, 2);
    }
private:
    void pass(int phase, QMouseEvent* e, int clicks = 1) {
        // The pixel becomes a character index in index_at and then a byte offset in offset_at, so
        // listeners never see character counts.
        if (owner_->on_text_mouse) owner_->on_text_mouse(phase, owner_->offset_at(e->position().x()), clicks);
    }
    control* owner_;
};

// Every control alive, in the order made (the script's @press, @focus and
// @dump controls find them by window and identifier or tag).
std::vector<control*> control_list;
}  // namespace

const std::vector<control*>& all_controls() { return control_list; }

// Compares top-level widgets, so the control may sit at any depth; null when no listed window
// holds it.
window* window_of(const control& c) {
    for (window* w : all_windows())
        if (w->d->widget.get() == c.d->w->window()) return w;
    return nullptr;
}

// The signal handlers capture this, which holds because a control can't be copied, and they are
// disconnected when the widget is deleted. They read action when the signal comes, so it may be
// set or replaced after construction.
control::control(window& win, control_kind kind, rect f, const std::string& title) : d(std::make_unique<impl>()) {
    control_list.push_back(this);
    d->kind = kind;
    QWidget* parent = win.d->content;
    const QString t = qt_text(title), label = label_text(title);
    switch (kind) {
    case control_kind::button: d->w = new QPushButton(label, parent); break;
    case control_kind::toggle: {
        auto* b = new QPushButton(label, parent);
        b->setCheckable(true);
        d->w = b;
        break;
    }
    case control_kind::checkbox: d->w = new QCheckBox(label, parent); break;
    case control_kind::radio: d->w = new QRadioButton(label, parent); break;
    case control_kind::popup: d->w = new QComboBox(parent); break;
    case control_kind::text_field:
    case control_kind::secure_field: {
        auto* e = new QLineEdit(t, parent);
        if (kind == control_kind::secure_field) e->setEchoMode(QLineEdit::Password);
        // Comes on Return and when the field loses the focus, not at each key typed.
        QObject::connect(e, &QLineEdit::editingFinished, e, [this] {
            if (action) action(*this);
        });
        d->w = e;
        break;
    }
    case control_kind::number_field:
    case control_kind::stepper: {
        auto* sb = new QDoubleSpinBox(parent);
        sb->setRange(d->lo, d->hi);
        sb->setDecimals(kind == control_kind::stepper ? 0 : 6);
        if (kind == control_kind::stepper) sb->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        QObject::connect(sb, &QDoubleSpinBox::valueChanged, sb, [this](double v) {
            // The value is stored before the action runs, so the action reads the new one from
            // value(); a signal repeating the stored value runs nothing.
            if (v == d->value) return;
            d->value = v;
            if (action) action(*this);
        });
        d->w = sb;
        break;
    }
    case control_kind::label: d->w = new EntryLabel(t, parent, this); break;
    case control_kind::progress: {
        auto* p = new QProgressBar(parent);
        // The bar takes whole numbers only, so set_value maps the bounds onto thousandths.
        p->setRange(0, 1000);
        d->w = p;
        break;
    }
    }
    // clicked comes after the state has changed and only from a click, so set_state runs no
    // action.
    if (QAbstractButton* b = d->button())
        QObject::connect(b, &QAbstractButton::clicked, b, [this] {
            if (action) action(*this);
        });
    // activated is sent for the user's choice only, so select() and set_items() run no action.
    if (auto* c = qobject_cast<QComboBox*>(d->w))
        QObject::connect(c, &QComboBox::activated, c, [this] {
            if (action) action(*this);
        });
    d->w->setGeometry(int(f.x), int(f.y), int(f.w), int(f.h));
    // A child added to a parent that is already visible stays hidden until it is shown.
    d->w->show();
}

// A control must be destroyed before the content widget that is its Qt parent: a parent deletes
// its children, and d->w would then point at a deleted widget.
control::~control() {
    control_list.erase(std::remove(control_list.begin(), control_list.end(), this), control_list.end());
    delete d->w;
}

control_kind control::kind() const { return d->kind; }

void control::perform_click() {
    if (!enabled()) return;
    if (QAbstractButton* b = d->button()) b->click();  // the state first, then the action
}

bool control::enabled() const { return d->w->isEnabled(); }
void control::set_enabled(bool on) { d->w->setEnabled(on); }

// False for plain push buttons and for controls that are not buttons.
bool control::state() const {
    const QAbstractButton* b = d->button();
    return b && b->isCheckable() && b->isChecked();
}
// The checked radio of an exclusive group ignores false; turn another one on instead.
void control::set_state(bool on) {
    if (QAbstractButton* b = d->button(); b && b->isCheckable()) b->setChecked(on);
}

// Button titles convert through label_text and label_bytes, other texts through qt_text and
// engine_bytes. A pop-up gives its chosen item; number fields, steppers and progress give an empty
// string.
std::string control::text() const {
    if (const QAbstractButton* b = d->button()) return label_bytes(b->text());
    if (auto* e = qobject_cast<QLineEdit*>(d->w)) return engine_bytes(e->text(), false);
    if (auto* l = qobject_cast<QLabel*>(d->w)) return engine_bytes(l->text(), false);
    if (auto* c = qobject_cast<QComboBox*>(d->w)) return engine_bytes(c->currentText(), false);
    return {};
}
// For a label standing for an entry, call set_caret after this: the caret is kept as character
// positions worked out from the old text, and the scroll is not adjusted here.
void control::set_text(const std::string& bytes) {
    const QString t = qt_text(bytes);
    if (QAbstractButton* b = d->button()) b->setText(label_text(bytes));
    if (auto* e = qobject_cast<QLineEdit*>(d->w)) e->setText(t);
    if (auto* l = qobject_cast<QLabel*>(d->w)) l->setText(t);
}

namespace {
// Turns a UTF-8 byte offset into a QString index: in "éa", whose é takes two bytes, offset 2 gives
// 1 and offset 3 gives 2. Negative offsets give 0, those past the end the whole length.
int chars_of(const QString& t, int bytes) {
    return QString::fromUtf8(t.toUtf8().left(std::max(bytes, 0))).size();
}
}  // namespace

void control::set_caret(int from, int to) {
    auto* l = dynamic_cast<EntryLabel*>(d->w);
    if (!l) return;
    // Otherwise QLabel may take text that looks like markup for rich text and measure it as such.
    l->setTextFormat(Qt::PlainText);
    l->field = true;
    const QString t = l->text();
    l->from = from < 0 ? -1 : chars_of(t, from);
    l->to = from < 0 ? -1 : chars_of(t, to);
    // Needs the new to, and field already set, or it would return at once.
    l->follow_caret();
    l->update();
}

double control::ideal_width() const { return d->w->sizeHint().width(); }

int control::offset_at(double x) const {
    auto* l = dynamic_cast<EntryLabel*>(d->w);
    if (!l) return 0;
    return static_cast<int>(l->text().left(l->index_at(x)).toUtf8().size());
}

// Counts the scroll in, so a place scrolled out of sight gives an x left or right of the visible
// text.
double control::x_at(int offset) const {
    auto* l = dynamic_cast<EntryLabel*>(d->w);
    if (!l) return 0;
    const QString t = l->text();
    return l->text_left() + QFontMetrics(l->font()).horizontalAdvance(t.left(chars_of(t, offset)));
}

void control::send_text_mouse(int phase, double x, int clicks, bool shift) {
    auto* l = dynamic_cast<EntryLabel*>(d->w);
    if (!l) return;
    // Only x decides the offset, so the middle of the height will do.
    const QPointF at(x, l->height() / 2.0);
    const QEvent::Type type = phase == 1 ? QEvent::MouseMove : clicks == 2 ? QEvent::MouseButtonDblClick
                                                                            : QEvent::MouseButtonPress;
    QMouseEvent e(type, at, l->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Delivered at once through the label's own handlers, so on_text_mouse has run when this
    // returns.
    QApplication::sendEvent(l, &e);
}

double control::value() const { return d->value; }
void control::set_value(double v) {
    // clamp would let a NaN through, and it would stay as the value.
    if (std::isnan(v)) return;
    d->value = std::clamp(v, d->lo, d->hi);
    if (auto* sb = qobject_cast<QDoubleSpinBox*>(d->w)) {
        // Without this the spin box would report the change as an edit and run the action.
        const QSignalBlocker quiet(sb);
        sb->setValue(d->value);
    }
    if (auto* p = qobject_cast<QProgressBar*>(d->w))
        p->setValue(d->hi > d->lo ? int(std::lround(1000 * (d->value - d->lo) / (d->hi - d->lo))) : 0);
}
void control::set_bounds(double lo, double hi) {
    // Also refuses a NaN bound; set_value's clamp needs lo <= hi.
    if (!(lo <= hi)) return;
    d->lo = lo;
    d->hi = hi;
    if (auto* sb = qobject_cast<QDoubleSpinBox*>(d->w)) {
        const QSignalBlocker quiet(sb);
        sb->setRange(lo, hi);
    }
    // Brings the value into the new bounds (80 becomes 50 under 0 to 50) and redraws progress,
    // whose fraction changes even when the value doesn't.
    set_value(d->value);
}

void control::set_items(const std::vector<std::string>& items) {
    auto* c = qobject_cast<QComboBox*>(d->w);
    if (!c) return;
    // The old choice is lost: the combo box picks the first item added to it when empty, so the
    // index ends at 0, or -1 for an empty list.
    c->clear();
    for (const std::string& it : items) c->addItem(qt_text(it));
}
int control::selected_index() const {
    auto* c = qobject_cast<QComboBox*>(d->w);
    return c ? c->currentIndex() : -1;
}
void control::select(int index) {
    if (auto* c = qobject_cast<QComboBox*>(d->w); c && index >= -1 && index < c->count()) c->setCurrentIndex(index);
}

void control::set_tool_tip(const std::string& bytes) { d->w->setToolTip(qt_text(bytes)); }

void control::set_icon(const std::string& path) {
    QAbstractButton* b = d->button();
    if (!b) return;
    const QIcon icon(QString::fromLocal8Bit(path.c_str()));
    // An icon made from an unreadable file is not null but has no sizes; replacing it with a null
    // one lets has_icon() answer false.
    b->setIcon(icon.availableSizes().isEmpty() ? QIcon() : icon);
    b->setIconSize(QSize(16, 16));
}
bool control::has_icon() const {
    const QAbstractButton* b = d->button();
    return b && !b->icon().isNull();
}

std::pair<long, long> control::selection() const {
    auto* e = qobject_cast<QLineEdit*>(d->w);
    if (!e) return {0, 0};
    if (e->hasSelectedText()) return {e->selectionStart(), e->selectionLength()};
    return {e->cursorPosition(), 0};
}
void control::set_selection(long start, long length) {
    auto* e = qobject_cast<QLineEdit*>(d->w);
    if (!e) return;
    const int n = int(e->text().size());
    // The length is cut to what remains after the clamped start: in 5 characters, start 3 and
    // length 10 select 3 and 4.
    const int a = int(std::clamp<long>(start, 0, n)), l = int(std::clamp<long>(length, 0, n - a));
    if (l > 0) e->setSelection(a, l);
    else e->setCursorPosition(a);
}
void control::insert(const std::string& bytes) {
    if (auto* e = qobject_cast<QLineEdit*>(d->w)) e->insert(qt_text(bytes));
}

void group_radios(const std::vector<control*>& radios) {
    if (radios.empty()) return;
    auto g = std::make_unique<QButtonGroup>();
    g->setExclusive(true);
    for (control* c : radios)
        if (QAbstractButton* b = c->d->button()) g->addButton(b);
    // Grouping again with the same first radio destroys its earlier group.
    radios.front()->d->group = std::move(g);
}

// The box keeps only the pointer, so the control must outlive the box's use of it. Its state is
// saved before it is disabled; the other way round it would be saved as off.
void control_box::add(control& c) {
    controls_.push_back(&c);
    saved_.push_back(c.enabled());
    if (!enabled_) c.set_enabled(false);
}

void control_box::set_enabled(bool on) {
    // A second disabling would save the controls' disabled state over their own.
    if (on == enabled_) return;
    enabled_ = on;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (!on) {
            // Read afresh, since the control may have been switched after it was added. A switch
            // made while the box is disabled is overwritten when the box is enabled again.
            saved_[i] = controls_[i]->enabled();
            controls_[i]->set_enabled(false);
        } else {
            controls_[i]->set_enabled(saved_[i]);
        }
    }
}

QWidget* widget_of(const control& c) { return c.d->w; }

rgb window_background() {
    const QColor c = QApplication::palette().color(QPalette::Window);
    return {c.red(), c.green(), c.blue()};
}

}  // namespace tvkit
