// The Graph Editor's drag feedback: a scatter of N points (default 10^6)
// selected as a plot (marks thinned to about 300), then 300 drag events
// through the layer's overlay, each handled and painted at once. Reports
// the time per event and the graph view's repaints during the drag (which
// must stay 0), against a baseline widget painting the same crosses with
// plain QPainter. Run offscreen or under a display:
//   QT_QPA_PLATFORM=offscreen ./gui/gui_editor_drag_bench [N]
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/gui_graph/graph_view_bench.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/graph/serset.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geoverlay.h"
#include "gui/graphwin/grender.h"
#include "gui/kit/tvkit_overlay.h"

using namespace talvo;
using namespace talvo::gui::graphwin;
using graphbench::now_ms;

namespace {

// The baseline: the same crosses painted by a plain widget.
class baseline : public QWidget {
public:
    std::vector<QPointF> pts;
    QPointF shift;
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 0, 0, 191), 1, Qt::SolidLine, Qt::SquareCap));
        for (const QPointF& q : pts) {
            const QPointF c = q + shift;
            p.drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
            p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x(), c.y() + 4));
        }
    }
};
}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    tvkit::application app(qt_argc, qt_argv);
    tvkit::window win("Graph", {50, 50, 900, 600});
    auto [view, gi] = graphbench::open_graph_view(app, win);
    gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi.get());
    gdl_init_renderer(gi.get());
    gdlinit(gi.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
    gdlclos(gi.get());
    gdl_end_renderer(gi.get());
    view->dispGraphNow(true);

    // The serset: y and x of n observations.
    serinit_begin();
    serinit_addvar("y", "%9.0g", kTypeDouble);
    serinit_addvar("x", "%9.0g", kTypeDouble);
    if (serinit_finish_addvar() != 0) {
        std::fprintf(stderr, "no serset\n");
        return 1;
    }
    for (long i = 0; i < n; ++i) {
        unsigned char* rec = addobs();
        ser_store(rec, 0, static_cast<double>((i * 104729) % 2003));
        ser_store(rec, 1, static_cast<double>((i * 7919) % 100003));
    }
    serinit_finish();
    int id = -1;
    serset_borrow(&id);

    TVGraphOverlayView overlay(win, gi.get());
    gi->overlay = &overlay;
    gi->editing = 1;
    editstatedf& e = gi->editstate;
    e.mode = 1;
    e.dragable = 1;
    e.hasselection = 1;
    e.serset_id = id;
    e.xvar = 1;
    e.yvar = 0;
    e.xsca = 0;
    e.xscb = 32000.0 / 100003;
    e.ysca = 0;
    e.yscb = 21333.0 / 2003;
    e.msz = 0;
    e.et = 2;
    e.ep1 = {0, 0};
    e.ep2 = {16000, 10000};
    for (int k = 0; k < 5; ++k) app.pass(5);

    // 300 drag events from a press inside the selection.
    const int events = 300;
    tvkit::mouse_event m;
    m.x = 100;
    m.y = 500;
    overlay.view().deliver(0, m);
    gi->editstate.pending = 0;  // as the editor's programs clear it
    const long paints0 = view->paints();
    double t = now_ms();
    for (int k = 1; k <= events; ++k) {
        m.x = 100 + k % 200;
        m.y = 500 - k % 150;
        overlay.view().deliver(1, m);
        gi->editstate.pending = 0;
        overlay.view().repaint_now();
    }
    const double per = (now_ms() - t) / events;
    const long repaints = view->paints() - paints0;
    overlay.view().deliver(2, m);

    // The baseline: the same ~300 crosses per event.
    const std::int32_t step = plot_mark_step(static_cast<std::int32_t>(n));
    baseline b;
    b.resize(900, 600);
    b.show();
    for (long i = 0; i < n; i += step)
        b.pts.emplace_back(get_x(gi.get(), static_cast<std::int64_t>(((i * 7919) % 100003) * e.xscb)),
                           get_y(gi.get(), static_cast<std::int64_t>(((i * 104729) % 2003) * e.yscb)));
    for (int k = 0; k < 5; ++k) app.pass(5);
    t = now_ms();
    for (int k = 1; k <= events; ++k) {
        b.shift = QPointF(k % 200, -(k % 150));
        b.repaint();
    }
    const double base = (now_ms() - t) / events;
    std::printf("%ld points, marks every %d: %.3f ms per drag event (baseline %.3f ms, ratio %.2f); "
                "graph view repaints during the drag: %ld\n",
                n, step, per, base, base > 0 ? per / base : 0.0, repaints);
    gi->overlay = nullptr;
    close_gio(&gi->gio);
    view.reset();
    return 0;
}
