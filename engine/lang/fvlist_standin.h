// Stand-in for the factor-variable list reader until it lands: the list is
// read as plain variable names and no factor-variable list is built.
#pragma once

namespace talvo {

int fvlist();
// Resets the factor-variable expansion switch; with no factor-variable list
// read (always, here) the switch is off and the result is 0.
int fv_set_use_fv();

}  // namespace talvo
