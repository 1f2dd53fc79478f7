// Batch mode and the shell escapes of the console program: the batch log,
// the shell and window programs, the children that run them, and the
// copying of their output into the results. Every child ends with _exit so
// that nothing of the parent (destructors, stdio buffers) runs twice.
#include "console/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

namespace {

int breakflag() { return breakpending() ? 1 : 0; }

// The standard message of rc, and rc.
int fail(int rc) {
    error(rc);
    return rc;
}

// A null-terminated vector over the words (which must outlive it).
std::vector<char*> make_argv(std::vector<std::string>& words) {
    std::vector<char*> v;
    v.reserve(words.size() + 1);
    for (auto& w : words) v.push_back(w.data());
    v.push_back(nullptr);
    return v;
}

// Waits until the child has ended; false when it cannot be waited for.
// The exit status (128 + the signal for a killed child) into *exitstatus.
bool wait_child(pid_t pid, int* exitstatus = nullptr) {
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) {
            if (exitstatus) *exitstatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (errno != EINTR) {
            if (exitstatus) *exitstatus = -1;
            return false;
        }
    }
}

// Child side of a captured run: standard input from the file stdinpath
// (null: /dev/null), output and errors into the pipe, SIGINT back to its
// default, then the program; 127 when it cannot start.
[[noreturn]] void captured_child(int wfd, char* const* argv, const char* stdinpath = nullptr) {
    const int in = ::open(stdinpath ? stdinpath : "/dev/null", O_RDONLY);
    if (in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(wfd, 1);
    ::dup2(wfd, 2);
    ::signal(SIGINT, SIG_DFL);
    ::execvp(argv[0], argv);
    ::_exit(127);
}

// Reads with retries after interruptions: the count, 0 at the end or on an
// error.
int read_block(int fd, char* buf, int n) {
    for (;;) {
        const ssize_t got = ::read(fd, buf, static_cast<std::size_t>(n));
        if (got >= 0) return static_cast<int>(got);
        if (errno != EINTR) return 0;
    }
}

// Copies everything the child writes into the results, line by line so
// that each line feed ends a line; after a break the rest is read and
// dropped.
void copy_output(int fd, bool nonblocking) {
    char buf[4096];
    std::string piece;
    for (;;) {
        const int n = nonblocking ? nbread(fd, buf, sizeof buf) : read_block(fd, buf, sizeof buf);
        if (n <= 0) break;
        if (breakpending()) continue;
        for (int i = 0; i < n && !breakpending(); ++i) {
            const char c = buf[i];
            if (c == '\0') continue;
            piece.push_back(c);
            if (c == '\n') {
                spout21(piece.c_str());
                piece.clear();
            }
        }
        if (!piece.empty() && !breakpending()) spout21(piece.c_str());
        piece.clear();
    }
}

// Runs argv with its output captured into the results; a newline comes
// first when newline_first is set. The break flag, 703 or 702.
int run_captured(char* const* argv, bool newline_first, bool nonblocking, const char* stdinpath = nullptr,
                 int* exitstatus = nullptr) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return fail(703);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(p[0]);
        ::close(p[1]);
        return fail(702);
    }
    if (pid == 0) captured_child(p[1], argv, stdinpath);
    ::close(p[1]);
    if (newline_first) newline();
    if (nonblocking) set_nonblock(p[0]);
    copy_output(p[0], nonblocking);
    ::close(p[0]);
    wait_child(pid, exitstatus);
    return breakflag();
}

}  // namespace

// --- the programs ---------------------------------------------------------------------

char* getsh(char* buf) {
    buf[0] = '\0';
    macuseshort("S_SHELL", buf, static_cast<int>(kShellBuf));
    if (buf[0] == '\0') {
        const char* env = std::getenv("SHELL");
        stccpy(buf, env && *env ? env : "/bin/sh", kShellBuf);
    }
    return buf;
}

char* getxterm(char* buf, int hascmd) {
    buf[0] = '\0';
    macuseshort(hascmd ? "S_XSHELL2" : "S_XSHELL", buf, static_cast<int>(kShellBuf));
    std::vector<std::string> words;
    split_words(buf, words);
    if (words.empty()) stccpy(buf, hascmd ? "xterm -e" : "xterm", kShellBuf);
    return buf;
}

