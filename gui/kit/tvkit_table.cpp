// Tables over a window's content: a QTableView over the layer's own model of
// row dictionaries or of a data source asked only for the cells shown, with
// selection notices, cell colours, row drags and scrolling.
//
// A data source is shown through a window of rows: the view holds only the
// rows that fit, the layer's own scroller moves the window over the source.
// So neither the view nor its headers keep anything per source row, and a
// table of ten million rows costs no more than one of a screenful.
#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <algorithm>
#include <set>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Shows rows through a QTableView whose model either owns row dictionaries or calls a function for
// cell text. Over such a source the model exposes a short window of rows starting at offset, and
// move_to shifts it for the scroller, the wheel and the view's own scrolling. Selection then lives
// in a set of source rows and is copied to the view whenever the window changes; with dictionaries
// the view's selection model holds it. The syncing flag keeps the layer's own changes from coming
// back as the user's. Geometry runs from place through fit and give_width, and viewport resizes
// re-enter at fit.
constexpr int row_height = 18;

class table_model : public QAbstractTableModel {
public:
    explicit table_model(table& owner) : owner_(owner) {}
    std::vector<table_column> columns;
    std::vector<row_dictionary> rows;
    // Set means data-source mode, empty means dictionary mode; the methods below branch on this
    // alone.
    std::function<std::string(long, int)> source;
    long source_rows = 0;
    long offset = 0;       // source row of the window's first row
    int window_rows = 0;   // rows the view holds in data-source mode
    // Counts calls of source, including those made through table::value and drag_rows, not just
    // painting.
    long asked = 0;

    // The window is cut short at the end of the source. With 100 rows and window_rows 11, offset 0
    // gives 11 rows and offset 90 gives 10.
    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        return source ? int(std::min<long>(window_rows, source_rows - offset)) : int(rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns.size()); }
    // Indexes from the view count within the window, so they pass through here before they reach a
    // callback or the source.
    long table_row(int view_row) const { return source ? offset + view_row : view_row; }

    // False means no such cell, and bytes is then left untouched. Over dictionaries a key missing
    // from the row also gives false, and the first of duplicate keys wins.
    bool value(long row, int col, std::string* bytes) {
        if (row < 0 || col < 0 || col >= int(columns.size())) return false;
        if (source) {
            if (row >= source_rows) return false;
            ++asked;
            *bytes = source(row, col);
            return true;
        }
        if (row >= long(rows.size())) return false;
        for (const auto& [k, v] : rows[std::size_t(row)])
            if (k == columns[std::size_t(col)].identifier) {
                *bytes = v;
                return true;
            }
        return false;
    }

    QVariant data(const QModelIndex& ix, int role) const override {
        if (!ix.isValid()) return {};
        // Qt declares data() const, but value() counts the cells it asks for and so cannot be.
        auto* self = const_cast<table_model*>(this);
        const long row = table_row(ix.row());
        if (role == Qt::DisplayRole) {
            std::string b;
            return self->value(row, ix.column(), &b) ? QVariant(qt_text(b)) : QVariant(QString());
        }
        if (role == Qt::ForegroundRole && owner_.cell_colour) {
            rgb c;
            if (owner_.cell_colour(row, columns[std::size_t(ix.column())].identifier, &c)) return QColor(c.r, c.g, c.b);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(columns.size()))
            return qt_text(columns[std::size_t(section)].title);
        return {};
    }
    // A reset makes the view forget its selection, so over a data source callers follow it with
    // show_selection.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void remove_column(int i) {
        beginRemoveColumns({}, i, i);
        columns.erase(columns.begin() + i);
        endRemoveColumns();
    }
    void add_row(row_dictionary r) {
        const int n = int(rows.size());
        beginInsertRows({}, n, n);
        rows.push_back(std::move(r));
        endInsertRows();
    }
    // Qt takes the last row inclusively: first 2 and count 3 announce rows 2 to 4. The range must
    // already lie inside rows; table::remove_rows clamps it.
    void remove_rows(int first, int count) {
        beginRemoveRows({}, first, first + count - 1);
        rows.erase(rows.begin() + first, rows.begin() + first + count);
        endRemoveRows();
    }

private:
    table& owner_;
};

// Every table alive, in the order made (scripts find them by window and
// identifier).
std::vector<table*> table_list;

}  // namespace

// This is the live list, so making or destroying a table while walking it invalidates the
// iterators.
const std::vector<table*>& all_tables() { return table_list; }

