// The clock and date routines: the current time with millisecond resolution,
// the local date and time of day, and the date text of the system macros.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

// A reading of the clock.
struct timerecdf {
    std::int32_t hour = 0;     // local time of day (0 unless the date was asked for)
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::int64_t secs = 0;     // whole seconds since the epoch
    std::int32_t millis = 0;   // milliseconds after secs
    std::int32_t month = 0;    // 1 to 12
    std::int32_t day = 0;      // day of the month
    std::int32_t year = 0;
};

// Fills the seconds and milliseconds; with withdate non-zero also the local
// date and time of day, else the hour is set to 0.
void gettime(timerecdf* t, int withdate);

// Bytes of a date text with its NUL.
inline constexpr int kWdateSize = 12;

// Writes the day as "%2d ", the month's three-letter English abbreviation and
// the year as "%5d" (the first of January 2010 is " 1 Jan 2010") into buf (at least kWdateSize bytes). A month outside 1 to
// 12, a day outside 1 to 31 or a year outside -999 to 9999 gives
// " invld date" and 1; else 0.
int mkwdate(char* buf, int month, int day, int year);
// The same text for the date of a reading.
std::string wdate(const timerecdf& t);

}  // namespace talvo
