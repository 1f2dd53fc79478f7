// The graph window records and controller without the engine's command
// loop: lookups and instances over open windows, the Window menu's graph
// section, renaming, closing, the graph's shape under resizes and the
// Object menu's positions. Offscreen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_hooks.h"
#include "gui/graphwin/graphctl.h"
#include "gui/graphwin/graphrec.h"

namespace talvo::gui::graphwin {
namespace {

std::vector<std::string> titles(const tvkit::menu& m) {
    std::vector<std::string> v;
    for (const tvkit::menu_item& it : m.items) v.push_back(it.title);
    return v;
}

class GraphWindows : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "graphwin_tests";
        static char* argv[] = {name, nullptr};
        app_ = new tvkit::application(argc, argv);
        install_graph_windows();
    }
    static void TearDownTestSuite() {
        close_graph_windows();
        delete app_;
    }
    void SetUp() override {
        startup.graphics = 1;
        gi_zap_wins();
    }
    void TearDown() override {
        gi_closegraph("_all");
        startup.graphics = 1;
    }
    // A graph of that name and shape shown in its window, as a drawing's
    // start shows it.
    ginfodf* open(const char* name, double xsize = 6, double ysize = 4) {
        ginfodf* gi = gifromname(name);
        if (gi == nullptr) {
            gi = newgi();
            std::strcpy(gi->gname, name);
        }
        gi->reg.xsize = xsize;
        gi->reg.ysize = ysize;
        gi_drawing_graph(gi);
        gi_finished_graph(gi);
        return gi;
    }
    static tvkit::application* app_;
};
tvkit::application* GraphWindows::app_ = nullptr;

TEST_F(GraphWindows, LookupsAndInstancesFollowTheOpenWindows) {
    EXPECT_EQ(topgi(), nullptr);
    EXPECT_EQ(topgi_or_base(), &gwnds);
    EXPECT_EQ(gifromname("Graph"), nullptr);  // the base record is no window
    ginfodf* a = open("");
    EXPECT_EQ(a->instance, 1);
    EXPECT_EQ(a->controller->window().title(), "Graph");
    ginfodf* b = open("g1");
    EXPECT_EQ(b->controller->window().title(), "Graph (g1)");
    EXPECT_EQ(topgi(), b);  // most recently activated first
    EXPECT_EQ(gifromname("g1"), b);
    EXPECT_EQ(gifromname(""), a);
    EXPECT_EQ(gifromname("G1"), nullptr);
    // Instances 1 and 4 open: the next is 5.
    b->instance = 4;
    EXPECT_EQ(topgiinstance(), 5);
    gi_focus(a);
    EXPECT_EQ(topgi(), a);
    // A window the user brings to the front is the top graph.
    b->controller->window().make_key_and_order_front();
    EXPECT_EQ(topgi(), b);
    // A drawing into an open graph reuses its window and record.
    EXPECT_EQ(open("g1"), b);
    EXPECT_EQ(TVGraphWindowController::graph_list().size(), 2u);
}

TEST_F(GraphWindows, GraphicsOffMeansTheBaseRecordAndNoWindow) {
    startup.graphics = 0;
    EXPECT_EQ(newgi(), &gwnds);
    EXPECT_EQ(topgi(), &gwnds);
    EXPECT_EQ(gifromname("Graph"), &gwnds);
    EXPECT_EQ(gifromname("g1"), nullptr);
    gwnds.reg.x_metric = 32000;
    gwnds.reg.y_metric = 21333;
    gi_drawing_graph(&gwnds);
    EXPECT_EQ(gwnds.controller, nullptr);
    EXPECT_EQ(gwnds.vbounds.right, 32000);
    EXPECT_EQ(gwnds.vbounds.bottom, 21333);
}

TEST_F(GraphWindows, WindowMenuGainsAndLosesTheGraphSection) {
    tvkit::menu& m = graphWindowMenu();
    const std::vector<std::string> fixed = titles(m);
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_FALSE(graph_toolbar_button_enabled());
    ginfodf* a = open("");
    EXPECT_EQ(titles(m), (std::vector<std::string>{fixed[0], fixed[1], "Graph", "-", fixed[2]}));
    EXPECT_TRUE(graph_toolbar_button_enabled());
    open("g2");
    EXPECT_EQ(titles(m), (std::vector<std::string>{fixed[0], fixed[1], "Graph", "Graph (g2)", "-", fixed[2]}));
    gi_closegraph("nosuch");  // an unknown name changes nothing
    EXPECT_EQ(m.items.size(), 6u);
    gi_closegraph("");  // the top graph
    EXPECT_EQ(titles(m), (std::vector<std::string>{fixed[0], fixed[1], "Graph", "-", fixed[2]}));
    EXPECT_EQ(topgi(), a);
    open("g3");
    EXPECT_TRUE(m.activate("Close All Graphs"));
    EXPECT_EQ(titles(m), fixed);
    EXPECT_FALSE(graph_toolbar_button_enabled());
    EXPECT_EQ(topgi(), nullptr);
    EXPECT_FALSE(m.activate("Close All Graphs"));  // disabled without a graph
    // The next graph starts again at instance 1.
    EXPECT_EQ(open("")->instance, 1);
}

