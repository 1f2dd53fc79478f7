// The command loop: fetching a line (getreq), executing it (doreq) and
// reporting its return code, the break switch, and the per-command parse
// state.
#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/autoload.h"
#include "engine/core/base/builtin_row.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/cvalues.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/core/raise_error.h"
#include "engine/core/startup.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The line the console just read did not fit the buffer: the next doreq
// refuses it instead of running it.
bool line_refused = false;

// Built on the realtime clock, since present takes both the elapsed time and the local time of day
// from the same reading.
double wallclock() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Skips blanks only, so a line holding just a tab counts as a command. Lines accepted here are
// dropped by getreq and never reach doreq.
bool blank_or_comment(const char* s) {
    while (*s == ' ') ++s;
    return *s == '\0' || *s == '*';
}

// A negative start means that timing was off when the command began. If the command itself
// switched it on, the time of day is shown with an elapsed time of 0.00.
void present(double start) {
    long elapsed_s = 0, elapsed_h = 0;
    std::tm now{};
    if (cmdloop.talvo_rmsg) {
        double t = wallclock();
        time_t secs = static_cast<time_t>(t);
        localtime_r(&secs, &now);
        if (start >= 0) {
            // Rounds to the nearest hundredth before splitting: 1.237 seconds becomes 124
            // hundredths, then 1 and 24, printed as 1.24.
            long hundredths = static_cast<long>((t - start) * 100.0 + 0.5);
            elapsed_s = hundredths / 100;
            elapsed_h = hundredths % 100;
        }
    }
    // Inside a program nothing is printed and rmsgtime keeps its value; the return code is left in
    // globalrc.
    if (pgmrun.runprog) {
        outlevs.c_outlev = 2;
        return;
    }
    char buf[128];
    if (cmdloop.globalrc == 1) {
        outlevs.c_outlev = 3;
        spout20("");
        spouttml("{hline 2}Break{hline 2}\n");
    }
    outlevs.c_outlev = 2;
    // The code's line is left open when timing is on, because the time is appended to it and
    // brings the newline.
    if (cmdloop.globalrc != 0) {
        std::snprintf(buf, sizeof buf, "{search r(%u):r(%u);}", cmdloop.globalrc, cmdloop.globalrc);
        spouttml(buf);
        if (!cmdloop.talvo_rmsg) newline();
    } else if (cmdloop.talvo_rmsg) {
        spout21("r;");
    }
    if (cmdloop.talvo_rmsg) {
        std::snprintf(buf, sizeof buf, " t=%ld.%02ld %d:%02d:%02d\n", elapsed_s, elapsed_h,
                      now.tm_hour, now.tm_min, now.tm_sec);
        spout21(buf);
        cmdloop.rmsgtime = static_cast<double>(elapsed_s * 100 + elapsed_h) / 100.0;
    }
}

}  // namespace

// Unsigned arithmetic wraps, so a line of any length is fine: "ab" gives 97 * 31 + 98 = 3105.
// doreq compares the hashes before and after macexp to see whether a line changed, without keeping
// a copy.
std::uint32_t cmdhash(const char* text) {
    std::uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 31 + *p;
    return h % 1997333137u;
}

void resetparse() { prsperm = prspermdf{}; }

// The count stored in i_nvar is what doreq sets nvar back to after selreq, so variables added
// beyond it last only if i_nvar has been raised by then. byvar is left alone: begin_parallel sets
// it to 1 just before calling this.
void cmdinit() {
    dataset.i_nvar = dataset.nvar;
    resetparse();
    curcmd.dynmattype = 5;
    outlevs.c_outlev = 0;
}

void cmdinit_plus_byvar() {
    cmdinit();
    bystate.byvar = 0;
}

// The values are matched to the fields by position, so their order must follow cmdstatedf; two
// swapped integers would still compile.
void save_cmd_state(cmdstatedf* st) { *st = cmdstatedf{dataset.i_nvar, prsperm, curcmd.dynmattype, outlevs.c_outlev, bystate.byvar}; }

