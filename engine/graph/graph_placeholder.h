// What start-up and shut-down ask of the graphics engine.
#pragma once

#include "engine/graph/serset.h"  // serset_init, serset_discard

namespace talvo {

// Start-up sets up the console's graph instance; shut-down and discard
// close its recording (ginst.cpp).
void gi_zap_wins();
void close_gio();

struct stfiledf;
// Sersets through a file handle: no serset is ever in use, so writing puts
// nothing into the file, and reading finds no serset there ("file invalid",
// 610).
int serset_stwrite(stfiledf* h);
int serset_stread(stfiledf* h);

// The graph translators (graph file or graph in memory to PostScript or
// EPS): not available until graphs can be replayed.
int tr_graph(const char* translator);

}  // namespace talvo
