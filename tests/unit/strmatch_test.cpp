// Wildcard matching, the regular-expression layer and word wrapping pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/lang/strmatch.h"
#include "engine/output/stringpiece.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Takes both lengths from strlen, so the tables can use plain literals. matchfcn itself goes by
// the lengths it is given.
int m(const char* t, const char* p) { return matchfcn(t, std::strlen(t), p, std::strlen(p)); }

// "abcbd" against "a*b?" makes the star give up its first choice: stopping at the first b leaves
// "cbd" for "?", so the star must take "bc" and let the second b and d match. A backslash before
// an ordinary character stands for itself, which is why the text a\b matches both a\\b and a\b.
TEST(StrMatch, WildcardTable) {
    struct Case { const char* text; const char* pat; int want; };
    const Case cases[] = {
        {"abc", "abc", 1}, {"abc", "ab", 0}, {"ab", "abc", 0}, {"", "", 1}, {"", "*", 1},
        {"", "?", 0}, {"abc", "*", 1}, {"abc", "a*", 1}, {"abc", "*c", 1}, {"abc", "*b", 0},
        {"abc", "a?c", 1}, {"ac", "a?c", 0}, {"abcbd", "a*b?", 1}, {"abcbc", "a*bd", 0},
        {"aaaab", "*a*ab", 1}, {"x.txt", "*.txt", 1}, {"x.txt.bak", "*.txt", 0},
        {"Abc", "abc", 0}, {"mississippi", "m*iss*pi", 1}, {"abc", "**", 1}, {"abc", "a**c", 1},
        // a backslash makes "*", "?" and itself literal
        {"a*c", "a\\*c", 1}, {"abc", "a\\*c", 0}, {"a?", "a\\?", 1}, {"ab", "a\\?", 0},
        {"a\\b", "a\\\\b", 1}, {"a\\b", "a\\b", 1}, {"x*y*z", "*\\**", 1}, {"xyz", "*\\**", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(m(c.text, c.pat), c.want) << c.text << " ~ " << c.pat;
    // lengths, not terminators, bound the strings
    EXPECT_EQ(matchfcn("abcdef", 3, "a?c*", 3), 1);
    // Both lengths stop before the star, so this compares "ab" with "ab".
    EXPECT_EQ(matchfcn("ab*", 2, "ab*", 2), 1);
}

TEST(StrMatch, RegexSlots) {
    auto re = stregcomp("([a-z]+)([0-9]+)?x");
    ASSERT_NE(re, nullptr);
    const char* s = "--abcx";
    ASSERT_EQ(stregexec(re.get(), s), 1);
    // The slots are pointers into the subject, not offsets or copies, so the subject must outlive
    // their use. Here the two dashes are skipped and the match "abcx" runs from 2 up to, but not
    // including, 6.
    EXPECT_EQ(re->startp[0], s + 2);
    EXPECT_EQ(re->endp[0], s + 6);
    EXPECT_EQ(std::string(re->startp[1], re->endp[1]), "abc");
    EXPECT_EQ(re->startp[2], nullptr);  // took no part
    // The pattern has two groups, so slot 3 belongs to none and must be null as well.
    EXPECT_EQ(re->startp[3], nullptr);
    EXPECT_EQ(stregexec(re.get(), "ABC"), 0);
    // Slot 0 pointed into s after the first search; a failed search must not leave that old match
    // behind.
    EXPECT_EQ(re->startp[0], nullptr);
}

// Used where a pattern may be refused, since stregcomp then prints a message that printed()
// collects.
class StrMatchMsg : public testsup::RoutedStreamTest {};

TEST_F(StrMatchMsg, CompileErrorsPrintTheirReason) {
    struct Case { const char* pat; const char* why; };
    const Case cases[] = {
        {"(a", "unterminated ()"},          {"a)", "unmatched ()"},
        {"[b-a]", "invalid [] range"},      {"[ab", "unmatched []"},
        {"a**", "nested *?+"},              {"a+?", "nested *?+"},
        {"*a", "?+* follows nothing"},      {"a|*b", "?+* follows nothing"},
        {"(a*)*", "*+ operand could be empty"}, {"(a|)+", "*+ operand could be empty"},
        {"^*", "*+ operand could be empty"},  {"ab\\", "trailing \\"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "too many ()"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stregcomp(c.pat), nullptr) << c.pat;
        // Reading once per case keeps the messages apart: the comparison is with exactly one line,
        // so text left from an earlier pattern would fail it.
        EXPECT_EQ(printed(), std::string("regexp: ") + c.why + "\n") << c.pat;
    }
    // nine groups are allowed; a program of 32,767 bytes or more is not
    EXPECT_NE(stregcomp("(a)(b)(c)(d)(e)(f)(g)(h)(i)"), nullptr);
    EXPECT_EQ(stregcomp(std::string(40000, 'a').c_str()), nullptr);
    EXPECT_EQ(printed(), "regexp: regexp too big\n");
}

// Leftmost match, then the first path of the backtracking search.
TEST(Regex, SearchTable) {
    // Positions are offsets from the start of the subject, with the end exclusive. A whole_from of
    // -1 means no match, and a g1_from of -1 means group 1 is unset. For "(a|ab)(c|bcd)" on "abcd"
    // the first alternative a is kept because bcd can follow it, giving 0 to 4 overall and 0 to 1
    // for group 1. For "(a|b)+" on "ab" the group keeps its last repetition, 1 to 2.
    struct Case { const char* pat; const char* subj; int whole_from, whole_to; int g1_from, g1_to; };
    const Case cases[] = {
        {"b", "abc", 1, 2, -1, -1},         {"^b", "abc", -1, -1, -1, -1},
        {"^$", "", 0, 0, -1, -1},           {"", "xyz", 0, 0, -1, -1},
        {"c$", "abcc", 3, 4, -1, -1},       {"(a|b)+", "ab", 0, 2, 1, 2},
        {"(a|ab)(c|bcd)", "abcd", 0, 4, 0, 1}, {"x*", "aaa", 0, 0, -1, -1},
        {"a[]b]+", "xa]b]c", 1, 5, -1, -1}, {"[^a-c]+", "abcxyz", 3, 6, -1, -1},
        {"[a-]+", "x-a-", 1, 4, -1, -1},    {"a\\.b", "axb a.b", 4, 7, -1, -1},
        {"ab+", "abbb", 0, 4, -1, -1},      {"ab?c", "ac", 0, 2, -1, -1},
        {"(b)?c", "ac", 1, 2, -1, -1},      {"a.*b", "xaxbxbx", 1, 6, -1, -1},
    };
    for (const auto& c : cases) {
        auto re = stregcomp(c.pat);
        ASSERT_NE(re, nullptr) << c.pat;
        const int hit = stregexec(re.get(), c.subj);
        EXPECT_EQ(hit, c.whole_from >= 0 ? 1 : 0) << c.pat << " on " << c.subj;
        if (!hit) continue;
        EXPECT_EQ(re->startp[0] - c.subj, c.whole_from) << c.pat;
        EXPECT_EQ(re->endp[0] - c.subj, c.whole_to) << c.pat;
        // Covers patterns without a group as well as a group that took no part, as in "(b)?c" on
        // "ac".
        if (c.g1_from < 0) {
            EXPECT_EQ(re->startp[1], nullptr) << c.pat;
        } else {
            EXPECT_EQ(re->startp[1] - c.subj, c.g1_from) << c.pat;
            EXPECT_EQ(re->endp[1] - c.subj, c.g1_to) << c.pat;
        }
    }
    // "^" does not match where the text is not the subject's start
    auto re = stregcomp("^a");
    // The subject begins with a in both calls, so the third argument alone decides: true says that
    // the subject is not the start of the text.
    EXPECT_EQ(stregexec(re.get(), "ab", true), 0);
    EXPECT_EQ(stregexec(re.get(), "ab", false), 1);
}

// Random patterns against Python's re.search (tests/oracles/regex.py).
TEST_F(StrMatchMsg, AgreesWithPythonSearch) {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/regex/search.txt");
    ASSERT_TRUE(in.good());
    std::string pl, sl, rl;
    int checked = 0, skipped = 0;
    // A case is three lines: pattern, subject and result. Each has a two-character prefix that
    // substr(2) drops, so even an empty pattern needs its prefix; a shorter line would make substr
    // throw.
    while (std::getline(in, pl) && std::getline(in, sl) && std::getline(in, rl)) {
        const std::string pat = pl.substr(2), subj = sl.substr(2);
        auto re = stregcomp(pat.c_str());
        // Python accepts some patterns that stregcomp refuses; these are counted, not compared.
        if (!re) {
            ++skipped;
            continue;
        }
        std::istringstream r(rl.substr(2));
        int want = 0;
        r >> want;
        const int got = stregexec(re.get(), subj.c_str());
        ASSERT_EQ(got, want) << pat << " on " << subj;
        ++checked;
        if (!want) continue;
        // After the leading 1, the result line lists one span per slot, slot 0 first, written like
        // "2:6" or "-" for an unset group.
        for (int k = 0; k < NSUBEXP; ++k) {
            std::string span;
            r >> span;
            std::string have = "-";
            if (re->startp[k] && re->endp[k])
                have = std::to_string(re->startp[k] - subj.c_str()) + ":" + std::to_string(re->endp[k] - subj.c_str());
            ASSERT_EQ(have, span) << pat << " on " << subj << " group " << k;
        }
    }
    // Drops the messages of the refused patterns, which are not compared here.
    printed();
    // Without a floor, an empty or shortened data file would pass with nothing compared. The next
    // check limits refusals: with 2001 cases checked, at most 499 may be skipped.
    EXPECT_GT(checked, 2000);
    EXPECT_LT(skipped, checked / 4);
}

// A user break ends a search that would take exponential time.
TEST(Regex, BreakEndsAPathologicalSearch) {
    // There is no b to find, and 60 letters can be divided among the repetitions of the group in
    // 2^59 ways from the first position alone.
    auto re = stregcomp("(a+)+b");
    ASSERT_NE(re, nullptr);
    const std::string subj(60, 'a');
    // Set before the call so that the search finds the break already pending. The result is then
    // 0, the same as for no match. The flag is shared, so it is cleared afterwards for later
    // tests.
    breakflags.stopflag.store(1);
    EXPECT_EQ(stregexec(re.get(), subj.c_str()), 0);
    breakflags.stopflag.store(0);
}

TEST(StringPiece, Wrapping) {
    const char* label = "Number of children in household";
    const char* want[] = {"Number of", "children", "in", "household"};
    // Pieces count from 1. "Number of" takes 9 of the 10 columns, while "children in" would need
    // 11 and "in household" 12, so those words go on separate lines.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stringpiece(i + 1, 10, label, true), want[i]);
    EXPECT_EQ(stringpiece(5, 10, label, true), "");
    EXPECT_EQ(stringpiece(0, 10, label, true), "");
    EXPECT_EQ(nooflines(label, 10), 4);

    const char* word = "abcdefghijklmnopqrstuvwxy";  // 25 characters
    // A word longer than the width is cut into pieces of 10, 10 and 5 characters.
    EXPECT_EQ(nooflines(word, 10), 3);
    EXPECT_EQ(stringpiece(3, 10, word, true), "uvwxy");
    // With the last argument false the word is not cut: piece 1 holds all 25 characters despite
    // the width of 10, and piece 2 is empty.
    EXPECT_EQ(stringpiece(1, 10, word, false), word);
    EXPECT_EQ(stringpiece(2, 10, word, false), "");

    // An empty label still counts as one line, though its text is empty.
    EXPECT_EQ(nooflines("", 10), 1);
    EXPECT_EQ(stringpiece(1, 10, "   ab  ", true), "ab");
    EXPECT_EQ(stringpiece(2, 5, "ab   cd", true), "cd");
    char buf[32];
    // This overload also takes a caller's buffer, and the result is compared as a C string.
    EXPECT_STREQ(stringpiece(buf, 2, 4, "one two", true), "two");
}

}  // namespace
}  // namespace talvo
