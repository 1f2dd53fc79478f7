// List widgets inside views (see tvkit_lists.h): a list of rows drawn by
// the layer (texts asked only for the rows shown, rows added below them
// costing no redraw), combo boxes over an item model or a source, and what
// the placed widgets share (the colour well's own part is with the colour
// panel, tvkit_controls_compound.cpp).
#include "gui/kit/tvkit_lists.h"

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <chrono>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Rows of their own or of a source; each text asked is counted.
class rows_model : public QAbstractListModel {
public:
    std::vector<std::string> rows;
    std::function<long()> source_count;
    // When set, this function supplies the rows and the vector above is ignored, since sourced()
    // tests nothing else.
    std::function<std::string(long)> source_item;
    // The source's count as of the last refresh_source. Qt asks rowCount often, so count() reads
    // this number instead of calling the source; it may lag behind the source until the next
    // refresh.
    long source_rows = 0;
    mutable long asked = 0;
    bool sourced() const { return bool(source_item); }
    long count() const { return sourced() ? source_rows : long(rows.size()); }
    std::string item(long r) const {
        // The range is checked before the counter goes up, so a request outside the rows neither
        // counts as asked nor reaches the source.
        if (r < 0 || r >= count()) return {};
        ++asked;
        return sourced() ? source_item(r) : rows[std::size_t(r)];
    }
    // A valid parent means Qt is asking for the children of a row, and a flat list has none. The
    // count is capped because Qt's row numbers are ints.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(std::min<long>(count(), INT32_MAX)); }
    QVariant data(const QModelIndex& ix, int role) const override {
        // Both roles give the same text: the popup list draws the display role, and an editable
        // combo box fills its field from the edit role.
        if (!ix.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return qt_text(item(ix.row()));
    }
    void add(const std::string& t) {
        const int n = int(rows.size());
        // Qt's views must hear of an insertion before the data changes and again after it, so the
        // push has to stay between the begin and end calls.
        beginInsertRows({}, n, n);
        rows.push_back(t);
        endInsertRows();
    }
    void remove(long r) {
        if (r < 0 || r >= long(rows.size())) return;
        beginRemoveRows({}, int(r), int(r));
        rows.erase(rows.begin() + r);
        endRemoveRows();
    }
    // Drops the source along with the rows, so the model goes back to rows of its own, starting
    // with none.
    void clear() {
        beginResetModel();
        rows.clear();
        source_item = nullptr;
        source_count = nullptr;
        source_rows = 0;
        endResetModel();
    }
    void refresh_source() {
        beginResetModel();
        // A missing count function or a negative answer gives an empty list. The call sits inside
        // the reset, so views drop what they knew of the old rows and read the new count.
        source_rows = source_count ? std::max(0L, source_count()) : 0;
        endResetModel();
    }
};

// The casts cut the fraction off towards zero: a width of 20.9 becomes 20.
QRect qrect(rect r) { return QRect(int(r.x), int(r.y), int(r.w), int(r.h)); }

// The "gone" notice of a toolkit widget deleted by its parent.
template <class W>
QMetaObject::Connection watch(QWidget* w, W* self) {
    // No context object is given, so the connection lasts until the toolkit widget dies or it is
    // cut by hand. It holds a bare self, which is why let_go disconnects it before the owner goes.
    return QObject::connect(w, &QObject::destroyed, [self] {
        if (!self->on_gone) return;
        // The callback is moved to a local and the member emptied before the call: it runs at most
        // once, and its captures stay alive even if it destroys the object that held it.
        const std::function<void()> f = std::move(self->on_gone);
        self->on_gone = nullptr;
        f();
    });
}

// With smart on, blanks are added where the new text would touch a word. In "foo" with the cursor
// at 3, "bar" goes in as " bar" and gives "foo bar"; at position 0 it goes in as "bar " and gives
// "bar foo".
void smart_insert(QLineEdit* e, const std::string& bytes, bool smart) {
    QString t = qt_text(bytes);
    // The emptiness test also guards front() and back() below, which need at least one character.
    if (smart && !t.isEmpty()) {
        const QString cur = e->text();
        const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        // insert() replaces a selection, so the right-hand neighbour is the character after the
        // selection, not the one after its start. With nothing selected, end equals start.
        const int end = start + int(e->selectedText().size());
        if (start > 0 && !cur[start - 1].isSpace() && !t.front().isSpace()) t.prepend(' ');
        if (end < cur.size() && !cur[end].isSpace() && !t.back().isSpace()) t.append(' ');
    }
    e->insert(t);
}

}  // namespace