// --- the terminal around an interactive child --------------------------------------------

int kbrdoff() {
    kbclose();
    binarykb(0);
    const int saved = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    ::dup2(2, 1);
    return saved;
}

void kbrdon(int saved) {
    if (saved >= 0) {
        ::dup2(saved, 1);
        ::close(saved);
    }
    binarykb(1);
    kbopen();
}

int nbread(int fd, char* buf, int n) {
    for (;;) {
        const ssize_t got = ::read(fd, buf, static_cast<std::size_t>(n));
        if (got >= 0) return static_cast<int>(got);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
        // No data yet: sleep until some arrives or the writer goes away.
        pollfd pfd{fd, POLLIN, 0};
        while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
        }
    }
}

int set_nonblock(int fd) {
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0) return -1;
    return ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0 ? -1 : 0;
}

// --- the escapes ----------------------------------------------------------------------------

int ishell(const char* text) {
    if (startup.nokbrd) return fail(8002);
    spoutflush();
    consflushreal();
    char sh[kShellBuf];
    getsh(sh);
    const bool interactive = text == nullptr || *text == '\0';
    char dashc[] = "-c";
    std::string cmdtext = interactive ? std::string() : std::string(text);
    char* argv[] = {sh, interactive ? nullptr : dashc, interactive ? nullptr : cmdtext.data(), nullptr};
    const int saved = kbrdoff();
    const pid_t pid = ::fork();
    if (pid < 0) {
        kbrdon(saved);
        return fail(702);
    }
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::execvp(sh, argv);
        ::_exit(1);
    }
    wait_child(pid);
    kbrdon(saved);
    return 0;
}

int nishell(const char* text) {
    if (text == nullptr || *text == '\0') return 704;
    spoutflush();
    char sh[kShellBuf];
    getsh(sh);
    char dashc[] = "-c";
    std::string cmdtext(text);
    char* argv[] = {sh, dashc, cmdtext.data(), nullptr};
    return run_captured(argv, true, false);
}

int nishell_argv(const char* const* argv, const char* stdinpath, int* exitstatus) {
    if (exitstatus) *exitstatus = -1;
    if (argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0') return 704;
    spoutflush();
    std::vector<std::string> words;
    for (const char* const* a = argv; *a; ++a) words.emplace_back(*a);
    std::vector<char*> v = make_argv(words);
    return run_captured(v.data(), true, false, stdinpath, exitstatus);
}

int xtermshell(const char* text) {
    spoutflush();
    char xt[kShellBuf];
    getxterm(xt, text != nullptr && *text != '\0');
    std::vector<std::string> words;
    split_words(xt, words);
    split_words(text, words);
    if (static_cast<int>(words.size()) > kMaxArgs) return fail(1004);
    std::vector<char*> v = make_argv(words);
    return run_captured(v.data(), false, true);
}

int newwinexec(const char* text) {
    spoutflush();
    std::vector<std::string> words;
    split_words(text, words);
    if (static_cast<int>(words.size()) > kMaxArgs) return fail(1004);
    if (words.empty()) return fail(198);
    std::vector<char*> v = make_argv(words);
    const pid_t pid = ::fork();
    if (pid < 0) return fail(702);
    if (pid == 0) {
        // The grandchild runs the program; the child ends at once, so the
        // program is never a child of ours to wait for.
        if (::fork() != 0) ::_exit(0);
        ::signal(SIGINT, SIG_DFL);
        ::execvp(v[0], v.data());
        ::_exit(0);
    }
    return wait_child(pid) ? breakflag() : 9763;
}

void install_batch_frontend() {
    auto& fe = frontend();
    fe.inibatch = inibatch;
    fe.ishell = ishell;
    fe.nishell = nishell;
    fe.nishell_argv = nishell_argv;
    fe.xtermshell = xtermshell;
    fe.newwinexec = newwinexec;
}

}  // namespace talvo
