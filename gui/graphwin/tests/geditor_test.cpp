// The Graph Editor's pure routines: the Shift constraints of drags and line
// drawing, and the sampling of a selected plot's marks.
#include <gtest/gtest.h>

#include "gui/graphwin/gedi.h"
#include "gui/graphwin/gegrid.h"
#include "gui/graphwin/geoverlay.h"

namespace talvo::gui::graphwin {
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
}  // namespace talvo::gui::graphwin

namespace talvo::gui::graphwin {
namespace {

TEST(GraphEditor, GridTargetDirection) {
    const gridrectdf cell{100, 0, 200, 300};  // top, left, bottom, right
    struct Case {
        int x, y, dir;
    };
    const Case cases[] = {
        {150, 198, 1},  // near the bottom edge
        {150, 150, 5},  // the middle: the cell
        {150, 102, 2},  // near the top
        {2, 150, 4},    // near the left
        {298, 150, 3},  // near the right
        {2, 198, 1},    // bottom and left equally near: the bottom, tested first
        {1, 198, 4},    // the left nearer
    };
    for (const Case& c : cases) EXPECT_EQ(get_grid_dir(c.x, c.y, cell), c.dir) << c.x << "," << c.y;
    // On a column line (left = right) and on a row line (top = bottom).
    EXPECT_EQ(get_grid_dir(50, 150, gridrectdf{100, 50, 200, 50}), 4);
    EXPECT_EQ(get_grid_dir(150, 120, gridrectdf{120, 0, 120, 300}), 1);
}

TEST(GraphEditor, EmptyGridHasNoTarget) {
    ginfodf gi;
    gi.vbounds = {0, 0, 600, 900};
    gi.editstate.dragable = 1;
    gi.editstate.rows = {0, 10000, 0, 10000};  // two lines, then their extremes
    EXPECT_EQ(query_draw_grid_target(&gi, 10, 10), 0);  // no columns
    EXPECT_EQ(FindLowerNeighbor(&gi, 10, 0, gi.editstate.cols, true), -1);
    EXPECT_EQ(FindUpperNeighbor(&gi, 10, 0, gi.editstate.cols, true), -1);
    gi.editstate.cols = {0, 32000, 0, 32000};
    EXPECT_EQ(query_draw_grid_target(&gi, 10, 10), 1);
}

}  // namespace
}  // namespace talvo::gui::graphwin

#include "gui/graphwin/gebrowser.h"

namespace talvo::gui::graphwin {
namespace {

TEST(GraphEditor, BrowserTree) {
    ginfodf gi;
    TVGraphBrowser b(&gi, nullptr);
    EXPECT_TRUE(b.appendName("g1", ".g1", 0, 0));
    EXPECT_TRUE(b.appendName("g1.plotregion1", ".g1.plotregion1", 0, 0));
    EXPECT_TRUE(b.appendName("g1.plotregion1.plot1", ".g1.plotregion1.plot1", 0, 0));
    const std::string three = "0\tg1\t.g1\t0\t0\t-\t+\n"
                              "1\tplotregion1\t.g1.plotregion1\t0\t0\t-\t+\n"
                              "2\tplot1\t.g1.plotregion1.plot1\t0\t0\t-\t-\n";
    EXPECT_EQ(b.dump(), three);
    // Again: nothing added, the node keeps its object name.
    EXPECT_TRUE(b.appendName("g1.plotregion1", ".other", 1, 1));
    EXPECT_EQ(b.dump(), three);
    // A missing middle label under a root with children: nothing added.
    EXPECT_FALSE(b.appendName("g1.nosuch.x", ".g1.nosuch.x", 0, 0));
    EXPECT_EQ(b.dump(), three);
    EXPECT_EQ(b.getFullNamePathWithObjname(".g1.plotregion1.plot1"), "g1.plotregion1.plot1");
    EXPECT_EQ(b.getFullNamePathWithObjname(".nosuch"), "");
    // Hidden and locked through an ancestor.
    EXPECT_TRUE(b.modifyWithObjname(".g1.plotregion1", "hide", 1));
    int lock = 0, hide = 0;
    b.root()->findObjname(".g1.plotregion1.plot1")->getRelativeLockState(&lock, &hide);
    EXPECT_EQ(hide, 1);
    EXPECT_EQ(lock, 0);
    EXPECT_FALSE(b.modifyWithObjname(".nosuch", "lock", 1));
    // The root cannot be deleted; a deleted only child leaves no children.
    EXPECT_FALSE(b.deleteWithObjname(".g1"));
    EXPECT_TRUE(b.deleteWithObjname(".g1.plotregion1.plot1"));
    EXPECT_FALSE(b.root()->findObjname(".g1.plotregion1")->hasChildren());
    // A one-label path starts a new tree; a root alone gets the middle made.
    EXPECT_TRUE(b.appendName("g2", ".g2", 0, 0));
    EXPECT_TRUE(b.appendName("g2.a.b", ".g2.a.b", 0, 0));
    EXPECT_EQ(b.dump(), "0\tg2\t.g2\t0\t0\t-\t+\n1\ta\t.g2.a.b\t0\t0\t-\t+\n2\tb\t.g2.a.b\t0\t0\t-\t-\n");
}

}  // namespace
}  // namespace talvo::gui::graphwin

#include <cstring>

#include "gui/graphwin/geditor.h"

namespace talvo::gui::graphwin {
namespace {

TEST(GraphEditor, CommandTextsKeepTheirBlanks) {
    ginfodf gi;
    std::strcpy(gi.gname, "g1");
    EXPECT_EQ(leftclick_text(&gi, 300, 300, 900, 600, false), ".g1.LeftClick 300 300 900 600 ");
    EXPECT_EQ(leftclick_text(&gi, 1, 2, 3, 4, true), ".g1.LeftClick 1 2 3 4 AltLeftClick");
    EXPECT_EQ(browserselect_text(&gi, "."), ".g1.BrowserSelect ");
    EXPECT_EQ(browserselect_text(&gi, ".g1.plot1"), ".g1.BrowserSelect .g1.plot1");
}

}  // namespace
}  // namespace talvo::gui::graphwin
