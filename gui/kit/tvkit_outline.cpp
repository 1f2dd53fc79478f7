// Outlines: a QTreeView over the layer's model of items the caller names by
// number. An item's children and cells are asked when it is first shown
// and again when it is reloaded; rows run over the items shown.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>
#include <unordered_map>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Shows a tree whose content the caller supplies through callbacks. The model builds a node for an
// item when the view, or a walk over the rows, first reaches its parent, and keeps the node and
// its cells until a reload. Item 0 stands for the hidden root. The outline methods find nodes by
// item number, or by row through a fresh walk over the expanded nodes, then act through the model
// or the view. Indexes and by_item hold bare node pointers, so nodes must be dropped between the
// model's begin and end calls.
struct node {
    long item = 0;
    node* parent = nullptr;
    int index = 0;  // among its parent's children
    bool kids_asked = false, cells_asked = false;
    // Held by pointer, so a node keeps its address when the vector grows; model indexes and
    // by_item point at it.
    std::vector<std::unique_ptr<node>> kids;
    row_dictionary cells;
};

class outline_model : public QAbstractItemModel {
public:
    explicit outline_model(outline& o) : o_(o) { root.kids_asked = false; }
    std::vector<table_column> columns;
    node root;
    // Holds just the items met so far; forget must erase an entry before its node dies. A number
    // used twice finds the node added last.
    std::unordered_map<long, node*> by_item;

    node* node_of(const QModelIndex& ix) const {
        return ix.isValid() ? static_cast<node*>(ix.internalPointer()) : const_cast<node*>(&root);
    }
    QModelIndex index_of(node* n, int col = 0) const {
        return n == &root || !n ? QModelIndex() : createIndex(n->index, col, n);
    }
    void ask_kids(node* n) {
        if (n->kids_asked) return;
        // Set before the callback runs, so a call coming back here does not ask twice.
        n->kids_asked = true;
        if (o_.children)
            for (long item : o_.children(n->item)) add_kid(n, item);
    }
    void add_kid(node* n, long item) {
        auto k = std::make_unique<node>();
        k->item = item;
        k->parent = n;
        k->index = int(n->kids.size());
        by_item[item] = k.get();
        n->kids.push_back(std::move(k));
    }
    const row_dictionary& cells(node* n) {
        if (!n->cells_asked) {
            n->cells_asked = true;
            n->cells = o_.row ? o_.row(n->item) : row_dictionary{};
        }
        return n->cells;
    }
    // False, with *bytes untouched, when the column is out of range or the caller's row has no
    // entry for it.
    bool value(node* n, int col, std::string* bytes) {
        if (col < 0 || col >= int(columns.size())) return false;
        for (const auto& [k, v] : cells(n))
            if (k == columns[std::size_t(col)].identifier) {
                *bytes = v;
                return true;
            }
        return false;
    }
    // Drops everything below n, deepest first, but keeps n, whose children will be asked again
    // when next needed. Callers wrap it in the model's remove or reset calls.
    void forget(node* n) {
        for (auto& k : n->kids) {
            forget(k.get());
            by_item.erase(k->item);
        }
        n->kids.clear();
        n->kids_asked = false;
    }

