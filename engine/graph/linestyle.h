// The line-style tracker: dash patterns built from pattern text ("-", "l_",
// ".#", ...) and a walker that draws polylines in such a pattern, keeping
// the phase of the pattern from one vertex to the next. Callers own the
// tracker record (usually on their stack) and give it drawing call-backs.
#pragma once
#include <cstdint>

#include "engine/graph/gdl.h"  // linestydf, lstrackdf

namespace talvo {

// Side of the measuring space that device coordinates are mapped onto.
inline constexpr int kLsMeasure = 65000;

// Builds a pattern from text; any unknown character makes the line solid.
void ls_mkpat(linestydf* ls, const char* text);
// Splits one pattern character's total length into lead gap, dash, trail gap.
void ls_mkpat_u(int* lead, int* dash, int* trail, int total, int dashlen);
// Whether the dash tracker can walk a pattern: its positions up to the
// closing 0 (or all 20) never turn back and span more than nothing. A
// pattern read from a damaged graph file may do either, and the walk would
// never end; such a pattern is drawn solid.
bool ls_walkable(const linestydf& ls);
void ls_init(lstrackdf* t, const linestydf& ls, double ylo, double yhi, double xlo, double xhi);
void ls_setusrmoveto(lstrackdf* t, lsmovefn f);
void ls_setusrlineto(lstrackdf* t, lsmovefn f);
void ls_setusrline(lstrackdf* t, lslinefn f);
void ls_setusrdata(lstrackdf* t, void* data);
// Pattern from text over the legacy page (rows 31988..0, columns 0..32000).
void ls_gciinit(lstrackdf* t, const char* text);
// The next vertex of the polyline (row, column order as the legacy pages).
void ls_line(lstrackdf* t, int y, int x);
void ls_finish(lstrackdf* t);

// The distance between two points, rounded to the nearest integer.
std::int32_t linelen(int x0, int y0, int x1, int y1);
// The point at distance dist from (x0, y0) towards (x1, y1) on a segment of
// length len ((x1, y1) when len is 0).
void project(int* outx, int* outy, int x0, int y0, int x1, int y1, int dist, int len);

}  // namespace talvo
