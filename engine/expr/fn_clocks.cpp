// The clock (date-time) functions of expressions: clock values from parts
// and back over the calendar's clock arithmetic (engine/statfn/calendar.h),
// and the date-time string
// reader behind clock(), Clock() and, from version 10 on, date() and daily().
#include <cmath>
#include <cstring>
#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/calendar.h"

namespace talvo {

namespace {

// Builds millisecond clock values from numeric parts, takes them apart through clockdecomp, and
// reads them from text in stclock. Kind or mode 'c' gives a day 86400 seconds, while 'C' passes
// that same count through c1ofc0 to bring in leap seconds. stclock compiles its mask into a string
// of field letters and runs them in order: the field readers pull tokens from one dtstokdf, whose
// position moves through the text, and store their results in one dtsfieldsdf. Checks that need
// several fields, such as the calendar date, am/pm and second 60, wait until the mask has run.
// Rejected input gives kDot.
constexpr double kDot = stmissing;
constexpr double kMsPerDay = 86400000.0;


}  // namespace

// ---------------------------------------------------------------------------
// Clock values from parts and parts of clock values

double stclock_dhms(double d, double h, double m, double s) {
    // The ranges are tested in negated form so that a NaN, which fails every comparison, is
    // rejected as well.
    if (!(d >= firstday && d <= lastday) || !(h >= 0 && h < 24) || !(m >= 0 && m < 60) || !(s >= 0 && s < 60))
        return kDot;
    // Fractions of d, h and m are dropped, but s keeps its whole milliseconds: 1, 2, 3, 4.5 gives
    // 1563 minutes, or 93780000, plus 4500 = 93784500.
    return ((std::floor(d) * 24 + std::floor(h)) * 60 + std::floor(m)) * 60 * 1000 + std::floor(1000 * s);
}

double stclock_Cdhms(double d, double h, double m, double s) {
    if (!(d >= firstday && d <= lastday) || !(h >= 0 && h < 24) || !(m >= 0 && m < 60) || !(s >= 0 && s < 61))
        return kDot;
    const double S = std::floor(s);
    // The nudge of 2^-52 per whole second offsets binary rounding. For s = 1.001, s - S is
    // slightly below 0.001 and would floor to 0 ms; with the nudge it gives 1.
    const double ms = std::floor((s + 0x1p-52 * S - S) * 1000);
    const double fd = std::floor(d), fh = std::floor(h), fm = std::floor(m);
    // Second 60 exists only at 23:59 on a leap-second day. The 'c' scale has no place for it, so
    // 23:59:59 is converted and 1000 ms added afterwards, on the 'C' scale.
    if (S == 60) {
        if (fh != 23 || fm != 59 || !isleapsecday(d)) return kDot;
        const double r = c1ofc0((((fd * 24 + 23) * 60 + 59) * 60 + 59) * 1000 + ms);
        return ismissing(r) ? kDot : r + 1000;
    }
    return c1ofc0((((fd * 24 + fh) * 60 + fm) * 60 + S) * 1000 + ms);
}

double sthh(char kind, double t) {
    clockdecompdf c;
    return clockdecomp(&c, kind, t) ? c.hour : kDot;
}

double stmm(char kind, double t) {
    clockdecompdf c;
    return clockdecomp(&c, kind, t) ? c.minute : kDot;
}

double stss(char kind, double t) {
    clockdecompdf c;
    return clockdecomp(&c, kind, t) ? c.second + c.millisecond / 1000.0 : kDot;
}

double stdof_(char kind, double t) {
    clockdecompdf c;
    return clockdecomp(&c, kind, t) ? c.day : kDot;
}

double tv_ofd(char kind, double d) {
    // d is not floored, so a fraction of a day carries over as time: 0.5 gives 43200000 for kind
    // 'c'.
    if (!(d >= firstday && d <= lastday)) return kDot;
    return kind == 'C' ? c1ofc0(d * kMsPerDay) : d * kMsPerDay;
}

// These six conversions treat the value as a plain duration, with no range check or rounding:
// 5400000 ms is 1.5 hours.
double sthours(double ms) { return ismissing(ms) ? kDot : ms / 3600000; }
double stminutes(double ms) { return ismissing(ms) ? kDot : ms / 60000; }
double stseconds(double ms) { return ismissing(ms) ? kDot : ms / 1000; }
double stmsofhours(double h) { return ismissing(h) ? kDot : h * 3600000; }
double stmsofminutes(double m) { return ismissing(m) ? kDot : m * 60000; }
double stmsofseconds(double s) { return ismissing(s) ? kDot : s * 1000; }

// ---------------------------------------------------------------------------
// The date-time string reader

namespace {

constexpr std::size_t kTokText = 246;

enum : std::int32_t { tok_end = 0, tok_word = 1, tok_number = 2, tok_start = 3 };

// The tokenizer. A pushed-back token is kept as the scan position moved
// back to where it begins, so that reading it again gives the same token.
struct dtstokdf {
    const char* pos;
    std::int32_t type;
    const char* tokstart;
    std::size_t toklen;
    char copy[kTokText];
    std::uint8_t am, pm;
};

void dts_settok(dtstokdf* t, const char* s) {
    std::size_t n = 0;
    // Text beyond 245 characters is dropped. Lowering ASCII capitals here lets the scanner treat
    // a-z as the only letters; other characters act as separators.
    for (; s[n] != '\0' && n < kTokText - 1; ++n) {
        const char c = s[n];
        t->copy[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    t->copy[n] = '\0';
    t->pos = t->copy;
    t->type = tok_start;
    t->tokstart = t->copy;
    t->toklen = 0;
    t->am = t->pm = 0;
}

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool islow(char c) { return c >= 'a' && c <= 'z'; }

std::int32_t dts_gettok(dtstokdf* t) {
    // The end is sticky: once reached, further calls keep returning tok_end without moving.
    if (t->type == tok_end) return tok_end;
    for (;;) {
        while (*t->pos != '\0' && !isdig(*t->pos) && !islow(*t->pos)) ++t->pos;
        const char* p = t->pos;
        t->tokstart = p;
        if (*p == '\0') {
            t->toklen = 0;
            return t->type = tok_end;
        }
        if (isdig(*p)) {
            while (isdig(*p)) ++p;
            t->toklen = static_cast<std::size_t>(p - t->tokstart);
            t->pos = p;
            return t->type = tok_number;
        }
        // An am or pm marker is not returned as a token; it sets its flag and the scan goes on, so
        // it may stand anywhere between fields. Only the first marker counts, and a later one is
        // read as an ordinary word.
        if (!t->am && !t->pm) {
            const std::size_t left = std::strlen(p);
            if (left >= 4 && p[1] == '.') {
                if (p[2] == 'm' && p[3] == '.' && (p[0] == 'a' || p[0] == 'p')) {
                    (p[0] == 'a' ? t->am : t->pm) = 1;
                    t->pos = p + 4;
                    continue;
                }
            } else if (left >= 2 && p[1] == 'm' && (p[0] == 'a' || p[0] == 'p')) {
                (p[0] == 'a' ? t->am : t->pm) = 1;
                t->pos = p + 2;
                continue;
            }
        }
        while (islow(*p)) ++p;
        t->toklen = static_cast<std::size_t>(p - t->tokstart);
        t->pos = p;
        return t->type = tok_word;
    }
}

// Keeps the first n characters of the current token; the rest is read next.
void dts_subtok(dtstokdf* t, std::size_t n) {
    if (n < t->toklen) {
        t->toklen = n;
        t->pos = t->tokstart + n;
    }
}

void dts_unget(dtstokdf* t) {
    if (t->type != tok_end) t->pos = t->tokstart;
}

// Serves "?" in the mask: exactly one raw character is skipped, separators included, and nothing
// happens at the end of the text.
void dts_tosschar(dtstokdf* t) {
    if (*t->pos != '\0') ++t->pos;
}

// The value of the current number token (at most 4 digits are ever read).
std::int32_t tokvalue(const dtstokdf* t) {
    // There is no overflow check, so callers must cut or measure the token first.
    std::int32_t v = 0;
    for (std::size_t i = 0; i < t->toklen; ++i) v = v * 10 + (t->tokstart[i] - '0');
    return v;
}

// A number token cut to at most n digits; -1 when the next token is none.
std::int32_t getnum(dtstokdf* t, std::size_t n) {
    if (dts_gettok(t) != tok_number) return -1;
    dts_subtok(t, n);
    return tokvalue(t);
}

// A field absent from the mask keeps its default, so a mask of only "hm" gives a time on
// 01jan1960. topyear and century use -1 for none, and compile_mask refuses a mask that would set
// both.
struct dtsfieldsdf {
    std::int32_t month = 1, day = 1, year = 1960, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::int32_t topyear = -1, century = -1;
    char mode = 'c';
};

constexpr const char* kMonthsLower[12] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};

bool clock_getda(dtstokdf* t, dtsfieldsdf* f) {
    const std::int32_t v = getnum(t, 2);
    // Also catches the -1 that getnum gives for a missing number. Whether the month has that many
    // days is left to istedate in stclock.
    if (v < 1 || v > 31) return false;
    f->day = v;
    return true;
}

bool clock_getmo(dtstokdf* t, dtsfieldsdf* f) {
    const std::int32_t type = dts_gettok(t);
    if (type == tok_word) {
        // Three letters are enough to tell all the months apart, such as "jun" from "jul". Longer
        // words must still be a prefix of the full name, so "sept" matches and "sepx" does not.
        if (t->toklen < 3) return false;
        for (int k = 0; k < 12; ++k) {
            if (t->toklen <= std::strlen(kMonthsLower[k]) &&
                std::strncmp(t->tokstart, kMonthsLower[k], t->toklen) == 0) {
                f->month = k + 1;
                return true;
            }
        }
        return false;
    }
    if (type != tok_number) return false;
    dts_subtok(t, 2);
    const std::int32_t v = tokvalue(t);
    if (v < 1 || v > 12) return false;
    f->month = v;
    return true;
}

bool combineyear(dtsfieldsdf* f, std::int32_t yy) {
    if (yy < 0 || yy > 99) return false;
    if (f->century >= 0) {
        f->year = 100 * f->century + yy;
    } else {
        // Picks the latest year ending in yy that does not exceed topyear: with 2020, 20 gives
        // 2020, but 21 gives 2021, which is too late, and so 1921.
        std::int32_t y = 100 * (f->topyear / 100) + yy;
        if (y > f->topyear) y -= 100;
        f->year = y;
    }
    return true;
}

bool clock_getyr(dtstokdf* t, dtsfieldsdf* f) {
    if (dts_gettok(t) != tok_number) return false;
    // With neither a century nor a top year there is no way to complete a short year, so at least
    // three significant digits are needed.
    if (f->century < 0 && f->topyear < 0) {
        dts_subtok(t, 4);
        const std::int32_t y = tokvalue(t);
        if (y < 100 || y > 9999) return false;
        f->year = y;
        return true;
    }
    // A run of more than four digits is taken as joined fields and gives up two: "850315" with top
    // year 2020 yields 1985 and leaves "0315". Runs of three or four digits are full years even
    // when a century is given.
    if (t->toklen > 4 || t->toklen == 2) {
        dts_subtok(t, 2);
        return combineyear(f, tokvalue(t));
    }
    if (t->toklen == 1) return false;
    const std::int32_t y = tokvalue(t);
    if (y < 100 || y > 9999) return false;
    f->year = y;
    return true;
}

bool clock_gethh(dtstokdf* t, dtsfieldsdf* f) {
    const std::int32_t v = getnum(t, 2);
    if (v < 0 || v > 23) return false;
    f->hour = v;
    return true;
}

bool clock_getmm(dtstokdf* t, dtsfieldsdf* f) {
    const std::int32_t v = getnum(t, 2);
    // Values from 60 to 99 pass here and are refused by the minute check in stclock.
    if (v < 0) return false;
    f->minute = v;
    return true;
}

bool clock_getss(dtstokdf* t, dtsfieldsdf* f) {
    const std::int32_t v = getnum(t, 2);
    // 60 is let through because only stclock, knowing the date, time and mode, can tell whether it
    // is a leap second.
    if (v < 0 || v > 60) return false;
    f->second = v;
    if (*t->pos != '.') return true;
    // A dot with no number after it is punctuation, so the token is put back for the next field.
    if (dts_gettok(t) != tok_number) {
        dts_unget(t);
        return true;
    }
    // Digits after the third stay in the text as a separate number: "5.1234" gives 123 ms and
    // leaves "4", which the final end check refuses unless the mask takes it.
    dts_subtok(t, 3);
    const std::int32_t ms = tokvalue(t);
    // The digits are a decimal fraction, so short ones are scaled: ".5" is 500 ms and ".25" is 250
    // ms.
    f->millisecond = t->toklen == 1 ? ms * 100 : t->toklen == 2 ? ms * 10 : ms;
    return true;
}

constexpr std::size_t kMaskMax = 80;

// Compiles the mask into out (the field letters, "#" and "?"); false for a
// bad mask. *tail is set when a final "#" allows trailing text.
bool compile_mask(const char* mask, dtsfieldsdf* f, char* out, bool* tail) {
    std::size_t n = 0;
    bool anyfield = false, sawY = false;
    while (*mask == ' ') ++mask;
    for (const char* p = mask; *p != '\0'; ++p) {
        char c = *p;
        if (c == ' ') continue;
        // A century prefix such as "19Y" is stored in f and compiled to a plain Y. It is limited
        // to 18 to 21 and cannot be combined with a top year.
        if (isdig(c) && isdig(p[1]) && p[2] == 'Y') {
            const int v = (c - '0') * 10 + (p[1] - '0');
            if (v < 18 || v > 21 || sawY || f->topyear >= 0) return false;
            f->century = v;
            p += 2;
            c = 'Y';
        }
        if (c == '#' || c == '?') {
            // copied as is
        } else if (std::strchr("DMYhms", c) != nullptr) {
            // Each field may occur once; case matters, so M (month) and m (minute) can both
            // appear.
            if (std::memchr(out, c, n) != nullptr) return false;
            anyfield = true;
            if (c == 'Y') sawY = true;
        } else {
            return false;
        }
        if (n + 1 >= kMaskMax) return false;
        out[n++] = c;
    }
    out[n] = '\0';
    if (!anyfield) return false;
    *tail = n > 0 && out[n - 1] == '#';
    // The final "#" is removed rather than run, because running it would consume just one token,
    // while here it must accept whatever remains.
    if (*tail) out[n - 1] = '\0';
    return true;
}

bool allblank(const char* s) {
    while (*s == ' ') ++s;
    return *s == '\0';
}

}  // namespace

double stclock(const char* s, const char* mask, char mode, double topyear) {
    if (allblank(mask) || allblank(s)) return kDot;
    dtsfieldsdf f;
    f.mode = mode;
    if (topyear != kDot) {  // only `.` means none
        if (!(topyear >= 1000 && topyear <= 9999)) return kDot;
        f.topyear = static_cast<std::int32_t>(topyear);
    }
    char prog[kMaskMax];
    bool tail = false;
    if (!compile_mask(mask, &f, prog, &tail)) return kDot;
    // The tables must be usable before isleapsecday and c1ofc0 are needed below; failing here
    // avoids reading the text for nothing.
    if (mode == 'C' && make_leapsectabs() != 0) return kDot;
    dtstokdf t;
    dts_settok(&t, s);
    for (const char* p = prog; *p != '\0'; ++p) {
        bool ok = true;
        switch (*p) {
        case 'D': ok = clock_getda(&t, &f); break;
        case 'M': ok = clock_getmo(&t, &f); break;
        case 'Y': ok = clock_getyr(&t, &f); break;
        case 'h': ok = clock_gethh(&t, &f); break;
        case 'm': ok = clock_getmm(&t, &f); break;
        case 's': ok = clock_getss(&t, &f); break;
        case '#': dts_gettok(&t); break;
        default: dts_tosschar(&t); break;
        }
        if (!ok) return kDot;
    }
    // Besides refusing leftover text, this read picks up a marker after the last field, as in
    // "3:15 pm", so it must come before the am/pm adjustment.
    if (!tail && dts_gettok(&t) != tok_end) return kDot;
    // 12 pm stays 12 and 12 am becomes 0. An hour already on the 24-hour clock, such as 15 pm, is
    // left alone.
    if (t.pm && f.hour < 12) f.hour += 12;
    if (t.am && f.hour == 12) f.hour = 0;
    if (f.hour > 23 || f.minute > 59) return kDot;
    const std::int32_t day = istedate(f.month, f.day, f.year);
    if (day == date_sentinel) return kDot;
    double extra = 0;
    // As in stclock_Cdhms, the leap second is computed as second 59 and moved on by 1000 ms after
    // conversion. In modes 'c' and 'd' second 60 is refused.
    if (f.second == 60) {
        if (mode != 'C' || f.hour != 23 || f.minute != 59 || !isleapsecday(day)) return kDot;
        f.second = 59;
        extra = 1000;
    }
    // The day number is returned only after the time fields have passed their checks, so a bad
    // time still gives kDot.
    if (mode == 'd') return day;
    // The day is widened to double first, since the milliseconds of 25 days already exceed a
    // 32-bit integer.
    const double c =
        (((static_cast<double>(day) * 24 + f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    if (mode == 'c') return c;
    const double r = c1ofc0(c);
    return ismissing(r) ? kDot : r + extra;
}

}  // namespace talvo
