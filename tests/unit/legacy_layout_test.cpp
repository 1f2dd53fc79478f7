// Layout of the legacy graphs: the integer proportions, the page and its
// strip, cutting boxes, the by-group grid, the legacy nice scale, the frame
// bands, box widths and quartiles over a sorted index.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/settings.h"
#include "engine/data/sort.h"
#include "engine/graph/legacy/legacy_box.h"
#include "engine/graph/legacy/legacy_frame.h"
#include "engine/graph/legacy/legacy_quart.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks the integer arithmetic that lays out a legacy graph, from the page down to the plot
// region, and then the widths and quartiles of box plots. The frame tests follow one path: boxset
// fills the page and its strip, spopinit prepares the frame record, the on flags pick bands, and
// spcrbox works out the band slots and the work and plot boxes. Edges are compared in the order
// top, left, bottom, right, and rows grow downwards, so a bottom edge is the larger number. Text
// sizes are part of a box too but are compared separately.
void expect_box(const boxdf& b, int top, int left, int bottom, int right) {
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.bottom, bottom);
    EXPECT_EQ(b.right, right);
}

TEST(LegacyLayout, ProportionsRoundHalvesUp) {
    // The first argument times the second is divided by the third: 5/2 = 2.5 goes up to 3, and 7/3
    // = 2.33 goes down to 2.
    EXPECT_EQ(axboc32(5, 1, 2), 3);
    EXPECT_EQ(axboc32(7, 1, 3), 2);
    std::int32_t rem = 0;
    axboc32(7, 1, 3, &rem);
    // The remainder is not that of 7/3, which would be 1. It matches a division made after half
    // the divisor is added: 7 + 1 = 8, and 8/3 gives 2 with 2 left over.
    EXPECT_EQ(rem, 2);
}

TEST(LegacyLayout, PageAndBottomStrip) {
    boxdf page, strip;
    // Page and strip divide the height without a gap: 22376 + 687 = 23063. The page keeps the full
    // width.
    boxset(&page, &strip, 23063, 32000);
    expect_box(page, 0, 0, 22376, 32000);
    EXPECT_EQ(page.theight, 923);
    EXPECT_EQ(page.twidth, 444);
    EXPECT_EQ(strip.bottom - strip.top, 687);
    EXPECT_EQ(strip.theight, 686);
    EXPECT_EQ(strip.twidth, 332);
}

TEST(LegacyLayout, SplitCutsAStripAndLeavesTheRest) {
    const boxdf b{0, 0, 100, 200, 0, 0, 0};
    boxdf out, rest;
    // Side 1 cuts from the left, so the strip covers columns 0 to 50 and the rest starts at 50.
    boxsplit(&b, 1, 50, &out, &rest);
    expect_box(out, 0, 0, 100, 50);
    expect_box(rest, 0, 50, 100, 200);
    // Side 2 cuts from the bottom: the strip starts at row 100 - 30 = 70 and the rest ends there.
    boxsplit(&b, 2, 30, &out, &rest);
    expect_box(out, 70, 0, 100, 200);
    expect_box(rest, 0, 0, 70, 200);
}

TEST(LegacyLayout, GridCellsOfByGroupsAndTheirTotal) {
    struct cell {
        int n, total, k, dim, row, col;
    };
    // five groups and a total: 3x3 grid, total in the last cell; four groups
    // and a total: 2x2 inside 3x3, total at (3, 3)
    const cell cases[] = {{6, 1, 5, 3, 2, 2}, {6, 1, 6, 3, 3, 3}, {5, 1, 4, 3, 2, 2},
                          {5, 1, 5, 3, 3, 3}, {4, 0, 3, 2, 2, 1}, {2, 0, 2, 2, 1, 2}};
    for (const cell& c : cases) {
        subarrdf g{c.n, c.total, 0, 0, 0};
        // Cells are numbered from 1 along the rows. In a 3x3 grid cell 5 is in row (5-1)/3 + 1 = 2
        // and column (5-1)%3 + 1 = 2. With four groups and a total, group 4 is also at (2, 2),
        // because the groups fill a 2x2 block first.
        setarr(c.k, &g);
        EXPECT_EQ(g.dim, c.dim) << c.n << " " << c.k;
        EXPECT_EQ(g.row, c.row) << c.n << " " << c.k;
        EXPECT_EQ(g.col, c.col) << c.n << " " << c.k;
    }
    // two groups side by side in the top row: only the outer sides label
    const boxdf outer{0, 0, 1000, 2000, 100, 50, 0};
    boxdf cellbox;
    unsigned char edges[4];
    // Two groups still use a 2x2 grid, so the second cell is the upper right quarter of the outer
    // box: rows 0 to 500, columns 1000 to 2000.
    boxsub(2, 2, 0, &outer, &cellbox, edges);
    expect_box(cellbox, 0, 1000, 500, 2000);
    EXPECT_EQ(cellbox.theight, 75);
    EXPECT_EQ(edges[0], 1);
    EXPECT_EQ(edges[1], 0);
    EXPECT_EQ(edges[3], 1);
}