TEST_F(GraphWindows, RenameTakesOnlyANameAndRetitles) {
    ginfodf* gi = open("g1");
    struct {
        const char* name;
        int rc;
    } cases[] = {{"a b", 198}, {"1abc", 198}, {"abcdefghijklmnopqrstuvwxyz1234567", 198}, {"a\"b", 198}};
    for (const auto& c : cases) {
        EXPECT_EQ(gi_renamegraph("g1", c.name), c.rc) << c.name;
        EXPECT_STREQ(gi->gname, "g1") << c.name;
    }
    EXPECT_EQ(gi_renamegraph("nosuch", "g3"), 0);
    EXPECT_STREQ(gi->gname, "g1");
    EXPECT_EQ(gi_renamegraph("g1", "g2"), 0);
    EXPECT_STREQ(gi->gname, "g2");
    EXPECT_EQ(gi->controller->window().title(), "Graph (g2)");
    EXPECT_EQ(titles(graphWindowMenu())[2], "Graph (g2)");
    EXPECT_EQ(gifromname("g2"), gi);
}

TEST_F(GraphWindows, ClosingFreesTheRecordAndClearsCurGi) {
    ginfodf* gi = open("g1");
    CurGi = gi;
    gi->drawn = 0;
    gi->controller->window().user_close();  // refused while drawing
    ASSERT_EQ(gifromname("g1"), gi);
    gi->drawn = 1;
    gi->controller->window().user_close();
    EXPECT_EQ(gifromname("g1"), nullptr);
    EXPECT_EQ(CurGi, nullptr);
    EXPECT_TRUE(TVGraphWindowController::graph_list().empty());
}

TEST_F(GraphWindows, SizeKeepsTheGraphsShape) {
    ginfodf* gi = open("", 6, 4);
    tvkit::window& w = gi->controller->window();
    const tvkit::rect c = w.content_rect();
    EXPECT_NEAR(c.w, 1.5 * c.h, 1.5);
    // Proposed sizes: wider than tall fits by the height, else by the width.
    struct {
        double w, h, ew, eh;
    } cases[] = {{900, 400, 600, 400}, {400, 900, 400, 400.0 * 4 / 6}, {500, 500, 500, 500.0 * 4 / 6}};
    for (const auto& k : cases) {
        double pw = k.w, ph = k.h;
        gi->controller->getConstrainedWindowSize(&pw, &ph);
        EXPECT_NEAR(pw, k.ew, 1e-9) << k.w << "x" << k.h;
        EXPECT_NEAR(ph, k.eh, 1e-9) << k.w << "x" << k.h;
    }
    w.user_resize(900, 400);
    app_->pass(-1);
    EXPECT_EQ(w.content_rect().w, 600);
    EXPECT_EQ(w.content_rect().h, 400);
    EXPECT_EQ(gi->vbounds.right - gi->vbounds.left, 600);
    EXPECT_EQ(gi->vbounds.bottom - gi->vbounds.top, 400);
    // Drawn again at another shape, the window takes it ...
    open("", 4, 4);
    EXPECT_NEAR(w.content_rect().w, w.content_rect().h, 1.0);
    // ... until the zoom button has fixed its size.
    w.menus()[0]->activate("Zoom");
    const tvkit::rect z = w.content_rect();
    EXPECT_EQ(gi->keepsize, 1);
    open("", 6, 3);
    EXPECT_EQ(w.content_rect().w, z.w);
    EXPECT_EQ(w.content_rect().h, z.h);
}

TEST_F(GraphWindows, ResetPutsTheWindowsBackAtTheDefaultSizeCascading) {
    ginfodf* a = open("", 6, 4);
    ginfodf* b = open("g1", 4, 4);
    a->controller->window().user_resize(300, 200);
    b->controller->window().user_resize(700, 700);
    TVGraphWindowController::resetUsingDefaults();
    // 550 by 400 proposed: wider than tall, the height governs.
    const tvkit::rect rb = b->controller->window().content_rect();  // the top graph: first, centred
    const tvkit::rect ra = a->controller->window().content_rect();
    EXPECT_EQ(rb.w, 400);
    EXPECT_EQ(rb.h, 400);
    EXPECT_EQ(ra.w, 600);
    EXPECT_EQ(ra.h, 400);
    const tvkit::rect s = app_->screen_frame();
    EXPECT_NEAR(rb.x + rb.w / 2, s.w / 2, 1);
    EXPECT_NEAR(rb.y + rb.h / 2, s.h / 2, 1);
    // The next cascades from the first's top-left corner.
    EXPECT_GT(ra.x, rb.x);
    EXPECT_LT(ra.y + ra.h, rb.y + rb.h);
    EXPECT_EQ(b->vbounds.right - b->vbounds.left, 400);
}

TEST(ObjectMenu, PositionsCountOnlyItemsThatAreNotSeparators) {
    tvkit::menu m("Object");
    m.add({"A", "graphObjectAction:", 0, "", true, false});
    m.add_separator();
    m.add({"B", "graphObjectAction:", 0, "", true, false});
    m.add({"C", "graphObjectAction:", 0, "", true, false});
    m.add_separator();
    // position -> index in the menu; past the last item is ignored (-1)
    const int expect[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {10, -1}, {-1, -1}};
    for (const auto& e : expect) EXPECT_EQ(TVGraphWindowController::objectMenuItemIndex(m, e[0]), e[1]) << e[0];
    tvkit::menu empty("Object");
    EXPECT_EQ(TVGraphWindowController::objectMenuItemIndex(empty, 0), -1);
}

}  // namespace
}  // namespace talvo::gui::graphwin
