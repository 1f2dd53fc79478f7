// The program's path layer (see pathlayer.h) and its installation over the
// engine's hooks.
#include "gui/base/pathlayer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/pathlayer.h"
#include "engine/core/base/workdir.h"

// Turns the engine's file names into system paths and finds the folders the program asks for.
// talvo2applefn does the conversion, passing names that begin with ':' to hfs2posix, and
// talvo2fullpath builds on it by joining the working directory and folding the dots. The folder
// search falls back on talvoPath, the folder of the running executable. install_pathlayer hands
// four of these functions to the engine as hooks, so engine code reaches them without calling this
// namespace.
extern char** environ;

namespace talvo::gui {

namespace {

// Longest path the layer hands on, without its NUL.
constexpr std::size_t kPathMax = 497;

// lstat does not follow links, so a link whose target is gone still counts as existing and keeps
// its name as written.
bool exists_as_given(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0;
}

// ':' and '\' of text made '/'.
void slashes(std::string& text) {
    for (char& c : text)
        if (c == ':' || c == '\\') c = '/';
}

// "." and ".." folded out of an absolute path; a trailing '/' is kept.
std::string folded(const std::string& path) {
    // Works on the text alone, without asking the file system: "/home/u/../a.dta" gives
    // "/home/a.dta", and a ".." at the root is dropped.
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        const std::size_t j = std::min(path.find('/', i), path.size());
        const std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    // A path ending in "/." or "/.." names a folder too, so "/a/b/.." gives "/a/".
    const bool dir = path.size() > 1 && (path.back() == '/' || path.ends_with("/.") || path.ends_with("/.."));
    if (out.empty() || dir) out += '/';
    return out;
}

// The standard output of a program run without a shell, its last line end
// removed; empty when it cannot run or fails.
std::string output_of(const char* const* argv) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_adddup2(&acts, fds[1], 1);
    posix_spawn_file_actions_addclose(&acts, fds[0]);
    posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &acts, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&acts);
    ::close(fds[1]);
    // The parent's write end must be closed before this loop, or read would never report the end
    // of the output.
    std::string out;
    if (rc == 0) {
        char buf[512];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
    }
    ::close(fds[0]);
    if (rc != 0) return {};
    int status = 0;
    // Reaps the child, also after a signal interrupts the wait; without it a zombie would remain.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool is_dir(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home() {
    const char* h = std::getenv("HOME");
    return h ? h : "";
}

}  // namespace

bool ismacsep(char c) { return c == ':' || c == '\\' || c == '/'; }

bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// is_dir refuses an empty path, so back() below has a character to look at.
bool ispathadir(std::string& path) {
    if (!is_dir(path)) return false;
    if (path.back() != '/') path += '/';
    return true;
}

bool get_apple_cd(std::string& out) {
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size()) == nullptr) return false;
    out = buf.data();
    if (out.empty() || out.back() != '/') out += '/';
    return true;
}

std::string hfs2posix(const char* name) {
    std::string rest = name[0] == ':' ? name + 1 : name;
    for (char& c : rest)
        if (c == '/' || c == '\\') c = ':';
    // Folders between colons; an empty one before the last goes up.
    std::string out;
    // Worked through: ":a:b" gives "a/b", "::a" gives "../a", and ":a::b" gives "a/../b". An empty
    // last part adds nothing, so ":a:" stays "a/".
    std::size_t i = 0;
    while (i <= rest.size()) {
        const std::size_t j = std::min(rest.find(':', i), rest.size());
        const std::string part = rest.substr(i, j - i);
        const bool last = j == rest.size();
        if (part.empty()) {
            if (!last) out += "../";
        } else {
            out += part;
            if (!last) out += '/';
        }
        i = j + 1;
    }
    return out.empty() ? "./" : out;
}

std::string talvo2applefn(const char* name) {
    if (name == nullptr) return {};
    std::string out;
    if (std::strcmp(name, " ") == 0) {
        if (!get_apple_cd(out)) out = "./";
        return out;
    }
    // This test comes before any separator is changed: an existing file "a:b" keeps its name,
    // while a missing one becomes "a/b".
    if (exists_as_given(name)) {
        out = name;
        ispathadir(out);
        return out;
    }
    if (name[0] == ':') {
        out = hfs2posix(name);
        if (std::strcmp(name, ":") == 0) return out;
    } else if (name[0] == '~') {
        // Only the part before the first separator is expanded, so in "~user:a\b" lclexpand gets
        // "~user" and "/a/b" is appended.
        const std::size_t cut = std::strcspn(name, ":\\/");
        std::string rest = name + cut;
        slashes(rest);
        out = talvo::lclexpand(std::string(name, cut)) + rest;
        ispathadir(out);
        return out;
    } else {
        out = name;
    }
    slashes(out);
    ispathadir(out);
    return out;
}

// A null or empty name converts to an empty string and so yields the working directory itself. If
// that directory cannot be read, the converted name is returned still relative.
std::string talvo2fullpath(const char* name) {
    std::string out = talvo2applefn(name);
    if (!out.empty() && out[0] == '/') return out;
    std::string cwd;
    if (!get_apple_cd(cwd)) return out;
    out = folded(cwd + out);
    return out.size() > kPathMax ? std::string() : out;
}

int mac_find_folder_of_type(std::string& out, const char* type, bool abbreviate) {
    std::string place;
    if (std::strcmp(type, "docs") == 0) {
        static const char* const argv[] = {"xdg-user-dir", "DOCUMENTS", nullptr};
        place = output_of(argv);
        if (!is_dir(place)) place = home();
    } else if (std::strcmp(type, "asup") == 0) {
        const char* d = std::getenv("XDG_DATA_HOME");
        place = d && *d ? d : home() + "/.local/share";
    }
    // Reached with an empty place for an unknown type, which is_dir refuses just like a missing
    // folder.
    if (!is_dir(place)) place = talvoPath();
    if (!is_dir(place)) return 1;
    if (place.back() != '/') place += '/';
    if (abbreviate) {
        std::string h = home();
        if (!h.empty() && h.back() != '/') h += '/';
        // Both strings end in '/', so a home of "/home/u/" does not match "/home/u2/";
        // "/home/u/Documents/" becomes "~/Documents/". The size test keeps a home of "/" from
        // being abbreviated.
        if (h.size() > 2 && place.compare(0, h.size(), h) == 0) place = "~/" + place.substr(h.size());
    }
    out = place;
    return 0;
}

const std::string& talvoPath() {
    static const std::string path = [] {
        std::vector<char> buf(4096);
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        if (n <= 0) return std::string();
        // readlink writes no terminating NUL, so the string is built from the returned length. The
        // cut after the last '/' keeps that slash; a failed read leaves the path empty for the
        // whole run.
        std::string exe(buf.data(), static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
    }();
    return path;
}

// True means failure here, unlike in get_apple_cd; a program placed directly in "/" counts as a
// failure as well.
bool mac_get_talvo_dir(std::string& out) {
    out = talvoPath();
    return out.size() < 2;
}

void install_pathlayer() {
    talvo::path_hooks& h = talvo::pathlayer();
    h.talvo2applefn = talvo2applefn;
    h.talvo2fullpath = talvo2fullpath;
    h.get_apple_cd = get_apple_cd;
    h.ismacsep = ismacsep;
    // The engine's open, create, erase and change of directory convert
    // their names through the hook above.
}

}  // namespace talvo::gui
