// Header lines of the plain listings (clist, input): variable names over
// their display columns, operator texts on a line of their own when the
// operated names do not fit.
#pragma once

#include <cstdint>
#include <vector>

namespace talvo {

// Width of the observation-number column for a range ending at last:
// 4 up to 999, 5 up to 9999, else 6.
int obscolwidth(std::int32_t last);
// Whether clist uses the block layout: display 1 forces it, 0 the line
// layout; -1 chooses blocks when the line (observation column of obswidth,
// 0 without numbers, and each format width plus 2) less 1 exceeds linewidth.
bool clist_blocks(int obswidth, const std::vector<int>& fmtwidths, int linewidth, int display);
// The header of the parsed variable list, after a line end; withobs leaves
// room for an observation column of width obswidth. 0, or 1 on a break.
int pr_hdr2(bool withobs, int obswidth);
// Makes the parsed variable list variables first..last (without the
// estimation-sample marker and without operators) and prints their header
// with an observation column.
int pr_hdr(std::int32_t first, std::int32_t last);

}  // namespace talvo
