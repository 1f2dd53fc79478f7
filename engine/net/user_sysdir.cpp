// The user's application-support directory: found from the home directory
// and created on demand.
#include "engine/net/user_sysdir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace talvo {

namespace {

constexpr const char* kUnderHome = "/Library/Application Support/Talvo";

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// Makes every missing component after the home directory.
void make_below(const std::string& home, const std::string& full) {
    for (std::size_t i = home.size() + 1; i <= full.size(); ++i) {
        if (i == full.size() || full[i] == '/') mkdir(full.substr(0, i).c_str(), 0777);
    }
}

}  // namespace

std::string mac_get_sysdir() {
    std::string home = home_dir();
    if (home.empty()) return std::string("~") + kUnderHome;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home == "/") home.clear();
    const std::string dir = home + kUnderHome;
    make_below(home, dir);
    return dir;
}

}  // namespace talvo
