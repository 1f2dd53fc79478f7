// Pieces the legacy graph commands share: the linear map of a data range
// onto device units and the caption of a variable.
#pragma once

#include <cstdint>
#include <string>

namespace talvo {

// The map with hi -> devhi and lo -> devlo: device = slope * value + intercept.
void scpscal(double hi, double lo, int devhi, int devlo, double* slope, double* intercept);
// Variable var's label cut to len characters, or its name when it has none.
std::string scplab(std::int32_t var, std::size_t len);
// The graph size in inches: 6 by 4 unless the options ysize(#) and
// xsize(#) give 0.5 to 20; outside that the message and 198.
int splot_getxysize(double* xsize, double* ysize);

}  // namespace talvo