TEST(LegacyLayout, NiceScaleOfFiveValuesAtMost) {
    struct scase {
        double min, max;
        std::vector<double> values;
    };
    // The ends move outwards to multiples of the step: -3..3 with step 2 becomes -4..4. The range
    // 4..6 already lies on multiples of 0.5 and keeps its ends.
    const scase cases[] = {{0, 97, {0, 50, 100}}, {4, 6, {4, 4.5, 5, 5.5, 6}}, {-3, 3, {-4, -2, 0, 2, 4}}};
    for (const scase& c : cases) {
        double lo = 0, hi = 0, step = 0;
        const int m = natscale1(c.min, c.max, 5, &lo, &hi, &step);
        ASSERT_EQ(m, static_cast<int>(c.values.size())) << c.min << ".." << c.max;
        for (int i = 0; i < m; ++i) EXPECT_NEAR(lo + i * step, c.values[static_cast<std::size_t>(i)], 1e-12);
    }
}

// The text size is a global setting that thickness changes, so it is put back to 100 after a test,
// even one that failed.
class LegacyFrame : public ::testing::Test {
protected:
    void TearDown() override { graphset.textsize = 100; }
};

TEST_F(LegacyFrame, NoBandsLeavesThePlotRegionInsetTwoPercent) {
    boxdf page, strip;
    boxset(&page, &strip, 23063, 32000);
    spopdf f;
    spopinit(&f);
    spcrbox(&page, &f);
    expect_box(f.work, 0, 0, 22376, 32000);
    // The inset is 2 percent of the width, 32000 * 0.02 = 640, and the same 640 is used at the top
    // and bottom although the page is less high than wide.
    expect_box(f.plot, 640, 640, 22376 - 640, 32000 - 640);
}

TEST_F(LegacyFrame, TwowayBandsPlaceThePlotRegion) {
    // one y variable: its title left, the x title below, labels left and
    // below, ticks on all sides
    boxdf page, strip;
    boxset(&page, &strip, 23063, 32000);
    spopdf f;
    // spopinit has to come before the flags are set, and the flags before spcrbox, which reads
    // them to place the bands.
    spopinit(&f);
    for (int s = 0; s < 4; ++s) f.on[band(s, 4)] = 1;
    f.on[band(kSideLeft, 0)] = f.on[band(kSideLeft, 2)] = 1;
    f.on[band(kSideBottom, 1)] = f.on[band(kSideBottom, 2)] = 1;
    spcrbox(&page, &f);
    // The top and right sides carry only ticks and so have equal margins: 1055 at the top and
    // 32000 - 30945 = 1055 at the right. Titles and labels make the left margin 5425 and the
    // bottom one 22376 - 19771 = 2605.
    expect_box(f.plot, 1055, 5425, 19771, 30945);
    // the x title spans the axes' box; a b1 title would span the page
    EXPECT_EQ(f.slot[band(kSideBottom, 1)].left, f.work.left);
    EXPECT_EQ(f.slot[band(kSideBottom, 0)].left, 0);
}

TEST_F(LegacyFrame, TextSizeGrowsTitlesNotTicks) {
    // Lays out a page with a single band on at the top and returns that band's height. It leaves
    // the global text size at the value passed in.
    auto thickness = [](int textsize, int slot) {
        graphset.textsize = textsize;
        boxdf page, strip;
        boxset(&page, &strip, 23063, 32000);
        spopdf f;
        spopinit(&f);
        f.on[band(kSideTop, slot)] = 1;
        spcrbox(&page, &f);
        return f.slot[band(kSideTop, slot)].bottom - f.slot[band(kSideTop, slot)].top;
    };
    // (the tick bands' percentage is rounded: 45 at 100, 23 of the doubled
    // text at 200)
    EXPECT_NEAR(thickness(200, 0), 2 * thickness(100, 0), 1);
    // Heights are whole numbers, so doubling the text may miss twice the height by 1.
    EXPECT_NEAR(thickness(200, 1), 2 * thickness(100, 1), 1);
    EXPECT_NEAR(thickness(200, 4), thickness(100, 4), 0.03 * thickness(100, 4));
    EXPECT_NEAR(thickness(200, 3), thickness(100, 3), 0.03 * thickness(100, 3));
}