struct table::impl : QObject {
    // Outlives the view: the table's destructor deletes the view before this member goes.
    std::unique_ptr<table_model> model;
    QTableView* view = nullptr;
    QScrollBar* scroller = nullptr;  // the window over a data source
    // Ordered, so that lower_bound can cut out the part inside the window; rows scrolled out of it
    // stay selected here.
    std::set<long> selected;         // data-source mode: source rows
    // Also raised while move_to sets the scroller, whose valueChanged would otherwise call move_to
    // again.
    bool syncing = false;            // the view's selection is being set by the layer
    QPoint press;                    // where a row drag may start, and its view row (-1: none)
    int press_row = -1;
    // dragged: this press has started a drag, so its release needs special handling. ending_drag:
    // that release is being sent again and must pass the filter to the view.
    bool dragged = false, ending_drag = false;
    table* owner = nullptr;

    QRect frame;                     // the table's frame in the window's content
    bool sourced() const { return bool(model->source); }
    // The view over the whole frame with its own scroll bars over rows it
    // holds; over a data source the layer's scroller stands at its right
    // when the rows do not all fit, and the view takes the whole width when
    // they do (no strip is kept for a scroller not shown).
    void place() {
        view->setVerticalScrollBarPolicy(sourced() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        // Measures the viewport as it stands. If give_width then changes its size, the Resize
        // event brings fit back through eventFilter.
        fit();
        give_width();
    }
    // Setting the view's geometry can resize the viewport, which calls fit and from there
    // give_width again; this flag stops that nesting.
    bool placing = false;
    void give_width() {
        if (placing) return;
        placing = true;
        const int sw = scroller->sizeHint().width();
        const bool bar = sourced() && !scroller->isHidden();
        // For a frame 300 wide and a scroller of 15, the view gets 285 and the scroller starts 285
        // from the frame's left.
        view->setGeometry(frame.x(), frame.y(), std::max(0, frame.width() - (bar ? sw : 0)), frame.height());
        scroller->setGeometry(frame.x() + frame.width() - sw, frame.y(), sw, frame.height());
        placing = false;
    }
    // Whole rows only: a viewport 100 high holds 5 rows of 18. At least 1, so a tiny viewport
    // still has a window and a page step.
    int rows_that_fit() const { return std::max(1, view->viewport()->height() / row_height); }
    // The window's rows anew, laid out at once: a layout left to the view's
    // next pass would paint the rows again, asking the source for every
    // cell shown a second time.
    void renew_rows() {
        model->reset();
        view->doItemsLayout();
    }
    // Window size and scroller range after a resize or a new source.
    void fit() {
        if (!sourced()) {
            scroller->hide();
            return;
        }
        const int fit = rows_that_fit();
        // The highest source row that may stand first: 100 rows with 5 fitting give 95, and 0
        // means that all rows fit.
        const long top = std::max(0L, model->source_rows - fit);
        // If the range now ends below the scroller's value, Qt clamps the value and emits
        // valueChanged, which moves the window back through move_to.
        scroller->setRange(0, int(std::min<long>(top, INT32_MAX)));
        scroller->setPageStep(fit);
        // True when the scroller's state is the wrong one: hidden though needed, or shown though
        // not. isHidden is used because isVisible is also false while the parent window is not
        // shown.
        if (scroller->isHidden() == (top > 0)) {
            scroller->setVisible(top > 0);
            give_width();
        }
        // One row more than fits, to fill the partly visible strip at the foot. A resize that
        // leaves the count alone skips the reset and does not ask the source for everything again.
        if (model->window_rows != fit + 1) {
            model->window_rows = fit + 1;
            renew_rows();
            show_selection();
        }
    }
    void move_to(long first) {
        const long top = std::max(0L, model->source_rows - rows_that_fit());
        // With 100 rows and 5 fitting, a request for row 99 becomes 95, so the last screen stays
        // full.
        first = std::clamp(first, 0L, top);
        if (first == model->offset) return;
        // Taken before offset changes, as rowCount depends on it.
        const int before = model->rowCount({});
        model->offset = first;
        syncing = true;
        scroller->setValue(int(first));
        syncing = false;
        const int n = model->rowCount({});
        // With 100 rows, 10 fitting and a window of 11, going from offset 89 to 90 drops the count
        // from 11 to 10 and needs a reset. With equal counts the same view rows just get new
        // contents, and dataChanged is enough.
        if (n != before)  // the window is cut short at the end
            renew_rows();
        else if (n > 0)
            emit model->dataChanged(model->index(0, 0), model->index(n - 1, model->columnCount({}) - 1));
        // The view selects by view row, which now stands for another source row, so its selection
        // is worked out anew.
        show_selection();
    }
    // The view's selection from the source rows selected.
    void show_selection() {
        if (!sourced()) return;
        QItemSelection sel;
        const int n = model->rowCount({}), last = std::max(0, model->columnCount({}) - 1);
        // With offset 50, 11 rows in the window and {3, 52, 70} selected, just 52 is passed on, as
        // view row 2.
        for (auto it = selected.lower_bound(model->offset); it != selected.end() && *it < model->offset + n; ++it) {
            const int r = int(*it - model->offset);
            sel.select(model->index(r, 0), model->index(r, last));
        }
        // Without the flag the selectionChanged handler would write this back into selected and
        // send a notice for a mere scroll.
        syncing = true;
        view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        syncing = false;
    }
    // Sees the events of both the view and its viewport before they do; returning true keeps an
    // event from them.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == view && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (owner->on_key && owner->on_key(key_from_qt(k->key(), k->modifiers(), k->text()))) return true;
            // With no row selected, Down selects the first row and Up the
            // last (the view would step from the row it stands on unseen).
            const bool down = k->key() == Qt::Key_Down, up = k->key() == Qt::Key_Up;
            if ((down || up) && k->modifiers() == Qt::NoModifier && owner->row_count() > 0 &&
                owner->selected_rows().empty()) {
                const long row = down ? 0 : owner->row_count() - 1;
                // Scrolled first, so that the row lies inside the window when its view row is
                // worked out below.
                owner->scroll_to_row(row);
                owner->select_rows({row});
                // With 100 rows and 10 fitting, Up picks row 99; the window then starts at 90, so
                // this is 9.
                const int at = int(sourced() ? row - model->offset : row);
                syncing = true;
                // Makes the row current without touching the selection, so the next arrow key
                // steps on from here.
                view->selectionModel()->setCurrentIndex(model->index(at, 0), QItemSelectionModel::NoUpdate);
                syncing = false;
                return true;
            }
            return false;
        }
        if (o == view->viewport() && e->type() == QEvent::MouseButtonPress && owner->menu_for_row &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Below the last row rowAt gives -1, and the menu is asked for with -1 as well.
            const int r = view->rowAt(p.y());
            menu* m = owner->menu_for_row(r < 0 ? -1 : model->table_row(r));
            window* w = window_of_widget(view);
            // Without a menu the press goes on to the view as an ordinary one.
            if (!m || !w) return false;
            const QPoint c = view->viewport()->mapTo(w->d->content, p);
            // pop_up gets y counted from the bottom of the content: 30 from the top of a content
            // 400 high becomes 370.
            m->pop_up(*w, c.x(), w->d->content->height() - c.y());
            return true;
        }
        if (o == view->viewport() && owner->drag_text && !ending_drag) {
            if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                press = static_cast<QMouseEvent*>(e)->position().toPoint();
                // The press still reaches the view. A press below the rows stores -1, and no drag
                // can start from it.
                press_row = view->rowAt(press.y());
            } else if (e->type() == QEvent::MouseButtonRelease) {
                press_row = -1;
                if (dragged) {
                    // The view ends its press; the selection stays as dragged.
                    dragged = false;
                    // Saved because the view may change the selection when it handles the release.
                    const std::vector<long> keep = owner->selected_rows();
                    auto* m = static_cast<QMouseEvent*>(e);
                    QMouseEvent copy(m->type(), m->position(), m->globalPosition(), m->button(), m->buttons(),
                                     m->modifiers());
                    // The copy comes back through this same filter; the flag lets it past the drag
                    // code to the view, while the original release is swallowed.
                    ending_drag = true;
                    QCoreApplication::sendEvent(view->viewport(), &copy);
                    ending_drag = false;
                    owner->select_rows(keep);
                    return true;
                }
            } else if (e->type() == QEvent::MouseMove && press_row >= 0 &&
                       (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton) &&
                       (static_cast<QMouseEvent*>(e)->position().toPoint() - press).manhattanLength() >=
                           QApplication::startDragDistance()) {
                // Read at the move, not at the press, so a row that the press itself selected
                // counts as selected.
                const std::vector<long> rows = owner->selected_rows();
                const long row = model->table_row(press_row);
                // Cleared before the check, so one press tries to start a drag once at most.
                press_row = -1;
                if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
                    dragged = true;
                    start_drag(view, {{"text/plain", owner->drag_text(rows)}});
                    return true;
                }
            }
        }
        // No return here: the view still needs the event for its own layout.
        if (o == view->viewport() && e->type() == QEvent::Resize) fit();
        // The wheel with Shift held moves the columns.
        if (o == view->viewport() && e->type() == QEvent::Wheel &&
            (static_cast<QWheelEvent*>(e)->modifiers() & Qt::ShiftModifier)) {
            auto* we = static_cast<QWheelEvent*>(e);
            const QPoint a = we->angleDelta();
            // A wheel notch is 120. Some platforms turn a Shift wheel into a horizontal delta, so
            // x is used when it is not 0.
            const int notches = (a.x() != 0 ? a.x() : a.y()) / 120;
            QScrollBar* h = view->horizontalScrollBar();
            h->setValue(h->value() - notches * QApplication::wheelScrollLines() * h->singleStep());
            return true;
        }
        if (o == view->viewport() && e->type() == QEvent::Wheel && sourced()) {
            // One notch of 120 moves three rows; a positive delta goes towards the first row.
            const int steps = static_cast<QWheelEvent*>(e)->angleDelta().y() / 40;
            move_to(model->offset - steps);
            return true;
        }
        return false;
    }
};

