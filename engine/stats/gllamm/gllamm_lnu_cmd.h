/*
 * Forward-declares the binder so callers can register without its full definition.
 */
#pragma once

namespace talvo {
class builtin_binder;
void register_builtins_gllamm_lnu(builtin_binder& b);
}  // namespace talvo