void restore_cmd_state(const cmdstatedf* st) {
    // Copied first because the assignment to prsperm below overwrites them.
    const parinfodf fv = prsperm.parinfo;
    dataset.i_nvar = st->i_nvar;
    prsperm = st->perm;
    prsperm.parinfo.fvable = fv.fvable;
    prsperm.parinfo.toc = fv.toc;
    curcmd.dynmattype = st->dynmattype;
    outlevs.c_outlev = st->c_outlev;
    bystate.byvar = st->byvar;
}

// The program is looked up only while sys_pgmloc is null. Since sys_upline is not touched by the
// lookup, reading goes on at the same line after a new one. A program that is not found counts as
// having no more lines.
int next_program_line() {
    if (!pgmrun.sys_pgmloc) {
        pgmrun.sys_pgmloc = pgmfind(pgmrun.sys_pgmname, pgmrun.sys_pgmclass, 0);
        if (!pgmrun.sys_pgmloc) return 1;
        pgmrun.my_nlines = pgm_nlines(pgmrun.sys_pgmloc);
    }
    if (pgmrun.sys_upline >= pgmrun.my_nlines) return 1;
    int len = 0;
    const char* line = pgm_line(pgmrun.sys_pgmloc, pgmrun.sys_upline, &len);
    if (len >= curcmd.conslen) len = curcmd.conslen - 1;
    std::memcpy(curcmd.console, line, static_cast<std::size_t>(len));
    curcmd.console[len] = '\0';
    // For an empty line, byte 0 is the terminator and must stay.
    if (len > 0) curcmd.console[0] = ' ';
    // Traced before the increment, while sys_upline is still the index of the line just copied.
    if (traceset.talvo_trace_flg) tracepgm(0);
    ++pgmrun.sys_upline;
    return 0;
}

int getreq(int frompgm, int prompt) {
    for (;;) {
        if (frompgm && pgmrun.runprog) {
            if (next_program_line()) return 1;
        } else {
            // A pending break ends a do-file before its next line is read; without a do-file the
            // flag is not tested here.
            if (pgmrun.dofilep && breakpending()) return 1;
            auto readcons = frontend().readcons;
            if (!readcons) return 1;
            const int n = readcons(curcmd.conslen, 1, 0, prompt);
            if (pgmrun.doeof) return 1;
            if (n == kLineTooLong) {
                // The line is refused, never run cut: the command loop
                // reports it as the command's outcome; a reader of a block
                // or a definition sees its input end.
                if (frompgm) {
                    error(1004);
                    return 1;
                }
                // Leaving the loop here skips the blank test and returns 0, so that doreq is
                // reached and can report the refusal.
                line_refused = true;
                break;
            }
        }
        if (!blank_or_comment(curcmd.console)) break;
    }
    settok(curcmd.console);
    return 0;
}

// Prefixes are passed over in any number and order, so "quietly capture while" is still recognised
// as a loop.
bool is_while() {
    tokpos_guard keep;
    char* t = gettok(prsestd);
    for (;;) {
        if (cmdcmp(t, "capture", 3) || cmdcmp(t, "noisily", 1) || cmdcmp(t, "quietly", 1)) {
            t = gettok(prsestd);
            continue;
        }
        break;
    }
    return cmdcmp(t, "while", 2) || cmdcmp(t, "forvalues", 4) || cmdcmp(t, "foreach", 7);
}