// --- what the widgets share

struct placed_widget::held {
    // Turns null by itself when the toolkit parent deletes the widget, so the methods below then
    // do nothing or answer false.
    QPointer<QWidget> w;
    QMetaObject::Connection gone;
};

placed_widget::placed_widget() : h(std::make_unique<held>()) {}
placed_widget::~placed_widget() = default;

// Called from the destructors of the derived classes, while their rows or model still exist for
// the toolkit widget to use. The notice is cut before the delete, so a widget deleted by its owner
// is not reported as gone.
void placed_widget::let_go() {
    on_gone = nullptr;
    QObject::disconnect(h->gone);
    if (h->w) delete h->w.data();
}

void placed_widget::hold(QWidget* w) {
    h->w = w;
    h->gone = watch(w, this);
}

void placed_widget::set_frame(rect r) {
    if (h->w) h->w->setGeometry(qrect(r));
}
void placed_widget::set_visible(bool on) {
    if (h->w) h->w->setVisible(on);
}
void placed_widget::set_enabled(bool on) {
    // The hook runs while the toolkit widget is still in its old state, and on every call that
    // turns it off, even if it was off already.
    if (!on) on_disable();
    if (h->w) h->w->setEnabled(on);
}
// Qt also answers false here when a widget around this one is disabled, and a deleted widget
// counts as disabled. The click and choose methods rely on this to refuse input.
bool placed_widget::enabled() const { return h->w && h->w->isEnabled(); }
void placed_widget::set_tool_tip(const std::string& t) {
    if (h->w) h->w->setToolTip(qt_text(t));
}
void placed_widget::focus() {
    if (h->w) h->w->setFocus();
}
bool placed_widget::has_focus() const { return h->w && h->w->hasFocus(); }

// --- lists

namespace {

// The rows and the selection of a list (kept by list_widget, so they outlive
// a toolkit widget deleted by its parent).
struct row_data {
    std::vector<std::string> rows;
    std::vector<long> sel;  // sorted
    // Row numbers, -1 for none: current carries the focus frame and is where the arrow keys start,
    // anchor is the fixed end of a shift range.
    long current = -1, anchor = -1;
    bool multiple = false;
    long asked = 0;
};

// A list of text rows drawn by itself: only the rows that fit are painted
// (and asked for their text), and rows added below them change no pixel of
// the rows shown. The scroll range follows the row count a little later
// (at most every range_delay_ms, and before anything the user does), so
// rows added one by one between the pump's passes do not redraw the
// scroller each time. Scrolling is by whole rows.
class row_list : public QAbstractScrollArea {
public:
    static constexpr int range_delay_ms = 40;
    row_list(QWidget* parent, row_data& data) : QAbstractScrollArea(parent), m(data) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setFocusPolicy(Qt::StrongFocus);
        // paintEvent fills the background itself.
        viewport()->setAutoFillBackground(false);
        range_timer_.setSingleShot(true);
        QObject::connect(&range_timer_, &QTimer::timeout, this, [this] { sync_range(); });
        QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    }
    row_data& m;
    // The user's click on a row, as list_widget::click takes it.
    std::function<void(long row, const char* how)> clicked;
    // The user's keyboard: the rows to select (the row made current is set).
    std::function<void(std::vector<long> rows)> keyed;

