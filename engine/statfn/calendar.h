// The calendar: day numbers (days since Friday 01jan1960, proleptic
// Gregorian, years 100 to 9999) and clock values (milliseconds since
// 01jan1960 00:00:00.000) on the %tc scale and on the %tC scale that counts
// leap seconds. The day and clock arithmetic here is what the date and clock
// functions of expressions, the date display formats, the date literals and
// Kova's date built-ins share; the leap-second tables are built on first use
// from the days their reader gives (the clock functions of expressions
// install the reader of the system file leapseconds.maint).
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The integer routines' "no value".
inline constexpr std::int32_t date_sentinel = -2147483647;
// First and last day numbers of the calendar (01jan0100, 31dec9999).
inline constexpr std::int32_t firstday = -679350;
inline constexpr std::int32_t lastday = 2936549;

// Month names "January" ... "December".
inline constexpr const char* months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};

// floor(x) as an int32; false for a missing value or one outside int32.
bool int4floor(double x, std::int32_t* out) noexcept;

// Whether month, day and year name a day of the calendar.
bool valdate(std::int32_t month, std::int32_t day, std::int32_t year) noexcept;
// Day number of a date, or date_sentinel.
std::int32_t istedate(std::int32_t month, std::int32_t day, std::int32_t year) noexcept;
// Month, day and year of a day number; false (all three date_sentinel) for a
// day outside the calendar.
bool calcmdy(std::int32_t d, std::int32_t* month, std::int32_t* day, std::int32_t* year) noexcept;
// Week of the year of a day, 0 to 51, or date_sentinel.
std::int32_t iweekinyear(std::int32_t d) noexcept;
// Day of the week 0 (Sunday) to 6 of a day number (any int32).
inline std::int32_t weekday(std::int32_t d) noexcept {
    const std::int32_t r = static_cast<std::int32_t>((static_cast<std::int64_t>(d) + 5) % 7);
    return r < 0 ? r + 7 : r;
}
// Whether the text, compared without regard to case, names a month: at
// least three letters, a beginning of the name. The month 1 to 12, or 0.
int strmon(const char* text, std::size_t n) noexcept;

// A day number of 64-bit parts, checked before they are narrowed, or
// date_sentinel.
std::int32_t istedate64(std::int64_t month, std::int64_t day, std::int64_t year) noexcept;

// First days of periods, `.` outside the calendar: the day of month, day and
// year (mdy()), and the first day of a half-year, quarter, month or week
// number (dofh(), dofq(), dofm(), dofw()).
double stedate(double month, double day, double year);
double dofhalfyear(double h);
double dofquarter(double q);
double dofmonth(double m);
double dofweek(double w);

// ---------------------------------------------------------------------------
// Clock values

// A clock value taken apart.
struct clockdecompdf {
    double day;
    std::int32_t hour, minute, second, millisecond;
};

// Decomposes t of kind 'c' or 'C' (second 60 inside a leap second); false
// for a missing t, a day outside the calendar or (kind C) leap-second tables
// that cannot be built.
bool clockdecomp(clockdecompdf* out, char kind, double t);
// Whether the day (its integer part) ends with a leap second.
bool isleapsecday(double d);
// Builds the leap-second tables when they are not built yet: 0 when they are
// usable, 1 when their reader failed (its message printed) or none is
// installed. Safe to call from several threads: one builds under a lock, and
// the tables are published only when complete.
int make_leapsectabs();
// Whether the tables are built (an expression that needs them while they are
// not is evaluated serially, so that the build and its messages happen on
// the interpreter's thread).
bool leapsectabs_ready() noexcept;
// Forgets the tables so that the next use reads the file again (tests only).
void reset_leapsectabs();

// A %tc clock value on the %tC scale and back (`.` for a missing value or
// leap-second tables that cannot be built).
double c1ofc0(double t);
double c0ofc1(double t);

// Slots of the leap-second days, and the day that ends their list (above
// every day of the calendar).
inline constexpr int leapsec_slots = 200;
inline constexpr std::int32_t leapsec_end = 2936530;
// A reader of the leap-second days: fills days (leapsec_slots entries) with
// the days that end with a leap second, in increasing order, ended by
// leapsec_end; false, after its message, when they cannot be read.
using leapsecreader = bool (*)(std::int32_t* days);
// Installs the reader that make_leapsectabs calls; without one the tables
// cannot be built.
void set_leapsecreader(leapsecreader reader) noexcept;

}  // namespace talvo
