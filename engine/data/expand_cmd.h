// expand: copies of observations by a count expression.
#pragma once

#include <cstdint>

namespace talvo {

class builtin_binder;

// expand [=] exp [if] [in] [, clear replace]
int expand();
// "(n <kind> count(s) ignored; observation(s) not deleted)" at output level 1;
// nothing for n = 0.
void stdmsg(std::int64_t n, const char* kind);

void register_builtins_expand(builtin_binder& b);

}  // namespace talvo