    long count() const { return long(m.rows.size()); }
    // Used for painting, hit testing and scrolling alike; these agree on where a row lies only as
    // long as all of them take the height from here.
    int row_height() const { return fontMetrics().height() + 2; }
    long top() const { return verticalScrollBar()->value(); }
    // Whole rows only, and at least one, so that page steps move even in a tiny list. A viewport
    // 100 pixels high with rows of 18 gives 5.
    int visible_rows() const { return std::max(1, viewport()->height() / row_height()); }
    // The upper bound is inclusive to take in the row cut off at the bottom edge: with top 0 and 5
    // whole rows, row 5 may show in part.
    bool shown_row(long r) const { return r >= top() && r <= top() + visible_rows(); }
    void update_row(long r) {
        // A row of -1 fails the test since top() is not negative, so callers can pass the current
        // row without checking that there is one.
        if (shown_row(r)) viewport()->update(0, int(r - top()) * row_height(), viewport()->width(), row_height());
    }
    // The row count changed: the rows shown that differ are redrawn now,
    // the scroll range soon.
    void rows_changed(long from) {
        if (from <= top() + visible_rows()) viewport()->update();
        // A running timer is left alone. Restarting it at each added row would put off the range
        // for as long as rows kept coming; this way it is brought up to date once per delay.
        if (!range_timer_.isActive()) range_timer_.start(range_delay_ms);
    }
    void sync_range() {
        range_timer_.stop();
        QScrollBar* b = verticalScrollBar();
        const int vis = visible_rows();
        // The bar's value is the first row shown, so the greatest value is the one that puts the
        // last row at the bottom: 100 rows with 10 visible give a range of 0 to 90, and a list
        // that fits gives 0.
        const long max = std::max(0L, count() - vis);
        b->setPageStep(vis);
        b->setSingleStep(1);
        if (b->maximum() != int(std::min<long>(max, INT32_MAX))) b->setRange(0, int(std::min<long>(max, INT32_MAX)));
    }
    void set_selection(std::vector<long> rows) {
        // is_selected searches by halves and the comparison below goes element by element, so the
        // selection has to be sorted and free of duplicates. An unchanged selection returns before
        // any redraw.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        if (rows == m.sel) return;
        // Redrawn once for the rows losing the highlight and, after the move, once for those
        // gaining it; other rows are not touched.
        for (long r : m.sel) update_row(r);
        m.sel = std::move(rows);
        for (long r : m.sel) update_row(r);
    }
    bool is_selected(long r) const { return std::binary_search(m.sel.begin(), m.sel.end(), r); }
    void scroll_to(long r) {
        // The scroll bar clamps values to its range, so a row added a moment ago could not be
        // reached while the range update was still waiting.
        sync_range();
        if (r < top()) verticalScrollBar()->setValue(int(r));
        else if (r >= top() + visible_rows()) verticalScrollBar()->setValue(int(r - visible_rows() + 1));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Brought up to date before anything is measured: a smaller range can move the scroll
        // value, and with it the first row to draw.
        if (range_timer_.isActive()) sync_range();
        QPainter p(viewport());
        const QPalette::ColorGroup g = !isEnabled() ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
        const QPalette& pal = palette();
        p.fillRect(e->rect(), pal.color(g, QPalette::Base));
        const int h = row_height(), w = viewport()->width();
        // Only rows touching the dirty rectangle are visited. With rows of 18 pixels and top 10, a
        // rectangle covering y 36 to 53 gives row 12 alone, as both ends divide to 2.
        const long first = top() + e->rect().top() / h;
        const long last = std::min(count() - 1, top() + e->rect().bottom() / h);
        for (long r = first; r <= last; ++r) {
            const QRect box(0, int(r - top()) * h, w, h);
            const bool on = is_selected(r);
            if (on) p.fillRect(box, pal.color(g, QPalette::Highlight));
            p.setPen(pal.color(g, on ? QPalette::HighlightedText : QPalette::Text));
            // Counted here because the painter reads the rows directly; rows_asked() reports this
            // number.
            ++m.asked;
            p.drawText(box.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       qt_text(m.rows[std::size_t(r)]));
            if (r == m.current && hasFocus()) {
                QStyleOptionFocusRect o;
                o.initFrom(this);
                o.rect = box;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
            }
        }
    }
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        sync_range();
    }
    // The scroll bar counts rows, not pixels, so the distances given cannot be used to shift the
    // picture; the viewport is drawn anew.
    void scrollContentsBy(int, int) override { viewport()->update(); }
    long row_at(const QPoint& at) {
        sync_range();
        const long r = top() + at.y() / row_height();
        // The sign of y is tested on its own because integer division rounds towards zero: y of -5
        // would otherwise land on the top row. Space below the last row gives -1.
        return at.y() >= 0 && r < count() ? r : -1;
    }
    void mousePressEvent(QMouseEvent* e) override {
        const long r = row_at(e->position().toPoint());
        if (r < 0 || e->button() != Qt::LeftButton || !clicked) return;
        const Qt::KeyboardModifiers m = e->modifiers();
        // With both keys held, ctrl wins. The list_widget decides what the words mean, so a
        // single-selection list can treat them as a plain click.
        clicked(r, m & Qt::ControlModifier ? "ctrl" : m & Qt::ShiftModifier ? "shift" : "");
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const long r = row_at(e->position().toPoint());
        if (r >= 0 && e->button() == Qt::LeftButton && clicked) clicked(r, "double");
    }
    void keyPressEvent(QKeyEvent* e) override {
        sync_range();
        const long n = count();
        // Keys the list does not use go to the base class, here and in the default case below.
        if (n == 0 || !keyed) return QAbstractScrollArea::keyPressEvent(e);
        if (m.multiple && e->matches(QKeySequence::SelectAll)) {
            std::vector<long> all(static_cast<std::size_t>(n));
            for (long r = 0; r < n; ++r) all[std::size_t(r)] = r;
            keyed(std::move(all));
            return;
        }
        long to = m.current < 0 ? (m.sel.empty() ? 0 : m.sel.front()) : m.current;
        switch (e->key()) {
        case Qt::Key_Up: to -= 1; break;
        case Qt::Key_Down: to += 1; break;
        case Qt::Key_PageUp: to -= visible_rows(); break;
        case Qt::Key_PageDown: to += visible_rows(); break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = n - 1; break;
        default: return QAbstractScrollArea::keyPressEvent(e);
        }
        // Moves past either end stop at the first or last row, so Page Down near the end lands on
        // the last one.
        to = std::clamp(to, 0L, n - 1);
        std::vector<long> rows{to};
        // With shift the anchor stays where it was and the range is rebuilt from it each time:
        // anchor 3 and a move to 6 select 3 to 6, and a further move up to 5 gives 3 to 5. Without
        // shift the anchor follows.
        if (m.multiple && (e->modifiers() & Qt::ShiftModifier) && m.anchor >= 0) {
            rows.clear();
            for (long r = std::min(m.anchor, to); r <= std::max(m.anchor, to); ++r) rows.push_back(r);
        } else {
            m.anchor = to;
        }
        // The old row is marked for redraw before scroll_to, while its place is still reckoned
        // from the old top. Current is set before keyed runs, so the callback sees the new row.
        update_row(m.current);
        m.current = to;
        scroll_to(to);
        update_row(to);
        keyed(std::move(rows));
    }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusInEvent(e);
        // The focus frame is painted only while the list has the focus, so the current row is
        // redrawn on gaining and on losing it.
        update_row(m.current);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractScrollArea::focusOutEvent(e);
        update_row(m.current);
    }

