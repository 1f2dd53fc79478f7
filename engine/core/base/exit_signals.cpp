// Ending signals while files are written: the handler that removes the
// writers' temporary files, the process's private folder and its named
// temporary files before the process ends, the ignored file-size signal,
// and the records of the files being written.
#include "engine/core/base/exit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace talvo {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT};

// A file being written; the handler reads path only while armed is 1. The
// records are filled and cleared on the interpreter thread with the ending
// signals held off, so the handler never sees one half written.
struct guardeddf {
    volatile std::sig_atomic_t armed = 0;
    char path[4096];
};
guardeddf g_tmps[kGuardedTmps];

// The thread that fills the records (the one that installed the handler).
// An ending signal sent to the process may be taken by any thread that does
// not hold it off, such as a worker of a parallel region, while the records
// are being filled; such a thread passes it on to this one, which takes it
// once they are whole.
pthread_t g_interp;
std::atomic<bool> g_interp_known{false};  // g_interp is set (lock-free: read in the handler)
static_assert(std::atomic<bool>::is_always_lock_free);

// The folders the handler clears: the private folder (every entry, then
// the folder) and the temporary folder (the entries named S<kind><tag>.*,
// tag the process's number). Set once on the interpreter thread, before
// armed, and read by the handler only while armed is 1.
struct tmpfolderdf {
    volatile std::sig_atomic_t armed = 0;
    char path[PATH_MAX];
    char tag[16];  // empty: every entry, and the folder itself
};
tmpfolderdf g_folders[2];  // 0 the private folder, 1 the temporary folder

// An entry of the folder listing the kernel gives (getdents64).
struct direntry64 {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

bool tagged(const char* name, const char* tag) {
    if (tag[0] == '\0') return true;
    if (name[0] != 'S' || name[1] == '\0') return false;
    const char* p = name + 2;
    for (const char* t = tag; *t; ++t, ++p)
        if (*p != *t) return false;
    return *p == '.';
}

// Removes the folder's entries the record names (with only what may be
// called in a signal handler: open, the kernel's listing, unlinkat,
// rmdir). A listing taken while entries go may skip some: it is taken
// again until one removes nothing.
void clear_folder(const tmpfolderdf& f) {
    const int fd = ::open(f.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) static char buf[8192];
    for (int pass = 0; pass < 8; ++pass) {
        bool removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* e = reinterpret_cast<const direntry64*>(buf + at);
                at += e->reclen;
                if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
                if (tagged(e->name, f.tag) && ::unlinkat(fd, e->name, 0) == 0) removed = true;
            }
        }
        if (!removed) break;
    }
    ::close(fd);
    if (f.tag[0] == '\0') ::rmdir(f.path);
}

// Removes the recorded temporary files and clears the recorded folders.
void remove_recorded() {
    for (auto& t : g_tmps)
        if (t.armed) ::unlink(t.path);
    for (const auto& f : g_folders)
        if (f.armed) clear_folder(f);
}

// The recorded files removed and sig's action back to the default, so that
// raising it ends the process as the signal would have.
void remove_and_default(int sig) {
    remove_recorded();
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
}

extern "C" void on_ending_signal(int sig) {
    const int saved = errno;
    if (g_interp_known.load(std::memory_order_acquire) && pthread_equal(pthread_self(), g_interp) == 0) {
        pthread_kill(g_interp, sig);
        errno = saved;
        return;
    }
    remove_and_default(sig);
    // The signal is blocked while the handler runs: it ends the process as
    // soon as the handler returns.
    ::raise(sig);
    errno = saved;
}

extern "C" void on_file_size(int) {}

// A write into a pipe whose reader went away fails with EPIPE, which the
// writer reports; the signal itself does nothing. Caught rather than
// ignored, so that the programs the session starts get it as usual.
extern "C" void on_broken_pipe(int) {}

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

// Holds the ending signals off for its lifetime.
class ending_held {
public:
    ending_held() {
        sigset_t block;
        sigemptyset(&block);
        for (int s : kEnding) sigaddset(&block, s);
        sigprocmask(SIG_BLOCK, &block, &old_);
    }
    ~ending_held() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    ending_held(const ending_held&) = delete;
    ending_held& operator=(const ending_held&) = delete;

private:
    sigset_t old_;
};

}  // namespace

void end_on_broken_output() {
    remove_and_default(SIGPIPE);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

void install_exit_signals() {
    // The first to install is the interpreter thread (a later install, as the
    // window program's before it ends on a signal, keeps it).
    if (!g_interp_known.load(std::memory_order_acquire)) {
        g_interp = pthread_self();
        g_interp_known.store(true, std::memory_order_release);
    }
    take(SIGTERM, on_ending_signal, false);
    take(SIGHUP, on_ending_signal, false);
    take(SIGINT, on_ending_signal, true);
    take(SIGXFSZ, on_file_size, false);
    take(SIGPIPE, on_broken_pipe, false);
}

namespace {

// Fills a free record with path; false when none is free or the name is too
// long. Called with the ending signals held off.
bool record(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= sizeof g_tmps[0].path) return false;
    for (auto& t : g_tmps) {
        if (t.armed) continue;
        std::memcpy(t.path, path, n + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        t.armed = 1;
        return true;
    }
    return false;
}

}  // namespace

int open_guarded_tmp(const char* path, unsigned mode, bool rw) {
    const ending_held held;
    const int fd = ::open(path, (rw ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    const int err = errno;
    if (fd >= 0) record(path);
    errno = err;
    return fd;
}

bool guard_tmp_name(const char* path) {
    const ending_held held;
    return record(path);
}

void forget_guarded_tmp(const char* path) {
    const ending_held held;
    for (auto& t : g_tmps) {
        if (t.armed && std::strcmp(t.path, path) == 0) {
            t.armed = 0;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            break;
        }
    }
}

namespace {

// Fills folder record k (the path made absolute, so that a later cd does
// not move it); a name too long is not recorded.
void guard_folder(int k, const char* path, const char* tag) {
    char full[PATH_MAX];
    const char* p = ::realpath(path, full) ? full : path;
    tmpfolderdf& f = g_folders[k];
    if (std::strlen(p) >= sizeof f.path || std::strlen(tag) >= sizeof f.tag) return;
    const ending_held held;
    f.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::strcpy(f.path, p);
    std::strcpy(f.tag, tag);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    f.armed = 1;
}

}  // namespace

void guard_private_folder(const char* path) { guard_folder(0, path, ""); }

void guard_tmp_names(const char* dir, const char* tag) {
    if (tag[0] != '\0') guard_folder(1, dir, tag);
}

}  // namespace talvo
