// The debug command: developer listings of internal state in groups (build
// constants, type sizes, the terminal, memory bookkeeping, the named-object
// store's map, the observation map check, the stack, the fast r() array,
// Kova, and on request the class system). It changes nothing.
#pragma once
#include "engine/core/base/debughooks.h"

namespace talvo {

class builtin_binder;

// A line end, then at the result level the dashes (78 less the title's
// length, or 8 for a title longer than 78), a blank, the title and a line
// end; the output level is text afterwards. The break flag.
int group_header(const char* title);

// Checks the observation map: 0 after "(obsptrs checked)", else 9998 (an
// entry of the first maxobs slots out of 0..maxobs-1) or 9997 (a later entry
// out of maxobs..tmaxobs-1), with the code's message.
int chk_obsptrs();

int debugcmd();  // debug [word]

void register_builtins_debug(builtin_binder& b);

}  // namespace talvo
