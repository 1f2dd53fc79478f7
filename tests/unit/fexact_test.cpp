// The exact tests of two-way tables: the network algorithm against full
// enumeration, its invariance under transposition and permutation, the
// enumeration counter's report, and daddstor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/stats/describe/fet.h"
#include "engine/stats/describe/fexact.h"
#include "engine/stats/describe/tabassoc.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// An integer table with margins from rows of counts.
std::vector<int> table(const std::vector<std::vector<int>>& m) {
    // The width is taken from the first row, so the input must be non-empty and its rows equally
    // long.
    const int R = static_cast<int>(m.size()), C = static_cast<int>(m[0].size());
    // Sized for the largest table plus a margin row, whatever the input. It must start at zero
    // because the margins are built by adding: {{3, 1}, {1, 3}} gets row and column sums of 4 in
    // column 2 and row 2, and the total 8 at (2, 2).
    std::vector<int> t(static_cast<std::size_t>(kTabMaxRows + 1) * kTabStride, 0);
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const int v = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            tcell(t.data(), i, j) = v;
            tcell(t.data(), i, C) += v;
            tcell(t.data(), R, j) += v;
            tcell(t.data(), R, C) += v;
        }
    return t;
}

std::vector<std::vector<int>> transpose(const std::vector<std::vector<int>>& m) {
    std::vector<std::vector<int>> t(m[0].size(), std::vector<int>(m.size()));
    for (std::size_t i = 0; i < m.size(); ++i)
        for (std::size_t j = 0; j < m[0].size(); ++j) t[j][i] = m[i][j];
    return t;
}

class FexactTest : public testsup::RoutedStreamTest {
protected:
    // p starts at -1, which no probability can equal, so a call that fails without setting it also
    // fails the caller's comparison.
    double network(const std::vector<std::vector<int>>& m) {
        std::vector<int> t = table(m);
        double p = -1;
        EXPECT_EQ(fexact_p(t.data(), static_cast<int>(m.size()), static_cast<int>(m[0].size()), 1, 1, &p), 0);
        return p;
    }
    double enumerated(const std::vector<std::vector<int>>& m) {
        std::vector<int> t = table(m);
        double p = -1;
        // The last pointer receives the one-sided P; null is passed because only the two-sided
        // value is compared.
        EXPECT_EQ(fet_p(t.data(), static_cast<int>(m.size()), static_cast<int>(m[0].size()), &p, nullptr), 0);
        return p;
    }
};

// With its margins fixed, a table's probability is proportional to 1 over the product of its cell
// factorials. The all-ones table has the smallest product, so no other table is more probable and
// its P is 1.
TEST_F(FexactTest, NetworkEqualsFullEnumeration) {
    const std::vector<std::vector<std::vector<int>>> cases = {
        {{3, 1, 4}, {1, 5, 9}, {2, 6, 5}},
        {{8, 3, 2}, {4, 9, 5}, {1, 6, 11}},
        {{0, 4, 1}, {3, 0, 2}, {2, 2, 0}},   // zeros in the cells
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},   // every table ties
        {{5, 0, 0, 1}, {0, 4, 1, 0}, {1, 0, 3, 2}},
        {{2, 7}, {6, 1}, {3, 3}},            // more rows than columns
    };
    for (const auto& m : cases) {
        const double full = enumerated(m);
        EXPECT_NEAR(network(m), full, 1e-12 * std::max(1.0, full));
    }
}

// Reordering or transposing leaves the set of possible tables and their probabilities unchanged,
// so only the path through the algorithm differs.
TEST_F(FexactTest, TransposesAndPermutationsGiveTheSameP) {
    const std::vector<std::vector<int>> m = {{4, 0, 3, 2, 6}, {1, 5, 2, 0, 3}, {2, 2, 7, 1, 0}};
    const double p = network(m);
    EXPECT_NEAR(network(transpose(m)), p, 1e-12);
    std::vector<std::vector<int>> rows = {m[2], m[0], m[1]};
    EXPECT_NEAR(network(rows), p, 1e-12);
    std::vector<std::vector<int>> cols = m;
    for (auto& r : cols) std::reverse(r.begin(), r.end());
    EXPECT_NEAR(network(cols), p, 1e-12);
}

// With all margins 4, a top-left count of 0 to 4 has probability 1, 16, 36, 16 and 1 over 70. The
// observed 3 has 16, so the two-sided P adds every term up to 16: 1 + 16 + 16 + 1 = 34. The upper
// tail is 16 + 1 = 17.
TEST_F(FexactTest, TwoByTwoOneSidedTails) {
    // 3 1 / 1 3: the tail away from the expected value 2 is 17/70.
    std::vector<int> t = table({{3, 1}, {1, 3}});
    double p2 = 0, p1 = 0;
    ASSERT_EQ(fet_p(t.data(), 2, 2, &p2, &p1), 0);
    EXPECT_NEAR(p2, 34.0 / 70, 1e-14);
    EXPECT_NEAR(p1, 17.0 / 70, 1e-14);
}

TEST_F(FexactTest, TooManyRowsOrColumns) {
    std::vector<std::vector<int>> m(81, std::vector<int>{1, 1, 1});
    std::vector<int> t = table(m);
    double p = -1;
    EXPECT_EQ(fexact_p(t.data(), 81, 3, 1, 1, &p), 149);
    // On refusal the caller's P is left as it was; only the return code and the printed message
    // tell of it.
    EXPECT_EQ(p, -1);
    EXPECT_NE(printed().find("exceeded the maximum dimension, 80, for Fisher's exact test"), std::string::npos);
}

// 2,500,000 additions pass one and two million but not three, so exactly those two notices are
// expected, and endstage reports the remainder of 500000.
TEST_F(FexactTest, CounterReportsMillions) {
    fecounter c;
    for (int k = 0; k < 2500000; ++k) c.add();
    c.endstage();
    const std::string out = printed();
    EXPECT_NE(out.find("exceeding 1x10^6 enumerations"), std::string::npos);
    EXPECT_NE(out.find("exceeding 2x10^6 enumerations"), std::string::npos);
    EXPECT_EQ(out.find("exceeding 3x10^6"), std::string::npos);
    EXPECT_NE(out.find("enumerations = 2x10^6 + 500000"), std::string::npos);
}

TEST(Daddstor, SavesTheBytesAsASavedResultsObject) {
    dminit();
    const double data[3] = {1.5, -2, 3};
    ASSERT_EQ(daddstor("__fa_block", 7, 24, sizeof data, data), 0);
    int len = 0;
    const void* p = dmfind("__fa_block", kDmEstResult, &len);
    // Fatal, because the checks below read through p. The 24 bytes are three doubles of 8 bytes,
    // compared bytewise, so the stored values must be exact.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 24);
    EXPECT_EQ(dm_subtype(p), 7);
    EXPECT_EQ(std::memcmp(p, data, sizeof data), 0);
}

}  // namespace
}  // namespace talvo
