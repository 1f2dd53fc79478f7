// Dates and clocks against results of independent programs, computed by the
// scripts in tests/oracles and committed beside them: every day of the
// calendar against Python's datetime, the %td text of every day against R,
// random day-month-year-time texts against Python's strptime, and the
// leap-second offsets after every day of tzdata's list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/statfn/calendar.h"
#include "engine/output/datefmt.h"
#include "tests/unit/leapfile.h"

namespace talvo {
namespace {

// Compares calendar and clock functions with result files made beforehand. The two whole-calendar
// tests rebuild, decade by decade, the exact text that was hashed for the file and compare one
// hash a decade, which keeps the files small; the other two compare value by value. The line count
// is checked first in each test, so an absent or shortened file cannot pass as an empty loop.
const std::string kOracles = std::string(TALVO_TEST_DATA_DIR) + "/../oracles/";

// The data lines of an oracle file (comments left out).
std::vector<std::string> oracle_lines(const std::string& name) {
    // A file that cannot be opened gives an empty list, which the callers' size checks turn into a
    // failure.
    std::ifstream in(kOracles + name);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') v.push_back(l);
    return v;
}

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2 to the
// 64th. Changing the order of the two steps would give other hashes than the stored ones.
struct fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(const std::string& s) {
        // Unsigned, so that bytes above 127 are not sign-extended into the upper bits of the hash.
        for (const unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    }
    std::string hex() const {
        // Sixteen digits with leading zeros, plus the terminator.
        char b[17];
        std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
        return b;
    }
};

// Prints a whole number with neither point nor exponent, as the hashed text requires.
std::string num(double x) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", x);
    return b;
}

TEST(DatesOracle, EveryDayOfTheCalendar) {
    const auto lines = oracle_lines("calendar_days.txt");
    ASSERT_EQ(lines.size(), 990u);
    for (const std::string& l : lines) {
        std::istringstream in(l);
        int y0 = 0;
        double first = 0;
        int ndays = 0;
        std::string want;
        in >> y0 >> first >> ndays >> want;
        ASSERT_EQ(stedate(1, 1, y0), first) << y0;
        fnv h;
        for (int k = 0; k < ndays; ++k) {
            const double d = first + k;
            const double m = stmdy(1, d), dd = stmdy(2, d), y = stmdy(3, d);
            // Stops at the first day that does not survive the trip through month, day and year,
            // instead of reporting every later one.
            ASSERT_EQ(stedate(m, dd, y), d);
            // Field order, single blanks and the newline are part of the hashed text; changing any
            // of them changes every hash.
            h.add(num(d) + " " + num(m) + " " + num(dd) + " " + num(y) + " " + num(stdow(d)) + " " + num(exdoy(d)) +
                  "\n");
        }
        EXPECT_EQ(h.hex(), want) << "decade from " << y0;
    }
}

TEST(DatesOracle, DayTextOfEveryDay) {
    const auto lines = oracle_lines("td_text.txt");
    ASSERT_EQ(lines.size(), 990u);
    datefmtdf rec;
    ASSERT_EQ(compile_date_fmt(&rec, "%td"), 0);
    char text[datetext_size];
    for (const std::string& l : lines) {
        std::istringstream in(l);
        int y0 = 0;
        std::string want;
        in >> y0 >> want;
        const double first = stedate(1, 1, y0), end = stedate(1, 1, y0 + 10);
        // The decade that starts in 9990 would end at 1 January 10000, for which stedate gives
        // missing, so its last day is named directly.
        const double last = ismissing(end) ? stedate(12, 31, 9999) : end - 1;
        fnv h;
        for (double d = first; d <= last; ++d) {
            formatdate(text, &rec, d);
            h.add(num(d) + " " + text + "\n");
        }
        EXPECT_EQ(h.hex(), want) << "decade from " << y0;
    }
}

TEST(DatesOracle, DayMonthYearTimeTexts) {
    const auto lines = oracle_lines("dmyhms_strings.txt");
    ASSERT_EQ(lines.size(), 2000u);
    for (const std::string& l : lines) {
        // The date text may itself contain blanks, so a tab separates it from the expected value.
        const std::size_t tab = l.find('\t');
        const std::string text = l.substr(0, tab);
        const double want = std::stod(l.substr(tab + 1));
        EXPECT_EQ(stclock(text.c_str(), "DMYhms", 'c', stmissing), want) << text;
    }
}

TEST(DatesOracle, LeapSecondsOfThePublicList) {
    // The shipped file, read where the system reads it.
    std::ifstream shipped(std::string(TALVO_TEST_DATA_DIR) + "/../../ado/base/l/leapseconds.maint");
    std::vector<std::string> file;
    for (std::string l; std::getline(shipped, l);) file.push_back(l);
    ASSERT_FALSE(file.empty());
    const testsup::leapfile leap(file);
    const auto lines = oracle_lines("leap_offsets.txt");
    ASSERT_EQ(lines.size(), 54u);
    for (const std::string& l : lines) {
        const std::size_t tab = l.find('\t');
        // The first column is a %tc value in milliseconds, the second the offset that the leap
        // seconds add to it.
        const double c = std::stod(l.substr(0, tab)), want = std::stod(l.substr(tab + 1));
        EXPECT_EQ(c1ofc0(c) - c, want) << num(c);
        // A %tc value never names a leap second, so going to %tC and back must restore it exactly.
        EXPECT_EQ(c0ofc1(c1ofc0(c)), c) << num(c);
    }
}

}  // namespace
}  // namespace talvo