    QModelIndex index(int row, int col, const QModelIndex& parent) const override {
        node* p = node_of(parent);
        // The view may ask for an index or a count first, so either fills the children; the cast
        // is there because Qt declares both const.
        const_cast<outline_model*>(this)->ask_kids(p);
        if (row < 0 || row >= int(p->kids.size()) || col < 0 || col >= int(columns.size())) return {};
        return createIndex(row, col, p->kids[std::size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& ix) const override {
        if (!ix.isValid()) return {};
        return index_of(node_of(ix)->parent);
    }
    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid() && parent.column() != 0) return 0;
        node* p = node_of(parent);
        const_cast<outline_model*>(this)->ask_kids(p);
        return int(p->kids.size());
    }
    int columnCount(const QModelIndex&) const override { return int(columns.size()); }
    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
    Qt::ItemFlags flags(const QModelIndex& ix) const override {
        if (!ix.isValid()) return {};
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!o_.editable_column.empty() && columns[std::size_t(ix.column())].identifier == o_.editable_column)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& ix, int role) const override {
        if (!ix.isValid()) return {};
        auto* self = const_cast<outline_model*>(this);
        node* n = node_of(ix);
        // The image column's bytes are a file path: it is shown as an icon and its text is kept
        // blank.
        const bool image = !o_.image_column.empty() && columns[std::size_t(ix.column())].identifier == o_.image_column;
        std::string b;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return !image && self->value(n, ix.column(), &b) ? QVariant(qt_text(b)) : QVariant(QString());
        if (role == Qt::DecorationRole && image && self->value(n, ix.column(), &b) && !b.empty())
            return QIcon(QString::fromLocal8Bit(b.c_str()));
        return {};
    }
    bool setData(const QModelIndex& ix, const QVariant& v, int role) override {
        if (!ix.isValid() || role != Qt::EditRole || !(flags(ix) & Qt::ItemIsEditable)) return false;
        node* n = node_of(ix);
        // The new text is handed to the caller and not stored. The row is then asked again, so an
        // edit the caller refused shows the old value.
        if (o_.edited) o_.edited(n->item, columns[std::size_t(ix.column())].identifier, engine_bytes(v.toString(), false));
        n->cells_asked = false;  // the caller's answer now
        emit dataChanged(index_of(n, 0), index_of(n, int(columns.size()) - 1));
        return true;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(columns.size()))
            return qt_text(columns[std::size_t(section)].title);
        return {};
    }
    void replace_kids(node* n, const std::vector<long>& items) {
        const QModelIndex parent = index_of(n);
        // Each half is skipped when it has no rows: a range from 0 to -1 is not valid for the
        // begin calls.
        if (!n->kids.empty()) {
            beginRemoveRows(parent, 0, int(n->kids.size()) - 1);
            forget(n);
            endRemoveRows();
        }
        n->kids_asked = true;
        if (items.empty()) return;
        beginInsertRows(parent, 0, int(items.size()) - 1);
        for (long item : items) add_kid(n, item);
        endInsertRows();
    }
    // The view also forgets which items were expanded and selected.
    void reset_all() {
        beginResetModel();
        forget(&root);
        root.cells_asked = false;
        endResetModel();
    }

private:
    outline& o_;
};

}  // namespace

struct outline::impl {
    std::unique_ptr<outline_model> model;
    QTreeView* view = nullptr;
    bool syncing = false;

    // Finds just nodes already built: an item whose parent has not been asked gives null.
    node* find(long item) const {
        if (item == 0) return &model->root;
        auto it = model->by_item.find(item);
        return it == model->by_item.end() ? nullptr : it->second;
    }
    // The rows shown, in order, with their levels.
    void shown(std::vector<std::pair<node*, long>>& out) const { walk(&model->root, -1, out); }
    // Starting the root at -1 gives the top level 0. With A expanded over B and C, then D
    // collapsed, the rows are A, B, C, D at levels 0, 1, 1, 0.
    void walk(node* n, long level, std::vector<std::pair<node*, long>>& out) const {
        if (n != &model->root) {
            out.emplace_back(n, level);
            if (!view->isExpanded(model->index_of(n))) return;
        }
        model->ask_kids(n);
        for (auto& k : n->kids) walk(k.get(), level + 1, out);
    }
    node* at_row(long row) const {
        std::vector<std::pair<node*, long>> v;
        shown(v);
        return row < 0 || row >= long(v.size()) ? nullptr : v[std::size_t(row)].first;
    }
};

outline::outline(window& w, std::vector<table_column> columns) : d(std::make_unique<impl>()) {
    d->model = std::make_unique<outline_model>(*this);
    // Set before the view gets the model, so that the header has its sections when the widths are
    // set below.
    d->model->columns = std::move(columns);
    d->view = new QTreeView(w.d->content);
    QTreeView* v = d->view;
    v->setModel(d->model.get());
    v->setUniformRowHeights(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    v->setGeometry(0, 0, w.d->content->width(), w.d->content->height());
    for (std::size_t i = 0; i < d->model->columns.size(); ++i)
        v->setColumnWidth(int(i), int(d->model->columns[i].width));
    impl* p = d.get();
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, v, [this, p] {
        if (!p->syncing && selection_changed) selection_changed();
    });
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [this, p](const QModelIndex& ix) {
        if (double_action) double_action(p->model->node_of(ix)->item);
    });
    v->show();
}

