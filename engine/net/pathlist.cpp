// The path-list reader (see pathlist.h).
#include "engine/net/pathlist.h"

#include <cstring>
#include <string>

#include "engine/core/base/workdir.h"
#include "engine/net/sysdir.h"

namespace talvo {

namespace {

constexpr std::size_t kElemMax = 499;

// The end of a compound-quoted text whose opening `" is at p: the position
// of the closing "' of the same depth, or null when it is not closed.
const char* compound_end(const char* p) {
    int depth = 0;
    for (; *p; ++p) {
        if (p[0] == '`' && p[1] == '"') {
            ++depth;
            ++p;
        } else if (p[0] == '"' && p[1] == '\'') {
            if (--depth == 0) return p;
            ++p;
        }
    }
    return nullptr;
}

}  // namespace

const char* extrpath(char* out, const char* list, const char* cursor) {
    out[0] = '\0';
    const char* p = cursor ? cursor : list;
    if (p == nullptr) return nullptr;
    while (*p == ' ' || (cursor && *p == ';')) ++p;
    if (*p == '\0') return nullptr;
    std::string elem;
    const char* next = nullptr;
    if (*p == '"') {
        const char* end = std::strchr(p + 1, '"');
        elem.assign(p + 1, end ? end : p + std::strlen(p));
        next = end ? end + 1 : p + std::strlen(p);
    } else if (p[0] == '`' && p[1] == '"') {
        const char* end = compound_end(p);
        if (end == nullptr) return nullptr;
        elem.assign(p + 2, end);
        next = end[2] != '\0' ? end + 3 : end + 2;
    } else {
        next = p + std::strcspn(p, " ;");
        elem.assign(p, next);
    }
    if (elem.size() > kElemMax) return nullptr;
    char buf[kPathElemSize];
    std::memcpy(buf, elem.c_str(), elem.size() + 1);
    mapdirname(buf);
    prochome(buf, sizeof buf, 1);
    std::memcpy(out, buf, sizeof buf);
    return next;
}

}  // namespace talvo
