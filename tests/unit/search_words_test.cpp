// Word lists of the keyword search: minimum match lengths, whole return-code
// words, dropped small words and the 20-word limit.
#include <gtest/gtest.h>

#include <string>

#include "engine/output/search_cmd.h"

namespace talvo {
namespace {

TEST(SearchWords, MinimumLengths) {
    const auto kw = fixwords("Reg-ression lin-ear -x r(601) of [U] a/b", true, -1);
    ASSERT_EQ(kw.size(), 6u);
    EXPECT_EQ(kw[0].word, "regression");
    EXPECT_EQ(kw[0].minlen, 3);
    EXPECT_EQ(kw[1].minlen, 3);
    EXPECT_EQ(kw[2].word, "x");  // a hyphen in the first position sets no minimum
    EXPECT_EQ(kw[2].minlen, 1);
    EXPECT_EQ(kw[3].word, "r(601)");
    EXPECT_EQ(kw[3].minlen, 6);
    EXPECT_EQ(kw[4].word, "u");  // "of" dropped, brackets removed
    EXPECT_EQ(kw[5].word, "ab");
}

TEST(SearchWords, HyphensSplitSearchWordsAndExactLengths) {
    const auto w = fixwords("log-it with ON Into to for", false, -1);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].word, "log");
    EXPECT_EQ(w[1].word, "it");
    const auto full = fixwords("reg-ression", true, 0);
    EXPECT_EQ(full[0].minlen, 10);
    const auto one = fixwords("regression", false, 1);
    EXPECT_EQ(one[0].minlen, 1);
}

TEST(SearchWords, TwentyFirstWordReplacesTheTwentieth) {
    std::string t;
    for (int i = 1; i <= 21; ++i) t += "w" + std::to_string(i) + " ";
    const auto w = fixwords(t, false, -1);
    ASSERT_EQ(w.size(), 20u);
    EXPECT_EQ(w[18].word, "w19");
    EXPECT_EQ(w[19].word, "w21");
}

}  // namespace
}  // namespace talvo
