// The value-label tables of the variables of the parsed variable list, for
// the commands that write or list values with their labels.
#pragma once
#include <vector>

#include "engine/core/base/vallab.h"

namespace talvo {

// For each element of the parsed variable list, its table when flag is set
// and the variable's value-label name finds one, else null. 0 (nothing is
// built without variables), 103 or 909 after their messages.
int deflaba(int flag, std::vector<vallabdf*>& out);

}  // namespace talvo