// The view goes first, while the model it reads still stands; d frees the model afterwards.
outline::~outline() { delete d->view; }

void outline::reload() { d->model->reset_all(); }

void outline::reload_item(long item, bool with_children) {
    node* n = d->find(item);
    if (!n) return;
    outline_model& m = *d->model;
    if (n != &m.root) {
        n->cells_asked = false;
        emit m.dataChanged(m.index_of(n, 0), m.index_of(n, int(m.columns.size()) - 1));
    }
    // Children not asked yet need nothing: the first ask will be fresh. Replaced ones are new
    // nodes, so items expanded below n come back collapsed.
    if (!with_children || !n->kids_asked) return;
    // Asked again: the rows come back under the same item.
    m.replace_kids(n, children ? children(n->item) : std::vector<long>{});
}

// Ignored for the root, which has no row, and for items not met yet; with_children opens, and so
// asks for, everything below.
void outline::expand(long item, bool with_children) {
    node* n = d->find(item);
    if (!n || n == &d->model->root) return;
    const QModelIndex ix = d->model->index_of(n);
    if (with_children) d->view->expandRecursively(ix);
    else d->view->expand(ix);
}

void outline::collapse(long item) {
    node* n = d->find(item);
    if (n && n != &d->model->root) d->view->collapse(d->model->index_of(n));
}

bool outline::expanded(long item) const {
    node* n = d->find(item);
    return n && (n == &d->model->root || d->view->isExpanded(d->model->index_of(n)));
}

bool outline::expandable(long item) const {
    node* n = d->find(item);
    if (!n) return false;
    d->model->ask_kids(n);
    return !n->kids.empty();
}

// Gives -1 also for an item under a collapsed parent, which has no row.
long outline::row_for_item(long item) const {
    std::vector<std::pair<node*, long>> v;
    d->shown(v);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].first->item == item) return long(i);
    return -1;
}

long outline::item_at_row(long row) const {
    node* n = d->at_row(row);
    return n ? n->item : -1;
}

long outline::level_of_row(long row) const {
    std::vector<std::pair<node*, long>> v;
    d->shown(v);
    return row < 0 || row >= long(v.size()) ? -1 : v[std::size_t(row)].second;
}

long outline::row_count() const {
    std::vector<std::pair<node*, long>> v;
    d->shown(v);
    return long(v.size());
}

// An image column gives its path here, though the view shows no text for it.
bool outline::value(long row, const std::string& column, std::string* bytes) const {
    node* n = d->at_row(row);
    if (!n) return false;
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == column) return d->model->value(n, int(i), bytes);
    return false;
}

// Takes the same way as an edit typed by the user, so just the editable column accepts it.
bool outline::edit(long row, const std::string& column, const std::string& bytes) {
    node* n = d->at_row(row);
    if (!n) return false;
    const auto& cs = d->model->columns;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].identifier == column) return d->model->setData(d->model->index_of(n, int(i)), qt_text(bytes), Qt::EditRole);
    return false;
}

void outline::select_rows(const std::vector<long>& rows) {
    // Told before the rows are walked, so changes the callback makes to the tree are counted in.
    if (selection_changing) selection_changing();
    std::vector<std::pair<node*, long>> v;
    d->shown(v);
    QItemSelection sel;
    const int last = std::max(0, int(d->model->columns.size()) - 1);
    // Rows out of range are passed over; an empty list clears the selection. The ranges are
    // gathered first so that one select call, and one change, covers them.
    for (long r : rows)
        if (r >= 0 && r < long(v.size()))
            sel.select(d->model->index_of(v[std::size_t(r)].first, 0), d->model->index_of(v[std::size_t(r)].first, last));
    d->view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<long> outline::selected_rows() const {
    std::vector<std::pair<node*, long>> v;
    d->shown(v);
    std::vector<long> out;
    // The selection model counts rows within a parent, so the node's own index is tested, not i.
    // Selected items under a collapsed parent are not listed.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (d->view->selectionModel()->isRowSelected(v[i].first->index, d->model->index_of(v[i].first->parent)))
            out.push_back(long(i));
    return out;
}

}  // namespace tvkit
