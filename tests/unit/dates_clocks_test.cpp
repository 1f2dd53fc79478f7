// Internals of dates and clocks that a do-file cannot reach: the reading of
// the leap-second file (comments, several dates to a line, bad and unsorted
// dates, too many dates, a missing file), the serial evaluation of %tC
// expressions while the tables are unbuilt, the sizes of date text, and the
// compiled date formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/datefmt.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/calendar.h"
#include "tests/unit/leapfile.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Installs a small leap-second file for the length of a test, calls the clock conversions and
// compares both their results and the text they print. The tables are built from that file at the
// first conversion that needs them, not when the file object is made, so messages about bad lines
// appear at that first use. The later tests compile date formats into codes and a width, then
// check the finished text, its padding and its cutting. The order of calls matters wherever
// printed() is read, since it hands over the text gathered since the previous read.
const double dot = stmissing;
double day(int m, int d, int y) { return stedate(m, d, y); }
double at(double d, double h, double m, double s) { return stclock_dhms(d, h, m, s); }

class LeapFile : public testsup::RoutedStreamTest {};

TEST_F(LeapFile, CommentsOnlyMeanNoLeapSeconds) {
    const testsup::leapfile f({"* no leap seconds", "", "   * indented comment", "\t"});
    // With an empty table no offset is added, but fractions of a millisecond are still dropped:
    // 1.5 gives 1.
    for (const double t : {-1e12, 0.0, 1.5, 1e12, 1.2e12 + 0.75})
        EXPECT_EQ(c1ofc0(t), std::floor(t)) << t;
    // Second 60 exists only on a day listed in the file, so here the result is missing instead of
    // rolling over to the next midnight.
    EXPECT_EQ(stclock_Cdhms(day(12, 31, 1998), 23, 59, 60), dot);
    EXPECT_EQ(printed(), "");
}

TEST_F(LeapFile, OneLeapSecond) {
    const testsup::leapfile f({"31dec1998"});
    const double d = day(12, 31, 1998);
    const double leap = stclock_Cdhms(d, 23, 59, 60);
    EXPECT_EQ(leap - stclock_Cdhms(d, 23, 59, 59), 1000);
    EXPECT_EQ(stss('C', leap), 60);
    EXPECT_EQ(stdof_('C', leap), d);
    EXPECT_EQ(c0ofc1(leap), (d + 1) * 86400000.0);  // lands in the next day
    // From midnight on the offset is one second. The 60th second and this midnight share one %tc
    // value, so converting back cannot restore the leap second itself.
    EXPECT_EQ(c1ofc0((d + 1) * 86400000.0) - (d + 1) * 86400000.0, 1000);
    // The last millisecond before the leap second still has offset 0, which pins the step to
    // midnight and not to the start of the day.
    EXPECT_EQ(c1ofc0(at(d, 23, 59, 59.999)), at(d, 23, 59, 59.999));
    // A day number with a fraction counts as the day it falls in.
    EXPECT_TRUE(isleapsecday(d + 0.5));
    EXPECT_FALSE(isleapsecday(d - 1));
    EXPECT_EQ(stclock("31dec1998 23:59:60.5", "DMYhms", 'C', dot), leap + 500);
    EXPECT_EQ(printed(), "");
}

TEST_F(LeapFile, LinesTokensAndBadDates) {
    // Two dates on a line, a tab between dates, a commented line, a token
    // that is not day-month-year, and dates out of order (refused, or the
    // tables would be unsorted).
    const testsup::leapfile f({"30jun1972 31dec1972", "* 30jun1973", "31dec1973\t31dec1974", "1975-12-31",
                               "31dec1974", "30jun1972", "31dec1975"});
    // Nothing has been read yet; the three messages come with the first conversion below.
    EXPECT_EQ(printed(), "");
    const double after = (day(1, 1, 1976) + 1) * 86400000.0;
    // Five accepted dates at 1000 ms each. Refused are 1975-12-31, the repeated 31dec1974 and the
    // earlier 30jun1972. Reading goes on after a refusal, since 31dec1975 is still taken.
    EXPECT_EQ(c1ofc0(after) - after, 5000);  // 1972 twice, 1973, 1974, 1975
    EXPECT_EQ(printed(),
              "invalid token in system file leapseconds.maint\n"
              "invalid token in system file leapseconds.maint\n"
              "invalid token in system file leapseconds.maint\n");
    EXPECT_FALSE(isleapsecday(day(6, 30, 1973)));
    EXPECT_TRUE(isleapsecday(day(12, 31, 1975)));
}

