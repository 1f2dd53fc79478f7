/*
 * Declares three functions without arguments, plus one that takes a binder.
 */
#pragma once

namespace talvo {
class builtin_binder;
int geebeta();
int geeucorr();
int geercorr();
void register_builtins_gee(builtin_binder& b);
}  // namespace talvo
