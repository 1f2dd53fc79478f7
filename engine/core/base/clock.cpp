// The clock and date routines: gettime reads the real-time clock and the
// local calendar; mkwdate writes the date text of S_DATE.
#include "engine/core/base/clock.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace talvo {

// The calendar fields are derived from the same clock reading as the seconds, so the two cannot
// disagree, and mkwdate and wdate turn such fields into a fixed-width text.
void gettime(timerecdf* t, int withdate) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    t->secs = static_cast<std::int64_t>(ts.tv_sec);
    t->millis = static_cast<std::int32_t>(ts.tv_nsec / 1000000);
    t->hour = 0;
    if (!withdate) return;
    std::tm lt{};
    const std::time_t now = ts.tv_sec;
    // If the conversion fails, hour stays 0 and the other calendar fields keep what the caller had
    // in them.
    if (!localtime_r(&now, &lt)) return;
    t->hour = lt.tm_hour;
    t->minute = lt.tm_min;
    t->second = lt.tm_sec;
    // The C library counts months from 0 and years from 1900, so January 2010 arrives as 0 and
    // 110.
    t->month = lt.tm_mon + 1;
    t->day = lt.tm_mday;
    t->year = lt.tm_year + 1900;
}

int mkwdate(char* buf, int month, int day, int year) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // These bounds keep the month index inside the table and the text at 2 + 1 + 3 + 5 = 11
    // characters, which with the NUL fills kWdateSize. Days are not checked against the month.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < -999 || year > 9999) {
        std::memcpy(buf, " invld date", sizeof " invld date");
        return 1;
    }
    std::snprintf(buf, kWdateSize, "%2d %s%5d", day, kMonths[month - 1], year);
    return 0;
}

std::string wdate(const timerecdf& t) {
    char buf[kWdateSize];
    mkwdate(buf, t.month, t.day, t.year);
    return buf;
}

}  // namespace talvo
