/*
 * Declares getadap and the registration function, with builtin_binder left incomplete because a
 * reference suffices.
 */
#pragma once

namespace talvo {
class builtin_binder;
int getadap();
void register_builtins_getadap(builtin_binder& b);
}  // namespace talvo
