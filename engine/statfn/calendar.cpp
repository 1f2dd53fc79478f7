// The calendar: day numbers of dates and back, weeks and the first days of
// periods, clock values taken apart, and the leap-second tables of the %tC
// scale, built on first use from the days the installed reader gives. Every
// day routine is a pure function of its arguments.
#include "engine/statfn/calendar.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// The routines here that return a double give this value when they have no result, while the int32
// ones give date_sentinel; dbl turns the second into the first.
constexpr double kDot = stmissing;

double dbl(std::int32_t v) { return v == date_sentinel ? kDot : static_cast<double>(v); }

// Rounds toward minus infinity where plain / rounds toward zero, so that periods before 1960 fall
// in the right year. Quarter -1 gives floordiv(-1, 4) = -1 and floormod(-1, 4) = 3, hence October
// 1959.
std::int64_t floordiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t floormod(std::int64_t a, std::int64_t b) { return a - b * floordiv(a, b); }

bool isleap(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::int32_t istedate64(std::int64_t m, std::int64_t d, std::int64_t y) noexcept {
    // The range test must come before the casts: a year too large for int32 could otherwise wrap
    // round into a valid one.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 100 || y > 9999) return date_sentinel;
    return istedate(static_cast<std::int32_t>(m), static_cast<std::int32_t>(d), static_cast<std::int32_t>(y));
}

bool int4floor(double x, std::int32_t* out) noexcept {
    // The negated comparison makes NaN fail along with missing. On failure *out is left unwritten.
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
    // a is -1 for January and February and 0 from March on, which puts the leap day at the end of
    // the counted year; this needs division that truncates toward zero. For 1 January 1960 the
    // terms are 2468724 + 336 - 51 + 1 - 32075 = 2436935, so the result is day 0.
    const std::int64_t a = (m - 14) / 12;
    const std::int64_t jd = 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                            3 * ((y + 4900 + a) / 100) / 4 + d - 32075;
    return static_cast<std::int32_t>(jd - 2436935);
}

bool calcmdy(std::int32_t dn, std::int32_t* month, std::int32_t* day, std::int32_t* year) noexcept {
    *month = *day = *year = date_sentinel;
    if (dn < firstday || dn > lastday) return false;
    // Undoes istedate: n counts centuries, i years within the century and j months from March. Day
    // 0 gives n = 68, i = 59, j = 11 and d = 1; then l = 1 moves January into the next year, so m
    // = 11 + 2 - 12 = 1 and y = 1900 + 59 + 1 = 1960.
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
    // Day 364 of the year would open week 52; it is folded into week 51, which therefore has 8
    // days, or 9 in a leap year.
    return w > 51 ? 51 : w;
}

int strmon(const char* text, std::size_t n) noexcept {
    if (n < 3) return 0;
    for (int k = 0; k < 12; ++k) {
        const char* name = months[k];
        // Skipping shorter names keeps the index below inside the name. No two months share their
        // first three letters, so at most one can match: "sept" gives 9.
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
// First days of periods

double stedate(double month, double day, double year) {
    std::int32_t m, d, y;
    if (!int4floor(month, &m) || !int4floor(day, &d) || !int4floor(year, &y)) return kDot;
    return dbl(istedate(m, d, y));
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
    // A year has exactly 52 weeks here, as in iweekinyear. Week -1 is week 51 of 1959: -365 + 7 *
    // 51 = -8, which is 24 December 1959.
    const std::int64_t y = 1960 + floordiv(n, 52);
    const std::int32_t first = istedate64(1, 1, y);
    if (first == date_sentinel) return kDot;
    return first + 7.0 * static_cast<double>(n - 52 * (y - 1960));
}

// ---------------------------------------------------------------------------
// The leap-second tables

namespace {

constexpr int kLeapSlots = leapsec_slots;
constexpr std::int32_t kLeapEnd = leapsec_end;

struct leapsectabsdf {
    std::int32_t e[kLeapSlots];  // days ending with a leap second, then kLeapEnd
    double c0[kLeapSlots];       // %tc second at which the day after e[i] begins
    double c1[kLeapSlots];       // %tC second of the i-th leap second
};

leapsectabsdf tabs;
std::atomic<bool> tabs_ready{false};
std::mutex tabs_lock;

leapsecreader reader = nullptr;

// Takes the table as an argument because c1ofc0 would call make_leapsectabs again while its lock
// is held. The strict > leaves the leap second starting at c0[n] uncounted, where c1ofc0 counts
// it.
double c1ofc0build(const leapsectabsdf& t, double ms) {
    const double s = std::floor(ms / 1000);
    int n = 0;
    while (n < kLeapSlots && s > t.c0[n]) ++n;
    return ms + 1000.0 * n;
}

}  // namespace

void set_leapsecreader(leapsecreader r) noexcept { reader = r; }

bool leapsectabs_ready() noexcept { return tabs_ready.load(std::memory_order_acquire); }

int make_leapsectabs() {
    if (leapsectabs_ready()) return 0;
    std::lock_guard<std::mutex> hold(tabs_lock);
    // Another thread may have built the tables while this one waited for the lock.
    if (tabs_ready.load(std::memory_order_relaxed)) return 0;
    leapsectabsdf t;
    // A failure leaves tabs_ready false, so the next call tries the reader again.
    if (reader == nullptr || !reader(t.e)) return 1;
    int i = 0;
    for (; t.e[i] != kLeapEnd; ++i) t.c0[i] = static_cast<double>(t.e[i]) * 86400 + 86400;
    // Unused slots hold missing, which no clock second reaches, so the scans stop there.
    for (int k = i; k < kLeapSlots; ++k) t.c0[k] = kDot;
    for (int j = 0; j < kLeapSlots; ++j) t.c1[j] = kDot;
    // The result is c0[j] + j. With leap days 10 and 20, c0 is 950400 and 1814400, and c1 is
    // 950400 and 1814401.
    for (int j = 0; j < i; ++j) t.c1[j] = c1ofc0build(t, 1000 * t.c0[j]) / 1000;
    // The copy must be finished before the release store; a thread that sees the flag set then
    // reads whole tables without the lock.
    tabs = t;
    tabs_ready.store(true, std::memory_order_release);
    return 0;
}

void reset_leapsectabs() {
    std::lock_guard<std::mutex> hold(tabs_lock);
    tabs_ready.store(false, std::memory_order_release);
}

bool isleapsecday(double d) {
    // The range test also rejects NaN, keeps the cast below in range and avoids building tables
    // for days before 1960.
    if (!(d >= 0 && d <= kLeapEnd) || make_leapsectabs() != 0) return false;
    const std::int32_t k = static_cast<std::int32_t>(d);
    for (int i = 0; tabs.e[i] != kLeapEnd; ++i)
        if (tabs.e[i] == k) return true;
    return false;
}

double c1ofc0(double t) {
    if (ismissing(t) || make_leapsectabs() != 0) return kDot;
    t = std::floor(t);
    const double s = std::floor(t / 1000);
    // n counts the leap seconds already over. If the first leap day is 10, 950399999 stays as it
    // is and 950400000 becomes 950401000; the 1000 values between are the leap second and are
    // never returned.
    int n = 0;
    while (n < kLeapSlots && s >= tabs.c0[n]) ++n;
    return t + 1000.0 * n;
}

double c0ofc1(double t) {
    if (ismissing(t) || make_leapsectabs() != 0) return kDot;
    t = std::floor(t);
    const double s = std::floor(t / 1000);
    // Inside a leap second s equals c1[n] and that second is not yet taken off, so it shares its
    // %tc values with the first second of the next day: 950400500 and 950401500 both give
    // 950400500.
    int n = 0;
    while (n < kLeapSlots && s > tabs.c1[n]) ++n;
    return t - 1000.0 * n;
}

namespace {

bool decomp_c(clockdecompdf* out, double t) {
    // Flooring at each level keeps the parts nonnegative before 1960: t = -1 gives day -1 and
    // 23:59:59.999.
    const double s = std::floor(t / 1000), m = std::floor(s / 60), h = std::floor(m / 60),
                 d = std::floor(h / 24);
    if (!(d >= firstday && d <= lastday)) return false;
    out->day = d;
    out->hour = static_cast<std::int32_t>(h - 24 * d);
    out->minute = static_cast<std::int32_t>(m - 60 * h);
    out->second = static_cast<std::int32_t>(s - 60 * m);
    out->millisecond = static_cast<std::int32_t>(t - 1000 * s);
    return true;
}

}  // namespace

bool clockdecomp(clockdecompdf* out, char kind, double t) {
    *out = clockdecompdf{0, 0, 0, 0, 0};
    if (ismissing(t)) return false;
    if (kind != 'C') return decomp_c(out, t);
    if (make_leapsectabs() != 0) return false;
    const double s = std::floor(t / 1000);
    int i = 0;
    while (i < kLeapSlots && tabs.c1[i] < s) ++i;
    if (i < kLeapSlots && tabs.c1[i] == s) {
        // c0ofc1 alone would place the leap second in the next day. One second less gives 23:59:59
        // of the day that it ends, with the milliseconds kept, and second 60 then replaces 59.
        if (!decomp_c(out, c0ofc1(t) - 1000)) return false;
        out->second = 60;
        return true;
    }
    return decomp_c(out, c0ofc1(t));
}

}  // namespace talvo
