// The shared table pieces: the stub of a table with and without a column
// title, and counts printed with thousands separators.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/output/output.h"
#include "engine/stats/describe/tabulate.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class SummTables : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"kids", kTypeByte}}));
    }
    void TearDown() override {
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
};

TEST_F(SummTables, StubWrapsTheLabelAndCentresTheTitle) {
    ASSERT_EQ(putvarlab(1, "Number of children in household"), 0);
    tabstub(1, 12, "", 0);
    newline();
    EXPECT_EQ(printed(), "  Number of |\nchildren in |\n  household |\n");
    // Three label lines over a one-line title: the title stands on line 2.
    tabstub(1, 12, "Sex", 20);
    newline();
    EXPECT_EQ(printed(), "  Number of |\nchildren in |         Sex\n  household |\n");
    // A short label under a title: the title line has a blank stub.
    ASSERT_EQ(putvarlab(1, ""), 0);
    tabstub(1, 12, "Sex", 20);
    newline();
    EXPECT_EQ(printed(), "            |         Sex\n       kids |\n");
}

TEST_F(SummTables, CountsWithThousandsSeparators) {
    const struct {
        int width;
        double value;
        const char* text;
    } cases[] = {{11, 1234567, "  1,234,567"}, {11, 53, "         53"}, {10, 1234567, " 1,234,567"}, {11, 0, "          0"}};
    for (const auto& c : cases) {
        tabcomma(c.width, c.value);
        newline();
        EXPECT_EQ(printed(), std::string(c.text) + "\n") << c.value;
    }
}

}  // namespace
}  // namespace talvo