private:
    QTimer range_timer_;
};

}  // namespace

struct list_widget::impl {
    row_data m;
    QPointer<row_list> view;
    row_list* v() const { return view.data(); }
};

list_widget::list_widget(window& parent, rect f) : d(std::make_unique<impl>()) {
    // The view keeps a reference to d->m, so the impl has to outlive it; the destructor ensures
    // this by calling let_go before d is destroyed.
    auto* v = new row_list(parent.d->content, d->m);
    d->view = v;
    v->setGeometry(qrect(f));
    v->clicked = [this](long row, const char* how) { click(row, how); };
    v->keyed = [this](std::vector<long> rows) {
        // Keys that leave the selection as it was, such as Up on the first row when it alone is
        // selected, are not reported. The list's own select() reports nothing, so the callback is
        // made here.
        if (rows.empty() || rows == selected()) return;
        select(rows);
        if (on_selection_changed) on_selection_changed();
    };
    hold(v);
    v->show();
}

list_widget::~list_widget() {
    let_go();
}

long list_widget::count() const { return long(d->m.rows.size()); }
std::string list_widget::item(long r) const { return r >= 0 && r < count() ? d->m.rows[std::size_t(r)] : std::string(); }
void list_widget::add(const std::string& t) {
    d->m.rows.push_back(t);
    if (row_list* v = d->v()) v->rows_changed(count() - 1);
}
void list_widget::remove_row(long r) {
    row_data& m = d->m;
    if (r < 0 || r >= count()) return;
    m.rows.erase(m.rows.begin() + r);
    // Selected rows below the removed one move up by one and the removed row drops out: with 2 and
    // 5 selected, removing 2 leaves 4. The order is kept, so no new sort is needed. The change is
    // not reported through on_selection_changed.
    std::vector<long> kept;
    for (long s : m.sel)
        if (s != r) kept.push_back(s > r ? s - 1 : s);
    m.sel = std::move(kept);
    if (m.current == r) m.current = -1;
    else if (m.current > r) --m.current;
    if (m.anchor >= count()) m.anchor = -1;
    if (row_list* v = d->v()) v->rows_changed(r);
}
void list_widget::clear() {
    row_data& m = d->m;
    m.rows.clear();
    m.sel.clear();
    m.current = m.anchor = -1;
    if (row_list* v = d->v()) {
        // Set at once, since the range itself is only corrected later by the timer or the next
        // paint.
        v->verticalScrollBar()->setValue(0);
        v->rows_changed(0);
    }
}
void list_widget::set_multiple(bool on) { d->m.multiple = on; }
bool list_widget::multiple() const { return d->m.multiple; }
std::vector<long> list_widget::selected() const { return d->m.sel; }
// Rows outside the list are dropped. The caller may pass them in any order and with repeats; both
// branches store them sorted and single, also when the toolkit widget is gone.
void list_widget::select(const std::vector<long>& rows) {
    std::vector<long> in;
    for (long r : rows)
        if (r >= 0 && r < count()) in.push_back(r);
    // The selection only: the program's choice does not scroll the list.
    if (row_list* v = d->v()) v->set_selection(std::move(in));
    else {
        std::sort(in.begin(), in.end());
        in.erase(std::unique(in.begin(), in.end()), in.end());
        d->m.sel = std::move(in);
    }
}
// Serves mouse clicks and direct calls alike. A refused click returns false and changes nothing;
// true means it was taken, even if the selection stayed the same.
bool list_widget::click(long row, const std::string& how) {
    row_list* v = d->v();
    if (!v || row < 0 || row >= count() || !enabled()) return false;
    row_data& m = d->m;
    std::vector<long> rows{row};
    const std::vector<long> had = selected();
    if (how == "ctrl" && multiple()) {
        // Ctrl toggles one row: with 2 and 5 selected, clicking 5 leaves 2, and clicking 7 gives
        // 2, 5 and 7.
        rows = had;
        const auto it = std::find(rows.begin(), rows.end(), row);
        if (it == rows.end()) rows.push_back(row);
        else if (rows.size() > 1) rows.erase(it);  // the last selected row stays
        std::sort(rows.begin(), rows.end());
        m.anchor = row;
    } else if (how == "shift" && multiple() && !had.empty()) {
        // The anchor is not moved here, so successive shift clicks pivot on the same row: from
        // anchor 4, a click on 7 selects 4 to 7 and then one on 2 selects 2 to 4.
        const long from = m.anchor >= 0 ? m.anchor : had.front();
        rows.clear();
        for (long r = std::min(from, row); r <= std::max(from, row); ++r) rows.push_back(r);
    } else {
        m.anchor = row;
    }
    v->update_row(m.current);
    m.current = row;
    v->update_row(row);
    // Qt sends a press before the double click, so the row is usually selected by then; the
    // comparison keeps the selection from being reported a second time.
    if (rows != had) {
        select(rows);
        if (on_selection_changed) on_selection_changed();
    }
    if (how == "double" && on_double_click) on_double_click(row);
    return true;
}
long list_widget::rows_asked() const { return d->m.asked; }

