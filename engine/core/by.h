// The by prefix: repeating a command for each group of observations that
// share the values of the by variables. Owns the by state other modules read
// (the by variables, the group range, the nesting level, the by message a
// byable program receives), the loops over groups for built-in commands
// (with the parallel paths of generate and replace) and for byable programs
// (onecall and recall), the group header, the program's by environment and
// the expression functions that report it and the sortpreserve mechanism.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/base/bystate.h"

namespace talvo {

class builtin_binder;

// --- by state (the record bystate is in engine/core/base/bystate.h) ---------
// (ifin.nobs1/ifin.nobs2/ifin.nobss1/ifin.nobss2 are in parser.h,
// pbs_msg/pbs_sys in levels.h.)

inline constexpr int kMaxByLevel = 100;
// Above this many observations generate and replace under by try the
// parallel path.
inline constexpr std::int32_t kByParallelMin = 128;

// The group table of a recall loop, published before each call.
struct bsddf {
    std::int32_t call = 0;            // group number of the current call
    std::int32_t groups = 0;          // number of groups
    std::int32_t* bounds = nullptr;   // first and last observation of each group
    char marker[33] = {};             // temporary long variable: each observation's group
};
extern bsddf curbsd;

// --- the prefix -------------------------------------------------------------
// Handler of "by" (sortflag 0) and "bysort" (1); the tokenizer stands after
// the word. The command's return code.
int byprefix(int sortflag);
// Parses the prefix up to the colon, sorts when asked, checks the sort order
// and sets sysbylist/nby; *rc0 receives the rc0 option. 0 or a return code.
int parseby(int sortflag, int* rc0);

// Runs the byable built-in command in cmd once per group (word: its full
// name). 0, the command's code, or the break flag.
int byxeq_bi(int rc0, const char* word);
// The parallel paths of generate and replace: *did says whether they did the
// work (1) or the serial loop must (0). 0 or a return code.
int byxeq_bi_gen(int* did);
int byxeq_bi_rep(int* did);
// A onecall program once; a recall program (mode 2 or 3) once per group.
int byxeq_ado1(int rc0);
int byxeq_ado2(int mode, int rc0);

// The group header for the group containing observation obs; the break flag.
int dsplhdr(std::int32_t obs);
// "(return code was <code>)" and a line end at the text level.
void sayretcodewas(int code);

// The by environment of a program started with a non-zero by-message mode
// (the program prologue calls it).
void set_by_env();

// --- what a program called by by sees (pbs_sys) ------------------------------
int by_fcn();                  // 1 when called by by, else 0
int by_lastcall();             // recall: 1 on the last call; otherwise 1
int by_call();                 // recall: the call number; otherwise 1
double by_fromto(int which);   // recall: first (which 1) or last (0) observation; otherwise 1

// --- sortpreserve ------------------------------------------------------------
int sort_preserve();
int sort_restore(int resort);

// --- command lookup -----------------------------------------------------------
// The full name of the byable built-in command that word abbreviates, or null.
const char* findbyablebuiltin(const char* word);
// The full name of the built-in command that word abbreviates, or null.
const char* findbuiltin(const char* word);

// 1 when observations a and b are in the same group of the by variables.
bool same_bygroup(std::int32_t a, std::int32_t b);
// The parallel paths' split: chunk t (0-based) of B observations starts at
// its first observation, or, when that observation continues the group of
// the one before, just past that group (nobs + 1 when nothing is left). A
// chunk finishes every group it starts.
std::int32_t by_thread_start(std::int64_t t, std::int64_t B);

// Binds byprefix and installs the program-level services (sortpreserve and
// the by environment).
void register_builtins_by(builtin_binder& b);
void install_by_hooks();

}  // namespace talvo
