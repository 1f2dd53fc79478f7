// The date display-format compiler: the version-10 codes, the
// version-9 letters, the literal characters and the chopped fixed widths.
#include "engine/lang/datefmt.h"

#include <cstring>

namespace talvo {

namespace {

// --- date display formats ---------------------------------------------------

struct datecode {
    const char* text;
    // Stored in the compiled record. Both tables share these numbers, so "Mon" and the version-9
    // letter "m" both give 5.
    std::uint8_t code;
    // Display columns the code adds to the total width, which can differ from the length of its
    // text: "DAYNAME" is 7 characters but counts 9.
    std::uint8_t width;
};

// Version-10 codes in the order they are tried at each position.
constexpr datecode kV10[] = {
    {"DD", 11, 2},    {"DAYNAME", 32, 9}, {"Dayname", 33, 9}, {"Day", 35, 3},   {"Da", 37, 3},
    {"dd", 12, 2},    {"dayname", 34, 9}, {"day", 36, 3},     {"da", 38, 3},    {"Month", 6, 9},
    {"Mon", 5, 3},    {"MM", 23, 2},      {"month", 8, 9},    {"mon", 7, 3},    {"mm", 24, 2},
    {"HH", 19, 2},    {"Hh", 20, 2},      {"hh", 22, 2},      {"hH", 21, 2},    {"h", 15, 1},
    {".sss", 29, 4},  {".ss", 28, 3},     {".s", 27, 2},      {"AM", 41, 2},    {"A.M.", 42, 4},
    {"am", 39, 2},    {"a.m.", 40, 4},    {"CC", 1, 2},       {"cc", 2, 2},     {"YY", 3, 2},
    {"yy", 4, 2},     {"NN", 9, 2},       {"nn", 10, 2},      {"JJJ", 13, 3},   {"jjj", 14, 3},
    {"WW", 17, 2},    {"ww", 18, 2},      {"SS", 25, 2},      {"ss", 26, 2},    {"q", 16, 1},
};

// Version-9 letters, one character per code.
constexpr datecode kV9[] = {
    {"C", 1, 2},  {"c", 2, 2},  {"Y", 3, 2},   {"y", 4, 2},   {"m", 5, 3},   {"M", 6, 9},
    {"l", 7, 3},  {"L", 8, 9},  {"N", 9, 2},   {"n", 10, 2},  {"D", 11, 2},  {"d", 12, 2},
    {"J", 13, 3}, {"j", 14, 3}, {"h", 15, 1},  {"q", 16, 1},  {"W", 17, 2},  {"w", 18, 2},
};

// Marks the byte after it as a character to show, so that a literal's character value cannot be
// read as a code.
constexpr std::uint8_t kLiteral = 30;
// One less than the size of codes, which keeps a slot for the closing 0.
constexpr int kMaxCodePos = 79;

// Width of a format that ends right after its letter, such as "%tc" (18).
std::uint32_t default_width(char letter) {
    switch (letter) {
    case 'd': return 9;
    case 'c':
    case 'C': return 18;
    case 'w':
    case 'm': return 7;
    case 'q':
    case 'h': return 6;
    case 'y': return 4;
    default: return 9;  // g
    }
}

// Compiles the codes after the letter. version10 selects the code table and
// the literal rules. 0 valid, 1 invalid, 2 too many codes.
int compile_codes(datefmtdf* rec, const char* p, bool version10) {
    int pos = 0;
    std::uint32_t width = 0;
    // Refusing at position 79 is what keeps the closing write to codes[pos] inside the array.
    auto put = [&](std::uint8_t code) {
        if (pos >= kMaxCodePos) return false;
        rec->codes[pos++] = code;
        return true;
    };
    // A literal takes two slots but one display column; if only its marker fits, the result is
    // still "too many codes".
    auto literal = [&](char c) {
        if (!put(kLiteral) || !put(static_cast<std::uint8_t>(c))) return false;
        width += 1;
        return true;
    };
    while (*p != '\0') {
        bool matched = false;
        if (version10) {
            // The first match wins, so a longer text must stand before its own prefixes in the
            // table: with "Mon" ahead of "Month", the remaining "th" would be invalid.
            for (const auto& c : kV10) {
                const std::size_t n = std::strlen(c.text);
                if (std::strncmp(p, c.text, n) == 0) {
                    if (!put(c.code)) return 2;
                    width += c.width;
                    p += n;
                    matched = true;
                    break;
                }
            }
        } else {
            for (const auto& c : kV9) {
                if (*p == c.text[0]) {
                    if (!put(c.code)) return 2;
                    width += c.width;
                    ++p;
                    matched = true;
                    break;
                }
            }
        }
        if (matched) continue;
        const char c = *p;
        // A '.' gets here only when no table text matched, so in version 10 ".ss" is a code while
        // the '.' in "DD.MM" is a literal.
        if (c == '\'' || c == ',' || c == '-' || c == '/' || c == ':' || c == '.' ||
            (version10 && c == '\\')) {
            if (!literal(c)) return 2;
            ++p;
        } else if (c == '_') {
            if (!literal(' ')) return 2;
            ++p;
        } else if (c == '!') {
            // '!' makes the next character a literal even if it is a code letter; with nothing
            // after it the format is invalid.
            if (p[1] == '\0') return 1;
            if (!literal(p[1])) return 2;
            p += 2;
        } else if (c == '+') {
            // '+' is accepted but adds neither a code nor width.
            ++p;
        } else {
            return 1;
        }
    }
    // Reached only on success. The closing 0 also cuts off codes left behind by a longer failed
    // attempt.
    rec->codes[pos] = 0;
    rec->width = width;
    return 0;
}

}  // namespace

int compile_date_fmt(datefmtdf* rec, const char* format) {
    *rec = datefmtdf{};
    rec->justification = 1;
    if (format[0] != '%') return 1;
    const char* p = format + 1;
    if (*p == '-') {
        rec->justification = -1;
        ++p;
    } else if (*p == '~') {
        rec->justification = 0;
        ++p;
    }
    // The test for '\0' is needed because strchr also finds the terminator, which would let a bare
    // "%t" through and move p past the end.
    if (p[0] == 't' && p[1] != '\0' && std::strchr("Ccdghmqwy", p[1]) != nullptr) {
        rec->letter = p[1];
        p += 2;
    } else if (p[0] == 'd') {
        rec->letter = 'd';
        ++p;
    } else {
        return 1;
    }
    if (*p == '\0') {
        rec->width = default_width(rec->letter);
        return 0;
    }
    // Chopped width: one or two digits after the 0, clamped to 9..79, so "%td05" gives 9 and
    // "%td085" gives 79. The loop reads up to three digits so that a third one is rejected.
    if (*p == '0') {
        ++p;
        int n = 0, digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) {
            n = n * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (digits < 1 || digits > 2 || *p != '\0') return 1;
        if (n < 9) n = 9;
        if (n > 79) n = 79;
        rec->width = rec->chopwidth = static_cast<std::uint32_t>(n);
        return 0;
    }
    if (rec->letter == 'g') return 1;
    // The whole code string is read with one table, version 10 first. "%tdDD_Mon_CCYY" gives width
    // 2+1+3+1+2+2 = 11. "%tdDmY" fails there at "D" and is read again as version 9, width 2+3+2 =
    // 7. A string valid in both, such as the "dd" of "%tddd", keeps its version-10 meaning, and
    // running out of room (2) is not retried.
    const int rc = compile_codes(rec, p, true);
    if (rc != 1) return rc;
    return compile_codes(rec, p, false);
}

}  // namespace talvo
