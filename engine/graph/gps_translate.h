// Translation of graphs to PostScript and EPS: the graph in memory or a
// graph file replayed through the PostScript renderer into a file, or into
// a print file handed to the printer's command.
#pragma once

#include "engine/graph/gps_render.h"
#include "engine/output/trsettings.h"  // printsel

namespace talvo {

// A graph name as typed in name(): blanks trimmed, one level of quotes removed.
std::string get_gname(const char* typed);

// The graph in memory (the instance of that name, or the topmost one when
// the name is empty) into outpath (tv_open flags; an empty path prints).
// The state holds the preferences and the options already read.
int tr_Graph2ps_inst(const char* gname, const char* outpath, unsigned flags, gpsdf& state, const printsel& sel);
// A graph file open on infd, replayed on the topmost instance.
int tr_gph2ps_file(int infd, const char* outpath, unsigned flags, gpsdf& state, const printsel& sel);

}  // namespace talvo
