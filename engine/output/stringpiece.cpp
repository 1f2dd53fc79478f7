// Word wrapping into pieces (see stringpiece.h).
#include "engine/output/stringpiece.h"

#include <cstring>

namespace talvo {

void getnextpiece(piececursor& cur, int width, bool hardcut) {
    if (width < 1) width = 1;
    const char* p = cur.start ? cur.start + cur.len : nullptr;
    if (!p) {
        cur.len = 0;
        return;
    }
    while (*p == ' ') ++p;
    cur.start = p;
    const int rest = static_cast<int>(std::strlen(p));
    if (rest == 0) {
        cur.len = 0;
        return;
    }
    auto trimmed = [p](int end) {  // length up to the last non-blank before end
        while (end > 0 && p[end - 1] == ' ') --end;
        return end;
    };
    if (rest <= width) {
        cur.len = trimmed(rest);
        return;
    }
    if (p[width] == ' ') {
        cur.len = trimmed(width);
        return;
    }
    for (int i = width - 1; i >= 1; --i) {
        if (p[i] == ' ') {
            cur.len = trimmed(i);
            return;
        }
    }
    if (hardcut) {
        cur.len = width;
        return;
    }
    int end = 0;
    while (p[end] && p[end] != ' ') ++end;
    cur.len = end;
}

int nooflines(const char* text, int width) {
    if (!text) return 1;
    piececursor cur{text, 0};
    int n = 0;
    for (;;) {
        getnextpiece(cur, width, true);
        if (cur.len == 0) break;
        ++n;
    }
    return n < 1 ? 1 : n;
}

std::string stringpiece(int n, int width, const char* text, bool hardcut) {
    if (!text || n < 1) return {};
    piececursor cur{text, 0};
    for (int i = 1;; ++i) {
        getnextpiece(cur, width, hardcut);
        if (cur.len == 0) return {};
        if (i == n) return std::string(cur.start, static_cast<std::size_t>(cur.len));
    }
}

char* stringpiece(char* dest, int n, int width, const char* text, bool hardcut) {
    const std::string piece = stringpiece(n, width, text, hardcut);
    std::memcpy(dest, piece.c_str(), piece.size() + 1);
    return dest;
}

}  // namespace talvo
