// The data ranges of the legacy graphs: the ranges of the plotted variables
// over the selected observations, one common y range or one per variable,
// and the cleaning that gives every range two distinct ends.
#pragma once

#include <cstdint>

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
// One common y range for all ny variables (each cleaned).
void pltclps(int ny, double* ymin, double* ymax);
// Each y range cleaned on its own.
void pltcln(int ny, double* ymin, double* ymax);

}  // namespace talvo
