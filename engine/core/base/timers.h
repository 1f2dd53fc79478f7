// Observing running programs and measuring time: the trace lines of set
// trace (each executed program line, the dividers at the begin and end of a
// program, the timing lines), the profiler that charges the time spent in
// each program to the "__profile" class object, the timer command with its
// 100 interval timers (the command in timer_cmd.cpp), and the time
// differences of clock readings.
#pragma once
#include <cstdint>

#include "engine/core/base/clock.h"

namespace talvo {

// --- trace settings (the set command changes them) -----------------------------
inline constexpr int kTraceHiliteSize = 499;
struct tracesetdf {
    unsigned char talvo_trace_flg = 0;   // set trace: trace program lines (off)
    unsigned char talvo_trace_exp = 1;   // set traceexpand: show expanded lines (on)
    unsigned char talvo_trace_code = 1;  // show the program lines (on)
    unsigned char talvo_trace_time = 0;  // timing lines at the end of a program (off)
    unsigned char talvo_trace_ind = 1;   // indent by depth (on)
    unsigned char talvo_trace_num = 0;   // number lines by depth (off)
    unsigned char talvo_trace_sep = 1;   // dividers at program begin and end (on)
    unsigned char talvo_trace_word = 0;  // highlight whole words only (off)
    char talvo_trace_hilite[kTraceHiliteSize] = "";  // text to highlight; empty for none
    // Program levels l0 through l1 are traced.
    std::int32_t talvo_trace_l0 = 0;
    std::int32_t talvo_trace_l1 = 32000;
    // While on, programs charge their time to the "__profile" object.
    unsigned char profiling_flg = 0;
};
extern tracesetdf traceset;

// The number of active program and do-file levels is pgmrun.talvo_level
// (runstate.h).

// --- trace output ------------------------------------------------------------------

// Prints the line in `console` as a trace line when trace and code display
// are on and pgmrun.talvo_level lies in the depth window: "-" before a line as
// read, "=" before its expanded form (expanded non-zero), a blank before a
// line that is skipped (procflg 0). Output goes at the text level whatever
// the suppression threshold.
void tracepgm(int expanded);
// The divider and timing of a program's begin (endflag 0, called by the
// level start before talvo_level is raised) or end (endflag 1, called after
// talvo_level has been lowered again): the program's level is always
// talvo_level + 1. owner is the program's class (may be empty); name may be
// null for a do-file.
void tracepgmdiv(int endflag, const char* owner, const char* name);
// Timing of level talvo_level + 1: start, and end with its "+++TIME" line.
void tracetimeon();
void tracetimeoff(const char* owner, const char* name);
// owner + "." + name; name alone when owner is empty; "READING" when name
// is null. buf: at least 67 bytes.
char* fullpgmname(char* buf, const char* owner, const char* name);

// Seconds and microseconds.
struct supair {
    std::int64_t sec = 0;
    std::int64_t usec = 0;
};
void su_add(supair* out, supair a, supair b);   // with a carry at 1000000
void su_sub(supair* out, supair a, supair b);   // a - b, with a borrow
int su_out(supair a);                            // "%d.%06d"; the break flag
// The clock of the trace timing; it reads 0, so timing lines show zeros.
void elapsedtime(supair* out);

// --- profiler ---------------------------------------------------------------------

// The profiler is switched by traceset.profiling_flg.

// The class-system operations the profiler uses. Keys are opaque; null
// means absent. The stand-in finds no "__profile" object.
struct profile_ops {
    void* (*find_top)(const char* name);                    // top-level object
    void* (*member)(void* obj, const char* name);           // member of an object
    void* (*declare_null)(void* obj, const char* name);     // new member of class "null"
    int (*declare_num)(void* obj, const char* name, double value);  // 0 or a return code
    int (*get_num)(void* key, double* value);               // 0, or non-zero when not numeric
    void (*set_num)(void* key, double value);
};
profile_ops& profileops();
void reset_profile_ops();  // tests

// Adds seconds (and, with count set, one call) to owner.P<name> of the
// "__profile" object. 0, or 4050 after its message.
int profiler_addtime(const char* owner, const char* name, int count, double seconds);
// The time since the last mark charged to owner/name (count as above) and
// the mark reset: what a program level calls at its start (for the calling
// program, count 0) and at its end (for itself, count 1) while profiling is
// on. 0 or 4050.
int profiler_charge(const char* owner, const char* name, int count);
// Resets the mark.
void profiler_mark();

// --- the interval timers of the timer command ------------------------------

inline constexpr int kTimers = 100;  // timers 1 ... kTimers
// Clears every timer the first time it is called.
void timers_init();
// Lists timer n (when it was ever started) and posts r(t#) and r(nt#); 0, a
// return code, or 1 at a break.
int timer_list_one(int n);

void stintvtimer_on(int n);
void stintvtimer_off(int n);
void stintvtimer_clear(int n);  // -1: all
// The total seconds and the number of starts of timer n; missing values for
// a number outside 1 to 100.
void stintvtimer_report(int n, double* total, double* count);

// --- time differences ------------------------------------------------------------------

// later - earlier in whole seconds and the remaining hundredths.
void timediff(const timerecdf* earlier, const timerecdf* later, int* secs, int* hundredths);
// later - earlier in seconds (millisecond resolution).
double timediff_sec(const timerecdf* earlier, const timerecdf* later);

}  // namespace talvo
