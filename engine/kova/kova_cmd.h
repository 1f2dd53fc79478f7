// The kova command and running one Kova statement given as text.
#pragma once

namespace talvo {

class builtin_binder;

// Runs one statement as `kova:` would; 1004 for a text over 197 characters.
int kovaxeq(const char* text);
void register_builtins_kova(builtin_binder& b);

}  // namespace talvo
