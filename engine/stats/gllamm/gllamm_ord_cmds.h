/*
 * Lets startup code register the handlers without seeing their definitions.
 */
#pragma once

namespace talvo {
class builtin_binder;
void register_builtins_gllamm_ord(builtin_binder& b);
}  // namespace talvo
