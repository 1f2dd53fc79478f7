// The Graph Editor's pure routines: the Shift constraints of drags and line
// drawing, and the sampling of a selected plot's marks.
#include <gtest/gtest.h>

#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geoverlay.h"

namespace talvo {
namespace {

TEST(GraphEditor, ConstrainEndpoints) {
    struct Case {
        int x, y, flags, wx, wy;
    };
    // Reference point (0, 0).
    const Case cases[] = {
        // line drawing (flags 7): horizontal, 45 degrees, vertical
        {10, 2, 7, 10, 0},
        {10, 9, 7, 10, 10},
        {1, 10, 7, 0, 10},
        {-10, 9, 7, -10, 10},
        {10, -9, 7, 10, -10},
        // 2: always horizontal; 1: always vertical; 3: the dominant direction, ties horizontal
        {3, 9, 2, 3, 0},
        {9, 3, 1, 0, 3},
        {3, 9, 3, 0, 9},
        {9, 3, 3, 9, 0},
        {5, 5, 3, 5, 0},
        {4, 4, 0, 4, 4},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        constrain_endpoints(&x, &y, 0, 0, c.flags);
        EXPECT_EQ(x, c.wx) << c.x << "," << c.y << " flags " << c.flags;
        EXPECT_EQ(y, c.wy) << c.x << "," << c.y << " flags " << c.flags;
    }
}

TEST(GraphEditor, PlotMarksAreThinnedToAbout300) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1}, {300, 1}, {301, 2}, {1000, 4}, {1000000, 3334}};
    for (const auto& [n, k] : cases) EXPECT_EQ(plot_mark_step(n), k) << n;
}

TEST(GraphEditor, ObjectTypeCodes) {
    struct Case {
        const char* word;
        int tbt, et;
    };
    const Case cases[] = {{"", 0, 0},           {"none", 0, 0},        {"scatter", 2, 2}, {"sunflower", 2, -1},
                          {"dot", 28, 27},      {"grideditor", 27, -1}, {"Scatter", -1, -1}, {"legend", 14, 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(gedi_objtype2tbt(c.word), c.tbt) << c.word;
        EXPECT_EQ(gedi_objtype2et(c.word), c.et) << c.word;
    }
    EXPECT_EQ(isUnsignedInteger(nullptr), 0);
    EXPECT_EQ(isUnsignedInteger(""), 1);
    EXPECT_EQ(isUnsignedInteger("042"), 1);
    EXPECT_EQ(isUnsignedInteger("4a"), 0);
}

}  // namespace
}  // namespace talvo