// The view and the scroller become children of the window's content, filling it until set_frame is
// called.
table::table(window& w, std::vector<table_column> columns) : d(std::make_unique<impl>()) {
    table_list.push_back(this);
    d->owner = this;
    d->model = std::make_unique<table_model>(*this);
    d->model->columns = std::move(columns);
    d->view = new QTableView(w.d->content);
    QTableView* v = d->view;
    // Creates the selection model connected below, so it has to come before that connection.
    v->setModel(d->model.get());
    // Uniform rows and no row header: the view never measures rows.
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(1);
    // rows_that_fit divides by this same height; rows drawn at another would upset the window size
    // and the scroller range.
    v->verticalHeader()->setDefaultSectionSize(row_height);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setWordWrap(false);
    d->scroller = new QScrollBar(Qt::Vertical, w.d->content);
    d->scroller->hide();
    d->frame = QRect(0, 0, w.d->content->width(), w.d->content->height());
    d->place();
    for (std::size_t i = 0; i < d->model->columns.size(); ++i) v->setColumnWidth(int(i), int(d->model->columns[i].width));
    impl* p = d.get();
    // The view is the context object here and below, so these connections end when the destructor
    // deletes it, before the impl they point to is gone.
    QObject::connect(d->scroller, &QScrollBar::valueChanged, v, [p](int value) {
        if (!p->syncing) p->move_to(value);
    });
    // Over a data source the view scrolling itself (keys, a current row at
    // the foot) moves the window instead: the view's own offset stays 0.
    QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, [p](int value) {
        // Setting the bar back to 0 below emits this signal once more, and that nested call ends
        // here.
        if (!p->sourced() || value == 0) return;
        p->view->verticalScrollBar()->setValue(0);
        // With the window at offset 40, a view that scrolled itself by 1 leaves it at 41.
        p->move_to(p->model->offset + value);
    });
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, [this, p] {
        if (p->syncing) return;
        if (p->sourced()) {  // a click in the view: the window's rows anew
            const long first = p->model->offset, n = p->model->rowCount({});
            // Replaces just the part of the set that the view can speak for: with offset 50 and 11
            // rows, entries 50 to 60 are erased and refilled, and the others stay as they are.
            p->selected.erase(p->selected.lower_bound(first), p->selected.lower_bound(first + n));
            for (const QModelIndex& ix : p->view->selectionModel()->selectedRows()) p->selected.insert(first + ix.row());
        }
        if (selection_changed) selection_changed();
    });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [this, p](const QModelIndex& ix) {
        if (double_action) double_action(p->model->table_row(ix.row()));
    });
    QObject::connect(v, &QAbstractItemView::clicked, v, [this, p](const QModelIndex& ix) {
        // Key 0 and no text: the event carries only the modifiers held.
        if (clicked) clicked(p->model->table_row(ix.row()), key_from_qt(0, QApplication::keyboardModifiers(), {}));
    });
    v->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, v, [this, p](int section) {
        if (header_clicked && section >= 0 && section < int(p->model->columns.size()))
            header_clicked(p->model->columns[std::size_t(section)].identifier);
    });
    // Mouse, wheel and resize events arrive at the viewport, key presses at the view, so the
    // filter sits on both.
    v->viewport()->installEventFilter(d.get());
    v->installEventFilter(d.get());
    v->show();
}

