// The frame of a legacy graph: the bands of titles, labels, extra marks and
// ticks on the four sides of the plot region, their thickness and text
// size, and the plot region left inside them.
#pragma once

#include <cstdint>

#include "engine/graph/legacy/legacy_box.h"

namespace talvo {

// Sides 0 top, 1 left, 2 bottom, 3 right; slots 0-4 from the outer edge in:
// title line 1, title line 2, labels, extra strip, ticks.
inline constexpr int kSideTop = 0, kSideLeft = 1, kSideBottom = 2, kSideRight = 3;
inline int band(int side, int slot) { return side * 5 + slot; }

struct spopdf {
    std::int32_t gap = 8;
    std::int32_t mag[20] = {};
    unsigned char on[20] = {};
    boxdf slot[20];
    boxdf work;  // the axes' box
    boxdf plot;  // the plot region
};

void spopinit(spopdf* rec);
int dfltmag(int mag, int side, int slot);
// Lays the frame out inside bbox, whose text size is the 100% reference.
void spcrbox(const boxdf* bbox, spopdf* rec);

}  // namespace talvo
