// The calendar-date functions of expressions over the calendar
// (engine/statfn/calendar.h): weekdays, the day of the year, the week, month,
// quarter and half-year numbers of days, and two string
// readers: the date reader of the language before version 10 (also used for
// the leap-second file) and the reader of year, half-year, quarter, month and
// week texts. Every routine is a pure function of its arguments (the old date
// reader also reads the language version); bad input gives `.`.
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/expr/expr_tables.h"
#include "engine/core/base/version_state.h"
#include "engine/statfn/calendar.h"

namespace talvo {

namespace {

constexpr double kDot = stmissing;

double dbl(std::int32_t v) { return v == date_sentinel ? kDot : static_cast<double>(v); }

}  // namespace

// ---------------------------------------------------------------------------
// Functions of day numbers

double stdow(double d) {
    std::int32_t n;
    if (!int4floor(d, &n) || n < firstday || n > lastday + 1) return date_sentinel;
    return weekday(n);
}

double stmdy(int kind, double d) {
    std::int32_t n, m, dd, y;
    if (!int4floor(d, &n) || !calcmdy(n, &m, &dd, &y)) return date_sentinel;
    return kind == 1 ? m : kind == 2 ? dd : y;
}

namespace {

// Month and year of a day number; false outside the calendar.
bool monthyear(double d, std::int32_t* m, std::int32_t* y, std::int32_t* n = nullptr) {
    std::int32_t k, dd;
    if (!int4floor(d, &k) || !calcmdy(k, m, &dd, y)) return false;
    if (n != nullptr) *n = k;
    return true;
}

}  // namespace

double exdoy(double d) {
    std::int32_t m, y, n;
    if (!monthyear(d, &m, &y, &n)) return kDot;
    return n - istedate(1, 1, y) + 1;
}

double exweek(double d) {
    std::int32_t n;
    if (!int4floor(d, &n)) return kDot;
    const std::int32_t w = iweekinyear(n);
    return w == date_sentinel ? kDot : w + 1;
}

double exquarter(double d) {
    std::int32_t m, y;
    return monthyear(d, &m, &y) ? (m - 1) / 3 + 1 : kDot;
}

double exhalfyear(double d) {
    std::int32_t m, y;
    return monthyear(d, &m, &y) ? (m - 1) / 6 + 1 : kDot;
}

double weekofd(double d) {
    std::int32_t n, m, dd, y;
    if (!int4floor(d, &n) || !calcmdy(n, &m, &dd, &y)) return kDot;
    return static_cast<double>(y) * 52 + iweekinyear(n) - 101920;
}

double monthofd(double d) {
    std::int32_t m, y;
    return monthyear(d, &m, &y) ? (y - 1960) * 12.0 + (m - 1) : kDot;
}

double quarterofd(double d) {
    std::int32_t m, y;
    return monthyear(d, &m, &y) ? (y - 1960) * 4.0 + (m - 1) / 3 : kDot;
}

double halfyearofd(double d) {
    std::int32_t m, y;
    return monthyear(d, &m, &y) ? (y - 1960) * 2.0 + (m - 1) / 6 : kDot;
}

double stything(int n, double y, double k) {
    if (!(y >= 1000 && y <= 9999) || !(k >= 1 && k <= n)) return kDot;
    return (y - 1960) * n + k - 1;
}

// ---------------------------------------------------------------------------
// The two string readers

namespace {

constexpr std::size_t kTextMax = 245;
// A number of more digits than this is read as too large for any field.
constexpr std::int64_t kBigNumber = 1000000000;

// The input: trimmed, with inner separators turned into blanks.
struct datetext {
    char s[kTextMax + 1];
    const char* p;
};

void prepare(datetext* t, const char* s) {
    while (*s == ' ') ++s;
    std::size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') --n;
    if (n > kTextMax) n = kTextMax;
    std::memcpy(t->s, s, n);
    t->s[n] = '\0';
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (std::strchr("',-./:", t->s[i]) != nullptr) t->s[i] = ' ';
    t->p = t->s;
}

void skipblanks(datetext* t) {
    while (*t->p == ' ') ++t->p;
}

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool isalpha_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A run of digits: its value (capped) and its length; false when none.
bool digits(datetext* t, std::int64_t* v, int* len) {
    skipblanks(t);
    if (!isdig(*t->p)) return false;
    std::int64_t x = 0;
    int n = 0;
    while (isdig(*t->p)) {
        if (x < kBigNumber) x = x * 10 + (*t->p - '0');
        ++n;
        ++t->p;
    }
    *v = x;
    *len = n;
    return true;
}

// A number (its value) or a month name (its number).
bool getmonth(datetext* t, std::int64_t* v) {
    int len;
    if (digits(t, v, &len)) return true;
    const char* b = t->p;
    while (isalpha_ascii(*t->p)) ++t->p;
    const int m = strmon(b, static_cast<std::size_t>(t->p - b));
    *v = m;
    return m != 0;
}

// The century rule of a two-digit year: the prefix text written before the
// digits, or a top year.
struct century {
    char prefix[16];
    std::int32_t top;  // -1: none
};

bool getyr(datetext* t, const century& c, std::int64_t* year) {
    std::int64_t v;
    int len;
    if (!digits(t, &v, &len)) return false;
    if (len != 2) {
        *year = v;
        return true;
    }
    if (c.top >= 0) {
        std::int64_t y = 100 * (c.top / 100) + v;
        if (v > c.top % 100) y -= 100;
        *year = y;
        return true;
    }
    if (std::strcmp(c.prefix, "00") == 0) return false;
    std::int64_t y = 0;
    for (const char* p = c.prefix; *p != '\0'; ++p) {
        y = y * 10 + (*p - '0');
        if (y > kBigNumber) return false;
    }
    *year = y * 100 + v;
    return true;
}

// A top year: `.` means none (-1); else floored and 1000 to 9999.
bool topyear_of(double topyear, std::int32_t* top) {
    *top = -1;
    if (ismissing(topyear)) return true;
    std::int32_t t;
    if (!int4floor(topyear, &t) || t < 1000 || t > 9999) return false;
    *top = t;
    return true;
}

bool onlyblanks(datetext* t) {
    skipblanks(t);
    return *t->p == '\0';
}

// Reads the mask's elements: the letters of `letters`, each exactly once,
// and century prefixes (digits followed at once by 'y'). The order of the
// fields is written to order; false for a bad mask.
bool readmask(const char* mask, const char* letters, char* order, century* c) {
    const std::size_t want = std::strlen(letters);
    std::size_t n = 0;
    for (const char* p = mask; *p != '\0';) {
        if (isdig(*p)) {
            const char* b = p;
            while (isdig(*p)) ++p;
            if (*p != 'y' || c->top >= 0 || static_cast<std::size_t>(p - b) >= sizeof c->prefix) return false;
            std::memcpy(c->prefix, b, static_cast<std::size_t>(p - b));
            c->prefix[p - b] = '\0';
            continue;
        }
        if (std::strchr(letters, *p) == nullptr || *p == '\0') return false;
        if (n >= want || std::memchr(order, *p, n) != nullptr) return false;
        order[n++] = *p++;
    }
    order[n] = '\0';
    return n == want;
}

// The mask without leading and trailing blanks, cut to size - 1 characters.
void trimmask(char* out, std::size_t size, const char* mask, bool lower) {
    while (*mask == ' ') ++mask;
    std::size_t n = std::strlen(mask);
    while (n > 0 && mask[n - 1] == ' ') --n;
    if (n > size - 1) n = size - 1;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i]))) : mask[i];
    out[n] = '\0';
}

}  // namespace

