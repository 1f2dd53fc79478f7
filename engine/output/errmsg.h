// Error messages by return code.
#pragma once

namespace talvo {

// Prints the standard message of a return code and returns the code
// (with the documented exceptions).
int error(int rc);

}  // namespace talvo
