// Graph instances of the console program: the one instance `gwnds`, the
// window renderer that marks a graph finished when its drawing ends, the
// renderer binding and the instance lookups. Registers nothing.
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/startup.h"
#include "engine/graph/gdl.h"
#include "engine/graph/graph_hooks.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

ginfodf gwnds;
namespace {
std::int32_t gi_curgwin = 0;  // the current graph window
}  // namespace

void gdl_set_renderer(gdlrenderer f, void* data, ginfodf* gi) {
    gi->render = f;
    gi->renderdata = data;
}

void gdl_init_renderer(ginfodf* gi) {
    if (gi->render != nullptr) gi->render(gi->renderdata, kRenderStart);
}

void gdl_end_renderer(ginfodf* gi) {
    if (gi->render != nullptr) gi->render(gi->renderdata, kRenderEnd);
}

void gi_set_renderer(ginfodf* gi, gdlrenderer f, void* data) {
    gi->winrender = f;
    gi->winrenderdata = data;
}

void gi_zap_ginfo(ginfodf* gi) {
    gi->graphname[0] = '\0';
    gi->winrender = gwin_renderer;
    gi->winrenderdata = gi;
    gi->render = nullptr;
    gi->renderdata = nullptr;
    gi->finished = 0;
    gi->winno = -1;
}

void gi_zap_wins() {
    gwnds.winrender = gwin_renderer;
    gwnds.winrenderdata = &gwnds;
    gwnds.render = nullptr;
    gwnds.renderdata = nullptr;
    gwnds.finished = 0;
    gwnds.winno = 0;
    gi_curgwin = 0;
    stccpy(gwnds.winname, "Gwind", sizeof gwnds.winname);
    stccpy(gwnds.graphname, "Graph", sizeof gwnds.graphname);
}

void close_gio() { close_gio(&gwnds.gio); }

void gi_drawing_graph(ginfodf* gi) {
    gi->drawrect[0] = 0;
    gi->drawrect[1] = 0;
    gi->drawrect[2] = gi->reg.x_metric;
    gi->drawrect[3] = gi->reg.y_metric;
}

void gi_finished_graph(ginfodf* gi) { gi->finished = 1; }

ginfodf* newgi() { return &gwnds; }
ginfodf* topgi() { return &gwnds; }
ginfodf* topgi_or_base() { return &gwnds; }

ginfodf* gifromname(const char* name) { return std::strcmp(gwnds.graphname, name) == 0 ? &gwnds : nullptr; }

// The console has no graph window to redisplay.
void disp_graph(ginfodf*) {}
void disp_graph_now() {}

int gwin_renderer(void* data, int message) {
    auto* gi = static_cast<ginfodf*>(data);
    const bool shown = startup.graphics != 0;
    switch (message) {
    case gop_close:
        if (!gi->printing && !gi->exporting) gi_finished_graph(gi);
        gi->windone = 1;
        return 1;
    case kRenderEnd:
        if (!gi->windone) {
            gi->windone = 1;
            if (!gi->printing && !gi->exporting) gi_finished_graph(gi);
        }
        if (shown) disp_graph(gi);
        return 0;
    default: break;
    }
    if (!shown) return 0;
    switch (message) {
    case gop_init:
        if (!gi->printing) gi_drawing_graph(gi);
        break;
    case gop_sleep:
        if (gi->opt.time > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gi->opt.time));
        break;
    case gop_update: disp_graph_now(); break;
    case kRenderStart: gi->windone = 0; break;
    default: break;
    }
    disp_graph(gi);
    return 0;
}

}  // namespace talvo
