// Process-wide interpreter state of the command loop: return codes, the
// execute/skip switch, the running program and do-file, and the per-command
// parse permissions reset before every command. The break flags have a header of
// their own (breakflags.h).
#pragma once
#include <cstdint>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/timers.h"
#include "engine/core/by.h"
#include "engine/lang/parser.h"
#include "engine/lang/version_state.h"

namespace talvo {

// --- the command loop's own state ----------------------------------------
// (the command-line buffer, its sizes and the command word: cmdstate.h; the
// by state: by.h; the trace settings: timers.h)
struct cmdloopdf {
    std::uint32_t globalrc = 0;      // return code of the last command run by doreq
    std::int32_t captrc = 0;         // return code kept by capture (the value of _rc)
    unsigned char procflg = 1;       // 1 commands are executed; 0 a block is only scanned
    unsigned char mac_expanded = 0;  // the keyboard or do-file line was macro-expanded
    unsigned char exitflg = 0;       // the command asked to leave the current level
    unsigned char gexitflg = 0;      // the command asked to end the whole program
    unsigned char talvo_rmsg = 0;    // set rmsg: time every command
    double rmsgtime = 0;             // seconds taken by the last command (under rmsg)
    std::int32_t sysclock = 0;       // command counter, stamps programs when used
    unsigned char realbusy = 0;      // 0 while the main loop waits for input
};
extern cmdloopdf cmdloop;

// --- the line source: the running program or the do-file being read -------
struct pgmrundf {
    unsigned char runprog = 0;       // a program (not a do-file) is running
    void* dofilep = nullptr;         // the do-file being read, null at the keyboard
    unsigned char doeof = 0;         // the do-file reached its end
    char sys_pgmname[33] = {};       // name, class and class-program flag of
    char sys_pgmclass[33] = {};      // the running program
    unsigned char sys_is_cls = 0;
    void* sys_pgmloc = nullptr;      // its stored form, found on first use
    std::int32_t sys_upline = 0;     // index of its next line
    std::int32_t my_nlines = 0;      // number of lines of the cached program
};
extern pgmrundf pgmrun;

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
int selreq();
std::uint32_t cmdhash(const char* text);
bool is_while();
int setbreak(int on);

// Built-in handlers of the prefixes.
int quietly(int flag);
int capture();
int breakon(int flag);

}  // namespace talvo
