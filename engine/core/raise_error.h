// Raising a return code with its message, as the error command and Kova's
// _error() do (Kova reaches it through cmdloophooks()).
#pragma once

namespace talvo {

// Raises the code x (rounded, clamped to 32 bits; negative or above 100000
// is 100000) with its message; 0 prints nothing.
int extended_error(double x);

}  // namespace talvo
