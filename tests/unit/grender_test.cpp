// The screen renderer of graph display lists over a recording port: pixel
// mapping, symbols under one pixel, transparent shades, the close protocol,
// text alignment and placement, the label opcode with keys that name
// nothing, and the replay of a record that is not drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/startup.h"
#include "engine/graph/ginst.h"
#include "engine/graph/greplay.h"
#include "engine/graph/linestyle.h"
#include "gui/graphwin/grender.h"
#include "gui/graphwin/tests/random_gdl.h"

namespace talvo::gui::graphwin {
namespace {

std::string fmt(const char* f, double a, double b, double c = 0, double d = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}
std::string col(grgb c) { return fmt(" %g,%g,%g", c.r, c.g, c.b); }

// The tests' port: a 600 x 400 surface that writes down every primitive. Its
// font "Known" has ascent 10, descent 3, leading 1 and 6 pixels a character.
class recording_port : public TVGraphDrawView {
public:
    std::vector<std::string> calls;
    int created = 0, destroyed = 0, refreshes = 0, forced = 0;
    void dispGraphNow(bool force) override {
        ++refreshes;
        forced += force ? 1 : 0;
    }
    void createContext() override { ++created; }
    void destroyContext() override { ++destroyed; }
    void viewBounds(double* w, double* h) const override {
        *w = 600;
        *h = 400;
    }
    void strokeLine(double x0, double y0, double x1, double y1, grgb c, double, int cap) override {
        calls.push_back(fmt("line %g %g %g %g", x0, y0, x1, y1) + col(c) + " cap" + std::to_string(cap));
    }
    void fillRect(double x, double y, double w, double h, grgb c, double a) override {
        calls.push_back(fmt("fillrect %g %g %g %g", x, y, w, h) + col(c) + fmt(" a%g", a, 0));
    }
    void strokeRect(double x, double y, double w, double h, grgb c, double) override {
        calls.push_back(fmt("framerect %g %g %g %g", x, y, w, h) + col(c));
    }
    void fillPath(const gpathdf& p, grgb c, double a) override {
        calls.push_back("fillpath " + std::to_string(p.segs.size()) + col(c) + fmt(" a%g", a, 0));
    }
    void strokePath(const gpathdf& p, grgb c, double) override {
        calls.push_back("strokepath " + std::to_string(p.segs.size()) + col(c));
    }
    void fillOval(double x, double y, double w, double h, grgb c, double a) override {
        calls.push_back(fmt("filloval %g %g %g %g", x, y, w, h) + col(c) + fmt(" a%g", a, 0));
    }
    void strokeOval(double x, double y, double w, double h, grgb c, double) override {
        calls.push_back(fmt("strokeoval %g %g %g %g", x, y, w, h) + col(c));
    }
    void setPixel(int x, int y, grgb c) override { calls.push_back(fmt("pixel %g %g", x, y) + col(c)); }
    bool fontKnown(const std::string& family) const override { return family == "Known"; }
    void fontMetrics(const std::string&, double, double* a, double* d, double* l) const override {
        *a = 10;
        *d = 3;
        *l = 1;
    }
    double textWidth(const std::string&, double, const std::string& t) const override { return 6.0 * t.size(); }
    void drawString(double x, double y, double angle, double dx, double dy, const std::string& t,
                    const std::string& family, double, grgb c) override {
        calls.push_back(fmt("text %g %g %g", x, y, angle) + fmt(" %g %g ", dx, dy) + t + " " + family + col(c));
    }
};

class ScreenRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        saved_graphics_ = startup.graphics;
        saved_hooks_ = ginsthooks();
        startup.graphics = 1;
        // the screen's start and end of a drawing: the view's bounds, drawn
        ginsthooks().gi_drawing_graph = [](ginfodf* g) { gi_get_view_bounds(g, &g->vbounds); };
        ginsthooks().gi_finished_graph = [](ginfodf* g) {
            ++finished;
            g->drawn = 1;
        };
        finished = 0;
        gi_ = std::make_unique<ginfodf>();
        port_.setGInfo(gi_.get());
    }
    void TearDown() override {
        port_.setGInfo(nullptr);
        startup.graphics = saved_graphics_;
        ginsthooks() = saved_hooks_;
    }
    int run(int code) { return screen::gwin_renderer(gi_.get(), code); }
    // The start of a drawing on a 32000 x 32000 list of 6 x 4 inches.
    void start(int metric_x = 32000, int metric_y = 32000) {
        goptdf& o = gi_->opt;
        o.x = metric_x;
        o.y = metric_y;
        o.dx = 6;
        o.dy = 4;
        o.r = o.g = o.b = 255;
        gi_->reg.x_metric = metric_x;
        gi_->reg.y_metric = metric_y;
        gi_->reg.xsize = 6;
        gi_->reg.ysize = 4;
        run(kRenderStart);
        run(gop_init);
        port_.calls.clear();
    }
    void pen(int r, int g, int b) {
        gi_->reg.linepen.r = r;
        gi_->reg.linepen.g = g;
        gi_->reg.linepen.b = b;
        gi_->opt.subop = 5;
        run(gop_regset);
    }
    void shade(int pattern) {
        gi_->reg.shade.r = 10;
        gi_->reg.shade.g = 20;
        gi_->reg.shade.b = 30;
        gi_->reg.shade.pattern = static_cast<unsigned char>(pattern);
        gi_->opt.subop = 9;
        run(gop_regset);
    }
    static inline int finished = 0;
    unsigned char saved_graphics_ = 0;
    ginst_hooks saved_hooks_{};
    std::unique_ptr<ginfodf> gi_;
    recording_port port_;
};

