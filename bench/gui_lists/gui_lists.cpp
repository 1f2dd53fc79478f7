// The list windows against a plain QTableView over a minimal
// QAbstractTableModel in the same run (single-threaded):
// (a) the Variables list over a dataset of VARS variables (32,000 by
//     default): the reload with its first painting, then Page Down frame by
//     frame (scrolled and painted) and a jump to the end; the cells asked;
// (b) 10^5 commands recorded in the Review list with the limit 32,000 (a
//     tenth dropped at each limit), painted at the end, against the same
//     appends and removals announced by the plain model.
// The baseline serves the same cells (the same reads of the dataset).
//   xvfb-run -a ./gui/gui_lists_bench [VARS [PAGES]]
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "gui/kit/tvkit_impl.h"
#include "gui/textwin/reviewwin.h"
#include "gui/textwin/varwin.h"

namespace {

using clock_type = std::chrono::steady_clock;
// Elapsed time as fractional milliseconds from the steady clock, which never steps back, so a
// frame well under 1 ms still registers.
double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

// Indexed by model column and passed to objectValue as the key, so order and length must agree
// with the 4 that columnCount returns.
const char* kColumns[] = {"name", "label", "type", "format"};

// Baseline for part (a). It holds only a row count and fetches each cell through the list's own
// static objectValue, which leaves the cost of the view as the main difference between the two
// timings.
class variables_model : public QAbstractTableModel {
public:
    long asked = 0;
    int rows = 0;
    // A valid parent would mean a child of a cell; answering 0 there keeps the model a flat table.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& ix, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Views also ask for fonts, colours and alignment, so only display requests are counted.
        // data() is const by Qt's signature, hence the cast; the model in main is not const, so
        // writing through it is well defined.
        ++const_cast<variables_model*>(this)->asked;
        return QString::fromStdString(
            talvo::gui::textwin::TVVariablesView::objectValue(ix.row(), kColumns[ix.column()]));
    }
    // The row count changes between the two reset calls, so the view drops what it knew of the old
    // rows. Until the first reload the model has 0 rows.
    void reload(int n) {
        beginResetModel();
        rows = n;
        endResetModel();
    }
};

class review_model : public QAbstractTableModel {
public:
    std::vector<std::pair<std::string, std::string>> items;
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(items.size()); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& ix, int role) const override {
        if (role != Qt::DisplayRole) return {};
        const auto& r = items[std::size_t(ix.row())];
        return QString::fromStdString(ix.column() == 0 ? r.first : r.second);
    }
    // The new row's position is the old size, used as both first and last of the inserted range,
    // and it is announced before the vector grows.
    void add(std::string index, std::string command) {
        const int n = int(items.size());
        beginInsertRows({}, n, n);
        items.emplace_back(std::move(index), std::move(command));
        endInsertRows();
    }
    // The announced range is inclusive, so n must lie between 1 and the number of items held.
    // Erasing at the front of the vector moves every remaining item down.
    void drop_oldest(int n) {
        beginRemoveRows({}, 0, n - 1);
        items.erase(items.begin(), items.begin() + n);
        endRemoveRows();
    }
};

// Fixed 18-pixel rows spare the view from measuring contents. The view doesn't take ownership of
// the model, which must outlive it; main declares each model before its view.
void plain_view(QTableView& v, QAbstractItemModel& m) {
    v.setModel(&m);
    v.verticalHeader()->hide();
    v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v.verticalHeader()->setDefaultSectionSize(18);
    v.setGeometry(300, 100, 250, 240);
    v.show();
}

struct frames {
    double total = 0, worst = 0;
    int n = 0;
    void add(double ms) {
        total += ms;
        worst = std::max(worst, ms);
        ++n;
    }
    // Gives 0 rather than dividing by zero when no frame was added.
    double mean() const { return n ? total / n : 0; }
};

}  // namespace

