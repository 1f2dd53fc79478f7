// The graph view over the layer, offscreen: a line drawn with the display
// list lands on the diagonal of the view's pixels, repaints are throttled to
// one in 501 requests, a record not drawn paints and replays nothing, and a
// resize replays the list at the new size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/ginst.h"
#include "gui/graphwin/graphview.h"
#include "gui/graphwin/tests/random_gdl.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tvkit_canvas.h"

namespace talvo::gui::graphwin {
namespace {

// The one application of the process: made by the first test, ended after
// the last, while the toolkit's own statics it uses still live.
std::unique_ptr<tvkit::application> the_app;
tvkit::application& app() {
    static int argc = 1;
    static char name[] = "graphview_tests";
    static char* argv[] = {name, nullptr};
    if (!the_app) the_app = std::make_unique<tvkit::application>(argc, argv);
    return *the_app;
}
class app_ender : public ::testing::Environment {
public:
    void TearDown() override { the_app.reset(); }
};
const auto* const ender = ::testing::AddGlobalTestEnvironment(new app_ender);

// The least-squares line through the dark pixels of an image: its slope and
// its height at the middle column (pixel indices, y downward).
struct fit {
    double slope = 0, mid = 0;
    long n = 0;
};
fit dark_line(const tvkit::canvas& c) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    fit f;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const tvkit::rgb p = c.pixel(x, y);
            if (p.r + p.g + p.b >= 384) continue;
            ++f.n;
            sx += x;
            sy += y;
            sxx += double(x) * x;
            sxy += double(x) * y;
        }
    if (f.n < 2) return f;
    f.slope = (f.n * sxy - sx * sy) / (f.n * sxx - sx * sx);
    f.mid = (sy - f.slope * sx) / f.n + f.slope * (c.width() - 1) / 2.0;
    return f;
}

class GraphView : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        saved_hooks_ = ginsthooks();
        saved_graphics_ = startup.graphics;
        startup.graphics = 1;
        install_graph_views();
        ginsthooks().gi_drawing_graph = [](ginfodf* g) { gi_get_view_bounds(g, &g->vbounds); };
        ginsthooks().gi_finished_graph = [](ginfodf* g) {
            g->drawn = 1;
            redrawGraph(g);
        };
        win_ = std::make_unique<tvkit::window>("Graph", tvkit::rect{50, 50, 600, 400});
        view_ = std::make_unique<TVGraphView>(*win_);
        gi_ = std::make_unique<ginfodf>();
        gi_->winrenderer = screen::gwin_renderer;
        gi_->winrenderdata = gi_.get();
        // a window controller stands behind every record with a window
        gi_->controller = reinterpret_cast<TVGraphWindowController*>(this);
        view_->setGInfo(gi_.get());
        win_->make_key_and_order_front();
        // shown: the view has painted once
        for (int k = 0; k < 500 && view_->paints() == 0; ++k) app().pass(10);
        ASSERT_GT(view_->paints(), 0);
    }
    void TearDown() override {
        close_gio(&gi_->gio);
        view_.reset();
        win_.reset();
        startup.graphics = saved_graphics_;
        ginsthooks() = saved_hooks_;
    }
    // The check's graph: a 6 x 4 inch list with one black diagonal.
    void draw_diagonal() {
        ginfodf* gi = gi_.get();
        gdl_set_renderer(gi->winrenderer, gi->winrenderdata, gi);
        gdl_init_renderer(gi);
        gdlinit(gi, 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
        gdlregsetlinergb(gi, 0, 0, 0);
        gdlregsetpenchange(gi);
        gdlline(gi, 0, 0, 32000, 21333);
        gdlclos(gi);
        gdl_end_renderer(gi);
    }
    // The first paint makes the cached image; a loaded machine may take a
    // while to show the window.
    void wait_for_image() {
        for (int k = 0; k < 500 && !view_->hasImage(); ++k) app().pass(10);
        ASSERT_TRUE(view_->hasImage());
    }
    ginst_hooks saved_hooks_{};
    unsigned char saved_graphics_ = 0;
    std::unique_ptr<tvkit::window> win_;
    std::unique_ptr<TVGraphView> view_;
    std::unique_ptr<ginfodf> gi_;
};

