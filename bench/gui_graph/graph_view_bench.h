// Shared by the graph window benchmarks: the clock, and a graph view on a
// window with its graph record, as the graph window would set them up, the
// graphics hooks answered without one.
#pragma once
#include <chrono>
#include <memory>

#include "engine/core/startup.h"
#include "engine/graph/ginst.h"
#include "gui/graphwin/graphview.h"
#include "gui/kit/tvkit.h"

namespace talvo::graphbench {

inline double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct graph_on_window {
    std::unique_ptr<gui::graphwin::TVGraphView> view;
    std::unique_ptr<ginfodf> gi;
};

// Graphics on and the views installed; the view made on `win`, given its
// record, and shown.
inline graph_on_window open_graph_view(tvkit::application& app, tvkit::window& win) {
    startup.graphics = 1;
    gui::graphwin::install_graph_views();
    ginsthooks().gi_drawing_graph = [](ginfodf* g) { gui::graphwin::gi_get_view_bounds(g, &g->vbounds); };
    ginsthooks().gi_finished_graph = [](ginfodf* g) { g->drawn = 1; };
    graph_on_window g{std::make_unique<gui::graphwin::TVGraphView>(win), std::make_unique<ginfodf>()};
    g.gi->winrenderer = gui::graphwin::screen::gwin_renderer;
    g.gi->winrenderdata = g.gi.get();
    // A window stands behind the record.
    g.gi->controller = reinterpret_cast<gui::graphwin::TVGraphWindowController*>(&win);
    g.view->setGInfo(g.gi.get());
    win.make_key_and_order_front();
    for (int k = 0; k < 10; ++k) app.pass(10);
    return g;
}

}  // namespace talvo::graphbench
