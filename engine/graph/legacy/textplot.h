// The text-mode plot: a scatter plot of one to three y variables against x
// drawn as characters in the results.
#pragma once

#include <string>
#include <vector>

namespace talvo {

// The whole command once the variable list, if, in and options are parsed.
int plotng();
// Puts the mark of y variable i (0-based, of ny) at (row, col) of the grid
// (row 0 at the bottom). With encode the mark counts the points in the cell.
void goset(std::vector<std::string>& grid, int row, int col, bool encode, int i, int ny);

}  // namespace talvo
