// Coordinates, grey mapping, integer scaling, the jitter generator and the
// stroke font of the display list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graph/gcoord.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks the arithmetic under the drawing code against values worked by hand: user and pixel
// coordinates to graph units, colours to grey, rounded integer scaling, random jitter, and text
// drawn as strokes. Most tests fill a ginfodf directly, call one function and compare. The stroke
// font keeps its settings in the global fntstick, so fnt_setstick has to run before text is
// measured or drawn, and guards put the globals back afterwards. Drawn strokes reach the tests
// through a renderer callback that logs each message.
TEST(GraphCoords, UserToGraphUnits) {
    ginfodf gi;
    gi.reg.xalpha = 100;
    gi.reg.xbeta = 2;
    gi.reg.yalpha = -10;
    gi.reg.ybeta = 4;
    gi.reg.gbeta = 3;
    EXPECT_DOUBLE_EQ(gdi_x(&gi, 5), 110);
    // A size is scaled but not shifted, so the 100 of xalpha is left out: 2 * 5 = 10, against 100
    // + 2 * 5 for a position.
    EXPECT_DOUBLE_EQ(gdi_xsize(&gi, 5), 10);
    EXPECT_DOUBLE_EQ(gdi_y(&gi, 5), 10);
    EXPECT_DOUBLE_EQ(gdi_ysize(&gi, 5), 20);
    EXPECT_DOUBLE_EQ(gdi_sizesize(&gi, 5), 15);
    // With this transform the log is taken before scaling: ln(e) = 1, then 1 * 4 - 10 = -6.
    gi.reg.ytransform = 2;
    EXPECT_DOUBLE_EQ(gdi_y(&gi, std::exp(1.0)), -6);
    // No log of zero or below: the floor value, then the scaling.
    EXPECT_DOUBLE_EQ(gdi_y(&gi, 0), -749.5 * 4 - 10);
    EXPECT_DOUBLE_EQ(gdi_y(&gi, -3), -749.5 * 4 - 10);
    EXPECT_DOUBLE_EQ(gdi_ysize(&gi, 0), -749.5 * 4);
    EXPECT_DOUBLE_EQ(gdi_x(&gi, 0), 100);  // the x axis stays linear
    gi.reg.y_metric = 21333;
    gi.reg.ysize = 4;
    // The full height of 21333 units stands for 4 inches at 72 points each, which is 288.
    EXPECT_NEAR(gdi_umtopt(&gi, 21333), 288, 1e-9);
}

TEST(GraphCoords, PixelsToGraphUnits) {
    ginfodf gi;
    gi.reg.x_metric = 1000;
    gi.reg.y_metric = 500;
    gi.vbounds.left = 10;
    gi.vbounds.top = 0;
    gi.vbounds.right = 111;   // 100 pixels across after the -1
    gi.vbounds.bottom = 51;    // 50 down
    // One pixel is 1000 / 100 = 10 units, and x counts from the left edge: (60 - 10) * 10. Pixel
    // rows run downward while graph units run upward, so y counts from the bottom: (51 - 41) * 10.
    EXPECT_DOUBLE_EQ(x2gdl(&gi, 60), 500);
    EXPECT_DOUBLE_EQ(y2gdl(&gi, 41), 100);  // the horizontal scale for y too
    EXPECT_DOUBLE_EQ(x2gdl_size(&gi, 3), 30);
    EXPECT_DOUBLE_EQ(y2gdl_size(&gi, 5), 50);
}

TEST(GraphCoords, GreyMapping) {
    struct Case {
        int r, g, b, mode, gctype;
        int want_r, want_g, want_b;
    };
    // The grey is computed first and then inverted for gctype 2. Red has the mean 85, so automatic
    // mode gives 255 - 85 = 170, and the largest of 10, 200, 30 gives 255 - 200 = 55. Mode 1
    // leaves the colour alone even there.
    const std::vector<Case> cases = {
        {255, 0, 0, 1, 2, 255, 0, 0},        // asis
        {255, 0, 0, 0, 1, 255, 0, 0},        // automatic, white scheme
        {255, 0, 0, 0, 2, 170, 170, 170},    // automatic, black scheme
        {255, 0, 0, 2, 0, 85, 85, 85},       // gs1: the mean
        {10, 11, 11, 2, 0, 11, 11, 11},      // 10.67 rounds up
        {255, 255, 255, 3, 0, 255, 255, 255},
        {255, 255, 255, 3, 2, 0, 0, 0},
        {100, 0, 0, 3, 0, 30, 30, 30},       // 29.9
        {10, 200, 30, 4, 0, 200, 200, 200},  // gs3: the largest
        {10, 200, 30, 4, 2, 55, 55, 55},
        {30, 60, 90, 9, 0, 60, 60, 60},      // any other mode as gs1
    };
    for (const Case& c : cases) {
        ginfodf gi;
        gi.reg.gctype = static_cast<unsigned char>(c.gctype);
        // maprgb overwrites its arguments, so it works on copies and the case stays intact for the
        // failure message.
        int r = c.r, g = c.g, b = c.b;
        maprgb(&gi, &r, &g, &b, c.mode);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.want_r, c.want_g, c.want_b}))
            << c.r << " " << c.g << " " << c.b << " mode " << c.mode << " gctype " << c.gctype;
    }
}

