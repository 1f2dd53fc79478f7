// Ending signals during a save: the handler that removes the save's
// temporary file before the process ends, the ignored file-size signal, and
// the record of the file being written.
#include "engine/core/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace talvo {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT};

// The file being written; read by the handler only while armed is 1.
char g_path[4096];
volatile std::sig_atomic_t g_armed = 0;

extern "C" void on_ending_signal(int sig) {
    const int saved = errno;
    if (g_armed) ::unlink(g_path);
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The signal is blocked while the handler runs: it ends the process as
    // soon as the handler returns.
    ::raise(sig);
    errno = saved;
}

extern "C" void on_file_size(int) {}

void take(int sig, void (*fn)(int), bool only_default) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0) return;
    if (old.sa_handler == SIG_IGN) return;
    if (only_default && old.sa_handler != SIG_DFL) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    for (int s : kEnding) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_exit_signals() {
    take(SIGTERM, on_ending_signal, false);
    take(SIGHUP, on_ending_signal, false);
    take(SIGINT, on_ending_signal, true);
    take(SIGXFSZ, on_file_size, false);
}

int open_guarded_tmp(const char* path, unsigned mode) {
    const std::size_t n = std::strlen(path);
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : kEnding) sigaddset(&block, s);
    sigprocmask(SIG_BLOCK, &block, &old);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    const int err = errno;
    if (fd >= 0 && n < sizeof g_path) {
        g_armed = 0;
        std::memcpy(g_path, path, n + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_armed = 1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return fd;
}

void forget_guarded_tmp() {
    g_armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace talvo
