// Signal handling of the console program: the break and window-size
// handlers and the floating-point set-up.
#include "console/signals.h"

#include <cfenv>
#include <csignal>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/expr/fn_math.h"
#include "engine/kova/numerics/kova_lapack.h"

namespace talvo {

sigflagsdf sigflags;

namespace {

void handle(int sig, void (*fn)(int)) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: reads in progress return EINTR
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void setbrk(int sig) {
    breakflags.stopflag.store(static_cast<std::uint32_t>(breakflags.stopflag_val.load(std::memory_order_relaxed)),
                   std::memory_order_relaxed);
    breakflags.altstopflag.store(breakflags.altstopflag_val.load(std::memory_order_relaxed), std::memory_order_relaxed);
    lapack_onbreak(sig);  // a library call in progress is left at once
}

void settermsize(int) { sigflags.winresized.store(1, std::memory_order_relaxed); }

void fpe_setup() {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    handle(SIGFPE, SIG_DFL);
    tv_fpeerror = 0;
}

void install_console_handlers() {
    handle(SIGINT, setbrk);
    handle(SIGWINCH, settermsize);
}

void restore_default_handlers() {
    handle(SIGINT, SIG_DFL);
    handle(SIGWINCH, SIG_DFL);
    handle(SIGFPE, SIG_DFL);
}

}  // namespace talvo
