// Date display formats: the compiler (the version-10 codes, the version-9
// letters, the literal characters, the default and the chopped fixed-width
// formats) and the rendering of day numbers, clock values and period numbers
// as text, with justification and chopping.
#include "engine/output/datefmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/calendar.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// --- date display formats ---------------------------------------------------

struct datecode {
    const char* text;
    // Stored in the record's codes; never 0 in either table, because 0 ends the list that
    // formatdate walks.
    std::uint8_t code;
    // The most characters the code adds; compile_codes sums these into the display width.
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

// Takes two places in the list: this marker, then the character itself.
constexpr std::uint8_t kLiteral = 30;
// A placeholder, so that the list for g is not empty; formatdate leaves for that letter before it
// reads the codes.
constexpr std::uint8_t kGeneric = 31;
// One less than the size of codes, which keeps a byte free for the ending 0.
constexpr int kMaxCodePos = 79;

// The codes of the default format of each letter.
const std::uint8_t* default_codes(char letter) {
    // Two-digit day, lower-case short month, century and year: 01jan1960, 2 + 3 + 2 + 2 = 9
    // characters.
    static const std::uint8_t d[] = {11, 7, 1, 3, 0};
    static const std::uint8_t c[] = {11, 7, 1, 3, kLiteral, ' ', 19, kLiteral, ':', 23, kLiteral, ':', 25, 0};
    // The week has no leading zero, so the text is 1960w1 or 1960w12, at most 7 characters.
    static const std::uint8_t w[] = {1, 3, kLiteral, 'w', 18, 0};
    static const std::uint8_t m[] = {1, 3, kLiteral, 'm', 10, 0};
    static const std::uint8_t q[] = {1, 3, kLiteral, 'q', 16, 0};
    static const std::uint8_t h[] = {1, 3, kLiteral, 'h', 15, 0};
    static const std::uint8_t y[] = {1, 3, 0};
    static const std::uint8_t g[] = {kGeneric, 0};
    switch (letter) {
    case 'd': return d;
    case 'c': case 'C': return c;
    case 'w': return w;
    case 'm': return m;
    case 'q': return q;
    case 'h': return h;
    case 'y': return y;
    default: return g;
    }
}

// Needs rec->letter to be set already. The copy takes n + 1 bytes so that the ending 0 goes along.
void cdf_setdefault(datefmtdf* rec) {
    const std::uint8_t* codes = default_codes(rec->letter);
    std::size_t n = 0;
    while (codes[n] != 0) ++n;
    std::memcpy(rec->codes, codes, n + 1);
}

// These widths must agree with the lists in default_codes: for c, the date takes 9, the blank 1
// and HH:MM:SS 8, which makes 18.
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
    // Position and width start at zero on each call, so a second pass with the other table
    // overwrites what a failed first pass left.
    int pos = 0;
    std::uint32_t width = 0;
    // False when the list is full; the callers turn that into return code 2.
    auto put = [&](std::uint8_t code) {
        if (pos >= kMaxCodePos) return false;
        rec->codes[pos++] = code;
        return true;
    };
    auto literal = [&](char c) {
        if (!put(kLiteral) || !put(static_cast<std::uint8_t>(c))) return false;
        width += 1;
        return true;
    };
    while (*p != '\0') {
        bool matched = false;
        if (version10) {
            // The first spelling that fits wins, so the table must keep longer spellings before
            // their own beginnings: "Month" before "Mon", ".sss" before ".ss" and ".s". Otherwise
            // "Month" would be read as "Mon" and fail at the "t".
            for (const auto& c : kV10) {
                const std::size_t n = std::strlen(c.text);
                if (std::strncmp(p, c.text, n) == 0) {
                    if (!put(c.code)) return 2;
                    // For DD/NN/CCYY the sum is 2 + 1 + 2 + 1 + 2 + 2 = 10, the slashes being
                    // added by literal.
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
        // These characters stand for themselves; the backslash does so only under the version-10
        // rules.
        if (c == '\'' || c == ',' || c == '-' || c == '/' || c == ':' || c == '.' ||
            (version10 && c == '\\')) {
            if (!literal(c)) return 2;
            ++p;
        } else if (c == '_') {
            if (!literal(' ')) return 2;
            ++p;
        } else if (c == '!') {
            // "!" makes the next character a literal, even one that would otherwise be a code, so
            // it cannot come last.
            if (p[1] == '\0') return 1;
            if (!literal(p[1])) return 2;
            p += 2;
        } else if (c == '+') {
            // "+" is accepted but adds neither a code nor width.
            ++p;
        } else {
            return 1;
        }
    }
    rec->codes[pos] = 0;
    rec->width = width;
    return 0;
}

}  // namespace

// Reads from left to right: "%", an optional justification mark, the letter, then nothing (default
// codes), "0" with a width (chopped), or codes. The record is cleared first, so chopwidth stays 0
// unless the chopped form sets it.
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
    // The test for the end of the text is needed because strchr also finds the terminating zero of
    // its list.
    if (p[0] == 't' && p[1] != '\0' && std::strchr("Ccdghmqwy", p[1]) != nullptr) {
        rec->letter = p[1];
        p += 2;
    } else if (p[0] == 'd') {
        // The old %d is compiled exactly as %td.
        rec->letter = 'd';
        ++p;
    } else {
        return 1;
    }
    if (*p == '\0') {
        rec->width = default_width(rec->letter);
        cdf_setdefault(rec);
        return 0;
    }
    if (*p == '0') {
        ++p;
        int n = 0, digits = 0;
        // Up to three digits are read so that a third one can be refused below: %td012 gives 12,
        // %td05 is raised to 9, and %td0 and %td0120 are invalid.
        while (*p >= '0' && *p <= '9' && digits < 3) {
            n = n * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (digits < 1 || digits > 2 || *p != '\0') return 1;
        if (n < 9) n = 9;
        if (n > 79) n = 79;
        // A nonzero chopwidth is what makes formatdate cut the text with strchop instead of only
        // padding it.
        rec->width = rec->chopwidth = static_cast<std::uint32_t>(n);
        cdf_setdefault(rec);
        return 0;
    }
    if (rec->letter == 'g') return 1;
    // The version-9 letters are tried only when the version-10 reading is invalid; too many codes
    // is final. So "dd" is one day number, not two, while "M_d,_CY" fails at "M" and is then
    // compiled by letters with width 9 + 1 + 2 + 1 + 1 + 2 + 2 = 18.
    const int rc = compile_codes(rec, p, true);
    if (rc != 1) return rc;
    return compile_codes(rec, p, false);
}

// ---------------------------------------------------------------------------
// Rendering

void strjustify(char* text, int width, int justification) {
    const char* b = text;
    while (*b == ' ') ++b;
    std::size_t n = std::strlen(b);
    while (n > 0 && b[n - 1] == ' ') --n;
    // Source and target overlap when blanks are dropped in front, hence memmove.
    std::memmove(text, b, n);
    text[n] = '\0';
    // With width 0 this return is always taken, which strchop uses to trim without padding.
    if (width >= 512 || n >= static_cast<std::size_t>(width)) return;
    const std::size_t missing = static_cast<std::size_t>(width) - n;
    // Centring 7 characters in 10 leaves 3 blanks: 3 / 2 = 1 on the right and 2 on the left.
    const std::size_t right = justification < 0 ? missing : justification > 0 ? 0 : missing / 2;
    const std::size_t left = missing - right;
    // The text must move before the left blanks are written, or they would overwrite its start.
    std::memmove(text + left, text, n);
    std::memset(text, ' ', left);
    std::memset(text + left + n, ' ', right);
    text[width] = '\0';
}

void strchop(char* text, int width, int justification) {
    strjustify(text, 0, justification);
    const std::size_t n = std::strlen(text);
    // Must come before the cast below, which would turn a negative width into a huge one.
    if (width < 0) width = 0;
    if (n <= static_cast<std::size_t>(width)) {
        strjustify(text, width, justification);
        return;
    }
    text[width] = '\0';
    // "Wednesday" at width 5 becomes "Wed.."; at width 1 only a single dot is left.
    for (int k = std::max(0, width - 2); k < width; ++k) text[k] = '.';
}

void fmttchopped(char* out, char letter, int width) {
    // The bounds keep the width to two digits, so the longest result is 6 characters and its zero,
    // within the 8 bytes.
    std::snprintf(out, 8, "%%t%c0%d", letter, std::clamp(width, 9, 79));
}

namespace {

// A number formatted into another buffer, the shared formatting buffer kept.
void private_sreforms(char* out, std::size_t size, const char* fmt, double x) {
    char text[sizeof outtext.outbuf];  // the shared buffer is left alone: threads format dates side by side
    safereforms(text, fmt, x);
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The number is formatted in 4 to 12 columns whatever the record's width, then padded to that
// width; a record of width 18 uses %12.0g and gets the rest as blanks.
void asnumber(char* out, const datefmtdf* rec, double x) {
    char fmt[16];
    std::snprintf(fmt, sizeof fmt, "%%%d.0g", std::clamp(static_cast<int>(rec->width), 4, 12));
    private_sreforms(out, datetext_size, fmt, x);
    strjustify(out, static_cast<int>(rec->width), rec->justification);
}

const char* const kMonth3[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekday[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Padded to nine characters each, so that whatever follows the name lines up from row to row.
const char* const kWeekdayPadded[7] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                       "Thursday ", "Friday   ", "Saturday "};

// Appends text to the rendering, the first letter lowered when asked.
char* put(char* o, const char* text, std::size_t n, bool lowerfirst = false) {
    for (std::size_t i = 0; i < n && text[i] != '\0'; ++i) {
        char c = text[i];
        if (i == 0 && lowerfirst && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        *o++ = c;
    }
    return o;
}
char* put(char* o, const char* text, bool lowerfirst = false) { return put(o, text, std::strlen(text), lowerfirst); }

// Appends a non-negative number with at least `digits` digits.
char* putnum(char* o, std::int32_t v, int digits) {
    char tmp[12];
    int n = 0;
    if (v < 0) v = 0;
    // The loop runs at least once, so 0 gives "0". Digits are collected from the last to the first
    // and then written backwards: 5 with two digits is held as "50" and comes out as "05".
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n < digits) tmp[n++] = '0';
    while (n > 0) *o++ = tmp[--n];
    return o;
}

}  // namespace

void formatdate(char* out, const datefmtdf* rec, double x) {
    out[0] = '\0';
    // The separate test for a zero letter is needed because strchr would find it at the end of the
    // list.
    if (ismissing(x) || std::strchr("dcCwmqhyg", rec->letter) == nullptr || rec->letter == '\0') {
        asnumber(out, rec, x);
        return;
    }
    if (rec->letter == 'g') {
        private_sreforms(out, datetext_size, "%9.0g", x);
        return;
    }
    double day = 0;
    std::int32_t hour = 0, minute = 0, second = 0, ms = 0;
    // Each unit is first turned into a day number, so that one calendar conversion below serves
    // them all; only the clock letters set the time fields, which otherwise stay 0.
    switch (rec->letter) {
    case 'c':
    case 'C': {
        clockdecompdf c;
        if (!clockdecomp(&c, rec->letter, x)) {
            asnumber(out, rec, x);
            return;
        }
        day = c.day;
        hour = c.hour;
        minute = c.minute;
        second = c.second;
        ms = c.millisecond;
        break;
    }
    // floor and not truncation, so that -0.5 belongs to day -1 and not to day 0.
    case 'd': day = std::floor(x); break;
    case 'w': day = dofweek(x); break;
    case 'm': day = dofmonth(x); break;
    case 'q': day = dofquarter(x); break;
    case 'h': day = dofhalfyear(x); break;
    // Only y is left here: the value is the year, shown through its 1 January.
    default: day = stedate(1, 1, x); break;
    }
    std::int32_t dn, month, mday, year;
    if (!int4floor(day, &dn) || !calcmdy(dn, &month, &mday, &year)) {
        asnumber(out, rec, x);
        return;
    }
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const std::int32_t h12 = hour == 0 ? 12 : hour <= 12 ? hour : hour - 12;
    const bool am = hour < 12;
    char* o = out;
    for (const std::uint8_t* p = rec->codes; *p != 0; ++p) {
        switch (*p) {
        case 1: o = putnum(o, year / 100, 2); break;
        case 2: o = putnum(o, year / 100, 1); break;
        case 3: o = putnum(o, year % 100, 2); break;
        case 4: o = putnum(o, year % 100, 1); break;
        case 5: o = put(o, kMonth3[month - 1]); break;
        case 6: o = put(o, months[month - 1]); break;
        case 7: o = put(o, kMonth3[month - 1], true); break;
        case 8: o = put(o, months[month - 1], true); break;
        case 9: o = putnum(o, month, 2); break;
        case 10: o = putnum(o, month, 1); break;
        case 11: o = putnum(o, mday, 2); break;
        case 12: o = putnum(o, mday, 1); break;
        // The added 1 makes 1 January day 001.
        case 13: o = putnum(o, dn - istedate(1, 1, year) + 1, 3); break;
        case 14: o = putnum(o, dn - istedate(1, 1, year) + 1, 1); break;
        case 15: o = putnum(o, month <= 6 ? 1 : 2, 1); break;
        case 16: o = putnum(o, (month - 1) / 3 + 1, 1); break;
        case 17: o = putnum(o, iweekinyear(dn) + 1, 2); break;
        case 18: o = putnum(o, iweekinyear(dn) + 1, 1); break;
        case 19: o = putnum(o, hour, 2); break;
        case 20: o = putnum(o, h12, 2); break;
        case 21: o = putnum(o, hour, 1); break;
        case 22: o = putnum(o, h12, 1); break;
        case 23: o = putnum(o, minute, 2); break;
        case 24: o = putnum(o, minute, 1); break;
        case 25: o = putnum(o, second, 2); break;
        case 26: o = putnum(o, second, 1); break;
        // Fractions are cut, not rounded: 987 milliseconds give .9, .98 and .987.
        case 27: *o++ = '.'; o = putnum(o, ms / 100, 1); break;
        case 28: *o++ = '.'; o = putnum(o, ms / 10, 2); break;
        case 29: *o++ = '.'; o = putnum(o, ms, 3); break;
        case kLiteral:
            // Keeps the walk from stepping over the ending 0. The step below consumes the
            // character, which could otherwise be taken for a code: a blank is 32, the code of the
            // padded weekday.
            if (p[1] == 0) break;
            *o++ = static_cast<char>(*++p);
            break;
        case 32: o = put(o, kWeekdayPadded[weekday(dn)]); break;
        case 33: o = put(o, kWeekday[weekday(dn)]); break;
        case 34: o = put(o, kWeekday[weekday(dn)], true); break;
        // The size_t is needed: a plain 3 would fit both the length and the bool overload of put
        // equally well, and the call would be ambiguous.
        case 35: o = put(o, kWeekday[weekday(dn)], std::size_t{3}); break;
        case 36: o = put(o, kWeekday[weekday(dn)], 3, true); break;
        case 37: o = put(o, kWeekday[weekday(dn)], std::size_t{2}); break;
        case 38: o = put(o, kWeekday[weekday(dn)], 2, true); break;
        case 39: o = put(o, am ? "am" : "pm"); break;
        case 40: o = put(o, am ? "a.m." : "p.m."); break;
        case 41: o = put(o, am ? "AM" : "PM"); break;
        case 42: o = put(o, am ? "A.M." : "P.M."); break;
        default: break;
        }
    }
    *o = '\0';
    // Both routines trim the ends first, so blanks that the codes put at either end count only as
    // padding.
    if (rec->chopwidth != 0)
        strchop(out, static_cast<int>(rec->chopwidth), rec->justification);
    else
        strjustify(out, static_cast<int>(rec->width), rec->justification);
}

// Compiles the format anew on each call; for many values under one format, compile once and call
// formatdate.
void pctfmtdate(char* out, const char* format, double value) {
    datefmtdf rec;
    if (compile_date_fmt(&rec, format) != 0) {
        private_sreforms(out, datetext_size, "%9.0g", value);
        return;
    }
    formatdate(out, &rec, value);
}

}  // namespace talvo
