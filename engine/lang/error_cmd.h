// The error command: raises a return code with its message.
#pragma once

namespace talvo {

class builtin_binder;

// The handler of error.
int errcmd();
// Raises the code x (rounded, clamped to 32 bits; negative or above 100000
// is 100000) with its message; 0 prints nothing.
int extended_error(double x);

void register_builtins_error(builtin_binder& b);

}  // namespace talvo