TEST_F(ScreenRenderer, CornersOfTheListMapOntoTheViewsPixels) {
    start();
    EXPECT_EQ(gi_->vbounds.bottom, 400);
    EXPECT_EQ(gi_->vbounds.right, 600);
    EXPECT_EQ(get_x(gi_.get(), 0), 0);
    EXPECT_EQ(get_y(gi_.get(), 0), 400);
    EXPECT_EQ(get_x(gi_.get(), 32000), 599);
    EXPECT_EQ(get_y(gi_.get(), 32000), 1);
    pen(0, 0, 0);
    gi_->opt.x0 = gi_->opt.y0 = 0;
    gi_->opt.x1 = gi_->opt.y1 = 32000;
    run(gop_line);
    ASSERT_EQ(port_.calls.size(), 1u);
    EXPECT_EQ(port_.calls[0], "line 0 400 599 1 0,0,0 cap0");
    // a line to from the current point has round caps
    gi_->opt.x1 = 16000;
    gi_->opt.y1 = 0;
    run(gop_lineto);
    EXPECT_EQ(port_.calls.back(), "line 599 1 300 400 0,0,0 cap1");
    EXPECT_EQ(gi_->opt.gcurx, 16000);
}

TEST_F(ScreenRenderer, SymbolUnderOnePixelIsOnePixelOfThePenColour) {
    start();
    pen(200, 10, 20);
    gi_->reg.symtype = 1;  // a circle
    gi_->reg.symsize = 20;  // 20 units of 32000 on 600 pixels: no pixel
    gi_->opt.x0 = 16000;
    gi_->opt.y0 = 16000;
    run(gop_point);
    ASSERT_EQ(port_.calls.size(), 1u);
    EXPECT_EQ(port_.calls[0], "pixel 300 200 200,10,20");
    // big enough: a filled and stroked oval
    gi_->reg.symsize = 640;
    run(gop_point);
    ASSERT_EQ(port_.calls.size(), 3u);
    EXPECT_EQ(port_.calls[1].rfind("filloval", 0), 0u);
    EXPECT_EQ(port_.calls[2].rfind("strokeoval", 0), 0u);
}

