// Quartiles and box plots of the legacy graphs: the five-number summary
// (lower adjacent value, quartiles, upper adjacent value) over a sorted
// index of observations, the box-and-whisker plot of one variable along a
// strip and the box cross of x and y inside a plot region.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graph/legacy/legacy_scatter.h"

namespace talvo {

struct quartdf {
    double v[5];  // lower adjacent, q1, median, q3, upper adjacent
};
// A summary not computed yet (lower adjacent value missing).
quartdf quart_unset();
bool quart_isset(const quartdf& q);

// Quartiles of var over rows first..last of the sorted index into q[0..2]:
// true when they cannot be computed (fewer than two values, weights summing
// to 0).
bool quart(std::int32_t var, std::int32_t index, std::int32_t first, std::int32_t last, double q[3]);
// The whole summary over rows first..(last selected row of the index sort).
bool quarte(std::int32_t first, std::int32_t var, std::int32_t index, quartdf* s);

// The nine segments of a box plot: a and b the box's edges across the axis,
// p the five positions along it; horizontal: along the columns.
void boxglyph(int a, int b, const int p[5], bool horizontal);
// The box plot of x (horizontal) or y of the drawing record into its box.
int plotbox(scatdf* rec, bool horizontal, quartdf* summary);
// The box cross of x and y inside the record's plot region.
int plotrbox(scatdf* rec, quartdf* xs, quartdf* ys);

// Box widths in percent of the standard width from the boxes' (weighted)
// counts: 100 each, or with vwidth proportional to the count (its square
// root with root) so that the nonempty boxes average 100; empty[b] marks a
// box without observations. The number of nonempty boxes.
int boxwidths(std::vector<double> counts, bool vwidth, bool root, int* width, unsigned char* empty);

}  // namespace talvo
