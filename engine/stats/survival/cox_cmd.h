// The cox command (handler cox2): proportional-hazards regression.
#pragma once

namespace talvo {
class builtin_binder;
int cox2();
void register_builtins_cox(builtin_binder& b);
}  // namespace talvo
