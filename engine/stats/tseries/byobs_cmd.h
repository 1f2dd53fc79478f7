#pragma once

namespace talvo {
class builtin_binder;
// Binds _byobs.
void register_builtins_byobs(builtin_binder& b);
}  // namespace talvo