TEST_F(ScreenRenderer, ShadePattern99LeavesOutlinesOnly) {
    start();
    pen(0, 0, 0);
    shade(99);
    gi_->opt.x0 = gi_->opt.y0 = 1000;
    gi_->opt.x1 = gi_->opt.y1 = 9000;
    run(gop_rectangle);
    run(gop_polybegin);
    run(gop_lineto);
    gi_->opt.x1 = 1000;
    run(gop_lineto);
    run(gop_polyend);
    gi_->reg.symtype = 2;
    gi_->reg.symsize = 1000;
    run(gop_point);
    int fills = 0, strokes = 0;
    for (const std::string& c : port_.calls) {
        if (c.rfind("fill", 0) == 0) {
            ++fills;
            EXPECT_NE(c.find(" a0"), std::string::npos) << c;
        } else {
            ++strokes;
        }
    }
    EXPECT_EQ(fills, 3);
    EXPECT_EQ(strokes, 3);
    // pattern 9 fills again with the shade colour, opaque
    shade(9);
    run(gop_rectangle);
    const std::string fill = port_.calls[port_.calls.size() - 2];
    EXPECT_TRUE(fill.ends_with(" 10,20,30 a1")) << fill;
}

TEST_F(ScreenRenderer, PensTableAndDashes) {
    start();
    // pens mode: the pen table's colour, whatever the list says
    gi_->reg.usepens = 1;
    gi_->pens.rpen[2].pred = 10;
    gi_->pens.rpen[2].pgreen = 20;
    gi_->pens.rpen[2].pblue = 30;
    gi_->reg.pen = 2;
    pen(200, 0, 0);
    gi_->opt.x0 = gi_->opt.y0 = 0;
    gi_->opt.x1 = 32000;
    gi_->opt.y1 = 0;
    run(gop_line);
    ASSERT_EQ(port_.calls.size(), 1u);
    EXPECT_EQ(port_.calls[0], "line 0 400 599 400 10,20,30 cap0");
    // a dashed pen: the same line in pieces, each shorter than the whole
    // (a pattern given by its positions, and one made from text with its
    // closing 0)
    gi_->reg.usepens = 0;
    linestydf dashes;
    ls_mkpat(&dashes, "-");
    for (const linestydf& ls : {linestydf{2, {0, 5000, 10000}}, dashes}) {
        gi_->reg.linepen.lsty = ls;
        pen(0, 0, 0);
        port_.calls.clear();
        run(gop_line);
        ASSERT_GT(port_.calls.size(), 3u);
        for (const std::string& c : port_.calls) {
            double x0, y0, x1, y1;
            ASSERT_EQ(std::sscanf(c.c_str(), "line %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4) << c;
            EXPECT_LT(x1 - x0, 100) << c;
            EXPECT_EQ(y0, 400);
        }
    }
    // a pattern whose lengths do not grow (a damaged list) draws solid
    for (const linestydf& bad : {linestydf{2, {0, 0, 0}}, linestydf{2, {0, 9000, 4000}}}) {
        gi_->reg.linepen.lsty = bad;
        pen(0, 0, 0);
        port_.calls.clear();
        run(gop_line);
        ASSERT_EQ(port_.calls.size(), 1u);
        EXPECT_EQ(port_.calls[0], "line 0 400 599 400 0,0,0 cap0");
    }
}

TEST_F(ScreenRenderer, CloseReturnsOneAndTheEndDoesNotCloseAgain) {
    start();
    EXPECT_EQ(port_.created, 1);
    EXPECT_EQ(run(gop_close), 1);
    EXPECT_EQ(port_.destroyed, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(run(kRenderEnd), 0);
    EXPECT_EQ(port_.destroyed, 1);
    EXPECT_EQ(finished, 1);
    // a drawing the engine ends without a close is closed by the end
    start();
    EXPECT_EQ(run(kRenderEnd), 0);
    EXPECT_EQ(port_.destroyed, 2);
    EXPECT_EQ(finished, 2);
    // every opcode but the close asks for a refresh
    const int before = port_.refreshes;
    run(gop_line);
    EXPECT_EQ(port_.refreshes, before + 1);
    // graphics windows off: nothing is drawn, the close still ends a replay
    startup.graphics = 0;
    port_.calls.clear();
    run(gop_line);
    EXPECT_TRUE(port_.calls.empty());
    EXPECT_EQ(run(gop_close), 1);
}

TEST_F(ScreenRenderer, TextFlagsSizeAndQuadrant) {
    struct Mode {
        int halign, valign, mode;
    };
    for (const Mode& m : {Mode{0, 0, 9}, Mode{1, 1, 10}, Mode{2, 2, 20}, Mode{0, 3, 33}, Mode{1, 7, 2},
                          Mode{5, 2, 25}})
        EXPECT_EQ(text_mode(m.halign, m.valign), m.mode) << m.halign << " " << m.valign;
    struct Quad {
        int angle, dir;
    };
    for (const Quad& q : {Quad{0, 0}, Quad{440, 0}, Quad{450, 1}, Quad{1340, 1}, Quad{1350, 2}, Quad{2240, 2},
                          Quad{2250, 3}, Quad{3150, 3}, Quad{-450, 3}, Quad{3600 + 900, 1}, Quad{-2700, 1}})
        EXPECT_EQ(text_direction(q.angle), q.dir) << q.angle;
    start();
    struct Size {
        double size, points;
    };
    // (400 pixels) * size / 4 inches / 72 * 0.9 + 0.5, at least 1
    for (const Size& s : {Size{100, 125.5}, Size{8, 10.5}, Size{0, 1.0}}) {
        gi_->reg.text.size = s.size;
        EXPECT_DOUBLE_EQ(text_points(gi_.get()), s.points) << s.size;
    }
}

TEST_F(ScreenRenderer, TextIsPlacedByItsFlagsAndWritesItsExtent) {
    start();
    std::snprintf(gi_->pens.fontface, sizeof gi_->pens.fontface, "Known");
    struct Case {
        int halign, valign, angle;
        const char* drawn;  // dx dy of the origin after the anchor's pixel point
    };
    // "abcd" is 24 pixels wide; ascent 10, descent 3
    for (const Case& c : {Case{1, 0, 0, "-12 10"}, Case{0, 2, 0, "0 0"}, Case{2, 3, 0, "-24 -3"},
                          Case{0, 4, 900, "0 3.5"}}) {
        gi_->reg.text.halign = static_cast<unsigned char>(c.halign);
        gi_->reg.text.valign = static_cast<unsigned char>(c.valign);
        gi_->reg.text.angle = c.angle;
        gi_->reg.text.size = 8;
        gi_->opt.subop = 15;
        run(gop_regset);
        EXPECT_EQ(port_.font(), "Known");
        port_.calls.clear();
        std::snprintf(gi_->opt.tstring, sizeof gi_->opt.tstring, "abcd");
        gi_->opt.x0 = 16000;
        gi_->opt.y0 = 16000;
        run(gop_textout);
        ASSERT_EQ(port_.calls.size(), 1u);
        EXPECT_NE(port_.calls[0].find(std::string(" ") + c.drawn + " abcd Known"), std::string::npos)
            << port_.calls[0];
    }
    // the extent of the last text, turned a quarter: 24 pixels upward from
    // the anchor, 3.5 + 3 to its right and 10 - 3.5 to its left
    const double unit = 32000.0 / 599;
    EXPECT_NEAR(gi_->opt.y1text - gi_->opt.y0text, 24 * unit, 2 * unit);
    EXPECT_NEAR(gi_->opt.x1text - gi_->opt.x0text, 13 * unit, 2 * unit);
    // an unknown family leaves no font: the toolkit's face draws instead
    std::snprintf(gi_->pens.fontface, sizeof gi_->pens.fontface, "NoSuchFace");
    run(gop_regset);
    EXPECT_FALSE(port_.hasFont());
    port_.calls.clear();
    run(gop_textout);
    ASSERT_EQ(port_.calls.size(), 1u);
    EXPECT_NE(port_.calls[0].find("sans-serif"), std::string::npos);
}

TEST_F(ScreenRenderer, StickTextDrawsInTheTextColourAndKeepsThePen) {
    start();
    gi_->pens.talvofonts = 1;
    pen(1, 2, 3);
    gi_->greg.linepen.lsty = {2, {0, 100, 200}};  // dashed: restored after the text
    gi_->reg.text.r = 5;
    gi_->reg.text.g = 6;
    gi_->reg.text.b = 7;
    gi_->reg.text.size = 12;
    gi_->opt.subop = 15;
    run(gop_regset);
    std::snprintf(gi_->opt.tstring, sizeof gi_->opt.tstring, "HT");
    gi_->opt.tlen = 2;
    gi_->opt.x0 = 16000;
    gi_->opt.y0 = 16000;
    run(gop_textout);
    ASSERT_GE(port_.calls.size(), 4u);  // H and T are four strokes at least
    for (const std::string& c : port_.calls) EXPECT_TRUE(c.find(" 5,6,7 ") != std::string::npos) << c;
    EXPECT_EQ(gi_->opt.gcurx, 16000);
    EXPECT_EQ(gi_->greg.linepen.lsty.n, 2);
    EXPECT_EQ(gi_->greg.linepen.r, 1);
}

TEST_F(ScreenRenderer, LabelKeysThatNameNothingDrawNothing) {
    start();
    std::mt19937_64 gen(153);
    for (int k = 0; k < 50; ++k) {
        gi_->opt.ptr = gen();
        gi_->opt.id = 1;
        gi_->opt.xvar = 0;
        gi_->opt.yvar = 1;
        gi_->opt.vvar = 2;
        EXPECT_EQ(run(gop_scatterlabel), 0);
    }
    EXPECT_TRUE(port_.calls.empty());
    // the same through a replayed list that carries a key
    init_gio(&gi_->gio, 0);
    clear_gio(&gi_->gio);
    for (unsigned char b : {129, 132, 33, 2, 153, 1, 0, 0, 0, 1, 0, 2, 0}) putgiob(&gi_->gio, b);
    putgioptr(&gi_->gio, gen());
    putgiob(&gi_->gio, 15);
    gi_->drawn = 1;
    gi_->winrenderer = screen::gwin_renderer;
    gi_->winrenderdata = gi_.get();
    port_.readGDL();
    EXPECT_EQ(gi_->drawn, 1);
    for (const std::string& c : port_.calls) EXPECT_EQ(c.rfind("text", 0), std::string::npos) << c;
    close_gio(&gi_->gio);
}

// Lists of well-formed opcodes with random operands replay to their end
// without a fault.
TEST_F(ScreenRenderer, RandomOperandsReplayToTheEnd) {
    std::mt19937 gen(26102);
    gi_->winrenderer = screen::gwin_renderer;
    gi_->winrenderdata = gi_.get();
    std::snprintf(gi_->pens.fontface, sizeof gi_->pens.fontface, "Known");
    for (int list = 0; list < 200; ++list) {
        testgdl::random_list(gi_->gio, gen, 200);
        putgiob(&gi_->gio, 15);
        gi_->drawn = 1;
        port_.readGDL();
        EXPECT_EQ(gi_->drawn, 1) << "list " << list;
        EXPECT_EQ(gi_->curpath, nullptr);
        close_gio(&gi_->gio);
    }
    // the lists ran: every opcode asked for a refresh
    EXPECT_GT(port_.refreshes, 200 * 200);
}

TEST_F(ScreenRenderer, RecordNotDrawnReplaysNothing) {
    gdl_set_renderer(screen::gwin_renderer, gi_.get(), gi_.get());
    gi_->winrenderer = screen::gwin_renderer;
    gi_->winrenderdata = gi_.get();
    init_gio(&gi_->gio, 0);
    clear_gio(&gi_->gio);
    gdlinit(gi_.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
    gdlline(gi_.get(), 0, 0, 32000, 21333);
    gdlclos(gi_.get());
    ASSERT_EQ(gi_->drawn, 1);
    // not drawn: nothing at all
    gi_->drawn = 0;
    port_.calls.clear();
    port_.created = 0;
    port_.readGDL();
    EXPECT_TRUE(port_.calls.empty());
    EXPECT_EQ(port_.created, 0);
    // drawn: the list again, background then the line
    gi_->drawn = 1;
    port_.readGDL();
    EXPECT_EQ(port_.created, 1);
    EXPECT_EQ(gi_->drawn, 1);
    ASSERT_EQ(port_.calls.size(), 2u);
    EXPECT_EQ(port_.calls[0], "fillrect 0 0 600 400 255,255,255 a1");
    EXPECT_EQ(port_.calls[1].rfind("line 0 400 599 1", 0), 0u) << port_.calls[1];
    close_gio(&gi_->gio);
}

}  // namespace
}  // namespace talvo::gui::graphwin