// --- combo boxes

namespace {
// A combo box that asks its source for the count as its list opens.
class source_combo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> before_popup;
    std::function<void()> focused;
    void showPopup() override {
        // Must come before the base call, which sizes and fills the popup from the model's count
        // at that moment.
        if (before_popup) before_popup();
        QComboBox::showPopup();
    }
protected:
    void focusInEvent(QFocusEvent* e) override {
        QComboBox::focusInEvent(e);
        if (focused) focused();
    }
};
}  // namespace

struct combo_widget::impl {
    QPointer<source_combo> box;
    std::unique_ptr<rows_model> model;
    // While set, the highlighted and activated signals of the box are not passed on, so changes
    // made by the program are not taken for the user's.
    bool quiet = false;
    bool borrowing = false;  // the program's insertion has the focus
    QLineEdit* line() const { return box ? box->lineEdit() : nullptr; }
    // The source asked again for its count (as the list opens, and when set).
    // The toolkit empties the field of a combo whose rows are all renewed
    // and chooses the first row, writing it there: the field keeps its text
    // and its selection instead, and no row is chosen.
    void refresh_source() {
        QLineEdit* e = line();
        const QString keep = e ? e->text() : QString();
        std::size_t start = 0, length = 0;
        if (e) line_selection(*e, &start, &length);
        quiet = true;
        model->refresh_source();
        if (box) box->setCurrentIndex(-1);
        if (e) {
            // Setting a text drops the selection, so it is done only when the text differs, and
            // the selection is put back after it.
            if (e->text() != keep) e->setText(keep);
            set_line_selection(*e, start, length);
        }
        quiet = false;
    }
};

