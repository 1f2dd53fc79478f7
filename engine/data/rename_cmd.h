// The rename command.
#pragma once

namespace talvo {

class builtin_binder;

int renam();  // rename old new

void register_builtins_rename(builtin_binder& b);

}  // namespace talvo
