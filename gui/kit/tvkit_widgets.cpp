// Widgets inside other views (dialog pages and compound controls): the
// toolkit's buttons, labels, read-only text, boxes and line fields, with
// user edits told apart from the program's, Return offered to the owner,
// selections kept in characters and smart insertion.
#include "gui/kit/tvkit_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// A frame as the toolkit's geometry (whole pixels, as int() cuts them),
// each value held within the largest size a widget may have, so that a
// frame far off the window neither overflows the conversion nor the right
// and bottom edges.
QRect widget_rect(const rect& r) {
    // The test v == v fails only for a NaN, which becomes 0 here because std::clamp would let it
    // through and converting it to int is undefined. The cut is toward zero: 10.9 gives 10 and
    // -0.5 gives 0.
    const auto held = [](double v, double least) {
        return static_cast<int>(std::clamp(v == v ? v : 0.0, least, double{QWIDGETSIZE_MAX}));
    };
    const double most = QWIDGETSIZE_MAX;
    // Positions may be negative, but sizes start at 0, so a negative width or height gives an
    // empty widget instead of an inverted rectangle.
    return QRect(held(r.x, -most), held(r.y, -most), held(r.w, 0), held(r.h, 0));
}

// Return and Enter in a field go to the owner's on_return first.
class return_filter : public QObject {
public:
    explicit return_filter(widget* w) : w_(w) {}
    // Returning false lets the field handle the key itself, and Qt then reports the end of editing
    // for Return. When on_return answers true the key stops here, so that press does not lead to
    // on_end_editing.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        if (w_->on_return && w_->on_return(shift)) return true;
        return false;
    }
private:
    widget* w_;
};

bool blank(QChar c) { return c.isSpace(); }

}  // namespace

struct widget::impl {
    widget_kind kind = widget_kind::container;
    // Clears itself when the toolkit widget is destroyed, for instance along with its parent. The
    // casts below then give null, so calls that go through them find nothing to act on.
    QPointer<QWidget> w;
    QMetaObject::Connection gone;
    bool shift = false;
    std::unique_ptr<return_filter> filter;
    QPointer<QWidget> lender;  // the focus before borrow_focus
    bool formatter = false;
    double fmin = 0, fmax = 0;
    QLineEdit* line() const { return qobject_cast<QLineEdit*>(w); }
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(w); }
};

