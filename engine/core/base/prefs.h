// The preference file store: per-user text records of (section, key, value)
// kept sorted in a file, read by binary search over a working copy, changed
// through a 200-entry cache that is merged into the copy when full, and
// written back through ".new" and ".bak" companions. Also the user's store
// opened at start-up and saved and closed at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

class builtin_binder;

inline constexpr int kPrefCacheN = 200;
inline constexpr int kPrefCacheBytes = 5400;
inline constexpr std::size_t kPrefMaxValue = 498;
inline constexpr std::size_t kPrefMaxNames = 96;

struct prefcachedf {
    std::int32_t n = 0;
    std::int32_t cpos = 0;
    std::int32_t order[kPrefCacheN];
    const char* entries[kPrefCacheN][3];
    char strings[kPrefCacheBytes];
};

struct prefhdldf {
    char basedir[499];
    char basefile[33];
    unsigned char fileexists;
    unsigned char updated;
    std::int32_t tmpfino;
    std::int32_t tmpfino2;
    std::int32_t tmpfd;
    unsigned char texists;
    prefcachedf cache;
};

// The open preference files: the user's, and the three slots of the pref
// command.
struct preffilesdf {
    prefhdldf* prefH = nullptr;
    prefhdldf* indir[3] = {nullptr, nullptr, nullptr};
};
extern preffilesdf preffiles;

prefhdldf* prefopen(const char* dir, const char* file);
char* prefget(prefhdldf* h, const char* section, const char* key, const char* dflt, char* out, std::size_t size);
int prefgetnint(const char* section, const char* key, int dflt);
unsigned long prefgetupint(const char* section, const char* key, unsigned long dflt);
int prefgetubyte(const char* section, const char* key, int dflt);
int prefsave(prefhdldf* h, const char* section, const char* key, const char* value);
int prefsavenint(const char* section, const char* key, int value);
int prefsaveupint(const char* section, const char* key, unsigned long value);
int prefdel(prefhdldf* h, const char* section, const char* key);
int prefwrite(prefhdldf* h);
void prefclose(prefhdldf* h);
void prefrelax(prefhdldf* h);

// The program with windows: the folder of its store, $XDG_CONFIG_HOME (else
// ~/.config) + "/Talvo 10 Preferences/", made when missing; 1 when there is
// no home to put it in.
int get_prefs_path(std::string& out);
// Opens the user's store as prefH: the console's ~/.talvo10/console/talvo10.rc,
// or "Default Preferences" in get_prefs_path's folder for the program with
// windows (none when it cannot be had).
int open_prefs();
void sprefs_init();
void sprefs_load();
void sprefs_save();
void sprefs_reinit();
int write_prefs();
void close_prefs();
void prefshutdown();

// The reversible scrambler: out needs 2 * (length + 6) + 1 bytes (at most
// 171); pfdecrypt's out needs 81 bytes. 0, or 1 on a bad input.
int pfencrypt(char* out, const char* value);
int pfdecrypt(char* out, const char* scrambled);

int prefcmd();
void register_builtins_prefs(builtin_binder& b);

}  // namespace talvo
