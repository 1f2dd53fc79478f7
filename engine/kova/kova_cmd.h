// The kova command and running one Kova statement given as text.
#pragma once

namespace talvo {

class builtin_binder;

// Form of the running kova command (1 to 4); 0 outside it.
extern int kova_cmdtype;
// Set when start-up could not make Kova's tables: kova then fails with 909.
extern bool kova_unusable;

// Runs one statement as `kova:` would; 1004 for a text over 197 characters.
int kovaxeq(const char* text);
void register_builtins_kova(builtin_binder& b);

}  // namespace talvo
