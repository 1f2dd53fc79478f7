// The state and routines the legacy box graph shares with the bar graph:
// by-groups of the variables, the vertical axis, the frame, titles and key,
// and the group captions.
#pragma once

#include <cstdint>

#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_opts.h"
#include "engine/statfn/numutil.h"

namespace talvo {

inline constexpr int kBoxMaxVars = 6, kBoxMaxGroups = 50, kBoxMaxBoxes = 150;

struct spbodf {
    int nvars = 0, nbox = 0, totals = 0, byvar = 0, ngroup = 0, accum = 0, axis = 1, gap = 8, alt = -1;
    int vwidth = 0, root = 0, jitter = 0, psize = 50, trim = 8;
    symspecdf sym{1, nullptr, 0};
    axisdf y;
    double ymin = stmissing, ymax = -stmissing, ay = 0, by = 0;
    int pens[kBoxMaxVars] = {};
    int width[kBoxMaxBoxes] = {};
    unsigned char empty[kBoxMaxBoxes] = {};
    titlesdf titles;
    std::int32_t first[kBoxMaxGroups + 1] = {}, last[kBoxMaxGroups + 1] = {};
    // the bar graph: heights are means, the variables of a group stacked,
    // each variable's shading, the heights group-major
    int means = 0, stack = 0, bar = 0;
    int shades[kBoxMaxVars] = {};
    double height[kBoxMaxBoxes] = {};
};

// The by-groups of the options' by variable over the command's range, the
// total group appended, the box count and the alternate caption rows. 0,
// -1 when there is no observation (nothing to draw) or an error code
// (message printed).
int spbogroups(spbodf* s);
// Completes the vertical axis: widened by its options, an equal range made
// wider, nice values for bare options and the default labels.
void spboclean(spbodf* s);
// The frame of the graph inside bbox.
void spbobox(const spbodf& s, const boxdf& bbox, spopdf* f);
// The titles, the vertical axis and its lines, and the key of the
// variables (a miniature box plot, or a filled rectangle for bars).
void spbottls(const spbodf& s, const spopdf& f);
// Reads the command: the bbox() option, the command's own options (prse)
// and the by-groups. 0, or the code to return (nothing to draw ends
// quietly).
int spboread(spbodf* s, int (*prse)(spbodf*), boxdf* bbox, boxdf* strip, int* given);
// Begins the drawing: the page for the box when bbox() was not given, the
// frame inside it, the graph opened (*wasopen is for gciclose), the
// vertical scale over the plot's rows (the work area's for bars), then
// the titles, axis and key.
spopdf spbobegin(spbodf* s, boxdf* bbox, boxdf* strip, int given, bool bars, unsigned char* wasopen);
// The caption of group g between columns left and right.
void displbl(const spbodf& s, const spopdf& f, int g, int left, int right);

}  // namespace talvo