table::~table() {
    table_list.erase(std::remove(table_list.begin(), table_list.end(), this), table_list.end());
    // The viewport dies inside the view's destructor: no event of it may
    // reach the filter by then.
    d->view->viewport()->removeEventFilter(d.get());
    d->view->removeEventFilter(d.get());
    // The window's content must still be alive here: as parent of both widgets it would delete
    // them itself if it went first.
    delete d->view;
    delete d->scroller;
}

void table::set_frame(rect r) {
    d->frame = QRect(int(r.x), int(r.y), int(r.w), int(r.h));
    d->place();
}

void table::set_multiple_selection(bool on) {
    d->view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
bool table::multiple_selection() const { return d->view->selectionMode() != QAbstractItemView::SingleSelection; }

window* window_of(const table& t) { return window_of_widget(t.d->view); }

const std::vector<table_column>& table::columns() const { return d->model->columns; }

// The stored width keeps its fraction, while the view gets whole pixels. An unknown identifier
// changes nothing.
void table::set_column_width(const std::string& id, double width) {
    auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == id) {
            cs[i].width = width;
            d->view->setColumnWidth(int(i), int(width));
        }
}

void table::remove_column(const std::string& id) {
    auto& cs = d->model->columns;
    auto it = std::find_if(cs.begin(), cs.end(), [&](const table_column& c) { return c.identifier == id; });
    if (it != cs.end()) d->model->remove_column(int(it - cs.begin()));
}

