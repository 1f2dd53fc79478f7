// What start-up and shut-down ask of the graphics engine.
#pragma once

#include "engine/graph/serset.h"  // serset_init, serset_discard

namespace talvo {

// Start-up sets up the console's graph instance; shut-down and discard
// close its recording (ginst.cpp).
void gi_zap_wins();
void close_gio();

// The graph translations (graph file or graph in memory to PostScript or
// EPS): not available until graphs can be replayed.
int tr_graph(const char* translator);

}  // namespace talvo