double stdate(const char* s, const char* mask, double topyear) {
    century c{};
    if (!topyear_of(topyear, &c.top)) return kDot;
    std::strcpy(c.prefix, verstate.vernum < 600 ? "19" : "00");
    char m[kTextMax + 1];
    trimmask(m, sizeof m, mask, false);
    char order[4];
    if (!readmask(m, "dmy", order, &c)) return kDot;
    datetext t;
    prepare(&t, s);
    std::int64_t v[3] = {0, 0, 0};  // month, day, year
    for (int k = 0; k < 3; ++k) {
        int len;
        switch (order[k]) {
        case 'd':
            if (!digits(&t, &v[1], &len)) return kDot;
            break;
        case 'm':
            if (!getmonth(&t, &v[0])) return kDot;
            break;
        default:
            if (!getyr(&t, c, &v[2])) return kDot;
            break;
        }
    }
    if (!onlyblanks(&t)) return kDot;
    return dbl(istedate64(v[0], v[1], v[2]));
}

double styhqmwd(char kind, const char* s, const char* mask, double topyear) {
    century c{};
    if (!topyear_of(topyear, &c.top)) return kDot;
    std::strcpy(c.prefix, "00");
    if (std::strlen(mask) >= 246) return kDot;
    char m[kTextMax + 1];
    trimmask(m, sizeof m, mask, true);
    const char letters[3] = {kind, kind == 'y' ? '\0' : 'y', '\0'};
    char order[3];
    if (!readmask(m, letters, order, &c)) return kDot;
    datetext t;
    prepare(&t, s);
    std::int64_t year = 0, period = 0;
    const int nfields = kind == 'y' ? 1 : 2;
    for (int k = 0; k < nfields; ++k) {
        if (k == 1) {
            // Over anything up to a digit or a letter that does not stand
            // against a number ("1990q3").
            while (*t.p != '\0' && !isdig(*t.p) && !(isalpha_ascii(*t.p) && !isdig(t.p[1]))) ++t.p;
        }
        int len;
        if (order[k] == 'y') {
            if (!getyr(&t, c, &year)) return kDot;
        } else if (kind == 'm') {
            if (!getmonth(&t, &period)) return kDot;
        } else if (!digits(&t, &period, &len)) {
            return kDot;
        }
    }
    if (!onlyblanks(&t)) return kDot;
    switch (kind) {
    case 'y': return year >= 100 && year <= 9999 ? static_cast<double>(year) : kDot;
    case 'h':
        if (period < 1 || period > 2) return kDot;
        return halfyearofd(dbl(istedate64(period == 1 ? 1 : 7, 1, year)));
    case 'q':
        if (period < 1 || period > 4) return kDot;
        return quarterofd(dbl(istedate64(3 * period - 2, 1, year)));
    case 'm':
        if (period < 1 || period > 12) return kDot;
        return monthofd(dbl(istedate64(period, 1, year)));
    default:
        if (period < 1 || period > 52 || year < 100 || year > 9999) return kDot;
        return static_cast<double>((year - 1960) * 52 + period - 1);
    }
}

}  // namespace talvo