TEST(LegacyBoxes, WidthsFollowCountsOrTheirRoots) {
    int width[3];
    unsigned char empty[3];
    // Widths average 100 per box: the mean count is 20, so 10 gives 50 and 30 gives 150.
    EXPECT_EQ(boxwidths({10, 30}, true, false, width, empty), 2);
    EXPECT_EQ(width[0], 50);
    EXPECT_EQ(width[1], 150);
    // With roots, 3.162 and 5.477 share the total of 200, giving 73.2 and 126.8, and the fractions
    // are cut off.
    boxwidths({10, 30}, true, true, width, empty);
    EXPECT_EQ(width[0], 73);
    EXPECT_EQ(width[1], 126);
    // With equal widths the counts only decide which boxes are empty. The return value counts the
    // boxes that have observations.
    EXPECT_EQ(boxwidths({0, 5, 7}, false, false, width, empty), 2);
    EXPECT_EQ(empty[0], 1);
    EXPECT_EQ(width[0], 100);
    EXPECT_EQ(width[2], 100);
    EXPECT_EQ(boxwidths({0, 0}, true, false, width, empty), 0);
}

class LegacyQuartiles : public testsup::DatasetTest {};

TEST_F(LegacyQuartiles, UnweightedQuartilesAndAdjacentValues) {
    testsup::add_vars({{"v", kTypeDouble}, {"i", kTypeLong}});
    struct qcase {
        std::vector<double> values;
        bool fails;
        double q1, med, q3;
    };
    // With 8 values a quarter is exactly 2, so q1 is the mean of the 2nd and 3rd, 2.5. With 7
    // values a quarter is 1.75, so q1 is the 2nd value. The last two cases have a single
    // nonmissing value, which is too few.
    const qcase cases[] = {{{1, 2, 3, 4, 5, 6, 7, 8}, false, 2.5, 4.5, 6.5},
                           {{1, 2, 3, 4, 5, 6, 7}, false, 2, 4, 6},
                           {{3}, true, 0, 0, 0},
                           {{4, stmissing}, true, 0, 0, 0}};
    for (const qcase& c : cases) {
        const auto n = static_cast<std::int32_t>(c.values.size());
        obs(n);
        for (std::int32_t j = 1; j <= n; ++j) {
            store(1, j, c.values[static_cast<std::size_t>(j - 1)]);
            // The second variable is the sorted index. The values are stored in ascending order,
            // so entry j is simply observation j.
            istore(2, j, j);
        }
        sortstate.sortvarm = n;
        quartdf s = quart_unset();
        // quarte returns true when it fails, and the quartiles are then not compared.
        ASSERT_EQ(quarte(1, 1, 2, &s), c.fails) << n;
        if (c.fails) continue;
        EXPECT_DOUBLE_EQ(s.v[1], c.q1);
        EXPECT_DOUBLE_EQ(s.v[2], c.med);
        EXPECT_DOUBLE_EQ(s.v[3], c.q3);
        EXPECT_DOUBLE_EQ(s.v[0], c.values.front());
        EXPECT_DOUBLE_EQ(s.v[4], c.values.back());
    }
}

TEST_F(LegacyQuartiles, FarValuesLieOutsideTheAdjacentValues) {
    testsup::add_vars({{"v", kTypeDouble}, {"i", kTypeLong}});
    const double values[] = {-50, 1, 2, 3, 4, 5, 6, 7, 8, 100};
    obs(10);
    for (std::int32_t j = 1; j <= 10; ++j) {
        store(1, j, values[j - 1]);
        istore(2, j, j);
    }
    sortstate.sortvarm = 10;
    quartdf s = quart_unset();
    ASSERT_FALSE(quarte(1, 1, 2, &s));
    // The quartiles are 2 and 7. With the usual fences at 1.5 times the range of 5, the limits are
    // -5.5 and 14.5, so -50 and 100 fall outside and the adjacent values are 1 and 8.
    EXPECT_DOUBLE_EQ(s.v[0], 1);
    EXPECT_DOUBLE_EQ(s.v[4], 8);
}

}  // namespace
}  // namespace talvo
