// String utilities: thousands separators and right alignment.
#include "engine/lang/strutil.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/numfmt.h"

namespace talvo {

char* padout(char* out, const char* text, int negative, int width) {
    std::string s = negative ? std::string("-") + text : std::string(text);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

char* inscomma(char* text, int width) {
    const int len = static_cast<int>(std::strlen(text));
    if (len == 0 || len > 79 || width > 79 || width < len + (len - 1) / 3) return text;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
        while (*p == ' ') ++p;
    }
    std::string digits = p;
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    const char sep = talvo_dpc ? '.' : ',';
    const std::size_t n = digits.size();
    // Rightmost separator first, so the positions to its left stay valid.
    for (std::size_t group = 3; group <= 9; group += 3)
        if (n > group) digits.insert(n - group, 1, sep);
    return padout(text, digits.c_str(), negative ? 1 : 0, width);
}

char* sprcomma(char* out, unsigned long n, int width) {
    std::snprintf(out, 80, "%lu", n);
    return inscomma(out, width);
}

}  // namespace talvo
