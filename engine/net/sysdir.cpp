// The system-directory buffers and the translation of their code words.
#include "engine/net/sysdir.h"

#include <cstring>

namespace talvo {

char sysdir_talvo[kSysdirSize];
char sysdir_updates[kSysdirSize];
char sysdir_base[kSysdirSize];
char sysdir_site[kSysdirSize];
char sysdir_plus[kSysdirSize];
char sysdir_personal[kSysdirSize];
char sysdir_oldplace[kSysdirSize];

char* sysdir_of(const char* word) {
    struct entry {
        const char* word;
        char* dir;
    };
    static const entry table[] = {
        {"TALVO", sysdir_talvo}, {"UPDATES", sysdir_updates},   {"BASE", sysdir_base},
        {"SITE", sysdir_site},   {"TVBPLUS", sysdir_plus},      {"PLUS", sysdir_plus},
        {"PERSONAL", sysdir_personal}, {"OLDPLACE", sysdir_oldplace},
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
    if (n > 0 && buf[n - 1] != '/' && n + 1 < kSysdirSize) {
        buf[n] = '/';
        buf[n + 1] = '\0';
    }
    return buf;
}

int fixlastchar(char* dir) {
    const std::size_t n = std::strlen(dir);
    if (n > 0 && dir[n - 1] == '/') return n > kSysdirMax ? 1 : 0;
    if (n + 1 > kSysdirMax) return 1;
    dir[n] = '/';
    dir[n + 1] = '\0';
    return 0;
}

}  // namespace talvo
