// Word wrapping into pieces (see stringpiece.h).
#include "engine/output/stringpiece.h"

#include <cstring>

#include "engine/output/textwidth.h"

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
    if (textwidth(p) <= width) {
        cur.len = trimmed(rest);
        return;
    }
    // The bytes of the first width columns, ending on a character boundary.
    const int fit = static_cast<int>(textfit(p, width));
    if (p[fit] == ' ') {
        cur.len = trimmed(fit);
        return;
    }
    for (int i = fit - 1; i >= 1; --i) {
        if (p[i] == ' ') {
            cur.len = trimmed(i);
            return;
        }
    }
    if (hardcut) {
        // A character wider than the width still makes a piece of its own.
        cur.len = fit > 0 ? fit : static_cast<int>(textfit(p, 2));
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
