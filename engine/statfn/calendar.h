// The calendar of day numbers (days since Friday 01jan1960, proleptic
// Gregorian, years 100 to 9999) and the integer routines that the clock
// functions, the date display formats and the date literals share with the
// calendar functions of expressions (whose routines are declared in
// expr_tables.h).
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

}  // namespace talvo
