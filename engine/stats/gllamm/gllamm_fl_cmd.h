/*
 * Declares the function that binds the gllamm_fl handler by name.
 */
#pragma once

namespace talvo {
class builtin_binder;
void register_builtins_gllamm_fl(builtin_binder& b);
}  // namespace talvo
