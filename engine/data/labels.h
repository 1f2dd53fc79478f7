// Variable labels (stand-in until the label stores are built): one named
// object of the variable-label type per labelled variable, under its name.
#pragma once
#include <cstdint>

namespace talvo {

// Removes variable i's label, then stores text as its label unless it is
// null or empty; marks the variable list as changed. 0 or 950.
int putvarlab(std::int32_t i, const char* text);

}  // namespace talvo
