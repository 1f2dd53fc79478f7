// System directories: finding the installation directory by its marker file.
#include "engine/core/sysdirs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/interp.h"

namespace talvo {

std::string sysdir_talvo;

namespace {

std::string with_slash(std::string d) {
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

bool has_marker(const std::string& dir) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "istalvo.%03d", 100);
    return access((dir + marker).c_str(), R_OK) == 0;
}

std::string current_dir() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? with_slash(buf) : std::string("./");
}

}  // namespace

int get_talvo_dir() {
    std::string cands[7];
    int n = 0;
    if (const char* e = std::getenv("SYSDIR_TALVO")) cands[n++] = with_slash(e);
    char buf[64];
    int major = vernum / 100, minor = (vernum / 10) % 10;
    std::snprintf(buf, sizeof buf, "/usr/local/talvo%d.%d/", major, minor);
    cands[n++] = buf;
    std::snprintf(buf, sizeof buf, "/usr/local/talvo%d.0/", major);
    cands[n++] = buf;
    std::snprintf(buf, sizeof buf, "/usr/local/talvo%d/", major);
    cands[n++] = buf;
    cands[n++] = "/Applications/Talvo/";
    cands[n++] = "/usr/local/talvo/";
    for (int i = 0; i < n; ++i) {
        if (has_marker(cands[i])) {
            sysdir_talvo = cands[i];
            return 0;
        }
    }
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        std::size_t pos = 0;
        while (pos <= p.size()) {
            std::size_t end = p.find(':', pos);
            if (end == std::string::npos) end = p.size();
            std::string el = p.substr(pos, end - pos);
            std::size_t b = el.find_first_not_of(' ');
            el = b == std::string::npos ? std::string() : el.substr(b);
            while (!el.empty() && el.back() == ' ') el.pop_back();
            if (el.size() > 498) break;
            if (!el.empty()) {
                if (el[0] == '~') {
                    const char* home = std::getenv("HOME");
                    el = std::string(home ? home : "") + el.substr(1);
                } else if (el[0] != '/') {
                    el = current_dir() + el;
                }
                el = with_slash(el);
                if (has_marker(el)) {
                    sysdir_talvo = el;
                    return 0;
                }
            }
            pos = end + 1;
        }
    }
    std::string cwd = current_dir();
    if (has_marker(cwd)) {
        sysdir_talvo = cwd;
        return 0;
    }
    return 1;
}

int initkeys() { return 0; }

std::string athome(const char* name) { return sysdir_talvo + name; }

}  // namespace talvo
