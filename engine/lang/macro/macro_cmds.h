// The macro commands: local, global, c_local and the macro command with its
// define, dir, drop, list and shift subcommands, plus the local forms of
// return, ereturn and sreturn (macgen kinds 4 to 6, reached from those
// commands). Macro storage itself is the macro store's (engine/core/base/macros.h).
#pragma once

namespace talvo {

class builtin_binder;

// Kinds of macro definition (the argument of macgen).
inline constexpr int kMacDefine = 0;   // macro define: a global, or a local typed as _name
inline constexpr int kMacLocal = 1;    // local
inline constexpr int kMacGlobal = 2;   // global (a name beginning with "_" is refused)
inline constexpr int kMacReturn = 4;   // return local: pending r() macro of the program
inline constexpr int kMacEreturn = 5;  // ereturn local: e() macro
inline constexpr int kMacSreturn = 6;  // sreturn local: s() macro
inline constexpr int kMacCLocal = 7;   // c_local: local of the calling level

// The macro command.
int macro();
// A definition of the kind, in a macro-length scratch buffer (9710 when the
// pool is exhausted).
int macgen(int kind);
// The definition itself, building the value in buf (macrolen bytes).
int macgen_u(int kind, char* buf);
// macro drop: the break flag or a return code.
int macdrop();
// macro list and macro dir.
int maclist();
// Prints one macro by its stored name: the break flag, or 9710.
int prmacro(const char* name);
// Checks the names of macro list without consuming them: 0 or a code.
int verifylist();
// macro shift [#]; macshiftu shifts once.
int macshift();
int macshiftu();

// Binds the handlers of local, global, c_local, macro, gettoken, tokenize,
// args, tempvar, tempname, tempfile, version and error.
void register_builtins_lang_macros(builtin_binder& b);

}  // namespace talvo
