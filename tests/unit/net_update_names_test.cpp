// The name and date rules of the package and update commands: the ".pkg"
// suffix of package arguments, names that would leave their folder, the
// dates of update sites and their day numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/net/net_site.h"
#include "engine/net/update_site.h"

namespace talvo {
namespace {

TEST(PackageNames, SuffixAddedOnlyWithoutOne) {
    struct row {
        const char* in;
        const char* out;
    };
    const row rows[] = {
        {"mypkg", "mypkg.pkg"},     {"abc.pkg", "abc.pkg"},         {"ab.c", "ab.c"},
        {"x.", "x"},                {"", ".pkg"},                   {"dir.d/x", "dir.d/x.pkg"},
        // A dot among the first two characters is not looked at.
        {"x.pkg", "x.pkg.pkg"},
    };
    for (const row& r : rows) {
        char buf[kNetPath];
        std::strcpy(buf, r.in);
        suffixfilename(buf);
        EXPECT_STREQ(buf, r.out) << r.in;
    }
}

TEST(PackageNames, EscapesFromTheFolder) {
    for (const char* bad : {"", "/etc/x", "\\x", "~/x", "~user/x", "..", "../x", "a/../b", "a/..", "a\\..\\b",
                            "http://h/x"})
        EXPECT_TRUE(escapes_dir(bad)) << bad;
    for (const char* good : {"m/mycmd.ado", "x", "..x", "a/..b/c", "a.b/c", "x~"})
        EXPECT_FALSE(escapes_dir(good)) << good;
    EXPECT_EQ(join_inside("/p/", "m/x.ado"), "/p/m/x.ado");
    EXPECT_EQ(join_inside("/p", "m/x.ado"), "/p/m/x.ado");
    EXPECT_EQ(join_inside("", "x.dta"), "x.dta");
    EXPECT_EQ(join_inside("/p/", "../x"), "");
}

TEST(UpdateDates, LeadingDateWords) {
    struct row {
        const char* text;
        const char* date;
        const char* rest;
    };
    const row rows[] = {
        {"15 Jun 2011\n", "15 Jun 2011", "\n"},
        {"01jan2011 a/abc.ado", "01jan2011", " a/abc.ado"},
        {"1 January 2011 x.ado", "1 January 2011", " x.ado"},
        // The joined words stay under 20 characters.
        {"12 Septembertwelve 2011", "12 Septembertwelve", " 2011"},
        {"abcdefghijklmnopqrst x", "", "abcdefghijklmnopqrst x"},
        {"", "", ""},
    };
    for (const row& r : rows) {
        const char* rest = nullptr;
        EXPECT_EQ(extractdate(r.text, &rest), r.date) << r.text;
        EXPECT_STREQ(rest, r.rest) << r.text;
    }
}

TEST(UpdateDates, DayNumbers) {
    // Days since 1 January 1960.
    EXPECT_EQ(mapdate("10 Jun 2010"), 18423);
    EXPECT_EQ(mapdate("01jan1960"), 0);
    EXPECT_EQ(mapdate("02jan1960"), 1);
    EXPECT_EQ(mapdate("15 Jun 2011"), mapdate("15jun2011"));
    EXPECT_EQ(mapdate("(none)"), 0);
    EXPECT_EQ(mapdate("31feb2011"), 0);
    EXPECT_EQ(mapdate(""), 0);
}

}  // namespace
}  // namespace talvo
