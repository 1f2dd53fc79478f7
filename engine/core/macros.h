// The macro store and macro expansion of command lines.
#pragma once

namespace talvo {

// Expands the macros of console in place; 0 or a return code.
int macexp();
// Clears r() and the numbered results.
void killus();

}  // namespace talvo
