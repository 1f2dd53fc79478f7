// The program's own session bus (sessionbus.h): dbus-daemon started as a
// child that the kernel ends with the program, its address read from a pipe.
#include "gui/shell/sessionbus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace talvo::gui {

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

struct sessionbusdf {
    pid_t pid = -1;
};
sessionbusdf sessionbus;

bool named(const char* var) {
    const char* v = std::getenv(var);
    return v != nullptr && *v != '\0';
}

// The address line the daemon prints once it listens, within 5 seconds.
std::string read_address(int fd) {
    std::string line;
    for (int waited = 0; waited < 5000;) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            waited += 100;
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0 || c == '\n') break;
        line += c;
    }
    return line;
}

}  // namespace

bool start_session_bus() {
    if (sessionbus.pid > 0 || named("DBUS_SESSION_BUS_ADDRESS") || !(named("DISPLAY") || named("WAYLAND_DISPLAY")) ||
        ::access(kDaemon, X_OK) != 0)
        return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The daemon goes when the program goes, even when it is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        if (fds[1] == 3) ::fcntl(3, F_SETFD, 0);
        else ::dup2(fds[1], 3);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(kDaemon, kDaemon, "--session", "--nofork", "--nopidfile", "--print-address=3",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    const std::string address = read_address(fds[0]);
    ::close(fds[0]);
    sessionbus.pid = pid;
    if (address.empty()) {
        end_session_bus();
        return false;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

void end_session_bus() {
    if (sessionbus.pid <= 0) return;
    ::kill(sessionbus.pid, SIGTERM);
    for (int k = 0; k < 50; ++k) {
        if (::waitpid(sessionbus.pid, nullptr, WNOHANG) != 0) break;
        ::usleep(10000);
    }
    sessionbus.pid = -1;
}

}  // namespace talvo::gui
