// The command loop's state that services on every floor read: the return
// codes, the execute/skip switch and exit flags of the current command, and
// the running program or do-file. The command loop (engine/core/cmdloop.h)
// writes it; the records live here so that readers below the loop need not
// include the loop.
#pragma once
#include <cstdint>

namespace talvo {

// --- the command loop's own state ----------------------------------------
// (the command-line buffer, its sizes and the command word: cmdstate.h; the
// by state: bystate.h; the trace settings: timers.h)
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
    unsigned char program_class = 0;  // class of the running level (kClassN..kClassE, return_cmd.h)
    // The number of active program and do-file levels: 0 at the keyboard, at
    // most 64. The level code raises it when a level starts and lowers it
    // when the level ends.
    std::int32_t talvo_level = 0;
    // 0 when do-file lines end at the line end, 1 when they end at ";" (set
    // by "#delimit"). Every do-file starts at 0; the level code saves and
    // restores it around each do-file.
    int delimit = 0;
};
extern pgmrundf pgmrun;

}  // namespace talvo
