// Wildcard matching, the regular-expression layer and word wrapping pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/lang/strmatch.h"
#include "engine/output/stringpiece.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

int m(const char* t, const char* p) { return matchfcn(t, std::strlen(t), p, std::strlen(p)); }

TEST(StrMatch, WildcardTable) {
    struct Case { const char* text; const char* pat; int want; };
    const Case cases[] = {
        {"abc", "abc", 1}, {"abc", "ab", 0}, {"ab", "abc", 0}, {"", "", 1}, {"", "*", 1},
        {"", "?", 0}, {"abc", "*", 1}, {"abc", "a*", 1}, {"abc", "*c", 1}, {"abc", "*b", 0},
        {"abc", "a?c", 1}, {"ac", "a?c", 0}, {"abcbd", "a*b?", 1}, {"abcbc", "a*bd", 0},
        {"aaaab", "*a*ab", 1}, {"x.txt", "*.txt", 1}, {"x.txt.bak", "*.txt", 0},
        {"Abc", "abc", 0}, {"mississippi", "m*iss*pi", 1}, {"abc", "**", 1}, {"abc", "a**c", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(m(c.text, c.pat), c.want) << c.text << " ~ " << c.pat;
    // lengths, not terminators, bound the strings
    EXPECT_EQ(matchfcn("abcdef", 3, "a?c*", 3), 1);
    EXPECT_EQ(matchfcn("ab*", 2, "ab*", 2), 1);
}

TEST(StrMatch, RegexSlots) {
    auto re = stregcomp("([a-z]+)([0-9]+)?x");
    ASSERT_NE(re, nullptr);
    const char* s = "--abcx";
    ASSERT_EQ(stregexec(re.get(), s), 1);
    EXPECT_EQ(re->startp[0], s + 2);
    EXPECT_EQ(re->endp[0], s + 6);
    EXPECT_EQ(std::string(re->startp[1], re->endp[1]), "abc");
    EXPECT_EQ(re->startp[2], nullptr);  // took no part
    EXPECT_EQ(re->startp[3], nullptr);
    EXPECT_EQ(stregexec(re.get(), "ABC"), 0);
    EXPECT_EQ(re->startp[0], nullptr);
}

class StrMatchMsg : public testsup::RoutedStreamTest {};

TEST_F(StrMatchMsg, CompileFailurePrintsItsReason) {
    EXPECT_EQ(stregcomp("(ab"), nullptr);
    EXPECT_EQ(printed(), "regexp: unmatched ()\n");
}

TEST(StringPiece, Wrapping) {
    const char* label = "Number of children in household";
    const char* want[] = {"Number of", "children", "in", "household"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stringpiece(i + 1, 10, label, true), want[i]);
    EXPECT_EQ(stringpiece(5, 10, label, true), "");
    EXPECT_EQ(stringpiece(0, 10, label, true), "");
    EXPECT_EQ(nooflines(label, 10), 4);

    const char* word = "abcdefghijklmnopqrstuvwxy";  // 25 characters
    EXPECT_EQ(nooflines(word, 10), 3);
    EXPECT_EQ(stringpiece(3, 10, word, true), "uvwxy");
    EXPECT_EQ(stringpiece(1, 10, word, false), word);
    EXPECT_EQ(stringpiece(2, 10, word, false), "");

    EXPECT_EQ(nooflines("", 10), 1);
    EXPECT_EQ(stringpiece(1, 10, "   ab  ", true), "ab");
    EXPECT_EQ(stringpiece(2, 5, "ab   cd", true), "cd");
    char buf[32];
    EXPECT_STREQ(stringpiece(buf, 2, 4, "one two", true), "two");
}

}  // namespace
}  // namespace talvo
