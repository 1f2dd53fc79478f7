// Pieces the legacy graph commands share: the linear map of a data range
// onto device units, the captions of variables and values, the graph size,
// and the parsers of the options every legacy graph type reads (pens,
// shading, sizes, trim, markers, connect styles, titles).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/vallab.h"

namespace talvo {

// The marker of one plotted variable: sym 0 dot, 1 large circle, 2 square,
// 3 triangle, 4 little circle, 5 diamond, 6 plus, 7 cross, 255 none; for a
// text marker (istext) the variable whose values are written, 0 for the
// observation number.
struct symspecdf {
    std::int32_t sym = 0;
    const vallabdf* vltab = nullptr;
    unsigned char istext = 0;
};
// The connection of one plotted variable: 0 none, 1 line, 2 median band,
// 3 median spline, 4 step, 5 bar to the next variable, 6 capped bar, 7 line
// restarting where x decreases; pat the dash pattern.
struct conspecdf {
    std::int32_t con = 0;
    char pat[8] = "l";
};

// The eight titles in the order t1 t2 l1 l2 b1 b2 r1 r2.
inline constexpr int kTitles = 8;
inline constexpr int kTitleLen = 70;
struct titlesdf {
    char t[kTitles][kTitleLen] = {};
};
enum { kT1 = 0, kT2, kL1, kL2, kB1, kB2, kR1, kR2 };

// The map with hi -> devhi and lo -> devlo: device = slope * value + intercept.
// A range too narrow for a finite slope maps every value to the middle of
// the device range (slope 0).
void scpscal(double hi, double lo, int devhi, int devlo, double* slope, double* intercept);
// Variable var's label cut to len characters, or its name when it has none.
std::string scplab(std::int32_t var, std::size_t len);
// The label of element i of the parsed list (operators shown for an
// operated element).
std::string scprlab(int element, std::size_t len);
// The caption of var's value in obs (see the value-label table).
std::string scpvlab(std::int32_t var, std::int32_t obs, const vallabdf* vltab);
// The value-label table of variable var, or null.
const vallabdf* varvltab(std::int32_t var);
// A uniformly drawn integer in [a, b].
int scprnum(int a, int b);
// The graph size in inches: 6 by 4 unless the options ysize(#) and
// xsize(#) give 0.5 to 20; outside that the message and 198.
int splot_getxysize(double* xsize, double* ysize);

int scppen(int minabbrev, int n, int* pens);
int scpshade(int minabbrev, int n, int* shades);
// The option <letter>size(#), 5-800 percent of base: base·#/100.
int scpsize(int* value, char letter, int minabbrev, int base);
int scptrim(int* value, int minabbrev);
int scpsym(int minabbrev, int n, symspecdf* syms);
int scpsym_s(const char* text, int n, int init, symspecdf* syms);
int scpcon(int minabbrev, int n, int nvar, conspecdf* cons, int* needsort);
int scpcon_s(const char* text, int n, int nvar, conspecdf* cons, int* needsort);
// The optional dash pattern after a connect letter: the text after it, or
// null on error.
const char* maybefillpat(conspecdf* con, const char* text);
// The eight titles from t1title() ... r2title() and title().
void scpttl(titlesdf* titles);

// The graph size the current legacy graph asked for.
struct graphsizedf {
    double xsize = 6.0, ysize = 4.0;
};
extern graphsizedf graphsize;

}  // namespace talvo

namespace talvo {

// The two hidden long work variables the legacy graph command adds: idx
// holds observation orders (by x, or by the variable of a box), band the
// observations of one median band.
struct splotvarsdf {
    std::int32_t idx = 0;
    std::int32_t band = 0;
};
extern splotvarsdf splotvars;

}  // namespace talvo