TEST(GraphCoords, IntegerScaling) {
    EXPECT_EQ(axboc(1, 1, 2), 1);   // a half rounds up
    EXPECT_EQ(axboc(1, 1, 3), 0);
    EXPECT_EQ(axboc(2, 1, 3), 1);
    EXPECT_EQ(axboc(200, 90, 100), 180);
    EXPECT_EQ(axboc(-1, 1, 2), 0);  // truncation toward zero
    // The product is 4,900,000,000, which does not fit in 32 bits, so it has to be formed in a
    // wider type before the division.
    EXPECT_EQ(axboc(70000, 70000, 3), 1633333333);
    // A zero divisor gives 0 instead of a division fault.
    EXPECT_EQ(axboc(5, 5, 0), 0);
}

TEST(GraphJitter, GeneratorAndSeeds) {
    std::int32_t s = 1;
    EXPECT_NEAR(zrandom(&s, 0, 2147483646.0), 68969, 1e-6);
    EXPECT_EQ(s, 68969);
    s = 1;
    EXPECT_DOUBLE_EQ(jrandom(&s, 10, 20), 10);
    // 32-bit wrap, top bit cleared
    s = 100000;
    zrandom(&s, 0, 1);
    // The product 6,896,900,000 wraps to 2,601,932,704, and clearing the top bit leaves
    // 454,449,056. The expected value uses unsigned arithmetic because signed overflow is
    // undefined.
    EXPECT_EQ(s, static_cast<std::int32_t>((100000u * 68969u) & 0x7fffffffu));

    testsup::value_guard<std::int32_t> keep(graphseed.gen_seed);
    graphseed.gen_seed = 1001;
    std::vector<std::int32_t> first;
    for (int k = 0; k < 50; ++k) first.push_back(jseed());
    for (std::int32_t v : first) {
        EXPECT_EQ(v % 2, 1);
        EXPECT_GE(v, 10001);
        EXPECT_LE(v, 999999);
    }
    graphseed.gen_seed = 1001;
    // Starting again from the same seed must replay the same fifty values, which is what makes a
    // jittered graph repeatable.
    for (std::int32_t v : first) EXPECT_EQ(jseed(), v);
}

TEST(GraphJitter, MovesWithinTheDiscAndTheBounds) {
    double x = 500, y = 500;
    std::int32_t seed = 12345;
    // A jitter size of 0 leaves the point alone and uses up no random numbers, so the seed is
    // unchanged too.
    jitter(&x, &y, &seed, 0, 1000, 0, 1000, 0);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
    EXPECT_EQ(seed, 12345);
    // Two draws are taken by hand from the same start; the first real jitter must leave the seed
    // at the same value, so one call costs exactly two draws.
    std::int32_t twice = 12345;
    zrandom(&twice, 0, 1);
    zrandom(&twice, 0, 1);
    bool moved = false;
    for (int k = 0; k < 200; ++k) {
        x = y = 500;
        const std::int32_t before = seed;
        jitter(&x, &y, &seed, 0, 1000, 0, 1000, 100);
        if (k == 0) {
            EXPECT_EQ(seed, twice);
        }
        EXPECT_NE(seed, before);
        // A size of 100 allows a shift of at most 50 in any direction, with a little slack for
        // rounding.
        EXPECT_LE(std::hypot(x - 500, y - 500), 50 + 1e-9);
        // The distance check alone would also pass if the point never moved.
        moved = moved || x != 500;
    }
    EXPECT_TRUE(moved);
    // Bounds in either order clamp the point.
    x = 0;
    y = 1000;
    for (int k = 0; k < 50; ++k) {
        double px = x, py = y;
        jitter(&px, &py, &seed, 10, 0, 1000, 990, 100);
        EXPECT_GE(px, 0);
        EXPECT_LE(px, 10);
        EXPECT_GE(py, 990);
        EXPECT_LE(py, 1000);
    }
}

// --- stroke font --------------------------------------------------------------------

struct stroke_msg {
    int msg, x, y;
    bool operator==(const stroke_msg&) const = default;
};
// The renderer is a plain function and cannot see the fixture, so it finds the log through this
// pointer. Null means nothing is logged.
std::vector<stroke_msg>* strokes_to = nullptr;
int stroke_renderer(void* data, int message) {
    const auto* gi = static_cast<ginfodf*>(data);
    if (strokes_to != nullptr) {
        // A line message carries its end point in x1 and y1; for other messages the log takes x0
        // and y0.
        const bool line = message == gop_lineto;
        strokes_to->push_back({message, line ? gi->opt.x1 : gi->opt.x0, line ? gi->opt.y1 : gi->opt.y0});
    }
    return 0;
}

