// The display width of UTF-8 text and its cut on a character boundary, and
// the word wrapping that measures pieces by it.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/stringpiece.h"
#include "engine/output/textwidth.h"

namespace talvo {
namespace {

TEST(TextWidth, ColumnsNotBytes) {
    struct row {
        const char* text;
        int width;
    };
    const row rows[] = {
        {"", 0},
        {"plain", 5},
        {"Cram\xC3\xA9r", 6},                 // two-byte letter
        {"\xE2\x82\xAC" "5", 2},               // three-byte euro sign
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4},       // two wide ideographs
        {"e\xCC\x81", 1},                      // e and a combining acute accent
        {"\xF0\x9F\x98\x80", 2},               // four-byte wide emoji
        {"a\xE9z", 3},                         // a lone Latin-1 byte counts as one
        {"\xC3", 1},                           // a sequence cut short
        {"\xC0\xAF", 2},                       // an overlong form: two bytes of one column
        {"\xED\xA0\x80", 3},                   // a surrogate is not a character
    };
    for (const row& r : rows) EXPECT_EQ(textwidth(r.text), r.width) << r.text;
}

TEST(TextWidth, CutsOnCharacterBoundaries) {
    const std::string s = "\xC3\xA9t\xC3\xA9";  // "été": 5 bytes, 3 columns
    EXPECT_EQ(textfit(s, 0), 0u);
    EXPECT_EQ(textfit(s, 1), 2u);
    EXPECT_EQ(textfit(s, 2), 3u);
    EXPECT_EQ(textfit(s, 3), 5u);
    EXPECT_EQ(textfit(s, 9), 5u);
    // A wide character that does not fit stays out whole.
    EXPECT_EQ(textfit("a\xE6\x97\xA5", 2), 1u);
    // A combining mark stays with its letter.
    EXPECT_EQ(textfit("e\xCC\x81x", 1), 3u);
    EXPECT_EQ(textcut("na\xC3\xAFve", 3), "na\xC3\xAF");
    EXPECT_EQ(textpad("na\xC3\xAFve", 8), 3);
    EXPECT_EQ(textpad("na\xC3\xAFve", 4), 0);
}

TEST(TextWidth, PiecesMeasuredInColumns) {
    // Five columns, seven bytes: one piece at width 5; a hard cut at 3
    // keeps the accented letters whole.
    const char* t = "\xC3\xA9l\xC3\xA8ve";
    EXPECT_EQ(nooflines(t, 5), 1);
    EXPECT_EQ(stringpiece(1, 3, t, true), "\xC3\xA9l\xC3\xA8");
    EXPECT_EQ(stringpiece(2, 3, t, true), "ve");
    // Words wrap by columns: "ça va" fits in 5 columns.
    EXPECT_EQ(nooflines("\xC3\xA7" "a va bien", 5), 2);
    EXPECT_EQ(stringpiece(1, 5, "\xC3\xA7" "a va bien", true), "\xC3\xA7" "a va");
    // A wide character wider than the width is a piece of its own.
    EXPECT_EQ(stringpiece(1, 1, "\xE6\x97\xA5\xE6\x9C\xAC", true), "\xE6\x97\xA5");
    EXPECT_EQ(nooflines("\xE6\x97\xA5\xE6\x9C\xAC", 1), 2);
}

}  // namespace
}  // namespace talvo
