// Stand-in for the factor-variable list reader until it lands: the list is
// read as plain variable names and no factor-variable list is built.
#pragma once

namespace talvo {

int fvlist();

}  // namespace talvo