// Returns 0 only when a command asked to exit; a failed command also returns 1, with its code in
// globalrc.
int doreq() {
    // Cleared first, so that a break meant for the previous command does not stop this one.
    breakflags.altstopflag.store(0, std::memory_order_relaxed);
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    bystate.byvar = 0;
    cmdloop.exitflg = 0;
    bystate.lastby = 1;
    // each command starts at the set level; level() changes it for the command
    conflev.cilevel = conflev.dflt_cilevel;
    double start = cmdloop.talvo_rmsg ? wallclock() : -1.0;

    int rc = 0;
    if (line_refused) {
        line_refused = false;
        cmdloop.globalrc = static_cast<std::uint32_t>(error(1004));
        present(start);
        return 1;
    }
    if (pgmrun.runprog) {
        if (cmdloop.procflg) {
            const bool tracing = traceset.talvo_trace_flg && traceset.talvo_trace_exp;
            std::uint32_t before = tracing ? cmdhash(curcmd.console) : 0;
            rc = macexp();
            if (tracing && cmdhash(curcmd.console) != before) tracepgm(1);
        }
    } else {
        settok(curcmd.console);
        // A loop's line keeps its macro references; expanded here, they would be fixed at their
        // values before the first pass.
        if (is_while()) {
            cmdloop.mac_expanded = 0;
        } else {
            cmdloop.mac_expanded = 1;
            rc = macexp();
        }
    }
    cmdloop.globalrc = static_cast<std::uint32_t>(rc);
    if (rc == 0) {
        // macexp rewrites console in place and is_while reads tokens from it, so the tokenizer is
        // started afresh.
        settok(curcmd.console);
        stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
        rc = selreq();
        cmdloop.globalrc = static_cast<std::uint32_t>(rc);
        dataset.nvar = dataset.i_nvar;
        // Leaves without the log check and without present, so an exit reports nothing here.
        if (cmdloop.exitflg) {
            if (cmdloop.gexitflg) sexit(0);
            cmdloop.exitflg = 0;
            return 0;
        }
    }
    // A log that stopped taking output fails the command it failed in.
    if (const int lrc = log_check_writes(); lrc != 0 && cmdloop.globalrc == 0)
        cmdloop.globalrc = static_cast<std::uint32_t>(lrc);
    present(start);
    return 1;
}

// Each state has its own pair of flags, and switching moves a pending break across: one held in
// altstopflag while breaks are off shows up in stopflag once they are on. The old state is
// returned so that a caller can put it back.
int setbreak(int on) {
    const int was = breakflags.stopflag_val.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    // Needed for repeated calls: a second setbreak(1) would copy the emptied altstopflag over
    // stopflag and lose a pending break.
    if ((on != 0) == (was != 0)) return was;
    if (on) {
        breakflags.stopflag_val.store(1, std::memory_order_relaxed);
        breakflags.altstopflag_val.store(0, std::memory_order_relaxed);
        breakflags.stopflag.store(static_cast<std::uint32_t>(breakflags.altstopflag.load(std::memory_order_relaxed)),
                       std::memory_order_relaxed);
        breakflags.altstopflag.store(0, std::memory_order_relaxed);
    } else {
        breakflags.stopflag_val.store(0, std::memory_order_relaxed);
        breakflags.altstopflag_val.store(1, std::memory_order_relaxed);
        breakflags.altstopflag.store(static_cast<std::int32_t>(breakflags.stopflag.load(std::memory_order_relaxed)),
                          std::memory_order_relaxed);
        breakflags.stopflag.store(0, std::memory_order_relaxed);
    }
    return was;
}

// The hook record of the services below the loop, filled with the loop's
// routines when the program is loaded: ready before any service runs, also
// in the unit tests, which link this file with every command they run.
namespace {
// The constant exists only for its initialiser, which runs the assignment at load time.
[[maybe_unused]] const bool cmdloophooks_filled = [] {
    cmdloophooks() = cmdloop_hooks{
        .setbreak = &setbreak,
        .cmdinit = &cmdinit,
        .macexp = &macexp,
        .selreq = &selreq,
        .findbuiltin = &findbuiltin,
        .autoload = &autoload,
        .srchado = &srchado,
        .quoted_path_element = &quoted_path_element,
        .cfcn = static_cast<int (*)(const char*, const char**, double*)>(&cfcn),
        .cfcn_text = static_cast<int (*)(const char*, char*, std::size_t, double*)>(&cfcn),
        .isasterm = &isasterm,
        .discard_action = &discard_action,
        .discardal = &discardal,
        .pgmkill = &pgmkill,
        .extended_error = &extended_error,
    };
    return true;
}();
}  // namespace

}  // namespace talvo
