// The axes, titles and keys of the legacy graphs: the data ranges of the
// plotted variables, the axis options and their completion into label,
// tick and grid values, the drawing of an axis into the frame's strips, the
// outline, the eight titles, the key options and the keys, and the finish
// of a graph that fails.
#pragma once

#include <cstdint>

#include "engine/core/base/vallab.h"
#include "engine/graph/legacy/legacy_frame.h"
#include "engine/graph/legacy/legacy_opts.h"

namespace talvo {

// A range with equal ends is widened by 1 on each side; one without data
// (minimum missing) becomes -1 to 1.
void clean(double* min, double* max);

// The ranges of the first ny variables of the parsed list (the y
// variables) and of variable xvar over observations obs1..obs2 that the if
// condition selects, where x and some y variable are not missing; each y
// range over that variable's own non-missing values. The x range is
// cleaned. 0 or the break code.
int pltrnge(std::int32_t obs1, std::int32_t obs2, int ny, std::int32_t xvar, double* ymin, double* ymax,
            double* xmin, double* xmax);
// The by-groups of var (0 for none) over the command's range into starts
// and ends (room for maxgroups entries): with *totals and more than one
// group a group of the whole range is appended (134 when there is no room
// for it); with a single group *totals is cleared. The number of groups, 0
// for none, or the negated return code after its message.
int legacy_groups(std::int32_t var, int maxgroups, int* totals, std::int32_t* starts, std::int32_t* ends);
// One common y range for all ny variables (each cleaned).
void pltclps(int ny, double* ymin, double* ymax);
// Each y range cleaned on its own.
void pltcln(int ny, double* ymin, double* ymax);

inline constexpr int kAxisValues = 25;

// One axis; sides 0 top, 1 left, 2 bottom, 3 right (option letters t y x r).
struct axisdf {
    std::int32_t nscale = 0;
    unsigned char shown = 0, reverse = 0, log = 0;
    unsigned char tickbare = 0, linebare = 0, labelbare = 0;
    unsigned char autolabel = 0, autotick = 0;
    std::int32_t ntick = 0, nline = 0, nlabel = 0;
    double* pmin = nullptr;
    double* pmax = nullptr;
    double scale[2] = {};
    double tick[kAxisValues] = {};
    double line[kAxisValues] = {};
    double label[kAxisValues] = {};
};

// Reads the options of the axis of letter (t y x r); with only_flags just
// its reverse and log flags; without flags the axis has no reverse and log
// options. 0 or 198.
int axlbl(char letter, axisdf* axis, bool only_flags, bool flags = true);
void fixauto(axisdf* axis);
// Nice values for the bare label, tick and line options over the axis's
// range, on a log scale when log is set (the axis's own flag when log is
// -1). 1 when it made any.
int setnatl(axisdf* axis, int log = -1);
void dfltlbl(axisdf* axis, int junk);
void adjminmax(axisdf* axis, const double* values, int count);
// Widens the axis range to its scale, tick, line and label values.
void clean2axis(axisdf* axis);
double zmap(int log, double value);
void minmax(int log, double a, double b, double* out1, double* out2);
void adjlog(double* dst, const double* src, int log);
void dswap(double* a, double* b);

// How an axis is labelled: the format and value-label table of its texts.
struct axfmtdf {
    const char* fmt = "%8.0g";
    const vallabdf* vltab = nullptr;
};
// Draws the axis of side into the frame: labels into its label strip,
// ticks into its tick strip and into that of side other (-1 none), lines
// across the plot region. Drawn for mode 1, 4 and 5; with mode 5 the label
// texts only when labelflag is set; with noticks the side's own tick strip
// gets no ticks (its strip carries other marks).
void axlb2(const axisdf& axis, const spopdf& frame, int side, int other, int mode, int labelflag,
           const axfmtdf& fmt, bool noticks = false);
// The outline of box: mode 1 the two axis lines, 2 a border.
void outline2(const boxdf& box, int mode);
// The band of each title: t1 and t2 the top's title lines, then left,
// bottom and right.
int titleband(int title);
// Switches on the band of every title given.
void titlebands(const titlesdf& titles, spopdf* frame);
// The eight titles into the title bands of the frame.
void dispttls(const titlesdf& titles, const spopdf& frame);

struct keyspecdf {
    unsigned char used = 0;
    std::int32_t sym = 255;
    std::int32_t pen = 1;
    char pat[8] = "X";
    char text[32] = {};
};
// key1() ... key4(). 0, 198 or the inner parser's code.
int keyoption(const char* name, int minabbrev, keyspecdf* key);
// The plotted variables a default key can show.
struct keysrcdf {
    int ny = 0;
    const symspecdf* syms = nullptr;
    const conspecdf* cons = nullptr;
    const int* pens = nullptr;
};
// Whether a single variable is displayed (*single) and the k+1 of the only
// variable with a marker (see the twoway graph), else 0.
int only(const keysrcdf& src, int yscales, unsigned char* single);
void setdefaultkey(const keysrcdf& src, keyspecdf keys[4]);
void dokey(const keyspecdf keys[4], const spopdf& frame);

// An integer option with default and range. 0 or 198.
int ioption(int* value, const char* name, int minabbrev, int dflt, int lo, int hi);
// Ends a graph: closes a graph this command opened, prints the message of
// 411; rc.
int done(int rc, unsigned char wasopen, bool opened);

}  // namespace talvo
