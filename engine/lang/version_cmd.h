// The version command, which sets the language version for the rest of a
// program or for one command after a colon, and its messages about versions
// this executable cannot run. The version state (vernum, the version limits
// and the build date) is in version_state.h; the string utilities that used
// to live here are in strutil.h (both included for their users).
#pragma once
#include <cstdint>

#include "engine/lang/strutil.h"
#include "engine/core/base/version_state.h"  // verstate.mvmodern

namespace talvo {

class builtin_binder;

// --- the version command --------------------------------------------------------

// The version handler.
int vercmd();
// Runs the command after the colon (the current token) under version and
// modern, putting the version and the missing-value switch back after it,
// whatever it returned. The command's code, or 198 when the token is not ":".
int versioncolon(int version, int modern);
// Explains a version this system cannot run; 9.
int badver(int version);
// Prints a version held times 100 (900 as 9.0, 1010 as 10.1).
int prver(int version);
// The paragraph about a free update, to the version when it is not 0.
int updatemsg(int version);

// Binds version.
void register_builtins_version(builtin_binder& b);

}  // namespace talvo
