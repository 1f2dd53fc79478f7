// The compress command: each variable in the narrowest storage type that
// holds its values.
#pragma once

namespace talvo {

class builtin_binder;

int compress();  // compress [varlist] [in range]

void register_builtins_compress(builtin_binder& b);

}  // namespace talvo