namespace {

// Creates the toolkit widget for the kind and connects its signals to the hooks of self. The
// lambdas look up the hooks when they run, so an owner may set or replace them after construction.
// The caller stores the result in d.w, which is still null while this runs.
QWidget* make(widget* self, widget::impl& d, QWidget* parent, widget_kind kind, rect f) {
    d.kind = kind;
    QWidget* w = nullptr;
    switch (kind) {
    case widget_kind::container: w = new QWidget(parent); break;
    case widget_kind::push_button: w = new QPushButton(parent); break;
    case widget_kind::check_box: w = new QCheckBox(parent); break;
    case widget_kind::radio: {
        auto* r = new QRadioButton(parent);
        // Without exclusivity Qt toggles a radio at each click, so clicking a checked one leaves
        // it unchecked by the time on_click runs. Set_state sets it from there.
        r->setAutoExclusive(false);  // the owner keeps its groups
        w = r;
        break;
    }
    case widget_kind::label: w = new QLabel(parent); break;
    case widget_kind::text_box: {
        auto* t = new QPlainTextEdit(parent);
        t->setReadOnly(true);
        t->setFrameShape(QFrame::NoFrame);
        // The parent's background shows through behind the text.
        t->viewport()->setAutoFillBackground(false);
        t->setFocusPolicy(Qt::NoFocus);
        w = t;
        break;
    }
    case widget_kind::group_box:
        // A box drawn around other widgets never takes their clicks.
        w = new QGroupBox(parent);
        // Qt applies this attribute to the children as well: controls framed by the box must be
        // its siblings, since a child of the box would get no mouse events.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case widget_kind::text_field:
    case widget_kind::secure_field: {
        auto* e = new QLineEdit(parent);
        if (kind == widget_kind::secure_field) e->setEchoMode(QLineEdit::Password);
        // Qt emits textEdited for edits by the user but not for setText, which both set_text and
        // insert use. That is what tells the two apart.
        QObject::connect(e, &QLineEdit::textEdited, e, [self] {
            if (self->on_text_edited) self->on_text_edited();
        });
        QObject::connect(e, &QLineEdit::editingFinished, e, [self] {
            if (self->on_end_editing) self->on_end_editing();
        });
        // Both this signal and the next are needed: a caret moving without a selection changes
        // only the cursor position. Extending a selection can emit both, so the hook may run twice
        // for one step, and it may also run for set_text or insert while the field has the focus.
        QObject::connect(e, &QLineEdit::selectionChanged, e, [self, e] {
            if (e->hasFocus() && self->on_selection_changed) self->on_selection_changed();
        });
        QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [self, e] {
            if (e->hasFocus() && self->on_selection_changed) self->on_selection_changed();
        });
        d.filter = std::make_unique<return_filter>(self);
        e->installEventFilter(d.filter.get());
        w = e;
        break;
    }
    case widget_kind::stepper_up:
    case widget_kind::stepper_down: {
        auto* b = new QToolButton(parent);
        b->setArrowType(kind == widget_kind::stepper_up ? Qt::UpArrow : Qt::DownArrow);
        // Holding the button down repeats the clicked signal, so on_click runs again and again
        // until the release.
        b->setAutoRepeat(true);
        w = b;
        break;
    }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QObject::connect(b, &QAbstractButton::clicked, b, [self] {
            if (self->on_click) self->on_click();
            self->d->shift = false;
        });
    w->setGeometry(widget_rect(f));
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    w->show();
    // Puts the box beneath the siblings that exist already, so that it does not paint over them.
    if (kind == widget_kind::group_box) w->lower();
    // Runs when something other than ~widget destroys the toolkit widget. The hook is moved into a
    // local first, because deleting this object inside it would destroy the function while it
    // runs; nothing of self may be touched after the call.
    d.gone = QObject::connect(w, &QObject::destroyed, [self] {
        self->d->w = nullptr;
        // The hook may delete this object.
        const std::function<void()> f = std::move(self->on_gone);
        self->on_gone = nullptr;
        if (f) f();
    });
    return w;
}

}  // namespace

widget::widget(view& parent, widget_kind kind, rect frame) : d(std::make_unique<impl>()) {
    d->w = make(this, *d, parent.d->widget, kind, frame);
}
widget::widget(widget& parent, widget_kind kind, rect frame) : d(std::make_unique<impl>()) {
    d->w = make(this, *d, parent.d->w, kind, frame);
}
widget::widget(window& parent, widget_kind kind, rect frame) : d(std::make_unique<impl>()) {
    d->w = make(this, *d, parent.d->content, kind, frame);
}

// The connection has to go before the delete, or the destroyed signal would call back into an
// object being torn down. Child widgets do get their on_gone during the delete, and as d->w is
// cleared first, they find this one no longer alive.
widget::~widget() {
    on_gone = nullptr;
    QObject::disconnect(d->gone);
    if (QWidget* w = d->w) {
        if (d->filter) w->removeEventFilter(d->filter.get());
        d->w = nullptr;
        delete w;
    }
}

// The calls for geometry, visibility, enabling and focus use d->w without a check, so they need
// this to be true.
bool widget::alive() const { return d->w != nullptr; }

widget_kind widget::kind() const { return d->kind; }