void table::size_to_fit() {
    auto& cs = d->model->columns;
    if (cs.empty()) return;
    // Three columns in 400 pixels store 133.33 each and are drawn 133 wide.
    const double w = double(d->view->viewport()->width()) / double(cs.size());
    for (std::size_t i = 0; i < cs.size(); ++i) {
        cs[i].width = w;
        d->view->setColumnWidth(int(i), int(w));
    }
}

void table::set_rows(std::vector<row_dictionary> rows) {
    // Cleared first, since the reset and place below choose their mode by it.
    d->model->source = nullptr;
    d->model->offset = 0;
    d->selected.clear();
    d->model->rows = std::move(rows);
    d->model->reset();
    d->place();
}

void table::add_row(row_dictionary row) {
    if (d->sourced()) return;
    d->model->add_row(std::move(row));
}

void table::remove_rows(long first, long count) {
    if (d->sourced() || first < 0 || count <= 0 || first >= long(d->model->rows.size())) return;
    // With 10 rows, first 8 and count 5 remove 2.
    count = std::min(count, long(d->model->rows.size()) - first);
    d->model->remove_rows(int(first), int(count));
}

void table::set_source(long rows, std::function<std::string(long, int)> cell) {
    d->model->rows.clear();
    d->model->source = std::move(cell);
    d->model->source_rows = std::max(0L, rows);
    // Set before the scroller goes to 0: the valueChanged that may follow then finds the window
    // already there and returns.
    d->model->offset = 0;
    // No fitted size is ever 0, so fit in place() is sure to build the rows anew even when the new
    // source needs the same window size.
    d->model->window_rows = 0;
    d->selected.clear();
    d->scroller->setValue(0);
    d->place();
}

long table::row_count() const { return d->sourced() ? d->model->source_rows : long(d->model->rows.size()); }
long table::cells_asked() const { return d->model->asked; }

bool table::value(long row, const std::string& id, std::string* bytes) const {
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == id) return d->model->value(row, int(i), bytes);
    return false;
}

void table::reload() {
    d->model->reset();
    // Over a data source this puts back the selection that the reset took from the view.
    d->show_selection();
}

