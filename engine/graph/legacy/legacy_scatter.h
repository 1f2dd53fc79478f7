// The scatter drawer of the legacy graphs: one y variable against x inside
// a plot region, with markers (symbols, text, weighted sizes, jitter) and
// the connecting line of its connect style (lines, steps, bars to the next
// variable, median bands and splines through band medians).
#pragma once

#include <cstdint>

#include "engine/graph/legacy/legacy_box.h"
#include "engine/graph/legacy/legacy_opts.h"

namespace talvo {

struct scatdf {
    double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
    double wmin = 0, wmax = 0;
    double ay = 0, by = 0, ax = 0, bx = 0;
    boxdf box;  // the plot region, with the text size of text markers
    std::int32_t con = 0;
    char pat[8] = "l";
    symspecdf sym;
    std::int32_t obs1 = 1, obs2 = 0;
    std::int32_t yvar = 0, xvar = 0, y2var = 0;
    std::int32_t index = 0;  // variable of the x order, 0 for the data order
    std::int32_t jitter = 0, oneway = 0;
    std::int32_t onetop = 0, onebottom = 0, oneleft = 0, oneright = 0;
    std::int32_t density = 5, bands = 200;
    std::int32_t pen = 2, trim = 8, psize = 100;
    unsigned char ylog = 0, xlog = 0;
};

// A weight that counts: strictly between 0 and missing. *w gets the weight
// of obs (1 without weights).
bool legacy_weight(std::int32_t obs, double* w);
// The range of positive weights over the selected obs1..obs2. Break code.
int splwgt(scatdf* rec, std::int32_t obs1, std::int32_t obs2);
// Draws one variable. 0 or the break code.
int scatter(scatdf* rec);
// The text of a text marker at obs, cut to trim characters.
std::string getstr(const symspecdf& sym, std::int32_t obs, int trim);
// The text centred at (row, col) in the current character size.
void scdrlab(const char* text, int row, int col);

}  // namespace talvo