rect widget::frame() const {
    const QRect g = d->w->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

// The geometry is relative to the parent, so the parent does the mapping. A widget at (10, 5) in a
// container at (20, 30) of the content gives (30, 35), with the size unchanged.
rect widget::window_frame() const {
    const QRect g = d->w->geometry();
    QPoint p = g.topLeft();
    if (QWidget* parent = d->w->parentWidget()) {
        window* win = window_of_widget(d->w);
        QWidget* content = win ? win->d->content : d->w->window();
        p = parent->mapTo(content, p);
    }
    return {double(p.x()), double(p.y()), double(g.width()), double(g.height())};
}

void widget::set_frame(rect r) { d->w->setGeometry(widget_rect(r)); }
void widget::set_visible(bool on) { d->w->setVisible(on); }
// Qt's isVisible would also be false under a hidden parent; isHidden looks at this widget's own
// state.
bool widget::visible() const { return !d->w->isHidden(); }
void widget::set_enabled(bool on) { d->w->setEnabled(on); }
bool widget::enabled() const { return d->w->isEnabled(); }
void widget::set_tool_tip(const std::string& bytes) { d->w->setToolTip(qt_text(bytes)); }

// Starts from the application's font each time, so repeated calls do not shrink it further. A 13
// point font gives 11, or 9 from two steps on; a font sized in pixels has no point size and counts
// as 13.
void widget::set_small_font(int steps) {
    QFont f = QApplication::font();
    const double size = f.pointSizeF() > 0 ? f.pointSizeF() : 13;
    f.setPointSizeF(size * (steps >= 2 ? 9.0 / 13 : 11.0 / 13));
    d->w->setFont(f);
}

std::string widget::text() const {
    if (QAbstractButton* b = d->button()) return label_bytes(b->text());
    if (QLineEdit* e = d->line()) return engine_bytes(e->text(), false);
    if (auto* l = qobject_cast<QLabel*>(d->w)) return engine_bytes(l->text(), false);
    if (auto* t = qobject_cast<QPlainTextEdit*>(d->w)) return engine_bytes(t->toPlainText(), false);
    if (auto* g = qobject_cast<QGroupBox*>(d->w)) return label_bytes(g->title());
    return {};
}

// Each kind uses the conversion that matches the one in text(), so the two must be changed
// together. A container ignores the call.
void widget::set_text(const std::string& bytes) {
    const QString t = qt_text(bytes);
    if (QAbstractButton* b = d->button()) b->setText(label_text(bytes));
    else if (QLineEdit* e = d->line()) e->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(d->w)) l->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(d->w)) p->setPlainText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(d->w)) g->setTitle(label_text(bytes));
}

void widget::set_alignment(int code) {
    const Qt::Alignment a = code == 1 ? Qt::AlignHCenter : code == 2 ? Qt::AlignRight : Qt::AlignLeft;
    // Setting the alignment replaces the vertical part too, and a label without AlignTop would
    // have its text centred in height.
    if (auto* l = qobject_cast<QLabel*>(d->w)) l->setAlignment(a | Qt::AlignTop);
    if (auto* p = qobject_cast<QPlainTextEdit*>(d->w)) {
        // The option is a copy, changed and handed back, which keeps its other settings such as
        // the wrapping.
        QTextOption o = p->document()->defaultTextOption();
        o.setAlignment(a);
        p->document()->setDefaultTextOption(o);
    }
}

bool widget::state() const {
    const QAbstractButton* b = d->button();
    return b && b->isCheckable() && b->isChecked();
}
void widget::set_state(bool on) {
    // SetChecked does not emit clicked, so on_click does not run for a change made here.
    if (QAbstractButton* b = d->button(); b && b->isCheckable()) b->setChecked(on);
}

// Qt emits clicked before b->click() returns, so the flag is set beforehand for on_click to read
// through shift_held.
void widget::click(bool shift) {
    if (!d->w->isEnabled()) return;
    d->shift = shift;
    if (QAbstractButton* b = d->button()) b->click();
    d->shift = false;
}
bool widget::shift_held() const { return d->shift; }

