/*
 * Declares an int-returning entry point and its registration function, forward-declaring
 * builtin_binder.
 */
#pragma once

namespace talvo {
class builtin_binder;
int xtrenormal();
void register_builtins_xtrenorm(builtin_binder& b);
}  // namespace talvo
