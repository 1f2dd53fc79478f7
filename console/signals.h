// Signal handling of the console program: the break handler (SIGINT), the
// window-size handler (SIGWINCH), and keeping floating-point traps masked.
// Handlers only store into lock-free flags; everything else happens on the
// interpreter thread.
#pragma once
#include <atomic>

namespace talvo {

// Set by the window-size handler; cleared by the interpreter thread when it
// applies the new size (termsize_apply) or when a read cut short by the
// resize is retried.
struct sigflagsdf {
    std::atomic<int> winresized{0};
};
extern sigflagsdf sigflags;
static_assert(std::atomic<int>::is_always_lock_free);

// SIGINT: stopflag = stopflag_val, altstopflag = altstopflag_val; a LAPACK
// call in progress on the calling thread is then left (lapack_onbreak).
void setbrk(int sig);
// SIGWINCH: sets winresized and nothing else.
void settermsize(int sig);

// Masks every floating-point trap, leaves SIGFPE at its default action and
// clears the floating-point error flag. No SIGFPE handler is installed: one
// that returns would restart a faulting integer division forever.
void fpe_setup();

// Installs setbrk for SIGINT and settermsize for SIGWINCH (without
// SA_RESTART, so a blocked read returns when either arrives).
void install_console_handlers();
// SIGINT, SIGWINCH and SIGFPE back to their default actions.
void restore_default_handlers();

}  // namespace talvo
