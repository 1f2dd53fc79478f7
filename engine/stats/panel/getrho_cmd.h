/*
 * Declares the handler of _GetRho and the function that binds it under the name getrho.
 */
#pragma once

namespace talvo {
class builtin_binder;
int getrho();
void register_builtins_getrho(builtin_binder& b);
}  // namespace talvo
