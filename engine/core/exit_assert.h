// Commands that end or check the running code: exit (leave the program,
// the do-file or the system), class exit (leave a class member program
// handing a value back), assert (check an expression on every selected
// observation, in parallel on large data), and the one-slot store of the
// class return value that class exit fills and the class system reads.
#pragma once
#include <cstdint>

#include "engine/expr/exppgm.h"
#include "engine/lang/class/cls_return.h"

namespace talvo {

class builtin_binder;

// --- class exit ----------------------------------------------------------------------
// "command -class exit- can only be used in a class program" at the error
// level; 198.
int wrongcontext();
// class exit: the rest of the line is the value handed back. 0 or a return code.
int cexitcmd();

// --- exit ----------------------------------------------------------------------------
// exit [=exp] [, clear TALVO prefs]. 0 or a return code.
int goexit();

// --- assert --------------------------------------------------------------------------
// assert exp [if] [in] [, rc0 null]. 0, 8, 9 or a return code.
int stassert();
// 1 when the compiled program does not depend on the observation: it reads
// no variable, _n, sum() or random number.
int conspgm(const exppgmdf* pgm);
// True when word is a command word that runs assert. Under the by prefix
// assert prints no group headers and keeps its own return code under rc0.
bool isassertcmd(const char* word);
// Prints n with "%d" at the current level.
void dispnum(long long n);

// Binds "stassert" and "goexit"; hands clsrtn_clear to the level code.
void register_builtins_exit(builtin_binder& b);
void register_builtins_assert(builtin_binder& b);  // assert_cmd.cpp

}  // namespace talvo
