// Program and do-file levels: running a do-file (do, run, include) or a
// program as a new level, with the caller's interpreter state saved on entry
// and put back, in a fixed order, when the level ends; the discard command.
// Stored programs and the ado-file autoloader are in programs.h and
// autoload.h.
#pragma once
#include <cstdint>

#include "engine/core/autoload.h"
#include "engine/core/programs.h"

namespace talvo {

class builtin_binder;
struct dofdf;

// --- level types (the first argument of godo) --------------------------------
inline constexpr int kLevelDo = 0;
inline constexpr int kLevelRun = 1;
inline constexpr int kLevelProgram = 3;
inline constexpr int kLevelInclude = 4;

// At most this many levels are active (pgmrun.talvo_level counts them).
inline constexpr int kMaxLevels = 64;

// The by message of a byable program: what the by loop prepares for the next
// program (pbs_msg) and what the running program sees (pbs_sys).
struct pbsdf {
    std::int32_t call;   // group number of this call, from 1
    std::int32_t from;   // first observation of the group
    std::int32_t to;     // last observation of the group
    std::uint8_t mode;   // 0 not called by by; 1 onecall; 2 recall; 3 recall without header
    std::uint8_t last;   // 1 on the last call
};
static_assert(sizeof(pbsdf) == 16);

// --- level state ---------------------------------------------------------------
struct levelstatedf {
    // -1 while no preserve was done at the current level (the preserve
    // command sets it).
    std::int32_t psvfctr = -1;
    // Held estimation results to restore when the level ends (slot + 1; 0 none).
    std::int32_t estrestore = 0;
    // 1 while an old-style graph is being drawn.
    unsigned char gstate = 0;
    // The running program asked for its sort order to be restored.
    unsigned char resort_on_exit = 0;
    // Temporaries made at this level: file handles, class objects, _return
    // holds (temporary variables: hastmp_vars, dataset.h).
    unsigned char hastmp_fhopened = 0;
    unsigned char hastmp_class = 0;
    unsigned char hastmp_hreturn = 0;
    // The by message: what the by loop prepares for the next program and
    // what the running program sees.
    pbsdf pbs_msg{};
    pbsdf pbs_sys{};
    // A stored program that the next program level runs instead of looking
    // the command word up (class member programs); cleared when the level
    // starts.
    void* cls_loc = nullptr;
};
extern levelstatedf levelstate;

// The caller's state kept by one level, on godo's frame.
struct doframedf {
    dofdf* dofile;              // this level's do-file
    void* outer_dofile;         // the caller's dofilep
    std::int32_t tmpvctr;
    std::int32_t delimit;
    std::int32_t sys_upline;
    std::int32_t tmpfctr;
    std::int32_t psvfctr;
    std::int32_t moretime;
    std::int32_t trace_l0, trace_l1;
    std::int16_t vernum;
    std::int16_t caller_vernum;
    unsigned char s_outlev;
    unsigned char ls_outlev;
    char sys_pgmname[33];
    char sys_pgmclass[33];
    unsigned char trace_flg;
    unsigned char mvmodern;
    unsigned char runprog;
    unsigned char rmsg;
    unsigned char stoperr;       // the level stops at the first error
    unsigned char pgm_inuse;     // the called program's in-use mark before the call
    unsigned char sys_is_cls;
    unsigned char breakallowed;
    unsigned char hastmp[4];     // file handles, class objects, variables, _return holds
    unsigned char syselseflg;
    unsigned char breakdetail;
    std::int32_t estrestore;
    unsigned char program_class;
    unsigned char gstate;
    pbsdf pbs_sys;
    unsigned char resort_on_exit;
    char filename[500];          // the do-file as opened (for its read-error message)
};

// --- running levels ---------------------------------------------------------------

// Runs a level of type 0 (do), 1 (run), 3 (program, the word in cmd) or 4
// (include); the file name and arguments are read from the command line.
// With keepret set a pending class return value survives the level. The
// level's return code: 0 at its end, 1 after a break, else the first error's
// code when the level stops on errors; 190 under by, 1000 past the level
// limit.
int godo(int type, int keepret);
// godo with keepret 0: the handler of do, run and include (do_cmd.cpp).
int godo(int type);
// The parts of godo: 0 or a return code (the level was not entered).
int doprolog(doframedf* f, int type);
void doepilog(doframedf* f, int type, int keepret);
// Stores the rest of the command line as the local macros 0, 1, 2, ... of
// the new level. 0, 1004 (too long) or 198 (an argument too long), or 950.
int saveargs();

// True when output goes to the results stream; isasfile is its opposite.
bool isasterm();
bool isasfile();

// The discard command and its work.
int discard();
int discard_action();
// Moves the named objects of type from whose names begin with "S_E_" to type
// to; with to -1 they are dropped.
void mv_s_e(int from, int to);

// --- services of subsystems that are not in the program yet ----------------------
// The level code calls them in a fixed order; each owner replaces its member.
// The defaults do nothing (and return 0).
struct level_hooks {
    int (*restore)(int flags);                  // end-of-level restore of a preserve (flags 1)
    void (*stfile_autoclose)(std::int32_t tmpvctr);  // file handles opened at the level
    int (*estirestore)(int slot);               // held estimates back into e()
    void (*cleanesti)(std::int32_t tmpvctr);    // estimates held under the level's temporary names
    int (*sort_preserve)();                     // a sortpreserve program starts
    int (*sort_restore)(int resort);            // and ends
    void (*set_by_env)();                       // the by environment of a program called by by
    void (*cleanhret)(std::int32_t tmpvctr);    // _return hold names
    void (*rmtmpclass)(std::int32_t tmpvctr);   // temporary class objects
    // An old-style graph still open; its argument is the value gstate had
    // when the level began (1: a caller's graph, which stays open).
    void (*gciclose)(unsigned char wasopen);
    void (*clsrtn_clear)();                     // a pending class return value
    // discard
    void (*cls_discard)();
    void (*ab_est)(int dropmarker);
    void (*zapesti)();
    void (*kova_discard)();
    // The open post files flushed and removed (discard, the orderly end).
    void (*post_shutdown)();
};
level_hooks& levelhooks();
void reset_level_hooks();  // tests

// Bind godo (do, run, include) and discard.
void register_builtins_do(builtin_binder& b);
void register_builtins_discard(builtin_binder& b);

void tracepgm(int expanded);

}  // namespace talvo
