// What start-up and shut-down ask of the graphics engine.
#pragma once

#include "engine/graph/serset.h"  // serset_init, serset_discard

namespace talvo {

// Start-up sets up the console's graph instance; shut-down and discard
// close its recording (ginst.cpp), and discard closes the graph windows.
void gi_zap_wins();
void close_gio();
void gi_closegraph(const char* name);

}  // namespace talvo
