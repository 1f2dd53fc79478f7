// Process-wide interpreter state of the command loop: return codes, the
// execute/skip switch, the running program and do-file, and the per-command
// parse permissions reset before every command. The break flags have a header of
// their own (breakflags.h).
#pragma once
#include <cstdint>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/timers.h"
#include "engine/core/by.h"
#include "engine/lang/parser.h"
#include "engine/core/base/version_state.h"

namespace talvo {

// The saved per-command state around a nested command: the parse
// permissions (of prsperm.parinfo only tsable: the factor-variable switch and list
// stay those of the last command that read one), and the rest of what cmdinit
// resets.
struct cmdstatedf {
    std::int32_t i_nvar;
    prspermdf perm;
    std::int32_t dynmattype;
    unsigned char c_outlev;
    std::int32_t byvar;
};

// The parse permissions the dispatcher sets before every command.
void resetparse();
// A new command: the variable count it starts from, resetparse(), and the
// output level and matrix type reset.
void cmdinit();
void cmdinit_plus_byvar();
void save_cmd_state(cmdstatedf* st);
void restore_cmd_state(const cmdstatedf* st);

// --- the command loop ---------------------------------------------------
int getreq(int frompgm, int prompt);
// The next stored line of the running program into console (its first
// byte, a marker, made a blank); 1 when the program has no more lines.
int next_program_line();
int doreq();
// Expands the macro references of console in place; 0, or 920 after its
// message (the command is then not run). (macro_expand.cpp)
int macexp();
int selreq();
std::uint32_t cmdhash(const char* text);
bool is_while();
int setbreak(int on);

// Built-in handlers of the prefixes.
int quietly(int flag);
int capture();
int breakon(int flag);

}  // namespace talvo
