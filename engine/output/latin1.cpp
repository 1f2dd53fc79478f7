// Text for Latin-1 fonts (see latin1.h).
#include "engine/output/latin1.h"

#include <cstdint>
#include <cstring>

namespace talvo {

std::string str2isolatin1(const char* text, std::size_t len) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const auto* last = p + len;
    while (p < last) {
        const unsigned char b = *p;
        int n = 0;
        std::uint32_t cp = 0;
        // C0 and C1 could only begin overlong two-byte forms; leaving them out here spares the
        // check below a case for n == 2.
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            cp = b & 0x07u;
        }
        // A sequence cut off by another byte or by the end of the text leaves k below n.
        int k = 1;
        while (k < n && p + k < last && cont(p[k])) cp = (cp << 6) | (p[k++] & 0x3Fu);
        // Overlong forms, surrogates and code points past U+10FFFF begin no
        // valid sequence.
        const bool valid = n > 0 && k == n && !(n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
                           !(n == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        // ASCII comes this way too, as n stays 0. Advancing one byte lets those after a bad lead
        // be judged afresh.
        if (!valid) {
            out += static_cast<char>(b);
            ++p;
            continue;
        }
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9, one byte; E2 82 AC gives 0x20AC, a single "?".
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        p += n;
    }
    return out;
}

// Stops at the first zero byte, which the overload with a length converts like any other.
std::string str2isolatin1(const char* text) { return str2isolatin1(text, std::strlen(text)); }

}  // namespace talvo
