/*
 * Declares the argument-free panel command handlers and their registration hook, which takes the
 * binder by reference.
 */
#pragma once

namespace talvo {
class builtin_binder;
int xtzv();
int xta2();
int xtwhw();
int xtzw();
int old_xtarm();
void register_builtins_xtdpd(builtin_binder& b);
}  // namespace talvo
