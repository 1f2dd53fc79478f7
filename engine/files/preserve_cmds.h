// The preserve and restore commands' registration; the services they run
// (preserve, restore, the kept copy of a reader) are in preserve.h.
#pragma once
#include "engine/files/preserve.h"

namespace talvo {

class builtin_binder;

// Binds the preserve and restore commands to their rows of the command table.
void register_builtins_preserve(builtin_binder& b);

}  // namespace talvo