combo_widget::combo_widget(window& parent, rect f, bool editable) : d(std::make_unique<impl>()) {
    d->model = std::make_unique<rows_model>();
    auto* b = new source_combo(parent.d->content);
    d->box = b;
    b->setEditable(editable);
    b->setModel(d->model.get());
    // The view then measures one row and takes the others to be alike, instead of asking a long
    // source for the text of each.
    if (auto* lv = qobject_cast<QListView*>(b->view())) lv->setUniformItemSizes(true);
    b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (editable) {
        b->setInsertPolicy(QComboBox::NoInsert);
        b->setCompleter(nullptr);
        // textEdited is sent for the user's typing but not for setText, so texts set by the
        // program are not reported.
        QObject::connect(b->lineEdit(), &QLineEdit::textEdited, b, [this] {
            if (on_text_edited) on_text_edited();
        });
    }
    b->setCurrentIndex(-1);
    b->setGeometry(qrect(f));
    // The handlers use this pointer without a check; the box is deleted in let_go, before the impl
    // is.
    impl* p = d.get();
    QObject::connect(b, &QComboBox::highlighted, b, [this, p](int i) {
        if (!p->quiet && on_highlighted) on_highlighted(i);
    });
    QObject::connect(b, &QComboBox::activated, b, [this, p](int i) {
        if (!p->quiet && on_chosen) on_chosen(i);
    });
    b->before_popup = [p] {
        if (p->model->sourced()) p->refresh_source();
    };
    b->focused = [this, p] {
        if (!p->borrowing && on_focus) on_focus();
    };
    hold(b);
    b->show();
}

combo_widget::~combo_widget() {
    let_go();
}