TEST_F(LeapFile, AtMost199Dates) {
    std::vector<std::string> lines;
    // Consecutive days from 1 January 2000 keep the dates in order, so the count is the sole
    // reason for a refusal: 205 dates less 199 leaves six.
    for (int k = 0; k < 205; ++k) {
        const double d = day(1, 1, 2000) + k;
        char buf[32];
        // Part 1 of stmdy is the month, 2 the day and 3 the year; months counts from zero, hence
        // the minus one.
        std::snprintf(buf, sizeof buf, "%02d%s%04d", static_cast<int>(stmdy(2, d)),
                      months[static_cast<int>(stmdy(1, d)) - 1], static_cast<int>(stmdy(3, d)));
        lines.emplace_back(buf);
    }
    const testsup::leapfile f(lines);
    // A moment later than every date in the list, so the offset there equals the number of dates
    // kept.
    const double late = day(1, 1, 2010) * 86400000.0;
    EXPECT_EQ(c1ofc0(late) - late, 199000);
    std::string six;
    for (int k = 0; k < 6; ++k) six += "system file leapseconds.maint too long\n";
    EXPECT_EQ(printed(), six);
}

TEST_F(LeapFile, MissingFileIsReportedOnEveryUse) {
    // The false argument leaves the file absent. A failed read is not remembered: the three calls
    // below each try again and each add one message.
    const testsup::leapfile f({}, false);
    EXPECT_EQ(c1ofc0(0), dot);
    EXPECT_EQ(stclock("1jan2000", "DMY", 'C', dot), dot);
    EXPECT_FALSE(isleapsecday(100));
    EXPECT_EQ(printed(),
              "system file leapseconds.maint not found\n"
                             "system file leapseconds.maint not found\n"
                             "system file leapseconds.maint not found\n");
    // %tc needs no file.
    EXPECT_EQ(stclock("1jan1960 00:00:01", "DMYhms", 'c', dot), 1000);
    EXPECT_EQ(printed(), "");
}

TEST_F(LeapFile, ExpressionsRunSeriallyUntilTheTablesAreBuilt) {
    ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
    ASSERT_EQ(addvar("x", kTypeDouble), 0);
    dataset.i_nvar = dataset.nvar;
    const testsup::leapfile f({"31dec1998"});
    exppgmdf pgm{};
    std::string line;
    auto compile = [&](const char* text) {
        // The text is held in a string declared outside the lambda, so the buffer given to settok
        // outlives the call.
        line = text;
        settok(line.data());
        initialize_compexp_xeq();
        return compexp(&pgm, 0, 0, 0);
    };
    // Each of these needs the leap-second tables, which the first use would build. That must not
    // happen in several threads at once, so the program is marked serial.
    for (const char* text : {"Cofc(x)", "hhC(x) + 1", "Clock(\"1jan2000\", \"DMY\")", "1 + Cofd(x)"}) {
        ASSERT_EQ(compile(text), 0) << text;
        EXPECT_EQ(pgm.parallelok, 0) << text;
    }
    ASSERT_EQ(compile("clock(\"1jan2000\", \"DMY\") + hh(x)"), 0);
    EXPECT_EQ(pgm.parallelok, 1);  // %tc needs no tables
    // Building comes after the serial checks because it changes the answer: the same Cofc(x)
    // compiles as parallel from here on.
    ASSERT_EQ(make_leapsectabs(), 0);
    ASSERT_EQ(compile("Cofc(x)"), 0);
    EXPECT_EQ(pgm.parallelok, 1);
    testsup::close_dataset();
}

// ---------------------------------------------------------------------------

TEST(DateText, LongestTextFitsEveryBuffer) {
    // 79 version-9 month codes of nine characters: 711 characters.
    const std::string fmt = "%td" + std::string(79, 'M');
    datefmtdf rec;
    ASSERT_EQ(compile_date_fmt(&rec, fmt.c_str()), 0);
    EXPECT_EQ(rec.width, 711u);
    char text[datetext_size];
    // September has nine letters, the longest month name, so this day fills the compiled width
    // exactly: 79 times 9 is 711.
    const double sep = day(9, 1, 1960);
    pctfmtdate(text, fmt.c_str(), sep);
    std::string want;
    for (int k = 0; k < 79; ++k) want += "September";
    EXPECT_EQ(std::string(text), want);
    // The shared formatting buffer takes the first 511 characters.
    EXPECT_EQ(std::string(sreforms(fmt.c_str(), sep)), want.substr(0, 511));
    // One more code is too many.
    EXPECT_EQ(compile_date_fmt(&rec, ("%td" + std::string(81, 'M')).c_str()), 2);
}

