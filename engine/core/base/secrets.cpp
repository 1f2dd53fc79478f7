// Hiding the proxy credentials in the kept copies of command lines.
#include "engine/core/base/secrets.h"

#include <cstring>
#include <string_view>


namespace talvo {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next word at p (blanks skipped first): up to a blank, a colon or the
// end. p moves past the word.
std::string_view next_word(const char*& p) {
    while (is_blank(*p)) ++p;
    const char* s = p;
    while (*p && !is_blank(*p) && *p != ':') ++p;
    return {s, static_cast<std::size_t>(p - s)};
}

// w is full or an abbreviation of it at least minimum characters long.
bool abbreviates(std::string_view w, std::string_view full, std::size_t minimum) {
    return w.size() >= minimum && full.starts_with(w);
}

bool is_prefix_word(std::string_view w) {
    return abbreviates(w, "capture", 3) || abbreviates(w, "noisily", 1) || abbreviates(w, "quietly", 1);
}

}  // namespace

bool secret_span(const char* line, std::size_t* begin, std::size_t* end) {
    if (!line) return false;
    const char* p = line;
    std::string_view w = next_word(p);
    for (;;) {
        if (is_prefix_word(w)) {
            while (is_blank(*p)) ++p;
            if (*p == ':') ++p;
        } else if (abbreviates(w, "version", 4)) {
            // "version #:" runs the rest under that language version.
            while (is_blank(*p)) ++p;
            const char* q = p;
            while ((*q >= '0' && *q <= '9') || *q == '.') ++q;
            while (is_blank(*q)) ++q;
            if (q == p || *q != ':') return false;
            p = q + 1;
        } else {
            break;
        }
        w = next_word(p);
    }
    if (!abbreviates(w, "set", 2)) return false;
    w = next_word(p);
    if (w != "httpproxypw" && w != "httpproxyuser") return false;
    while (is_blank(*p)) ++p;
    const char* s = p;
    const char* e = s + std::strlen(s);
    while (e > s && is_blank(e[-1])) --e;
    if (e == s) return false;
    *begin = static_cast<std::size_t>(s - line);
    *end = static_cast<std::size_t>(e - line);
    return true;
}

std::string hide_secrets(const char* line) {
    if (!line) return {};
    std::size_t b = 0, e = 0;
    if (!secret_span(line, &b, &e)) return line;
    std::string out(line, b);
    out += '*';
    out += line + e;
    return out;
}

}  // namespace talvo