class StrokeFont : public testing::Test {
protected:
    void SetUp() override {
        gi_.reg.x_metric = 32000;
        gi_.reg.y_metric = 21333;
        gi_.reg.ysize = 4;
        strokes_to = &msgs_;
    }
    // The log belongs to the fixture, so the pointer is cleared before the vector it refers to is
    // destroyed.
    void TearDown() override { strokes_to = nullptr; }
    testsup::value_guard<fntstickdf> keep_{fntstick};
    ginfodf gi_;
    std::vector<stroke_msg> msgs_;
};

TEST_F(StrokeFont, SetupPaddingAndWidths) {
    // After the graph come the angle in tenths of a degree, the horizontal and vertical alignment,
    // and the size in points. Horizontal 0 starts the text at x and 2 ends it there; vertical 2
    // puts the baseline on y and 0 hangs the text below it.
    fnt_setstick(&gi_, 0, 0, 2, 12);
    // 12 points on 4 inches of 21333 units: round(12·21333·200 / (4·72·255))
    EXPECT_EQ(fntstick.height, 697);
    // c = round(32000 / (697·29/57)) = 90; d = 200 - trunc(4331/90) = 152
    EXPECT_EQ(padding(&gi_), 137);
    strokedf a;
    fnt_charstrokes(&gi_, 'A', &a);
    int start = 0, len = 0;
    // Glyphs are indexed from the space, code 32. The first entry of a glyph is its width in
    // 255ths, which is scaled by the height and the aspect ratio; the padding is then added to
    // give the advance.
    fntep('A' - 32, &start, &len);
    const int w = fnt(start);
    const auto e = static_cast<std::int32_t>(std::floor(697 * (29.0 / 57.0) * w / 255 + 0.5));
    EXPECT_EQ(a.advance, e + 137);
    ASSERT_GT(a.n, 1);
    EXPECT_FALSE(a.pts[0].draw);
    for (int k = 0; k < a.n; ++k) {
        EXPECT_GE(a.pts[k].x, 0);
        EXPECT_LE(a.pts[k].x, e);
        EXPECT_GE(a.pts[k].y, 0);                 // capitals sit on the baseline
        // Capitals rise to 200 of the 255 font units: 697 * 200 / 255 = 546.7, rounded to 547.
        EXPECT_LE(a.pts[k].y, axboc(697, 200, 255));
    }
    EXPECT_EQ(fnt_stringwidth(&gi_, "AA", 2), 2 * a.advance);
    // The length argument decides how much is measured, not the end of the string.
    EXPECT_EQ(fnt_stringwidth(&gi_, "AA", 1), a.advance);
    // Codes outside 32-130 are spaces: no strokes, the space's advance.
    strokedf sp, odd;
    fnt_charstrokes(&gi_, ' ', &sp);
    fnt_charstrokes(&gi_, 200, &odd);
    fnt_charstrokes(&gi_, 7, &a);
    EXPECT_EQ(sp.n, 0);
    EXPECT_EQ(odd.n, 0);
    EXPECT_EQ(odd.advance, sp.advance);
    EXPECT_EQ(a.advance, sp.advance);
    fnt_setaspectratio(1.0);
    EXPECT_GT(fnt_stringwidth(&gi_, "A", 1), e + 137);
    fnt_resetaspectratio();
    EXPECT_DOUBLE_EQ(fntstick.aspect_ratio, 29.0 / 57.0);
}

TEST_F(StrokeFont, EveryGlyphIsWellFormed) {
    for (int c = 32; c <= 130; ++c) {
        int start = 0, len = 0;
        fntep(c - 32, &start, &len);
        ASSERT_GE(len, 1) << c;
        // A glyph is one width followed by x, y pairs, so its length is odd. The pair 255, 255
        // lifts the pen and is not a point, and real y values stay at 250 or below so they cannot
        // be taken for it.
        EXPECT_EQ((len - 1) % 2, 0) << c;
        EXPECT_GT(fnt(start), 0) << c;
        for (int p = start + 1; p < start + len; p += 2) {
            const bool lift = fnt(p) == 255 && fnt(p + 1) == 255;
            if (!lift) {
                EXPECT_LE(fnt(p + 1), 250) << c;
            }
        }
        if (c > 32) {
            // One width and two points make five entries, the least that can draw a line.
            EXPECT_GE(len, 5) << c;  // at least one stroke
        }
    }
}