// selection_changing is called even if the selection ends up the same. Rows out of range are
// skipped.
void table::select_rows(const std::vector<long>& rows) {
    if (selection_changing) selection_changing();
    if (d->sourced()) {
        d->selected.clear();
        for (long r : rows)
            if (r >= 0 && r < row_count()) d->selected.insert(r);
        d->show_selection();
        // show_selection works under syncing, which silences the view's handler, so the notice is
        // sent here. Over dictionaries it comes from that handler, when the view's selection
        // really changes.
        if (selection_changed) selection_changed();
        return;
    }
    QItemSelection sel;
    const int last = std::max(0, d->model->columnCount({}) - 1);
    for (long r : rows)
        if (r >= 0 && r < row_count()) sel.select(d->model->index(int(r), 0), d->model->index(int(r), last));
    d->view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<long> table::selected_rows() const {
    if (d->sourced()) return {d->selected.begin(), d->selected.end()};
    std::vector<long> out;
    for (const QModelIndex& ix : d->view->selectionModel()->selectedRows()) out.push_back(ix.row());
    // The selection model promises no order; sorting gives the ascending order that the set has by
    // itself.
    std::sort(out.begin(), out.end());
    return out;
}

long table::row_at_point(double x, double y) const {
    const int r = d->view->rowAt(int(y));
    // A point beside the last column counts as no row, even level with one.
    return r < 0 || d->view->columnAt(int(x)) < 0 ? -1 : d->model->table_row(r);
}

void table::scroll_to_row(long row) {
    if (row < 0 || row >= row_count()) return;
    if (d->sourced()) {
        // Shown at the top where it can be, else as low as the end allows.
        d->move_to(row);
        return;
    }
    d->view->scrollTo(d->model->index(int(row), 0), QAbstractItemView::PositionAtTop);
}

void table::scroll_to_end() {
    if (row_count() <= 0) return;
    if (d->sourced()) {
        // move_to clamps this to the last full screen.
        scroll_to_row(row_count() - 1);
        return;
    }
    // Rows just added are laid out first: the scroll range would otherwise
    // stop short of them until the view's next layout pass.
    d->view->doItemsLayout();
    d->view->scrollToBottom();
}

void table::set_last_column_fills(bool on) { d->view->horizontalHeader()->setStretchLastSection(on); }

void table::set_column_fills(const std::string& id) {
    QHeaderView* h = d->view->horizontalHeader();
    // Turned off so that the last column does not stretch beside the chosen one. The loop also
    // sets the others back to Interactive, which ends an earlier choice.
    h->setStretchLastSection(false);
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        h->setSectionResizeMode(int(i), cs[i].identifier == id ? QHeaderView::Stretch : QHeaderView::Interactive);
}

table::shown_layout table::layout() const {
    shown_layout l;
    for (int i = 0; i < d->model->columnCount({}); ++i) l.widths.push_back(d->view->columnWidth(i));
    l.row_width = d->view->viewport()->width();
    const QWidget* edge = d->sourced() && !d->scroller->isHidden() ? static_cast<QWidget*>(d->scroller) : d->view;
    // QRect::right() is the last pixel inside, x + width - 1; adding 1 gives the edge itself.
    l.right = edge->geometry().right() + 1;
    l.content = d->view->parentWidget() ? d->view->parentWidget()->width() : 0;
    l.horizontal_bar = d->view->horizontalScrollBar()->isVisible();
    l.vertical_bar = d->sourced() ? !d->scroller->isHidden() : d->view->verticalScrollBar()->isVisible();
    return l;
}

std::pair<long, long> table::visible_rows() const {
    if (row_count() == 0) return {-1, -1};
    const int first = d->view->rowAt(0);
    int last = d->view->rowAt(d->view->viewport()->height() - 1);
    // When the rows end above the foot of the viewport nothing lies under its last pixel, so the
    // model's last row is taken.
    if (last < 0) last = d->model->rowCount({}) - 1;
    return {d->model->table_row(std::max(first, 0)), d->model->table_row(last)};
}

void table::drag_rows(const std::vector<long>& rows, const std::string& identifier) {
    std::string text;
    const auto& cs = d->model->columns;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const long r = rows[k];
        if (k) text += '\n';
        std::string line;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            if (!identifier.empty() && cs[i].identifier != identifier) continue;
            std::string b;
            // The tab is added before the cell is looked up, so an empty cell keeps its place:
            // values a, none, c give a, two tabs, c.
            if (identifier.empty() && i) line += '\t';
            if (d->model->value(r, int(i), &b)) line += b;
        }
        text += line;
    }
    start_drag(d->view, {{"text/plain", text}});
}

void table::set_sort_indicator(const std::string& identifier, bool ascending) {
    QHeaderView* h = d->view->horizontalHeader();
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == identifier) {
            h->setSortIndicatorShown(true);
            h->setSortIndicator(int(i), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    // Reached when no column has the identifier, which is how an empty one takes the mark away.
    h->setSortIndicatorShown(false);
}

bool table::click_header(const std::string& identifier) {
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == identifier) {
            // Emits the header's own signal, so the handler connected in the constructor runs as
            // for a real click. The result tells whether the column exists, not whether
            // header_clicked is set.
            emit d->view->horizontalHeader()->sectionClicked(int(i));
            return true;
        }
    return false;
}

}  // namespace tvkit
