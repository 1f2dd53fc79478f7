// The path layer's hooks and the console's layer: names taken as written.
#include "engine/core/base/pathlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace talvo {

namespace {

// std::string cannot be built from a null pointer, so a null name becomes the empty string.
std::string same_name(const char* name) { return name ? name : ""; }

// The working directory, when it fits the system's path limit.
bool read_cwd(std::string& out) {
    // getcwd fails when the directory does not fit PATH_MAX bytes, and out is assigned only after
    // it has succeeded.
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return false;
    out = buf.data();
    return true;
}

// Both steps go through the hooks in force, so a replaced name conversion or working directory
// takes effect here too. When the working directory cannot be read, the converted name comes back
// still relative.
std::string full_of(const char* name) {
    std::string p = talvo2applefn(name);
    if (!p.empty() && p[0] == '/') return p;
    std::string cwd;
    if (!get_apple_cd(cwd)) return p;
    // With "/home/u" and "a.txt" this gives "/home/u/a.txt"; the root "/" already ends in a slash
    // and must not get a second.
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd + p;
}

bool slash_only(char c) { return c == '/'; }

// A signal can interrupt open before it finishes; that case is tried again, and other errors
// return -1 with errno set.
int open_converted(const char* name, int flags) {
    const std::string p = talvo2applefn(name);
    int fd;
    do {
        fd = ::open(p.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int open_converted3(const char* name, int flags, mode_t mode) {
    const std::string p = talvo2applefn(name);
    int fd;
    do {
        fd = ::open(p.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int erase_converted(const char* name) { return ::unlink(talvo2applefn(name).c_str()); }

int chdir_converted(const char* name) { return ::chdir(talvo2applefn(name).c_str()); }

// The initialisers are matched by position, so their order must follow the members of path_hooks.
constexpr path_hooks kConsole{same_name,  full_of,         read_cwd,        slash_only,
                              open_converted, open_converted3, erase_converted, chdir_converted};

// A separate copy, so that a front end can change entries while kConsole stays intact.
path_hooks hooks = kConsole;

}  // namespace

path_hooks& pathlayer() { return hooks; }
const path_hooks& console_pathlayer() { return kConsole; }

std::string talvo2applefn(const char* name) { return hooks.talvo2applefn(name); }
std::string talvo2fullpath(const char* name) { return hooks.talvo2fullpath(name); }
bool get_apple_cd(std::string& out) { return hooks.get_apple_cd(out); }
bool ismacsep(char c) { return hooks.ismacsep(c); }
int macopen(const char* name, int flags) { return hooks.macopen(name, flags); }
int macopen3(const char* name, int flags, mode_t mode) { return hooks.macopen3(name, flags, mode); }
int apple_erase(const char* name) { return hooks.apple_erase(name); }
int set_apple_cd(const char* name) { return hooks.set_apple_cd(name); }

}  // namespace talvo
