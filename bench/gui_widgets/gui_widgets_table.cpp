// Tables through the layer against the toolkit underneath it, in the same
// run: a table of ROWS x 10 cells (10^7 rows by default) scrolled page by
// page to the end, every page painted, through tvkit::table's data source
// and through a plain QTableView over a minimal QAbstractTableModel (both
// painted at once after each page, not at the toolkit's frame rate). Prints
// the times, the cells asked and the ratios. Painting a page costs the
// toolkit some 15 ms here, so the pages painted are PAGES (1000 by default,
// 0 for every one) spread evenly from the top to the last row.
//   QT_QPA_PLATFORM=offscreen ./gui/gui_widgets_table_bench [ROWS [PAGES]]
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/kit/tvkit_impl.h"

namespace {

double secs(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string cell_text(long r, int c) { return std::to_string(r * 10 + c); }

class plain_model : public QAbstractTableModel {
public:
    explicit plain_model(long rows) : rows_(rows) {}
    long asked = 0;
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : int(rows_); }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 10; }
    QVariant data(const QModelIndex& ix, int role) const override {
        if (role != Qt::DisplayRole) return {};
        ++const_cast<plain_model*>(this)->asked;
        return QString::fromStdString(cell_text(ix.row(), ix.column()));
    }
private:
    long rows_;
};

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 10000000L;
    const long pages_wanted = argc > 2 ? std::atol(argv[2]) : 1000;
    tvkit::application app(argc, argv);

    // Through the layer.
    tvkit::window w("bench", {100, 100, 600, 400});
    tvkit::table t(w, {{"c0", "c0", 55}, {"c1", "c1", 55}, {"c2", "c2", 55}, {"c3", "c3", 55}, {"c4", "c4", 55},
                       {"c5", "c5", 55}, {"c6", "c6", 55}, {"c7", "c7", 55}, {"c8", "c8", 55}, {"c9", "c9", 55}});
    t.set_source(rows, cell_text);
    w.make_key_and_order_front();
    app.pass(-1);
    app.pass(-1);
    const auto [f0, l0] = t.visible_rows();
    const long page = std::max(1L, l0 - f0);  // rows a page moves: those fully shown
    const long all_pages = (rows + page - 1) / page;
    const long pages = pages_wanted > 0 ? std::min(pages_wanted, all_pages) : all_pages;
    const long stride = all_pages / pages;  // pages skipped between those painted
    // A plain view over a minimal model.
    plain_model m(rows);
    QTableView v;
    v.setModel(&m);
    v.verticalHeader()->hide();
    v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v.verticalHeader()->setDefaultSectionSize(18);
    for (int c = 0; c < 10; ++c) v.setColumnWidth(c, 55);
    v.setGeometry(100, 100, 600, 400);
    v.show();
    app.pass(-1);
    app.pass(-1);
    QScrollBar* sb = v.verticalScrollBar();

    // Page by page, the two in turn, so that the machine's load falls on both.
    const long asked0 = t.cells_asked(), asked1 = m.asked;
    double layer_s = 0, plain_s = 0;
    for (long p = 1; p <= pages; ++p) {
        auto t0 = std::chrono::steady_clock::now();
        t.scroll_to_row(p == pages ? rows - 1 : p * stride * page);
        w.d->content->repaint();  // painted now, not at the toolkit's next frame
        app.pass(-1);
        layer_s += secs(t0);
        t0 = std::chrono::steady_clock::now();
        sb->setValue(p == pages ? sb->maximum() : int(std::min<long>(sb->maximum(), p * stride * page)));
        v.repaint();
        app.pass(-1);
        plain_s += secs(t0);
    }
    const long layer_cells = t.cells_asked() - asked0, plain_cells = m.asked - asked1;
    const long last_shown = t.visible_rows().second;

    std::printf("table %ld x 10, %ld pages of %ld rows (every %ld-th page), last row shown %ld\n", rows, pages, page,
                stride, last_shown + 1);
    std::printf("layer: %.3f s, %ld cells asked\n", layer_s, layer_cells);
    std::printf("plain QTableView: %.3f s, %ld cells asked\n", plain_s, plain_cells);
    std::printf("ratio: time %.3f, cells %.3f\n", layer_s / plain_s, double(layer_cells) / double(plain_cells));
    return 0;
}
