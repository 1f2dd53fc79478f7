// The graph-instance hooks: how the engine finds, makes, frees and shows the
// record of a graph. The console keeps one record (`gwnds`) and draws
// nowhere; the program with windows installs its forms (one record and one
// window per graph) before start-up. Each hook is set (to the console's
// form by default), so callers never test for null.
#pragma once

#include "engine/graph/gdl.h"

namespace talvo {

struct ginst_hooks {
    // A record for a new graph (not yet named); the base record when
    // graphics windows are off or the allocation failed.
    ginfodf* (*newgi)();
    // Frees a record other than the base record; clears CurGi when it
    // pointed there.
    void (*freegi)(ginfodf* gi);
    // The most recently activated graph (none when no window is open), and
    // the same falling back to the base record.
    ginfodf* (*topgi)();
    ginfodf* (*topgi_or_base)();
    // The graph of that name (exact, case-sensitive), or none.
    ginfodf* (*gifromname)(const char* name);
    // Reset of a record (binds gwin_renderer with the record as its data,
    // unbinds the renderer, clears `drawn`, `instance` -1, empty name).
    void (*gi_zap_ginfo)(ginfodf* gi);
    // Start-up reset of the base record: `instance` 0, tag "Gwind", name
    // "Graph".
    void (*gi_zap_wins)();
    // Start and end of a drawing on screen (the window renderer calls them).
    void (*gi_drawing_graph)(ginfodf* gi);
    void (*gi_finished_graph)(ginfodf* gi);
    // Throttled and forced refresh of the graph's window.
    void (*disp_graph)(ginfodf* gi);
    void (*disp_graph_now)(ginfodf* gi);
    // The window renderer every record binds (gi_zap_ginfo).
    int (*gwin_renderer)(void* data, int message);
    // Closes graph windows: "_all" or null every one, "" the top graph,
    // else the graph of that name (discard closes them all).
    void (*gi_closegraph)(const char* name);
};

ginst_hooks& ginsthooks();
void gi_closegraph(const char* name);
// The console's forms, the defaults of the hooks.
ginst_hooks console_ginst_hooks();

}  // namespace talvo