long combo_widget::count() const {
    // Asks the source afresh, unlike the model's count(), which answers from the last refresh.
    if (d->model->sourced() && d->model->source_count) return d->model->source_count();
    return d->model->count();
}
std::string combo_widget::item(long i) const {
    // A source answers out of range itself (counting it here would ask it
    // for its whole count at every item).
    if (d->model->sourced()) return i >= 0 ? d->model->source_item(i) : std::string();
    return d->model->item(i);
}
void combo_widget::add(const std::string& t) {
    // Qt may choose a row and write it into the field when rows change, for instance when the
    // first one arrives, so the text is saved and put back. A box without a field has nothing to
    // restore.
    const std::string keep = text();
    d->quiet = true;
    d->model->add(t);
    if (d->line()) d->line()->setText(qt_text(keep));
    d->quiet = false;
}
void combo_widget::remove_index(long i) {
    const std::string keep = text();
    d->quiet = true;
    d->model->remove(i);
    if (d->line()) d->line()->setText(qt_text(keep));
    d->quiet = false;
}
void combo_widget::clear() {
    const std::string keep = text();
    d->quiet = true;
    d->model->clear();
    if (d->box) d->box->setCurrentIndex(-1);
    if (d->line()) d->line()->setText(qt_text(keep));
    d->quiet = false;
}
void combo_widget::set_source(std::function<long()> n, std::function<std::string(long)> item) {
    d->model->source_count = std::move(n);
    d->model->source_item = std::move(item);
    // Run at once, so the model has a count before the list is first opened. Rows added earlier
    // stay stored but are hidden by the source.
    d->refresh_source();
}
long combo_widget::chosen() const { return d->box ? d->box->currentIndex() : -1; }
void combo_widget::set_chosen(long i) {
    // Checked against the rows the model knows, not a fresh count from the source. Since -1 is
    // ignored too, this cannot undo a choice.
    if (!d->box || i < 0 || i >= d->model->count()) return;
    d->quiet = true;
    const QSignalBlocker hush(d->box.data());
    d->box->setCurrentIndex(int(i));
    d->quiet = false;
}
std::string combo_widget::text() const {
    if (QLineEdit* e = d->line()) return engine_bytes(e->text(), false);
    return d->box ? engine_bytes(d->box->currentText(), false) : std::string();
}
void combo_widget::set_text(const std::string& t) {
    if (QLineEdit* e = d->line()) e->setText(qt_text(t));
}
void combo_widget::selection(std::size_t* start, std::size_t* length) const {
    *start = *length = 0;
    if (QLineEdit* e = d->line()) line_selection(*e, start, length);
}
void combo_widget::set_selection(std::size_t start, std::size_t length) {
    if (QLineEdit* e = d->line()) set_line_selection(*e, start, length);
}
// The program's insertion: the field takes its window's focus for the
// while and gives it back (not reported as the user's focus); a field that
// cannot take it (hidden, disabled) gets the text after one blank.
void combo_widget::insert(const std::string& t, bool smart) {
    QLineEdit* e = d->line();
    if (!e) return;
    QWidget* top = d->box->window();
    if (!d->box->isEnabled() || !d->box->isVisibleTo(top)) {
        e->setText(e->text() + ' ' + qt_text(t));
        return;
    }
    QWidget* had = top->focusWidget();
    // The box and its field both count as having the focus already; then nothing is borrowed or
    // given back.
    const bool lent = had != d->box && had != e;
    // Becomes null if the widget is deleted in the meantime, and then the focus is not handed
    // back.
    QPointer<QWidget> lender = had;
    if (lent) {
        d->borrowing = true;
        d->box->setFocus(Qt::OtherFocusReason);
        d->borrowing = false;
    }
    smart_insert(e, t, smart);
    if (lent && lender) lender->setFocus(Qt::OtherFocusReason);
}
bool combo_widget::editing() const { return d->line() && d->line()->hasFocus(); }
bool combo_widget::choose(long i) {
    if (!d->box || i < 0 || i >= count() || !enabled()) return false;
    // The check above used a fresh count, while set_chosen goes by the stored one. If the source
    // grew from 10 to 12, row 11 would be ignored there without this refresh.
    if (d->model->sourced() && i >= d->model->count()) d->refresh_source();
    // The callbacks are made by hand in the order of a user's choice, as set_chosen blocks the
    // signals of the box.
    if (on_highlighted) on_highlighted(i);
    set_chosen(i);
    if (on_chosen) on_chosen(i);
    return true;
}
namespace {
void look_to_end(QComboBox* b) {
    b->showPopup();
    b->view()->scrollToBottom();
    // Lets the pending layout and paint events of the popup run; the repaint after it then draws
    // the last rows at once instead of queueing them, so the work is done before the popup closes.
    QCoreApplication::processEvents();
    b->view()->viewport()->repaint();
    b->hidePopup();
}

class names_model : public QAbstractListModel {
public:
    // All texts are converted here, ahead of time, so drawing the list costs no conversion.
    explicit names_model(const std::vector<std::string>& names) {
        rows.reserve(qsizetype(names.size()));
        for (const std::string& n : names) rows.push_back(qt_text(n));
    }
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex& ix, int role) const override {
        if (!ix.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return rows[ix.row()];
    }
    QList<QString> rows;
};
}  // namespace

void combo_widget::open_list_to_end() {
    if (d->box) look_to_end(d->box);
}
long combo_widget::rows_asked() const { return d->model->asked; }

double plain_combo_look_ms(window& parent, rect f, const std::vector<std::string>& names) {
    // Declared before the box so that it is destroyed after it; the box does not own its model.
    names_model m(names);
    QComboBox b(parent.d->content);
    b.setEditable(true);
    b.setModel(&m);
    if (auto* lv = qobject_cast<QListView*>(b.view())) lv->setUniformItemSizes(true);
    b.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    b.setGeometry(qrect(f));
    b.show();
    QCoreApplication::processEvents();
    // The clock starts after the box is shown and its events are handled, so the result covers
    // opening the list, scrolling to its end, painting and closing, but not building the model.
    const auto t0 = std::chrono::steady_clock::now();
    look_to_end(&b);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace tvkit
