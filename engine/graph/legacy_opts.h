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

}  // namespace talvo
