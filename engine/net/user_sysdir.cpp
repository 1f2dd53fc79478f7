// The login name and the per-user folder of the system, found by the
// freedesktop base-directory rules (XDG_DATA_HOME, else ~/.local/share).
#include "engine/net/user_sysdir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {

constexpr const char* kDataBelowHome = "/.local/share";
constexpr const char* kSystemFolder = "/talvo";
constexpr const char* kDefault = "~/.local/share/talvo";

std::string without_trailing_slash(std::string d) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d == "/" ? std::string() : d;
}

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return without_trailing_slash(h);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return without_trailing_slash(pw->pw_dir);
    return {};
}

// XDG_DATA_HOME when it names an absolute path; a relative one is ignored.
std::string xdg_data_home() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x == nullptr || x[0] != '/') return {};
    return without_trailing_slash(x);
}

bool below(const std::string& home, const std::string& path) {
    return !home.empty() && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
           path[home.size()] == '/';
}

// Makes every missing component of full after the first `from` characters,
// with mode 0700 up to the length `privat` and 0755 after, whatever the
// file-creation mask.
void make_after(std::size_t from, std::size_t privat, const std::string& full) {
    const mode_t old = ::umask(022);
    for (std::size_t i = from + 1; i <= full.size(); ++i)
        if (i == full.size() || full[i] == '/') ::mkdir(full.substr(0, i).c_str(), i <= privat ? 0700 : 0755);
    ::umask(old);
}

}  // namespace

void getusername(char* out) {
    out[0] = '\0';
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name) stccpy(out, pw->pw_name, 32);
}

std::string user_data_folder(bool abbreviate) {
    const std::string home = home_dir();
    std::string path = xdg_data_home();
    if (path.empty()) {
        if (home.empty()) return {};
        path = home + kDataBelowHome;
    }
    if (abbreviate && home.size() > 2 && below(home, path)) path = "~" + path.substr(home.size());
    return path;
}

std::string user_sysdir_path() {
    const std::string data = user_data_folder(true);
    return data.empty() ? std::string(kDefault) : data + kSystemFolder;
}

std::string user_get_sysdir() {
    const std::string dir = user_sysdir_path();
    const std::string data = user_data_folder(false);
    if (!data.empty()) {
        const std::string full = data + kSystemFolder;
        const std::string home = home_dir();
        struct stat st{};
        if (below(home, data) && ::stat(home.c_str(), &st) == 0)
            make_after(home.size(), data.size(), full);
        else if (::stat(data.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            make_after(data.size(), data.size(), full);
    }
    return dir;
}

}  // namespace talvo
