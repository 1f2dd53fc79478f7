// Measures of every selected observation against one comparison
// observation, similarities kept as similarities.
#pragma once
#include <cstdint>

namespace talvo {

// Fills the double variable newvar: the measure between the comparison
// observation (first) and each selected observation, missing elsewhere.
// propcompares, propvars: the binary measures take the values of the
// comparison observation, or of the others, as proportions.
int compmeas(std::int32_t newvar, std::int32_t compare, int code, bool propcompares, bool propvars, double L);

}  // namespace talvo
