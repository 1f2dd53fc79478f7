/*
 * Declares one int-returning handler and its registration function.
 */
#pragma once

namespace talvo {
// A reference parameter needs no complete type.
class builtin_binder;
int xtllcalc();
void register_builtins_xtllcalc(builtin_binder& b);
}  // namespace talvo
