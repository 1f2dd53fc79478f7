// The graph view's own figures on a scatter of N points (default 10^6):
// the first drawing through the display list into the view, a repaint from
// the cached image, and the replay after a resize. Run offscreen or under a
// display:  QT_QPA_PLATFORM=offscreen ./gui/gui_graph_view_bench [N]
#include <cstdio>
#include <cstdlib>

#include "bench/gui_graph/graph_view_bench.h"

using namespace talvo;
using namespace talvo::gui::graphwin;
using graphbench::now_ms;

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    static int qt_argc = 1;
    static char* qt_argv[] = {argv[0], nullptr};
    tvkit::application app(qt_argc, qt_argv);
    tvkit::window win("Graph", {50, 50, 565, 377});
    auto [view, gi] = graphbench::open_graph_view(app, win);

    double t = now_ms();
    gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi.get());
    gdl_init_renderer(gi.get());
    gdlinit(gi.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
    gdlregsetsym(gi.get(), 0);
    for (long i = 1; i <= n; ++i)
        gdlpoint(gi.get(), static_cast<int>((i * 7919 % 100003) * 32000 / 100003),
                 static_cast<int>((i * 104729 % 2003) * 21333 / 2003));
    gdlclos(gi.get());
    gdl_end_renderer(gi.get());
    view->dispGraphNow(true);
    std::printf("first drawing of %ld points: %8.1f ms\n", n, now_ms() - t);

    const int reps = 50;
    t = now_ms();
    for (int k = 0; k < reps; ++k) view->dispGraphNow(true);
    std::printf("repaint from the cached image: %8.2f ms\n", (now_ms() - t) / reps);

    win.user_resize(500, 333);
    view->viewDidEndLiveResize();
    t = now_ms();
    view->dispGraphNow(true);  // no image: nothing to copy
    view->redraw();
    while (!view->hasImage()) app.pass(0);
    std::printf("replay after a resize: %8.1f ms\n", now_ms() - t);
    close_gio(&gi->gio);
    view.reset();
    return 0;
}
