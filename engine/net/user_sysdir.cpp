// The login name and the per-user folder of the system. The host has no
// folder service of its own here: the application-support folder is the
// conventional one below the home directory.
#include "engine/net/user_sysdir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/workdir.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {

constexpr const char* kAppSupport = "/Library/Application Support";
constexpr const char* kDefault = "~/Library/Application Support/Talvo";

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string without_trailing_slash(std::string d) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d == "/" ? std::string() : d;
}

// Makes every missing component of full after the home directory, each
// with mode 0755 whatever the file-creation mask.
void make_below(const std::string& home, const std::string& full) {
    const mode_t old = ::umask(022);
    for (std::size_t i = home.size() + 1; i <= full.size(); ++i)
        if (i == full.size() || full[i] == '/') ::mkdir(full.substr(0, i).c_str(), 0755);
    ::umask(old);
}

}  // namespace

void getusername(char* out) {
    out[0] = '\0';
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_name) stccpy(out, pw->pw_name, 32);
}

int mac_find_folder_of_type(char* out, unsigned type, int abbreviate) {
    out[0] = '\0';
    if (type != kFolderAppSupport) return 1;
    const std::string home = without_trailing_slash(home_dir());
    if (home.empty()) return 1;
    std::string path = home + kAppSupport;
    if (abbreviate && home.size() > 2) path = "~" + path.substr(home.size());
    if (path.size() > 498) return 1;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

std::string mac_get_sysdir() {
    char folder[512];
    std::string dir = mac_find_folder_of_type(folder, kFolderAppSupport, 1) == 0
                          ? std::string(folder) + "/Talvo"
                          : std::string(kDefault);
    char full[1024];
    stccpy(full, dir.c_str(), sizeof full);
    prochome(full, sizeof full, 1);
    if (full[0] != '~') {
        const std::string home = without_trailing_slash(home_dir());
        if (!home.empty() && std::strncmp(full, home.c_str(), home.size()) == 0)
            make_below(home, full);
    }
    return dir;
}

}  // namespace talvo
