// System directories and system macros: the search for the installation
// directory, the ado directories derived from it and from the user's own
// directory, and the system macros defined at start-up.
#include "engine/core/sysdirs.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/startup.h"
#include "engine/core/base/workdir.h"
#include "engine/data/file_open.h"
#include "engine/net/user_sysdir.h"

namespace talvo {


namespace {

// Longest directory name the path walk and the derived directories accept.
constexpr std::size_t kDirMax = 498;
// Characters the longest derived name ("ado/updates/") adds.
constexpr std::size_t kLongestSub = 12;
constexpr int kMarkerVersion = 100;
constexpr const char* kDefaultAdo = "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE";

// Each dest must hold kSysdirSize bytes: a longer source is cut but still ends in a null. snprintf
// needs source and destination not to overlap.
void copydir(char* dest, const char* src) { std::snprintf(dest, kSysdirSize, "%s", src); }

// Stores the directory only when the marker is there, so a failed candidate leaves sysdir_talvo as
// it was and the next one can be tried.
bool found(const char* dir) {
    if (!is_talvo_dir(dir)) return false;
    copydir(sysdirs.sysdir_talvo, dir);
    return true;
}

// The value of SYSDIR_TALVO with its "/", when it fits.
bool from_environment(char* dir) {
    const char* e = std::getenv("SYSDIR_TALVO");
    if (!e || !*e) return false;
    const std::size_t n = std::strlen(e);
    // Counts the slash only when it has to be added: "/opt/x" has n = 6 and need = 7, while
    // "/opt/x/" has need = 7 as it stands. The empty value was refused above, so e[n - 1] exists.
    const std::size_t need = n + (e[n - 1] == '/' ? 0 : 1);
    if (need > kSysdirSize - 1) return false;
    std::memcpy(dir, e, n + 1);
    if (dir[n - 1] != '/') std::memcpy(dir + n, "/", 2);
    return true;
}

bool search_path() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    char el[kSysdirSize];
    for (const char* rest = getunixpathel(path, el); rest; rest = getunixpathel(rest, el)) {
        // A nonzero answer here ends the whole search, whereas a failure of the next two calls
        // only skips this element.
        if (fixlastchar(el) != 0) return false;
        if (pfilewcd(el, sizeof el) != 0) continue;
        if (prochome(el, sizeof el, 1) != 0) continue;
        if (found(el)) return true;
    }
    return false;
}

void current_dir(char* dest) {
    char cwd[PATH_MAX];
    // A directory that cannot be read or is longer than 498 characters is replaced by "./", which
    // still ends in the slash that is_talvo_dir relies on.
    if (!getcwd(cwd, sizeof cwd) || std::strlen(cwd) > kDirMax) {
        copydir(dest, "./");
        return;
    }
    copydir(dest, cwd);
    fixlastchar(dest);
}

}  // namespace

bool is_talvo_dir(const char* dir) {
    char marker[kSysdirSize + 16];
    // The name is joined directly to dir, so without a final "/" the wrong file would be probed.
    // The 16 extra bytes leave room for the 11 characters of "istalvo.100" and the null.
    std::snprintf(marker, sizeof marker, "%sistalvo.%03d", dir, kMarkerVersion);
    return realfileexists(marker) != 0;
}

const char* getunixpathel(const char* list, char* buf) {
    const char* p = list;
    while (*p == ' ' || *p == ':') ++p;
    if (*p == '\0') return nullptr;
    const char* end = p;
    while (*end && *end != ':') ++end;
    // From " : /usr/bin :/bin" the element is "/usr/bin", and the answer points at the ":" before
    // "/bin", which the next call skips. Trailing blanks still count towards the limit checked
    // below, and n cannot fall to 0 because the first character is not a blank.
    std::size_t n = static_cast<std::size_t>(end - p);
    if (n > kDirMax) return nullptr;
    while (n > 0 && p[n - 1] == ' ') --n;
    std::memcpy(buf, p, n);
    buf[n] = '\0';
    return end;
}

int get_talvo_dir() {
    char dir[kSysdirSize];
    if (from_environment(dir) && found(dir)) return 0;
    // The last digit of vernum is dropped: 1234 gives major 12 and minor 3, so the names tried end
    // in talvo12.3/, talvo12.0/ and talvo12/.
    const int major = verstate.vernum / 100;
    const int minor = (verstate.vernum / 10) % 10;
    std::snprintf(dir, sizeof dir, "/usr/local/talvo%d.%d/", major, minor);
    if (found(dir)) return 0;
    std::snprintf(dir, sizeof dir, "/usr/local/talvo%d.0/", major);
    if (found(dir)) return 0;
    std::snprintf(dir, sizeof dir, "/usr/local/talvo%d/", major);
    if (found(dir)) return 0;
    if (found("/opt/talvo/") || found("/usr/local/talvo/")) return 0;
    if (search_path()) return 0;
    current_dir(dir);
    if (found(dir)) return 0;
    // The directory is stored even without a marker, so that setsysdirs still has a base to derive
    // from; the answer 1 tells the caller that it was not confirmed.
    copydir(sysdirs.sysdir_talvo, dir);
    return 1;
}

