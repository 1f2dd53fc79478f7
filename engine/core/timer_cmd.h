// The timer command.
#pragma once

namespace talvo {

class builtin_binder;

int stintvtimer();  // timer clear|on|off|list [#]: 0 or 198

void register_builtins_timer(builtin_binder& b);

}  // namespace talvo
