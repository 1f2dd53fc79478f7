#pragma once

namespace talvo {
class builtin_binder;
// Binds _kalman1.
void register_builtins_kalman1(builtin_binder& b);
}  // namespace talvo
