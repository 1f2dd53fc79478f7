// Interactive Kova statements: the system operand stack, running a compiled
// statement once with the machine's state saved and restored around it, and
// mapping the outcome to a return code.
#pragma once

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

inline constexpr int kKovaStakEntries = 65536;


int kovastakinit(int on);  // 0, or 1 when the stack could not be made
int ixeq();
int ixeq_u(mobjdf* stmt);
mobjdf* find_istmt();
void name_istmt(char* buf);  // at least 33 bytes
void cc_freeistmt();
void clearstack(mobjdf** savedtop);

// The exit() built-in with its optional argument on the stack (nargs 0 or 1).
void bi_exit(int nargs);

}  // namespace talvo
