// Layout boxes of the legacy graphs: rectangles of the legacy page (rows
// 0-23063 downward, columns 0-32000) with the character size of the text
// written in them, the integer arithmetic that cuts strips and grid cells
// out of them, the text, label and tick placement inside them, the legacy
// nice scale, the bbox() option and the macros that record a graph's boxes.
#pragma once

#include <cstdint>

namespace talvo {

struct boxdf {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::int32_t theight = 0, twidth = 0;
    std::int32_t vertical = 0;
};

// One cell of a by-group grid (1-based row and column).
struct subarrdf {
    std::int32_t n = 0, total = 0, dim = 0, row = 0, col = 0;
};

// round(a·b/c) in 32-bit integers, ((2ab)/c + 1)/2; rem gets (2ab) mod c.
std::int32_t axboc32(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t* rem = nullptr);

// box := the page of rows × cols with the text size of the textsize
// setting; with strip, a bottom strip of 2.98% of the rows is cut off it.
void boxset(boxdf* box, boxdf* strip, int rows, int cols);
// Cuts a strip of amount along side (0 top, 1 left, 2 bottom, 3 right) into
// out; rest (may be box itself, or null) gets the remainder.
void boxsplit(const boxdf* box, int side, int amount, boxdf* out, boxdf* rest);
void boxcpy(boxdf* dst, const boxdf* src);
void boxmtxt(boxdf* box, int pct);
int boxind(boxdf* box, const boxdf* ref, int pct);
int lencoor(int align, int a, int b);
void boxtxt(const boxdf* box, const char* text, int align);
// An axis label at position pos: orient 1 left axis, -1 right, 0 top/bottom.
void boxlbl(const boxdf* strip, const char* text, int pos, int orient);
// A tick or grid line at pos across box.
void boxlin(const boxdf* box, int pos, int orient);

void setarr(int k, subarrdf* grid);
void setsubd(int k, int dim, int lo, int hi, int* outlo, int* outhi);
// The box of group k of n inside outer; edges (top, left, bottom, right)
// say on which sides the cell lies on the rim of the grid.
void boxsub(int k, int n, int total, const boxdf* outer, boxdf* cell, unsigned char edges[4]);

void adjto0(double* value, double step);
// The legacy nice scale for min..max with at most n values: the count, the
// first value, the last and the step.
int natscale1(double min, double max, int n, double* lo, double* hi, double* step);

// The bbox(# # # # # # #) option: box and its bottom strip; *given 1 when
// it was there. 0, 198 or the break code.
int getbbox(boxdf* box, boxdf* strip, int* given);
// Post the box as r(gbox) and $S_G1, r(dbox) and $S_G2.
void savegbox(const boxdf* box);
void savedbox(const boxdf* box);

}  // namespace talvo