int main(int argc, char** argv) {
    const int vars = argc > 1 ? std::atoi(argv[1]) : 32000;
    const int pages_wanted = argc > 2 ? std::atoi(argv[2]) : 400;
    tvkit::application app(argc, argv);
    QApplication::processEvents();

    // A dataset of vars float variables named v1, v2, ... with the hidden
    // sample marker in the middle.
    std::vector<std::array<char, talvo::kVarNameSize>> names(std::size_t(vars) + 1);
    std::vector<std::array<char, talvo::kFmtSize>> formats(std::size_t(vars) + 1);
    std::vector<unsigned char> types(std::size_t(vars) + 1, talvo::kTypeFloat);
    // Fills vars + 1 entries, the extra one making room for the marker.
    for (int i = 0; i <= vars; ++i) {
        std::snprintf(names[std::size_t(i)].data(), talvo::kVarNameSize, "v%d", i + 1);
        std::snprintf(formats[std::size_t(i)].data(), talvo::kFmtSize, "%%9.0g");
    }
    // Overwrites one ordinary name: with 32,000 variables, index 16000 loses "v16001" and the
    // other 32,000 names stay.
    std::snprintf(names[std::size_t(vars / 2)].data(), talvo::kVarNameSize, "(e)");
    // The dataset only borrows these buffers. Arrays in a vector lie end to end, matching the
    // fixed-width rows the engine expects, and the vectors must not be resized from here on.
    talvo::dataset.varlist = reinterpret_cast<char(*)[talvo::kVarNameSize]>(names.data());
    talvo::dataset.fmtlist = reinterpret_cast<char(*)[talvo::kFmtSize]>(formats.data());
    talvo::dataset.typlist = types.data();
    talvo::dataset.nvar = vars + 1;

    // (a) The Variables list.
    tvkit::window w("Variables", {12, 100, 250, 240});
    talvo::gui::textwin::TVVariablesView list(w);
    w.make_key_and_order_front();
    QApplication::processEvents();
    variables_model vm;
    QTableView pv;
    plain_view(pv, vm);
    QApplication::processEvents();

    auto t0 = clock_type::now();
    list.reload();
    // Painting waits in the event queue, so events are processed before the clock is read;
    // otherwise the painting would be left out.
    QApplication::processEvents();
    const double reload_ours = ms_since(t0);
    t0 = clock_type::now();
    // The row count comes from numberOfVariables, not from nvar, which includes the marker.
    vm.reload(int(talvo::gui::textwin::TVVariablesView::numberOfVariables()));
    QApplication::processEvents();
    const double reload_plain = ms_since(t0);

    tvkit::table& t = list.table();
    const auto [f0, l0] = t.visible_rows();
    // One less than the inclusive count of visible rows: rows 0 to 12 give a step of 12. The floor
    // of 1 keeps the paging moving when a single row shows.
    const long page = std::max(1L, l0 - f0);
    QScrollBar* sb = pv.verticalScrollBar();
    frames ours, plain;
    for (int p = 0; p < pages_wanted; ++p) {  // the two in turn: the machine's load falls on both
        t0 = clock_type::now();
        t.scroll_to_row(t.visible_rows().first + page);
        QApplication::processEvents();
        ours.add(ms_since(t0));
        t0 = clock_type::now();
        // The scroll bar clamps at its maximum, so pages asked for beyond the end leave the plain
        // view where it is. At most 13 rows of 18 pixels fit in 240, so 400 pages cover some 5,200
        // rows at most.
        sb->setValue(sb->value() + sb->pageStep());
        QApplication::processEvents();
        plain.add(ms_since(t0));
    }
    t0 = clock_type::now();
    t.scroll_to_end();
    QApplication::processEvents();
    const double end_ours = ms_since(t0);
    t0 = clock_type::now();
    pv.scrollToBottom();
    QApplication::processEvents();
    const double end_plain = ms_since(t0);
    std::printf("(a) %d variables: reload and first painting %.2f ms (plain %.2f ms)\n", vars, reload_ours,
                reload_plain);
    std::printf("    Page Down x %d: mean %.2f ms, slowest %.2f ms (plain: mean %.2f ms, slowest %.2f ms); ratio %.2f\n",
                ours.n, ours.mean(), ours.worst, plain.mean(), plain.worst, ours.mean() / plain.mean());
    std::printf("    jump to the end: %.2f ms (plain %.2f ms)\n", end_ours, end_plain);
    // Both counts are running totals, covering the reload, the paging and the jump together.
    std::printf("    cells asked: %ld (plain %ld) for %ld rows\n", t.cells_asked(), vm.asked,
                talvo::gui::textwin::TVVariablesView::numberOfVariables());

    // (b) The Review list.
    tvkit::window rw("Review", {12, 400, 250, 239});
    talvo::gui::textwin::TVReviewView review(rw);
    rw.make_key_and_order_front();
    review_model rm;
    QTableView rv;
    plain_view(rv, rm);
    QApplication::processEvents();
    // Set before the first append, so the limit holds for the whole run.
    talvo::gui::textwin::reviewset.maxreventries = 32000;
    const int calls = 100000;
    t0 = clock_type::now();
    for (int i = 0; i < calls; ++i) {
        const std::string text = "display " + std::to_string(i);
        review.appendRowWithCString(text.c_str(), true);
        review.recordRCValue(0);
    }
    QApplication::processEvents();
    const double review_ours = ms_since(t0);
    t0 = clock_type::now();
    for (int i = 0; i < calls; ++i) {
        // At 32,000 rows the oldest 3,200 go, leaving 28,800, and the next drop comes 3,200
        // additions later. Over 100,000 commands that makes 22 drops and 29,600 rows at the end.
        if (int(rm.items.size()) >= 32000) rm.drop_oldest(int(rm.items.size()) / 10);
        rm.add(std::to_string(i + 1), "display " + std::to_string(i));
        // Follows the newest row after each addition, and its cost is part of the plain time.
        rv.scrollToBottom();
    }
    QApplication::processEvents();
    const double review_plain = ms_since(t0);
    std::printf("(b) %d commands recorded, limit 32000: %.0f ms, %ld rows kept (plain %.0f ms, %zu rows); ratio %.2f\n",
                calls, review_ours, review.count(), review_plain, rm.items.size(), review_ours / review_plain);
    // _Exit neither flushes stdio nor runs destructors, so the output is flushed by hand first;
    // the widgets and the buffers lent to the dataset are never torn down.
    std::fflush(stdout);
    std::_Exit(0);
}
