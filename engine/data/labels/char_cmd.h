// The char command: define, list and rename characteristics; the store it
// works on is engine/core/base/chars.h.
#pragma once

namespace talvo {

class builtin_binder;

// The char command (define, list, rename; "owner[name] text" defines).
int charcmd();

// Binds charcmd and the characteristic hook of macro expansion.
void register_builtins_tslabchar(builtin_binder& b);

}  // namespace talvo
