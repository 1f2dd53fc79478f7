// Tool panels kept on screen, their drags, the tool strip's scroll
// arithmetic and the status bubble's place and life, on virtual screens in
// the kit's global screen coordinates (origin lower left, y upwards).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"
#include "gui/shell/bubble.h"
#include "gui/shell/toolpanels.h"

namespace {

using talvo::gui::screen_info;
using tvkit::rect;

// Never destroyed, as in talvo-gui: the shared bubble outlives every test.
tvkit::application& app() {
    return tvkit_tests::test_app("t");
}

screen_info scr(double x, double y, double w, double h) { return {{x, y, w, h}, {x, y, w, h}}; }

TEST(ToolPanels, KeptOnAScreen) {
    const std::vector<screen_info> one = {scr(0, 0, 1280, 1024)};
    const std::vector<screen_info> two = {scr(0, 0, 1280, 1024), scr(1280, 0, 1280, 1024)};
    struct row {
        const char* what;
        std::vector<screen_info> screens;
        rect in;
        double x, y;
    } rows[] = {
        // Wholly left: the visible left edge less the larger of 20 and half the width.
        {"left, wide", one, {-500, 400, 200, 100}, -100, 400},
        {"left, narrow", one, {-300, 400, 30, 100}, -20, 400},
        // 20 points showing is not enough; 21 is.
        {"left, 20 showing", one, {-180, 400, 200, 100}, -100, 400},
        {"left, 21 showing", one, {-179, 400, 200, 100}, -179, 400},
        {"right", one, {1500, 400, 200, 100}, 1180, 400},
        {"below", one, {100, -500, 200, 100}, 100, 0},
        {"above", one, {100, 2000, 200, 100}, 100, 924},
        {"on the second screen", two, {1500, 400, 200, 100}, 1500, 400},
        {"beyond both", two, {3000, 400, 200, 100}, 1180, 400},
    };
    for (const row& r : rows) {
        const rect out = talvo::gui::makeSureIsOnAScreen(r.in, r.screens, r.screens.front());
        EXPECT_EQ(out.x, r.x) << r.what;
        EXPECT_EQ(out.y, r.y) << r.what;
        EXPECT_EQ(out.w, r.in.w) << r.what;
        EXPECT_EQ(out.h, r.in.h) << r.what;
    }
}

TEST(ToolPanels, MoveDragStopsAtTheTopUnlessAScreenIsAbove) {
    const screen_info low = scr(0, 0, 1280, 1000);
    const rect start{100, 800, 200, 100};
    struct row {
        const char* what;
        std::vector<screen_info> screens;
        double dy, y;
    } rows[] = {
        {"below the top", {low}, 50, 850},
        {"past the top of a single screen", {low}, 200, 900},
        {"onto a screen above", {low, scr(0, 1000, 1280, 1024)}, 200, 1000},
        {"a screen above but not at x", {low, scr(2000, 1000, 1280, 1024)}, 200, 900},
        {"a screen beside, not above", {low, scr(1280, 0, 1280, 1024)}, 200, 900},
    };
    for (const row& r : rows) {
        const rect out = talvo::gui::drag_move(start, 10, r.dy, r.screens, low);
        EXPECT_EQ(out.x, 110) << r.what;
        EXPECT_EQ(out.y, r.y) << r.what;
    }
}

TEST(ToolPanels, ResizeDragKeepsTheTopEdge) {
    const rect s{100, 100, 200, 100};
    const tvkit::size_limits lim{50, 50, 300, 150};
    struct row {
        const char* what;
        double dx, dy, w, h;
    } rows[] = {
        {"free", 20, -30, 220, 130},
        {"at the maximum height", 0, -100, 200, 150},
        {"at the minimum height", 0, 80, 200, 50},
        {"at the maximum width", 500, 0, 300, 100},
        {"at the minimum width", -190, 0, 50, 100},
    };
    for (const row& r : rows) {
        const rect out = talvo::gui::drag_resize(s, r.dx, r.dy, lim);
        EXPECT_EQ(out.x, 100) << r.what;
        EXPECT_EQ(out.w, r.w) << r.what;
        EXPECT_EQ(out.h, r.h) << r.what;
        EXPECT_EQ(out.y + out.h, 200) << r.what << ": the top edge moved";
    }
}

TEST(ToolStrip, NeighboursAndScrollAmounts) {
    std::vector<rect> tools;
    for (int i = 0; i < 6; ++i) tools.push_back({60.0 * i, 0, 60, 20});
    struct row {
        const char* what;
        double a;
        bool left;
        int start, end;
        double from, amount;
    } rows[] = {
        // Visible 0..200: tool 3 (180..240) is cut off; right shows it whole.
        {"right from the start", 0, false, 0, 3, 200, 40},
        // Visible 40..240: left goes back to 0, right shows tool 4 whole.
        {"left from 40", 40, true, 0, 4, 40, -40},
        {"right from 40", 40, false, 0, 4, 240, 60},
        // Visible 160..360: the last tool is whole, nothing more to the right.
        {"right at the end", 160, false, 2, 5, 360, 0},
        {"left at the end", 160, true, 2, 5, 160, -40},
    };
    for (const row& r : rows) {
        int start = -1, end = -1;
        ASSERT_TRUE(talvo::gui::findNextVisibleIndices(tools, r.a, r.a + 200, &start, &end)) << r.what;
        EXPECT_EQ(start, r.start) << r.what;
        EXPECT_EQ(end, r.end) << r.what;
        const talvo::gui::strip_scroll s = talvo::gui::arrow_scroll(tools, 360, r.a, 200, r.left);
        EXPECT_EQ(s.from, r.from) << r.what;
        EXPECT_EQ(s.amount, r.amount) << r.what;
    }
    // One tool view, or none, never scrolls.
    int start = -1, end = -1;
    EXPECT_FALSE(talvo::gui::findNextVisibleIndices({{0, 0, 500, 20}}, 0, 200, &start, &end));
    EXPECT_EQ(talvo::gui::arrow_scroll({}, 0, 0, 200, false).amount, 0);
}

TEST(ToolStrip, AScrollLastsThreeTenthsOfASecondWhateverItsLength) {
    app();
    setenv("TALVO_GUI_CLOCK", "step", 1);
    tvkit::window w("S", {10, 10, 600, 100});
    for (double tw : {60.0, 150.0}) {
        std::vector<std::unique_ptr<tvkit::control>> cs;
        std::vector<tvkit::control*> ptrs;
        for (int i = 0; i < 6; ++i) {
            cs.push_back(std::make_unique<tvkit::control>(w, tvkit::control_kind::button, rect{tw * i, 0, tw, 20}, "t"));
            ptrs.push_back(cs.back().get());
        }
        tvkit::tool_strip s(w, {0, 0, 200, 30});
        s.set_tools(ptrs);
        s.arrow_scroll(false);
        EXPECT_TRUE(s.scrolling()) << tw;
        tvkit::advance_clock(280);
        EXPECT_TRUE(s.scrolling()) << tw;
        tvkit::advance_clock(60);
        EXPECT_FALSE(s.scrolling()) << tw;
        cs.clear();
    }
    unsetenv("TALVO_GUI_CLOCK");
}

TEST(StatusBubble, CentredOverItsParent) {
    const rect r = talvo::gui::bubble_frame({100, 100, 400, 300}, 80, 28);
    EXPECT_EQ(r.x, 260);
    EXPECT_EQ(r.y + r.h, 264);  // the top-left point
    EXPECT_EQ(r.w, 80);
    EXPECT_EQ(r.h, 28);
}

TEST(StatusBubble, StaysWhileAskedAndFadesAfter) {
    app();
    setenv("TALVO_GUI_CLOCK", "step", 1);
    tvkit::window parent("P", {100, 100, 400, 300});
    parent.make_key_and_order_front();
    tvkit::window other("Q", {600, 100, 200, 200});
    // Requests every 20 ms keep it.
    for (int i = 0; i < 10; ++i) {
        talvo::gui::TVStatusWindow::setWindow(parent, "80 x 24");
        tvkit::advance_clock(20);
    }
    auto* b = talvo::gui::TVStatusWindow::shared();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->shown());
    EXPECT_EQ(b->window().alpha(), 1);
    EXPECT_TRUE(parent.is_key()) << "the bubble took the keys";
    // A second window asking while it is attached: it stays over the first.
    const rect before = b->window().content_rect();
    talvo::gui::TVStatusWindow::setWindow(other, "10 x 5");
    EXPECT_EQ(b->window().content_rect().x, before.x);
    // 0.05 s, then five fade steps of 0.05 s: still there at 0.28 s, gone by 0.32 s.
    tvkit::advance_clock(280);
    EXPECT_TRUE(b->shown());
    EXPECT_LT(b->window().alpha(), 0.5);
    tvkit::advance_clock(40);
    EXPECT_FALSE(b->shown());
    // Once hidden, the next request goes over the window that asks.
    talvo::gui::TVStatusWindow::setWindow(other, "10 x 5");
    EXPECT_EQ(b->window().content_rect().x, 600 + (200 - 80) / 2);
    tvkit::advance_clock(1000);
    unsetenv("TALVO_GUI_CLOCK");
}

}  // namespace