void removeadir(char* dest, const char* dir) {
    copydir(dest, dir);
    const std::size_t n = std::strlen(dest);
    if (n < 2) return;
    // The scan starts at the second last character, so the final slash is passed over:
    // "/usr/local/talvo/" becomes "/usr/local/". When no earlier slash exists, the copy stays
    // whole, as does "/" by the length test above.
    for (std::size_t i = n - 1; i-- > 0;) {
        if (dest[i] == '/') {
            dest[i + 1] = '\0';
            return;
        }
    }
}

void setadir(char* dest, const char* dir, const char* sub) {
    // A directory that does not fit is left empty rather than cut short.
    const int n = std::snprintf(dest, kSysdirSize, "%s%s", dir, sub);
    if (n < 0 || static_cast<std::size_t>(n) >= kSysdirSize) dest[0] = '\0';
}

void setplusdir(char* dest, const char* first, const char* second) {
    char probe[kSysdirSize];
    // prochome expands "~" in place, so it works on a copy; dest receives the unexpanded text. The
    // second choice is taken without checking that it exists.
    copydir(probe, first);
    prochome(probe, sizeof probe, 1);
    copydir(dest, realdirexists(probe) ? first : second);
}

// strcpy checks no size: the text has 42 characters and needs 43 bytes, so lengthening kDefaultAdo
// means checking the buffer of each caller.
void defaultado(char* dest) { std::strcpy(dest, kDefaultAdo); }

int setsysdirs() {
    // The check comes before any directory is written and uses the longest suffix, so sysdir_talvo
    // may have at most 486 characters.
    if (std::strlen(sysdirs.sysdir_talvo) + kLongestSub > kDirMax) return 1;
    setadir(sysdirs.sysdir_updates, sysdirs.sysdir_talvo, "ado/updates/");
    setadir(sysdirs.sysdir_base, sysdirs.sysdir_talvo, "ado/base/");
    char parent[kSysdirSize];
    // The site directory lies beside the installation, not in it: "/usr/local/talvo/" gives
    // "/usr/local/ado/".
    removeadir(parent, sysdirs.sysdir_talvo);
    setadir(sysdirs.sysdir_site, parent, "ado/");
    const std::string user = user_get_sysdir();
    char plus[kSysdirSize], tvbplus[kSysdirSize];
    // These suffixes begin with "/" because the user's directory is joined as it comes, unlike
    // sysdir_talvo, which brings its own slash.
    setadir(tvbplus, user.c_str(), "/ado/tvbplus/");
    setadir(plus, user.c_str(), "/ado/plus/");
    setplusdir(sysdirs.sysdir_plus, tvbplus, plus);
    setadir(sysdirs.sysdir_personal, user.c_str(), "/ado/personal/");
    copydir(sysdirs.sysdir_oldplace, "~/ado/");
    return 0;
}

std::string machine_type_text() {
    utsname u{};
    // When uname fails or names no machine, the x86-64 text is the answer.
    if (::uname(&u) != 0 || u.machine[0] == '\0') return "PC (64-bit x86-64)";
    const std::string m = u.machine;
    if (m == "x86_64" || m == "amd64") return "PC (64-bit x86-64)";
    if (m == "aarch64" || m == "arm64") return "ARM (64-bit aarch64)";
    return m;
}

int initkeys() {
    if (setsysdirs() != 0) return 1;
    if (startup.nokbrd) macresave("S_MODE", "batch");
    macresave("S_level", "95");
    macresave("S_MACH", machine_type_text().c_str());
    macresave("S_OS", "Unix");
    if (auto* sysver = frontend().apple_sysver) {
        // The buffer starts as zeros, so a hook that writes nothing leaves S_OSDTL undefined.
        char v[128] = {};
        sysver(v, sizeof v);
        if (v[0] != '\0') macresave("S_OSDTL", v);
    }
    macresave("S_FLAVOR", "Corvane");
    macresave("S_CONSOLE", "console");
    macresave("S_TalvoLX", "LX");
    macresave("S_TalvoPX", "PX");
    // Only an absent variable brings in the default path; one that is set but empty is taken as it
    // is.
    if (const char* ado = std::getenv("S_ADO")) {
        macresave("S_ADO", ado);
    } else {
        char def[64];
        defaultado(def);
        macresave("S_ADO", def);
    }
    macresave("F8", "use ");
    macresave("F7", "save ");
    macresave("F3", "describe;");
    macresave("F2", "#review;");
    macresave("F1", "help ");
    return 0;
}

int loadfkey(int k, char* buf) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d", k);
    macuseshort(name, buf, static_cast<int>(kFkeySize));
    return static_cast<int>(std::strlen(buf));
}

std::string athome(const char* name) { return std::string(sysdirs.sysdir_talvo) + name; }

}  // namespace talvo
