// The system-directory buffers and the translation of their code words.
#include "engine/net/sysdir.h"

#include <cstring>

namespace talvo {

// Holds the one shared set of directory buffers and resolves code words against it; sysdir_of
// hands out pointers into that set, so a caller can overwrite a directory in place.
sysdirdf sysdirs;

char* sysdir_of(const char* word) {
    struct entry {
        const char* word;
        char* dir;
    };
    static const entry table[] = {
        {"TALVO", sysdirs.sysdir_talvo},       {"UPDATES", sysdirs.sysdir_updates},
        {"BASE", sysdirs.sysdir_base},         {"SITE", sysdirs.sysdir_site},
        {"TVBPLUS", sysdirs.sysdir_plus},      {"PLUS", sysdirs.sysdir_plus},
        {"PERSONAL", sysdirs.sysdir_personal}, {"OLDPLACE", sysdirs.sysdir_oldplace},
    };
    for (const entry& e : table)
        if (std::strcmp(word, e.word) == 0) return e.dir;
    return nullptr;
}

char* mapdirname(char* buf) {
    if (const char* dir = sysdir_of(buf)) {
        std::memmove(buf, dir, std::strlen(dir) + 1);
        return buf;
    }
    const std::size_t n = std::strlen(buf);
    // Room is needed for the slash and the terminator: 498 characters grow to 499 and fill the 500
    // bytes, while 499 characters stay without a slash.
    if (n > 0 && buf[n - 1] != '/' && n + 1 < kSysdirSize) {
        buf[n] = '/';
        buf[n + 1] = '\0';
    }
    return buf;
}

int fixlastchar(char* dir) {
    const std::size_t n = std::strlen(dir);
    if (n > 0 && dir[n - 1] == '/') return n > kSysdirMax ? 1 : 0;
    // A 497-character text still gets its slash; 498 characters without one are refused.
    if (n + 1 > kSysdirMax) return 1;
    dir[n] = '/';
    dir[n + 1] = '\0';
    return 0;
}

}  // namespace talvo
