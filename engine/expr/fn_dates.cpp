// The calendar-date functions of expressions: day numbers of dates and back,
// weekdays, the week, month, quarter and half-year numbers, and two string
// readers: the date reader of the language before version 10 (also used for
// the leap-second file) and the reader of year, half-year, quarter, month and
// week texts. Every routine is a pure function of its arguments (the old date
// reader also reads the language version); bad input gives `.`.
#include "engine/statfn/calendar.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/expr/expr_tables.h"
#include "engine/lang/version_state.h"

namespace talvo {

namespace {

constexpr double kDot = stmissing;

double dbl(std::int32_t v) { return v == date_sentinel ? kDot : static_cast<double>(v); }

std::int64_t floordiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t floormod(std::int64_t a, std::int64_t b) { return a - b * floordiv(a, b); }

bool isleap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A date of 64-bit parts, checked before it is narrowed.
std::int32_t istedate64(std::int64_t m, std::int64_t d, std::int64_t y) {
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 100 || y > 9999) return date_sentinel;
    return istedate(static_cast<std::int32_t>(m), static_cast<std::int32_t>(d), static_cast<std::int32_t>(y));
}

}  // namespace

bool int4floor(double x, std::int32_t* out) noexcept {
    if (!(x < kDot)) return false;
    const double f = std::floor(x);
    if (f < -2147483648.0 || f > 2147483647.0) return false;
    *out = static_cast<std::int32_t>(f);
    return true;
}

bool valdate(std::int32_t month, std::int32_t day, std::int32_t year) noexcept {
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 100 || year > 9999) return false;
    switch (month) {
    case 2: return day <= (isleap(year) ? 29 : 28);
    case 4: case 6: case 9: case 11: return day <= 30;
    default: return true;
    }
}

std::int32_t istedate(std::int32_t month, std::int32_t day, std::int32_t year) noexcept {
    if (!valdate(month, day, year)) return date_sentinel;
    const std::int64_t m = month, d = day, y = year;
    const std::int64_t a = (m - 14) / 12;
    const std::int64_t jd = 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                            3 * ((y + 4900 + a) / 100) / 4 + d - 32075;
    return static_cast<std::int32_t>(jd - 2436935);
}

bool calcmdy(std::int32_t dn, std::int32_t* month, std::int32_t* day, std::int32_t* year) noexcept {
    *month = *day = *year = date_sentinel;
    if (dn < firstday || dn > lastday) return false;
    std::int64_t l = static_cast<std::int64_t>(dn) + 2505504;
    const std::int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const std::int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const std::int64_t j = 80 * l / 2447;
    const std::int64_t d = l - 2447 * j / 80;
    l = j / 11;
    const std::int64_t m = j + 2 - 12 * l;
    const std::int64_t y = 100 * (n - 49) + i + l;
    if (!valdate(static_cast<std::int32_t>(m), static_cast<std::int32_t>(d), static_cast<std::int32_t>(y)))
        return false;
    *month = static_cast<std::int32_t>(m);
    *day = static_cast<std::int32_t>(d);
    *year = static_cast<std::int32_t>(y);
    return true;
}

std::int32_t iweekinyear(std::int32_t d) noexcept {
    std::int32_t m, dd, y;
    if (!calcmdy(d, &m, &dd, &y)) return date_sentinel;
    const std::int32_t w = (d - istedate(1, 1, y)) / 7;
    return w > 51 ? 51 : w;
}

int strmon(const char* text, std::size_t n) noexcept {
    if (n < 3) return 0;
    for (int k = 0; k < 12; ++k) {
        const char* name = months[k];
        if (n > std::strlen(name)) continue;
        std::size_t i = 0;
        while (i < n && std::tolower(static_cast<unsigned char>(text[i])) ==
                            std::tolower(static_cast<unsigned char>(name[i])))
            ++i;
        if (i == n) return k + 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Functions of day numbers

double stedate(double month, double day, double year) {
    std::int32_t m, d, y;
    if (!int4floor(month, &m) || !int4floor(day, &d) || !int4floor(year, &y)) return kDot;
    return dbl(istedate(m, d, y));
}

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

double dofhalfyear(double h) {
    std::int32_t n;
    if (!int4floor(h, &n)) return kDot;
    return dbl(istedate64(floormod(n, 2) == 1 ? 7 : 1, 1, 1960 + floordiv(n, 2)));
}

double dofquarter(double q) {
    std::int32_t n;
    if (!int4floor(q, &n)) return kDot;
    return dbl(istedate64(3 * floormod(n, 4) + 1, 1, 1960 + floordiv(n, 4)));
}

double dofmonth(double m) {
    std::int32_t n;
    if (!int4floor(m, &n)) return kDot;
    return dbl(istedate64(floormod(n, 12) + 1, 1, 1960 + floordiv(n, 12)));
}

double dofweek(double w) {
    std::int32_t n;
    if (!int4floor(w, &n)) return kDot;
    const std::int64_t y = 1960 + floordiv(n, 52);
    const std::int32_t first = istedate64(1, 1, y);
    if (first == date_sentinel) return kDot;
    return first + 7.0 * static_cast<double>(n - 52 * (y - 1960));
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
    std::strcpy(c.prefix, vernum < 600 ? "19" : "00");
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
