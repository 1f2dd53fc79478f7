// The compress command: each variable in the narrowest storage type that
// holds its values.
#pragma once

namespace talvo {

class builtin_binder;

int compress();  // compress [varlist] [in range]

// Demotes one numeric variable / shortens one string variable when its
// values allow, printing the change; 0, 1 (break) or a return code.
int donum(const char* name);
int dostr(const char* name);

void register_builtins_compress(builtin_binder& b);

}  // namespace talvo
