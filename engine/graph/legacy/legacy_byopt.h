// The by() option of the legacy graph commands.
#pragma once
#include <cstdint>

namespace talvo {

// The variable of the by() option, 0 when absent, or -rc when the name is
// not a variable (message printed).
int byoptp();
// The groups of var within the selected observations of first..last: their
// starts and ends (arrays of maxgroups entries). The number of groups, or a
// negated return code (-5 not sorted, -134 too many groups).
int byoptc(std::int32_t var, std::int32_t first, std::int32_t last, std::int32_t* starts, std::int32_t* ends,
           int maxgroups);

}  // namespace talvo