TEST_F(StrokeFont, DrawingAlignsAndRotates) {
    fnt_setstick(&gi_, 0, 0, 2, 12);
    strokedf l;
    fnt_charstrokes(&gi_, 'L', &l);
    fnt_drawstick(&gi_, 1000, 2000, 1, "L", &gi_, stroke_renderer);
    // A move to the origin, then the glyph's own moves and lines.
    ASSERT_EQ(msgs_.size(), static_cast<std::size_t>(l.n + 1));
    EXPECT_EQ(msgs_[0], (stroke_msg{gop_moveto, 1000, 2000}));
    for (int k = 0; k < l.n; ++k)
        EXPECT_EQ(msgs_[k + 1], (stroke_msg{l.pts[k].draw ? gop_lineto : gop_moveto, 1000 + l.pts[k].x,
                                             2000 + l.pts[k].y}));
    // Right-aligned, top-aligned text ends at x and hangs below y.
    msgs_.clear();
    fnt_setstick(&gi_, 0, 2, 0, 12);
    fnt_drawstick(&gi_, 1000, 2000, 2, "LL", &gi_, stroke_renderer);
    const std::int32_t width = fnt_stringwidth(&gi_, "LL", 2);
    const auto top = static_cast<int>(axboc(697, 200, 255));
    EXPECT_EQ(msgs_[0], (stroke_msg{gop_moveto, 1000 - width, 2000 - top}));
    // Each character begins with a move to its own origin. Entry 0 is that of the first L, its
    // strokes fill entries 1 to l.n, and the second L starts at l.n + 1, one advance further on.
    EXPECT_EQ(msgs_[l.n + 1], (stroke_msg{gop_moveto, 1000 - width + l.advance, 2000 - top}));
    // A quarter turn carries the advance upward.
    msgs_.clear();
    fnt_setstick(&gi_, 900, 0, 2, 12);
    fnt_drawstick(&gi_, 0, 0, 2, "LL", &gi_, stroke_renderer);
    EXPECT_EQ(msgs_[l.n + 1], (stroke_msg{gop_moveto, 0, l.advance}));
    msgs_.clear();
    // A count of zero draws nothing, not even the move to the origin.
    fnt_drawstick(&gi_, 0, 0, 0, "LL", &gi_, stroke_renderer);
    EXPECT_TRUE(msgs_.empty());
}

TEST_F(StrokeFont, TextChangeSelectsTheStrokeFontWhenAsked) {
    gi_.reg.render_only = 1;  // nothing recorded
    gi_.reg.text.size = 12;
    gi_.reg.text.angle = 450;
    gi_.reg.text.changed = 1;
    gdl_set_renderer(stroke_renderer, &gi_, &gi_);
    gi_.opt.x0 = -1;
    gi_.reg.use_stick = 1;
    // With the stroke font on, the text settings go into fntstick: size 12 gives the same height
    // of 697 as a direct fnt_setstick. With it off, the second call below passes the change to the
    // renderer as one message.
    gdlregsettextchange(&gi_);
    EXPECT_EQ(fntstick.height, 697);
    EXPECT_EQ(fntstick.angle, 450);
    EXPECT_TRUE(msgs_.empty());  // the renderer is not told
    gi_.reg.use_stick = 0;
    gdlregsettextchange(&gi_);
    EXPECT_EQ(msgs_.size(), 1u);
}

TEST(StrokeFontMath, RotationAndLegacyWidths) {
    std::int32_t x = 100, y = 0;
    // Angles are in tenths of a degree and turn counterclockwise, so 900 takes (100, 0) to (0,
    // 100) and 1800 negates both parts.
    project(&x, &y, 900);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    x = 100;
    y = 50;
    project(&x, &y, 1800);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, -50);
    testsup::value_guard<fntstickdf> keep(fntstick);
    // The font is put back to its defaults so that settings from an earlier test cannot affect the
    // widths.
    fntstick = fntstickdf{};
    // 570 high: a = trunc(23063/570) = 40, b = 200 - trunc(4331/40) = 92.
    EXPECT_EQ(topad(1), 92);
    // 290 wide: a = axboc(trunc(32000/290), 72, 100) = axboc(110, 72, 100) = 79,
    // b = 200 - 54 = 146, axboc(146, 90, 100) = 131.
    EXPECT_EQ(topad(0), 131);
    int start = 0, len = 0;
    fntep('A' - 32, &start, &len);
    const int wa = fnt(start);
    // Widths and padding are summed in font units and scaled once at the end, so the string is
    // rounded once and not once per character.
    EXPECT_EQ(fntswid("AA", 0), axboc(2 * wa + 2 * 131, 290, 255));
    EXPECT_EQ(fntswid("", 1), 0);
    fntep(0, &start, &len);
    EXPECT_EQ(fntswid("\xc8", 1), axboc(fnt(start) + 92, 570, 255));  // code 200 counts as a space
}

}  // namespace
}  // namespace talvo
