// Graph instances: the base record `gwnds`, the renderer binding, the
// hook set of the instance operations (ginst.h) and the console's forms of
// them (one record, no window: the window renderer only marks a graph
// finished when its drawing ends, and waits out a sleep record in short
// steps that a break ends). Registers nothing.
#include "engine/graph/ginst.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "engine/graph/gcoord.h"
#include "engine/graph/graph_hooks.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

ginfodf gwnds;
namespace {
// --- the console's forms ------------------------------------------------------
void con_zap_ginfo(ginfodf* gi) {
    gi->gname[0] = '\0';
    gi->winrenderer = gwin_renderer;
    gi->winrenderdata = gi;
    gi->renderer = nullptr;
    gi->renderdata = nullptr;
    gi->drawn = 0;
    gi->instance = -1;
}

void con_zap_wins() {
    gwnds.winrenderer = gwin_renderer;
    gwnds.winrenderdata = &gwnds;
    gwnds.renderer = nullptr;
    gwnds.renderdata = nullptr;
    gwnds.drawn = 0;
    gwnds.instance = 0;
    stccpy(gwnds.gtag, "Gwind", sizeof gwnds.gtag);
    stccpy(gwnds.gname, "Graph", sizeof gwnds.gname);
}

// Pixels and display-list units coincide.
void con_drawing_graph(ginfodf* gi) {
    gi->vbounds.left = 0;
    gi->vbounds.top = 0;
    gi->vbounds.right = gi->reg.x_metric;
    gi->vbounds.bottom = gi->reg.y_metric;
}

void con_finished_graph(ginfodf* gi) { gi->drawn = 1; }

ginfodf* con_base() { return &gwnds; }
void con_freegi(ginfodf*) {}  // the console's one record is the base record
ginfodf* con_gifromname(const char* name) { return std::strcmp(gwnds.gname, name) == 0 ? &gwnds : nullptr; }

// The console has no graph window to redisplay or close.
void con_disp_graph(ginfodf*) {}
void con_closegraph(const char*) {}

// A sleep record's pause, in steps of at most 50 ms that end it at a break
// (the replay then stops with the break).
void con_sleep(int ms) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(std::clamp(ms, 0, kGdlSleepMost));
    while (!breakpending()) {
        const auto left = until - clock::now();
        if (left <= clock::duration::zero()) return;
        std::this_thread::sleep_for(std::min<clock::duration>(left, std::chrono::milliseconds(50)));
    }
}

int con_gwin_renderer(void* data, int message) {
    auto* gi = static_cast<ginfodf*>(data);
    const bool shown = startup.graphics != 0;
    switch (message) {
    case gop_close:
        if (!gi->printing && !gi->exporting) gi_finished_graph(gi);
        gi->closed = 1;
        return 1;
    case kRenderEnd:
        if (!gi->closed) {
            gi->closed = 1;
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
        con_sleep(gi->opt.time);
        break;
    case gop_update: disp_graph_now(gi); break;
    case kRenderStart: gi->closed = 0; break;
    default: break;
    }
    disp_graph(gi);
    return 0;
}

ginst_hooks hooks = console_ginst_hooks();
}  // namespace

ginst_hooks console_ginst_hooks() {
    return {con_base,           con_freegi,        con_base,       con_base,       con_gifromname, con_zap_ginfo,
            con_zap_wins,       con_drawing_graph, con_finished_graph, con_disp_graph, con_disp_graph,
            con_gwin_renderer, con_closegraph};
}

ginst_hooks& ginsthooks() { return hooks; }

void gdl_set_renderer(gdlrenderer f, void* data, ginfodf* gi) {
    gi->renderer = f;
    gi->renderdata = data;
}

// A drawing or a replay starts: the stroke font's text state of the last
// one is not carried over (the legacy layer's character size is its own).
void gdl_init_renderer(ginfodf* gi) {
    fnt_resetstick();
    if (gi->renderer != nullptr) gi->renderer(gi->renderdata, kRenderStart);
}

void gdl_end_renderer(ginfodf* gi) {
    if (gi->renderer != nullptr) gi->renderer(gi->renderdata, kRenderEnd);
}

void gi_set_renderer(ginfodf* gi, gdlrenderer f, void* data) {
    gi->winrenderer = f;
    gi->winrenderdata = data;
}

void close_gio() { close_gio(&gwnds.gio); }

void gi_zap_ginfo(ginfodf* gi) { hooks.gi_zap_ginfo(gi); }
void gi_zap_wins() { hooks.gi_zap_wins(); }
void gi_drawing_graph(ginfodf* gi) { hooks.gi_drawing_graph(gi); }
void gi_finished_graph(ginfodf* gi) { hooks.gi_finished_graph(gi); }
ginfodf* newgi() { return hooks.newgi(); }
void freegi(ginfodf* gi) { hooks.freegi(gi); }
ginfodf* topgi() { return hooks.topgi(); }
ginfodf* topgi_or_base() { return hooks.topgi_or_base(); }
ginfodf* gifromname(const char* name) { return hooks.gifromname(name); }
void disp_graph(ginfodf* gi) { hooks.disp_graph(gi); }
void disp_graph_now(ginfodf* gi) { hooks.disp_graph_now(gi); }
int gwin_renderer(void* data, int message) { return hooks.gwin_renderer(data, message); }
void gi_closegraph(const char* name) { hooks.gi_closegraph(name); }

}  // namespace talvo
