// The working directory (cd, chdir, pwd), home-directory expansion of file
// names and the overlapping block move.
#include "engine/core/base/workdir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Changes and reports the working directory and expands a leading "~" in file names. The cd
// command reads a name, stchdir_wrk expands it, changes directory and then asks for the resulting
// path, so what is shown is the directory reached and not the text typed. Both commands are
// refused under a by prefix, and errors are written at output level 3.
constexpr std::size_t kPathBuf = PATH_MAX;

void errline(const char* a, const char* b) {
    unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 3;
    spout21(a);
    if (b) spout21(b);
    newline();
    outlevs.c_outlev = old;
}

void refuse_cwd() { errline("Unix refuses to provide that information", nullptr); }

}  // namespace

std::string lclexpand(const std::string& word) {
    if (word == "~") {
        const char* home = std::getenv("HOME");
        return home ? std::string(home) : word;
    }
    if (word.size() < 2 || word[0] != '~') return word;
    const std::string user = word.substr(1);
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 when there is no fixed limit, so 16384 bytes are the starting size.
    std::vector<char> buf(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    for (;;) {
        passwd pw{};
        passwd* found = nullptr;
        int rc = getpwnam_r(user.c_str(), &pw, buf.data(), buf.size(), &found);
        // ERANGE means the buffer was too small for the entry, so it is doubled and the lookup
        // repeated. Once it has reached 1 MiB the word is returned unexpanded.
        if (rc == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !found->pw_dir) return word;
        return found->pw_dir;
    }
}

int prochome(char* path, std::size_t size, int keepdot) {
    int rc = 0;
    if (path[0] == '~') {
        const char* slash = std::strchr(path, '/');
        // Only the part before the first slash is expanded: with HOME as /home/u, "~/a.do" has wl
        // = 1 and becomes "/home/u/a.do".
        const std::size_t wl = slash ? static_cast<std::size_t>(slash - path) : std::strlen(path);
        std::string result = lclexpand(std::string(path, wl));
        if (slash) result += slash;
        // A result that does not fit with its null leaves path unexpanded and answers 1.
        if (result.size() < size) std::memcpy(path, result.c_str(), result.size() + 1);
        else rc = 1;
    }
    if (!keepdot) {
        std::size_t n = std::strlen(path);
        // With keepdot 0 one final dot is dropped, so "name." becomes "name".
        if (n > 0 && path[n - 1] == '.') path[n - 1] = '\0';
    }
    return rc;
}

int stchdir_wrk(char* path, std::size_t size, int quiet) {
    // No directory given means the home directory.
    if (path[0] == '\0' && size >= 2) std::strcpy(path, "~");
    if (std::strcmp(path, ".") != 0 && std::strcmp(path, "..") != 0) prochome(path, size, 1);
    if (set_apple_cd(path) != 0) {
        if (!quiet) errline("unable to change to ", path);
        return 170;
    }
    std::string cwd;
    // The change has already taken place here, so 9001 means that the new directory could not be
    // reported, not that the old one is still in force.
    if (!get_apple_cd(cwd) || cwd.size() >= size) {
        if (size > 0) path[0] = '\0';
        if (!quiet) refuse_cwd();
        return 9001;
    }
    std::memcpy(path, cwd.c_str(), cwd.size() + 1);
    if (!quiet) {
        spout21(path);
        newline();
    }
    return 0;
}

int stchdir() {
    if (bystate.byvar) return error(190);
    std::vector<char> path(kPathBuf);
    if (gettokfn(path.data()) != 0 && path[0] != '\0') return error(7197);
    if (gettok(prsestd)[0] != '\0') return error(7197);
    // The front end's folder choice is asked for only when no name was typed. A cancelled choice
    // ends with 0 and no change; without the hook the empty path goes on and leads home.
    if (path[0] == '\0' && frontend().choose_folder && !frontend().choose_folder(path.data(), path.size())) return 0;
    return stchdir_wrk(path.data(), path.size(), 0);
}

int stpwd() {
    if (bystate.byvar) return error(190);
    if (gettok(prsestd)[0] != '\0') return error(198);
    std::string cwd;
    if (!get_apple_cd(cwd)) {
        refuse_cwd();
        return 9001;
    }
    spout21(cwd.c_str());
    newline();
    return 0;
}

// The source comes first here, the reverse of memmove's order; the two blocks may overlap.
void movelblk(const void* source, void* destination, std::size_t length) {
    std::memmove(destination, source, length);
}

void register_builtins_workdir(builtin_binder& b) {
    b.bind("stchdir", stchdir);
    b.bind("stpwd", stpwd);
}

}  // namespace talvo
