// c() values: lookups and their kinds, the text form (whole for a macro,
// cut with ".." for the listing), the proxy password never given out, and
// the creturn listing's columns and sections.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/cvalues.h"
#include "engine/core/base/macros.h"
#include "engine/net/proxy.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks one set of values by three routes: cfcn() for the kind and raw value, cfcnstr() through
// text() for the string form, and the creturn handler through listing() for the printed table.
// Several answers depend on globals such as the version number, the debug switch and the proxy
// settings, which the tests set just before they ask. The fixture restores the version and the
// debug switch; a test that changes anything else puts it back itself.
class CValues : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        line_.install();
        saved_version_ = verstate.vernum;
        saved_debug_ = outdiag.talvo_debug;
    }
    void TearDown() override {
        verstate.vernum = saved_version_;
        outdiag.talvo_debug = saved_debug_;
        line_.restore();
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    // The buffer starts full of a nonzero byte, so a missing terminator shows up as junk instead
    // of passing by luck. The return through c_str() stops at the first null and drops the unused
    // rest.
    std::string text(const char* name, std::size_t size) {
        std::string buf(size, '\x7f');
        cfcnstr(name, buf.data(), size);
        return buf.c_str();
    }
    std::vector<std::string> listing(int* rc) {
        // Discards anything printed earlier, so that the lines returned belong to this listing
        // alone.
        printed();
        std::string cmdline;
        *rc = testsup::run_handler(cmdline, creturn, "list");
        std::vector<std::string> lines;
        std::istringstream in(printed());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    testsup::console_line line_;
    std::int16_t saved_version_ = 0;
    unsigned char saved_debug_ = 0;
};

TEST_F(CValues, KindsAndUnknownNames) {
    // Both outputs start with values that no miss should leave: an unknown name must overwrite
    // them with "" and 0, and not merely return 0. For known names the result is the kind, 1 for a
    // number and 2 for text.
    const char* s = "x";
    double x = 5;
    EXPECT_EQ(cfcn("Version", &s, &x), 0);  // names are case-sensitive
    EXPECT_STREQ(s, "");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(cfcn("vers", &s, &x), 0);     // and never abbreviated
    EXPECT_EQ(cfcn("namelen", &s, &x), 1);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(cfcn("dirsep", &s, &x), 2);
    EXPECT_STREQ(s, "/");
    EXPECT_EQ(text("nosuch", 50), "");

    // The version is held times 100, so 900 reads as "9". It changes version and flavor, but
    // talvo_version stays the same.
    verstate.vernum = 900;
    EXPECT_EQ(text("version", 50), "9");
    EXPECT_EQ(text("talvo_version", 50), "10.1");
    EXPECT_EQ(text("flavor", 50), "Corvane");
    verstate.vernum = 1000;
    EXPECT_EQ(text("flavor", 50), "CX");

    EXPECT_EQ(text("width", 50), "0");
    EXPECT_EQ(text("max_width_theory", 50), "393204");
    ASSERT_EQ(macresave("S_FN", "auto.dta"), 0);
    EXPECT_EQ(text("filename", 50), "auto.dta");
    macerase("S_FN");
    EXPECT_EQ(text("filename", 50), "");
}

TEST_F(CValues, ProxyPasswordIsNeverGivenOut) {
    const std::string saved = netset.httpproxypw;
    // Only EXPECT checks are used from here on, since a fatal one would return before the saved
    // password is put back.
    netset.httpproxypw = "secret";
    EXPECT_EQ(text("httpproxypw", 50), "*");
    netset.httpproxypw.clear();
    EXPECT_EQ(text("httpproxypw", 50), "");
    netset.httpproxypw = saved;
}

TEST_F(CValues, LongTextsAreCutExceptAtMacroLength) {
    const std::string months =
        "January February March April May June July August September October November December";
    // A size of 20 leaves 19 characters and the null: 17 of the text and the two dots. The whole
    // text is 85 characters, so it fits in 200 uncut.
    EXPECT_EQ(text("Months", 20), "January February ..");
    EXPECT_EQ(text("Months", static_cast<std::size_t>(curcmd.macrolen)), months);
    EXPECT_EQ(text("Months", 200), months);
    EXPECT_EQ(text("dirsep", 20), "/");
    // Two bytes hold one character and the null, with no room for the dots, so the cut goes
    // unmarked.
    char small[2];
    cfcnstr("Months", small, sizeof small);
    EXPECT_STREQ(small, "J");
}

TEST_F(CValues, ListingColumnsAndSections) {
    outdiag.talvo_debug = 0;
    verstate.vernum = 1010;
    int rc = -1;
    std::vector<std::string> lines = listing(&rc);
    ASSERT_EQ(rc, 0);
    int entries = 0;
    std::string last_title;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.find("c(") != std::string::npos && l.find(") = ") != std::string::npos) {
            ++entries;
            EXPECT_EQ(l.find(" = "), 23u) << l;  // "=" in column 25
        }
        // A section title is known by the line below it, a row of dashes of exactly its length.
        // The last match is kept, which shows that "Other" closes the listing.
        if (i + 1 < lines.size() && !l.empty() && lines[i + 1] == std::string(l.size(), '-')) last_title = l;
    }
    EXPECT_GT(entries, 100);
    EXPECT_EQ(last_title, "Other");
    bool cut = false, textsize = false;
    for (const auto& l : lines) {
        cut |= l.find("c(Months) = \"January February ..\"") != std::string::npos;
        textsize |= l.find("c(textsize)") != std::string::npos;
    }
    EXPECT_TRUE(cut);
    EXPECT_FALSE(textsize);

    outdiag.talvo_debug = 1;
    verstate.vernum = 700;
    lines = listing(&rc);
    ASSERT_EQ(rc, 0);
    bool debug_title = false, tol = false;
    textsize = false;
    for (const auto& l : lines) {
        debug_title |= l == "Debug settings";
        // A result of 0 from find() means the line starts with this text. The 15 blanks and 8
        // characters of the name end at the same column 23 as the other entries.
        tol |= l.find("               c(tol_r) = 1") == 0;
        textsize |= l.find("c(textsize)") != std::string::npos;
    }
    EXPECT_TRUE(debug_title);
    EXPECT_TRUE(tol);
    EXPECT_TRUE(textsize);
}

TEST_F(CValues, CreturnWords) {
    std::string cmdline;
    for (const char* bad : {"", "l x", "lists", "show"})
        EXPECT_EQ(testsup::run_handler(cmdline, creturn, bad), 198) << bad;
    EXPECT_EQ(nologfcnerr(), 198);
}

}  // namespace
}  // namespace talvo