void line_selection(const QLineEdit& e, std::size_t* start, std::size_t* length) {
    // Qt answers -1 as the selection start when nothing is selected, so the caret is asked for
    // instead.
    if (e.hasSelectedText()) {
        *start = std::size_t(e.selectionStart());
        *length = std::size_t(e.selectedText().size());
    } else {
        *start = std::size_t(e.cursorPosition());
        *length = 0;
    }
}

void set_line_selection(QLineEdit& e, std::size_t start, std::size_t length) {
    const int n = int(e.text().size());
    // Held within the text: with 5 characters, start 3 and length 10 select the last 2, and start
    // 9 puts the caret at the end.
    const int s = std::min(int(start), n), l = std::min(int(length), n - s);
    if (l > 0) e.setSelection(s, l);
    else {
        e.deselect();
        e.setCursorPosition(s);
    }
}

void widget::selection(std::size_t* start, std::size_t* length) const {
    *start = *length = 0;
    if (QLineEdit* e = d->line()) line_selection(*e, start, length);
}

void widget::set_selection(std::size_t start, std::size_t length) {
    if (QLineEdit* e = d->line()) set_line_selection(*e, start, length);
}

void widget::insert(const std::string& bytes, bool smart) {
    QLineEdit* e = d->line();
    if (!e) return;
    QString t = qt_text(bytes);
    const QString old = e->text();
    int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int l = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
    // An empty text has no first or last character to look at; it just removes the selection.
    if (smart && !t.isEmpty()) {
        // The neighbours are those outside the replaced selection, and the ends of the field get
        // no blank. Inserting "x" at position 3 of "onetwo" gives "one x two" with the caret at 6.
        if (s > 0 && !blank(old[s - 1]) && !blank(t.front())) t.prepend(' ');
        if (s + l < old.size() && !blank(old[s + l]) && !blank(t.back())) t.append(' ');
    }
    e->setText(old.left(s) + t + old.mid(s + l));
    // SetText leaves the caret at the end of the field, so it is put back behind the inserted
    // text, added blanks included.
    e->setCursorPosition(s + int(t.size()));
}

bool widget::has_focus() const { return d->w->hasFocus(); }

bool widget::borrow_focus() {
    QWidget* w = d->w;
    QWidget* top = w->window();
    d->lender = nullptr;
    // The window's focusWidget is remembered even while the window is inactive, which hasFocus
    // would not show. With the lender already cleared, return_focus then changes nothing.
    if (top->focusWidget() == w) return true;
    if (!w->isEnabled() || !w->isVisibleTo(top) || w->focusPolicy() == Qt::NoFocus) return false;
    d->lender = top->focusWidget();
    w->setFocus(Qt::OtherFocusReason);
    return top->focusWidget() == w;
}

void widget::return_focus() {
    // A lender deleted in the meantime reads as null, and the focus stays where it is.
    if (QWidget* l = d->lender) l->setFocus(Qt::OtherFocusReason);
    d->lender = nullptr;
}

// The limits are inclusive and are applied by number() alone; set_number shows a value outside
// them unchanged.
void widget::set_number_format(double min, double max) {
    d->formatter = true;
    d->fmin = min;
    d->fmax = max;
}

void widget::set_number(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f", v);
    set_text(b);
}

bool widget::number(double* v) const {
    const std::string t = text();
    // Strtod would also accept "inf", "nan" and hexadecimal such as "0x10"; this keeps them out.
    if (t.find_first_not_of("0123456789+-.eE ") != std::string::npos) return false;
    const char* s = t.c_str();
    char* end = nullptr;
    const double z = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    // Only blanks may follow the number: "12 " is read as 12, but "12 3" is refused. "1e999"
    // overflows to infinity and is refused too. On false, *v is left untouched.
    if (*end || !std::isfinite(z)) return false;
    if (d->formatter && (z < d->fmin || z > d->fmax)) return false;
    *v = z;
    return true;
}
void widget::focus() {
    // Unlike borrow_focus, this asks for the window to become active too.
    if (QWidget* top = d->w->window()) top->activateWindow();
    d->w->setFocus();
}

}  // namespace tvkit