TEST_F(GraphView, DiagonalOfTheListIsTheDiagonalOfTheView) {
    draw_diagonal();
    ASSERT_EQ(gi_->drawn, 1);
    ASSERT_TRUE(view_->hasImage());
    const tvkit::canvas& img = *view_->image();
    EXPECT_EQ(img.width(), 600);
    EXPECT_EQ(img.height(), 400);
    const fit f = dark_line(img);
    const double W = img.width(), H = img.height();
    ASSERT_GT(f.n, 500);
    EXPECT_NEAR(f.slope, -(H - 1) / (W - 1), 0.02 * (H - 1) / (W - 1));
    EXPECT_NEAR(f.mid, (H - 1) / 2, 1.5);
    // the corners: white background away from the line
    EXPECT_EQ(img.pixel(590, 390).r, 255);
    EXPECT_EQ(img.pixel(10, 10).r, 255);
}

TEST_F(GraphView, RepaintsOnTheFiveHundredAndFirstRequest) {
    draw_diagonal();
    wait_for_image();
    view_->dispGraphNow(true);  // the count starts afresh
    const long before = view_->paints();
    for (int k = 0; k < 500; ++k) view_->dispGraphNow(false);
    EXPECT_EQ(view_->paints(), before);
    view_->dispGraphNow(false);
    EXPECT_EQ(view_->paints(), before + 1);
    for (int k = 0; k < 500; ++k) view_->dispGraphNow(false);
    EXPECT_EQ(view_->paints(), before + 1);
    view_->dispGraphNow(true);
    EXPECT_EQ(view_->paints(), before + 2);
}

TEST_F(GraphView, RecordNotDrawnPaintsAndReplaysNothing) {
    draw_diagonal();
    wait_for_image();
    const long before = view_->paints();
    view_->refreshImage();
    gi_->drawn = 0;
    for (int k = 0; k < 500 && view_->paints() == before; ++k) app().pass(10);
    ASSERT_GT(view_->paints(), before);
    EXPECT_FALSE(view_->hasImage());
    // drawn again: the next paint replays the list into a new image
    gi_->drawn = 1;
    view_->redraw();
    for (int k = 0; k < 500 && !view_->hasImage(); ++k) app().pass(10);
    ASSERT_TRUE(view_->hasImage());
    EXPECT_GT(dark_line(*view_->image()).n, 500);
}

TEST_F(GraphView, ResizeReplaysAtTheNewSize) {
    draw_diagonal();
    win_->user_resize(300, 200);
    for (int k = 0; k < 500 && (!view_->hasImage() || view_->image()->width() != 300); ++k) app().pass(20);
    ASSERT_TRUE(view_->hasImage());
    const tvkit::canvas& img = *view_->image();
    EXPECT_EQ(img.width(), 300);
    EXPECT_EQ(img.height(), 200);
    EXPECT_EQ(gi_->vbounds.right, 300);
    const fit f = dark_line(img);
    EXPECT_NEAR(f.slope, -199.0 / 299, 0.02 * 199 / 299);
}

TEST_F(GraphView, KeysGoToTheCommandWindowUnlessTheEditorRuns) {
    std::string typed;
    TVGraphView::forward_key = [&](const tvkit::key_event& k) { typed += k.text; };
    for (const char* key : {"a", "b"}) {
        gi_->editing = key[0] == 'b';  // the Graph Editor keeps the b
        tvkit::post_key(tvkit::parse_key(key));
        for (int k = 0; k < 500 && typed.size() < 1; ++k) app().pass(10);
        for (int k = 0; k < 5; ++k) app().pass(10);
    }
    TVGraphView::forward_key = nullptr;
    EXPECT_EQ(typed, "a");
}

TEST_F(GraphView, RandomListsDrawAndReplayWithoutFault) {
    std::mt19937 gen(26103);
    std::snprintf(gi_->pens.fontface, sizeof gi_->pens.fontface, "sans-serif");
    for (int list = 0; list < 40; ++list) {
        testgdl::random_list(gi_->gio, gen, 100);
        putgiob(&gi_->gio, 15);
        gi_->drawn = 1;
        view_->refreshImage();
        for (int k = 0; k < 500 && !view_->hasImage(); ++k) app().pass(10);
        ASSERT_TRUE(view_->hasImage()) << "list " << list;
        EXPECT_EQ(gi_->drawn, 1);
        close_gio(&gi_->gio);
    }
}

}  // namespace
}  // namespace talvo::gui::graphwin
