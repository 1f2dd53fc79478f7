// The abbreviation rule for command words.
#include "engine/core/base/builtin_row.h"

namespace talvo {

namespace {

constexpr char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int cmdcmp(const char* typed, const char* full, int minimum) {
    if (typed[0] != full[0]) return 0;
    int n = 0;
    for (; typed[n] != '\0'; ++n) {
        // full[n] == '\0' here means the typed word is longer than the full one.
        if (typed[n] != full[n]) return 0;
    }
    return n >= minimum ? 1 : 0;
}

int cmdcmp_lc(const char* typed, const char* full, int minimum) {
    if (lower_ascii(typed[0]) != lower_ascii(full[0])) return 0;
    int n = 0;
    for (; typed[n] != '\0'; ++n) {
        if (full[n] == '\0' || lower_ascii(typed[n]) != lower_ascii(full[n])) return 0;
    }
    return n >= minimum ? 1 : 0;
}

}  // namespace talvo