TEST(DateText, CompiledFormats) {
    struct Case {
        const char* fmt;
        int rc;
        unsigned width;
        std::vector<int> codes;
    };
    // The width is that of the finished text, not of the format: three two-character codes in
    // %tdDDD make 6. Rows with a nonzero return code carry dummy widths and codes.
    const Case cases[] = {
        {"%td", 0, 9, {11, 7, 1, 3}},
        {"%tdDDD", 0, 6, {11, 11, 11}},  // DD then a bad D: read as version-9 letters
        {"%tdh+h", 0, 2, {15, 15}},      // "+" only separates
        {"%tg", 0, 9, {31}},
        {"%tgDD", 1, 0, {}},
        {"%tdDD!", 1, 0, {}},
        {"%tq09", 0, 9, {1, 3, 30, 'q', 16}},
        {"%tq0123", 1, 0, {}},
        {"%-tc0100", 1, 0, {}},
        {"%d", 0, 9, {11, 7, 1, 3}},
        {"%tx", 1, 0, {}},
    };
    for (const Case& c : cases) {
        datefmtdf rec;
        ASSERT_EQ(compile_date_fmt(&rec, c.fmt), c.rc) << c.fmt;
        if (c.rc != 0) continue;
        EXPECT_EQ(rec.width, c.width) << c.fmt;
        std::vector<int> got;
        // The code list ends with a zero byte.
        for (const std::uint8_t* p = rec.codes; *p != 0; ++p) got.push_back(*p);
        EXPECT_EQ(got, c.codes) << c.fmt;
    }
}

TEST(DateText, JustifyAndChop) {
    struct Case {
        const char* fmt;
        double x;
        const char* text;
    };
    // Zero is midnight on 1 January 1960. Text too wide is cut and ends in two dots: 7 characters
    // plus the dots fill %tc09. Fractions of a second are cut, not rounded, so 1999 ms shows as
    // 01.9 and .99.
    const Case cases[] = {
        {"%tc09", 0, "01jan19.."},
        {"%-tc020", 0, "01jan1960 00:00:00  "},
        {"%~tc022", 0, "  01jan1960 00:00:00  "},
        {"%~tdDD_Mon_CCYY_", 0, " 01 Jan 1960"},  // width 12: trimmed, then centred
        {"%~tdDD_Mon_YY", 0, "01 Jan 60"},
        {"%~tm", 0, " 1960m1"},                  // one blank short: it goes left
        {"%tg", 12.5, "     12.5"},
        {"%tc", -1, "31dec1959 23:59:59"},
        {"%tcHH:MM:SS.s_.ss", 1999, "00:00:01.9 .99"},
        {"%tdJJJ_jjj_WW_ww_h_q", day(2, 3, 2001), "  034 34 05 5 1 1"},
        {"%tdDAYNAME|", 0, ""},  // "|" is no code
        {"%tdDAYNAME!|Da!|da", 0, "  Friday   |Fr|fr"},
        {"%tcHh_hh_hH_A.M._a.m._AM", 86400000.0 - 1, "11 11 23 P.M. p.m. PM"},
        {"%tCHH:MM:SS", 0, "00:00:00"},
    };
    // Needed by the %tC row, which reads the leap-second tables.
    const testsup::leapfile f({"31dec1998"});
    for (const Case& c : cases) {
        char text[datetext_size];
        pctfmtdate(text, c.fmt, c.x);
        // An empty expected text marks a format that must be refused; its output is not compared.
        if (c.text[0] == '\0') {
            datefmtdf rec;
            EXPECT_NE(compile_date_fmt(&rec, c.fmt), 0) << c.fmt;
            continue;
        }
        EXPECT_EQ(std::string(text), c.text) << c.fmt;
    }
    // Widths are held to a range: 5 is raised to 9 and 120 lowered to 79. The longest result here
    // takes seven bytes with its terminator.
    char out[8];
    fmttchopped(out, 'd', 5);
    EXPECT_STREQ(out, "%td09");
    fmttchopped(out, 'c', 120);
    EXPECT_STREQ(out, "%tc079");
}

}  // namespace
}  // namespace talvo
