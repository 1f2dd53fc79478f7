// Joining a directory and a relative path: pathjoin.
#include "engine/net/pathjoin.h"

#include <cstring>

namespace talvo {

namespace {

bool issep(char c) { return c == '/' || c == '\\' || c == ':'; }

}  // namespace

char* pathjoin(char* dest, const char* dir, const char* path) {
    if (!dir) dir = "";
    if (!path) path = "";
    if (*dir == '\0' || *path == '\0') {
        // dest may be dir or path itself only in these cases; memmove keeps it safe.
        const char* src = *dir == '\0' ? path : dir;
        std::memmove(dest, src, std::strlen(src) + 1);
        return dest;
    }
    std::size_t dlen = std::strlen(dir);
    const char* rest = path;
    while (std::strlen(rest) > 2 && rest[0] == '.' && rest[1] == '.' && issep(rest[2])) {
        // Cut the directory at its last separator that is neither its first
        // nor its last character.
        std::size_t cut = 0;
        for (std::size_t i = dlen >= 2 ? dlen - 2 : 0; i >= 1; --i) {
            if (issep(dir[i])) {
                cut = i;
                break;
            }
        }
        rest += 3;
        if (cut == 0) {
            dlen = 0;
            break;
        }
        dlen = cut;
    }
    if (dlen == 0) {
        std::memmove(dest, rest, std::strlen(rest) + 1);
        return dest;
    }
    if (*rest == '\0') {
        std::memmove(dest, dir, dlen);
        dest[dlen] = '\0';
        return dest;
    }
    std::memmove(dest, dir, dlen);
    std::size_t o = dlen;
    if (dest[o - 1] != '/') dest[o++] = '/';
    if (*rest == '/' || *rest == '\\' || *rest == ':') ++rest;
    for (; *rest; ++rest) dest[o++] = (*rest == '\\' || *rest == ':') ? '/' : *rest;
    dest[o] = '\0';
    return dest;
}

}  // namespace talvo
