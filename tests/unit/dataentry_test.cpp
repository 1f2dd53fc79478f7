// Data entry and text exchange internals: the plain-listing layout choice,
// column types and separators of the delimited-text reader, names made from
// headings, and the conversion of typed fields through value labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/mkfltno.h"
#include "engine/data/plain_header.h"
#include "engine/data/text_reader.h"
#include "engine/data/labels/vallab.h"
#include "engine/lang/parser.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using testsup::DatasetTest;

TEST(ClistLayout, LinesOrBlocksByWidth) {
    const std::vector<int> five(5, 9);
    const int ow = obscolwidth(100);
    EXPECT_EQ(ow, 4);
    EXPECT_FALSE(clist_blocks(ow, five, 80, -1));  // 59 columns fit 80
    EXPECT_TRUE(clist_blocks(ow, five, 50, -1));
    EXPECT_FALSE(clist_blocks(ow, five, 50, 0));   // nodisplay
    EXPECT_TRUE(clist_blocks(ow, five, 80, 1));
    EXPECT_FALSE(clist_blocks(ow, five, 58, -1));  // 59 - 1 = 58 still fits
    EXPECT_TRUE(clist_blocks(ow, five, 57, -1));
    EXPECT_EQ(obscolwidth(1500), 5);
    EXPECT_EQ(obscolwidth(10000), 6);
}

TEST(TextReaderTypes, ColumnClassesOnlyGrow) {
    struct row {
        std::vector<std::string> cells;
        bool dbl;
        unsigned char type;
    };
    const std::vector<row> rows = {
        {{"1", "2.5", "300"}, false, kTypeFloat},
        {{"1", "2.5", "300"}, true, kTypeDouble},
        {{"1", "40000"}, false, kTypeLong},
        {{"1", "abc"}, false, 3},
        {{"abc", "1"}, false, 3},
        {{"ab", "12345"}, false, 5},
        {{"1", ".", ".b", ""}, false, kTypeByte},
        {{"", "."}, false, kTypeByte},
        {{"-5", "200"}, false, kTypeInt},
        {{".c", "7"}, false, kTypeByte},
        {{"1e10"}, false, kTypeDouble},
    };
    for (const row& r : rows) {
        coltypedf t;
        for (const auto& c : r.cells) checktype(t, c, r.dbl);
        EXPECT_EQ(convtype(t), r.type) << r.cells[0] << "," << r.cells[1 % r.cells.size()];
    }
}

// A stream over text, positioned at its first line with data.
int sep_of(const std::string& text) {
    chstreamdf s;
    s.text = &text;
    if (rewindfile(s) != 0) return -1;
    return findsep(s);
}

TEST(TextReaderSeparator, DetectedFromCounts) {
    EXPECT_EQ(sep_of("a\tb\n1\t2\n"), '\t');              // no comma
    EXPECT_EQ(sep_of("a,b\n1,2\n"), ',');                 // commas, no tab
    EXPECT_EQ(sep_of("a\tb,c\n1\t2\t3,4\n"), ',');        // same commas, tabs differ
    EXPECT_EQ(sep_of("a\tb,c\n1\t2\n"), '\t');            // commas differ, tabs equal
    EXPECT_EQ(sep_of("a\tb,c\n1\t2,3\n4\t5,6\n"), 0);     // undecidable to the end
    EXPECT_EQ(sep_of("\"x,y\"\tb\n1\t2\n"), '\t');        // quoted commas do not count
    EXPECT_EQ(sep_of(""), -1);
    EXPECT_EQ(sep_of(" \n,\t\n\r\n"), -1);
}

TEST(TextReaderCells, QuotesLineEndsAndTheLastLine) {
    const std::string text = "  \"a,b\",  c \r\n\"x\ny\",\rlast";
    chstreamdf s;
    s.text = &text;
    ASSERT_EQ(rewindfile(s), 0);
    celldf c;
    std::vector<std::string> got;
    std::vector<bool> eol;
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(readcell(s, ',', c), 0);
        if (c.none && c.eof) break;
        got.push_back(c.text);
        eol.push_back(c.eol);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a,b", "c", "x y", "", "last"}));
    EXPECT_EQ(eol, (std::vector<bool>{false, true, false, true, true}));
}

class DataEntryNames : public DatasetTest {};

TEST_F(DataEntryNames, FixnameMakesFreeValidNames) {
    int rc = 0;
    EXPECT_EQ(fixname("First Name", 1, false, &rc), "firstname");
    EXPECT_EQ(fixname("Age", 2, true, &rc), "Age");
    EXPECT_EQ(fixname("2nd", 1, false, &rc), "v1");
    EXPECT_EQ(fixname("%%", 3, false, &rc), "v3");
    EXPECT_EQ(fixname(std::string(40, 'a'), 1, false, &rc), std::string(32, 'a'));
    ASSERT_EQ(addvar("x", kTypeFloat), 0);
    ASSERT_EQ(addvar("v2", kTypeFloat), 0);
    EXPECT_EQ(fixname("X", 4, false, &rc), "v4");   // taken: the default
    ASSERT_EQ(addvar("v4", kTypeFloat), 0);
    EXPECT_EQ(fixname("x", 4, false, &rc), "v1");   // default taken too: first free v#
    ASSERT_EQ(addvar("v1", kTypeFloat), 0);
    EXPECT_EQ(fixname("x", 2, false, &rc), "v3");
    EXPECT_EQ(rc, 0);
}

class MkfltnoTest : public DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        ASSERT_EQ(addvar("sex", kTypeFloat), 0);
        vlist.varlist_vr = {1};
        vlist.varlist_rcp = {{nullptr, 1}};
        vlist.lnvar = 1;
    }
};

TEST_F(MkfltnoTest, NumbersLabelsAndAutomaticCodes) {
    std::vector<vallabdf*> labs(1, nullptr);
    double z = 0;
    EXPECT_EQ(mkfltno(" +1.8X+003 ", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, 12.0);
    EXPECT_EQ(mkfltno(".a", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, misval_code(1));
    EXPECT_EQ(mkfltno("-2.5", &z, labs, 0, false, 0), 0);
    EXPECT_EQ(z, -2.5);
    EXPECT_EQ(mkfltno("male", &z, labs, 0, false, 0), -1);
    EXPECT_NE(printed().find("'male' cannot be read as a number"), std::string::npos);

    // automatic: codes 1 and 2 in the variable's own label, which is attached.
    EXPECT_EQ(mkfltno("male", &z, labs, 0, true, 0), 0);
    EXPECT_EQ(z, 1.0);
    EXPECT_EQ(mkfltno("\"female", &z, labs, 0, true, 0), 0);
    EXPECT_EQ(z, 2.0);
    EXPECT_STREQ(dataset.lbllist[0], "sex");
    ASSERT_NE(labs[0], nullptr);
    EXPECT_EQ(mkfltno("male", &z, labs, 0, false, 0), 0);  // now through the label
    EXPECT_EQ(z, 1.0);

    // The readers name the cell; braces in the field stay literal text.
    EXPECT_EQ(mkfltno("{x}", &z, labs, 0, false, 12), -1);
    EXPECT_NE(printed().find("'{x}' cannot be read as a number for sex[12]"), std::string::npos);
}

}  // namespace
}  // namespace talvo
