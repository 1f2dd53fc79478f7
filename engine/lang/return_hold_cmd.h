// _return: held r() results.
#pragma once
#include <cstdint>

namespace talvo {

class builtin_binder;

// Drops every held set whose name is a temporary name made since the
// temporary-name counter stood at n (the level epilogue, when the level
// held a set under a temporary name).
void cleanhret(std::int32_t n);
// Binds _return and attaches cleanhret to the level epilogue.
void register_builtins_rethold(builtin_binder& b);

}  // namespace talvo
