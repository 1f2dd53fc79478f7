// The error command: raises a return code with its message.
#pragma once

namespace talvo {

class builtin_binder;

// The handler of error.
int errcmd();

void register_builtins_error(builtin_binder& b);

}  // namespace talvo
