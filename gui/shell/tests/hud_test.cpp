// The dark-style buttons and pop-up buttons of tool palettes, offscreen:
// where the caps and the stretched fill land, the white title, the pressed
// and disabled forms, the pop-up's chosen item, and a click by the mouse
// reaching the action (with the controls as the script hooks dump them).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"
#include "gui/base/extensions.h"
#include "gui/base/winctl.h"

namespace {

using namespace talvo::gui;
namespace fs = std::filesystem;

constexpr tvkit::rgb kLeftN{200, 0, 0}, kFillN{0, 160, 0}, kRightN{0, 0, 200};
constexpr tvkit::rgb kLeftP{250, 120, 0}, kFillP{0, 220, 220}, kRightP{150, 0, 200};

bool same(tvkit::rgb a, tvkit::rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The images of both kinds as solid blocks of known colours (caps 6 and 8
// wide for buttons, 6 and 12 for pop-ups, all 16 high) in an ado directory
// of their own, and the script hooks' output folder.
class HUD : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char out[] = "/tmp/hudoutXXXXXX";
        out_ = mkdtemp(out);
        setenv("TALVO_GUI_OUT", out_.c_str(), 1);
        tvkit_tests::test_app("gui_hud_tests");
        talvo::dminit();
        talvo::curcmd.macrolen = 33 * 5000 + 200;
        char tmpl[] = "/tmp/hudadoXXXXXX";
        ado_ = mkdtemp(tmpl);
        fs::create_directories(ado_ + "/H");
        for (const bool popup : {false, true}) {
            const int right = popup ? 12 : 8;
            block(hudImageNames(popup, false), right, kLeftN, kFillN, kRightN);
            block(hudImageNames(popup, true), right, kLeftP, kFillP, kRightP);
        }
        talvo::macsave("S_ADO", ado_.c_str());
    }
    static void TearDownTestSuite() {
        fs::remove_all(ado_);
        fs::remove_all(out_);
    }
    static void block(const hudparts& names, int right, tvkit::rgb l, tvkit::rgb f, tvkit::rgb r) {
        const auto one = [](const std::string& name, int w, tvkit::rgb c) {
            tvkit::image img(w, 16);
            img.draw([&](tvkit::painter& p) { p.fill_rect({0, 0, double(w), 16}, c); });
            ASSERT_TRUE(img.save(ado_ + "/H/" + name + ".png"));
        };
        one(names.left, 6, l);
        one(names.fill, 2, f);
        one(names.right, right, r);
    }
    // The pixel at x and a row counted from the image's top.
    static tvkit::rgb at(const tvkit::image& img, int x, int row) { return img.pixel(x, img.height() - 1 - row); }
    // Pixels of the rows [top, bottom) and columns [left, right) passing a test.
    template <class F>
    static int count(const tvkit::image& img, int left, int right, int top, int bottom, F pass) {
        int n = 0;
        for (int row = top; row < bottom; ++row)
            for (int x = left; x < right; ++x) n += pass(at(img, x, row)) ? 1 : 0;
        return n;
    }
    static bool white(tvkit::rgb c) { return c.r >= 240 && c.g >= 240 && c.b >= 240; }
    // Ink of a white title over the fill, smoothed edges included (a grey
    // title, 140 at most, never passes).
    static bool ink(tvkit::rgb c) { return c.r >= 150 && c.g >= 150 && c.b >= 150; }
    // The rightmost column of [left, right) holding title ink in rows
    // [top, bottom) (-1: none).
    static int last_ink_column(const tvkit::image& img, int left, int right, int top, int bottom) {
        for (int x = right - 1; x >= left; --x)
            if (count(img, x, x + 1, top, bottom, ink)) return x;
        return -1;
    }
    static std::string out_, ado_;
};
std::string HUD::out_, HUD::ado_;

TEST_F(HUD, ThePartsAreCentredAndAButtonSitsOnePointHigher) {
    // A 100 x 24 frame at (10, 5), caps 6 and 8 wide, all 16 high.
    const tvkit::pixel_size l{6, 16}, f{2, 16}, r{8, 16};
    const hudplacement b = hudPlacement({10, 5, 100, 24}, l, f, r, false);
    const hudplacement p = hudPlacement({10, 5, 100, 24}, l, f, r, true);
    struct row {
        tvkit::rect got, want;
    } rows[] = {
        {b.left, {13, 8, 6, 16}},  {b.fill, {19, 8, 79, 16}},  {b.right, {98, 8, 8, 16}},
        {p.left, {13, 9, 6, 16}},  {p.fill, {19, 9, 79, 16}},  {p.right, {98, 9, 8, 16}},
    };
    for (const row& k : rows) {
        EXPECT_DOUBLE_EQ(k.got.x, k.want.x);
        EXPECT_DOUBLE_EQ(k.got.y, k.want.y);
        EXPECT_DOUBLE_EQ(k.got.w, k.want.w);
        EXPECT_DOUBLE_EQ(k.got.h, k.want.h);
    }
    // A frame too narrow for the caps stretches the fill to nothing.
    EXPECT_DOUBLE_EQ(hudPlacement({0, 0, 10, 24}, l, f, r, false).fill.w, 0);
    const hudparts n = hudImageNames(true, true);
    EXPECT_EQ(n.left + " " + n.fill + " " + n.right, "HUDPopUpLeftP HUDPopUpFillP HUDPopUpRightP");
}

TEST_F(HUD, AButtonDrawsItsCapsFillAndWhiteTitle) {
    tvkit::window w("HUD", {100, 100, 300, 200});
    TVHUDButton b(w, {20, 20, 120, 24}, "OK");
    w.make_key_and_order_front();
    // Images rows 3..18 (bottom line 24 - 4 - 1); left cap x 3..8, fill
    // 9..107, right cap 108..115.
    struct probe {
        int x, row;
        tvkit::rgb normal, pressed;
    } probes[] = {
        {3, 10, kLeftN, kLeftP}, {8, 3, kLeftN, kLeftP}, {12, 18, kFillN, kFillP}, {100, 10, kFillN, kFillP},
        {108, 10, kRightN, kRightP}, {115, 18, kRightN, kRightP},
    };
    const auto normal = tvkit::render_control(b);
    ASSERT_EQ(normal->width(), 120);
    ASSERT_EQ(normal->height(), 24);
    tvkit::set_control_highlighted(b, true);
    const auto pressed = tvkit::render_control(b);
    tvkit::set_control_highlighted(b, false);
    for (const probe& k : probes) {
        SCOPED_TRACE("x " + std::to_string(k.x) + " row " + std::to_string(k.row));
        EXPECT_TRUE(same(at(*normal, k.x, k.row), k.normal));
        EXPECT_TRUE(same(at(*pressed, k.x, k.row), k.pressed));
    }
    // Nothing of the images outside them: the margin before the left cap,
    // after the right one, the row above and the row below.
    const auto image_colour = [](tvkit::rgb c) {
        for (tvkit::rgb k : {kLeftN, kFillN, kRightN})
            if (same(c, k)) return true;
        return false;
    };
    EXPECT_EQ(count(*normal, 0, 3, 0, 24, image_colour), 0);
    EXPECT_EQ(count(*normal, 116, 120, 0, 24, image_colour), 0);
    EXPECT_EQ(count(*normal, 0, 120, 0, 3, image_colour), 0);
    EXPECT_EQ(count(*normal, 0, 120, 19, 24, image_colour), 0);
    // The title is white, centred over the fill.
    EXPECT_GT(count(*normal, 45, 75, 3, 19, white), 0);
    EXPECT_EQ(count(*normal, 9, 40, 3, 19, white) + count(*normal, 80, 108, 3, 19, white), 0);
    EXPECT_GT(count(*pressed, 45, 75, 3, 19, white), 0);
}

TEST_F(HUD, ADisabledButtonDimsItsTitleAndCheckBoxesDrawAsUsual) {
    tvkit::window w("HUD", {100, 100, 300, 200});
    TVHUDButton b(w, {20, 20, 120, 24}, "Apply");
    TVHUDButton box(w, {20, 60, 120, 24}, "Keep", tvkit::control_kind::checkbox);
    w.make_key_and_order_front();
    b.set_enabled(false);
    const auto off = tvkit::render_control(b);
    // The images stay; the title is grey: ink on the fill, nothing white.
    EXPECT_TRUE(same(at(*off, 12, 10), kFillN));
    EXPECT_EQ(count(*off, 9, 108, 3, 19, ink), 0);
    EXPECT_GT(count(*off, 9, 108, 3, 19, [](tvkit::rgb c) { return c.r >= 60; }), 0);
    // A press does nothing while disabled.
    int runs = 0;
    b.action = [&](tvkit::control&) { ++runs; };
    b.perform_click();
    EXPECT_EQ(runs, 0);
    const auto plain = tvkit::render_control(box);
    EXPECT_EQ(count(*plain, 0, 120, 0, 24, [](tvkit::rgb c) { return same(c, kLeftN) || same(c, kFillN); }), 0);
}

TEST_F(HUD, APopUpShowsTheChosenItemAfterItsLeftCap) {
    tvkit::window w("HUD", {100, 100, 300, 200});
    TVHUDPopUpButton p(w, {20, 20, 150, 20}, {"Mean", "Median", "Sum of squares"});
    w.make_key_and_order_front();
    EXPECT_EQ(p.selected_index(), 0);
    EXPECT_EQ(p.text(), "Mean");
    // Images rows 2..17 (bottom line 20 - 2, not lifted); left cap x 3..8,
    // fill 9..131, right cap 132..143; the title from x 11.
    const auto first = tvkit::render_control(p);
    EXPECT_TRUE(same(at(*first, 4, 2), kLeftN));
    EXPECT_TRUE(same(at(*first, 9, 17), kFillN));
    EXPECT_TRUE(same(at(*first, 140, 10), kRightN));
    EXPECT_FALSE(same(at(*first, 9, 1), kFillN));
    EXPECT_FALSE(same(at(*first, 9, 18), kFillN));
    EXPECT_EQ(count(*first, 9, 11, 2, 18, ink), 0);
    EXPECT_GT(count(*first, 11, 132, 2, 18, white), 0);
    const int mean_end = last_ink_column(*first, 9, 132, 2, 18);
    EXPECT_GT(mean_end, 11);
    // The longer item chosen reaches further right, still over the fill.
    p.select(2);
    EXPECT_EQ(p.text(), "Sum of squares");
    const auto chosen = tvkit::render_control(p);
    const int sum_end = last_ink_column(*chosen, 9, 132, 2, 18);
    EXPECT_GT(sum_end, mean_end + 20);
    EXPECT_LT(sum_end, 131);
    // Held down (its menu shown): the pressed images.
    tvkit::set_control_highlighted(p, true);
    const auto held = tvkit::render_control(p);
    tvkit::set_control_highlighted(p, false);
    EXPECT_TRUE(same(at(*held, 4, 10), kLeftP));
    EXPECT_TRUE(same(at(*held, 60, 3), kFillP));
    EXPECT_TRUE(same(at(*held, 140, 10), kRightP));
    // Disabled: the title grey.
    p.set_enabled(false);
    const auto off = tvkit::render_control(p);
    EXPECT_EQ(count(*off, 9, 132, 2, 18, ink), 0);
    EXPECT_GT(count(*off, 9, 132, 2, 18, [](tvkit::rgb c) { return c.r >= 60; }), 0);
}

TEST_F(HUD, TheMouseShowsThePressedButtonAndItsReleaseRunsTheAction) {
    tvkit::window w("HUD", {100, 100, 300, 200});
    TVHUDButton b(w, {20, 20, 120, 24}, "Go");
    b.identifier = "go";
    TVHUDPopUpButton p(w, {20, 60, 150, 20}, {"one", "two"});
    p.identifier = "stat";
    p.select(1);
    w.make_key_and_order_front();
    int runs = 0;
    b.action = [&](tvkit::control&) { ++runs; };
    const auto play = [&](const std::string& name, const std::string& steps) {
        const std::string path = out_ + "/" + name;
        std::ofstream(path) << steps;
        tvkit::script_runner s(path);
        return s.run(true);
    };
    // The button's centre (80, 32 from the top) is y 168 from the bottom.
    ASSERT_TRUE(play("down.txt", "@down HUD 80 168\n"));
    const auto down = tvkit::render_control(b);
    EXPECT_TRUE(same(at(*down, 60, 4), kFillP));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(play("up.txt", "@up HUD 80 168\n@press HUD go\n@dump controls HUD controls.txt\n"));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(same(at(*tvkit::render_control(b), 60, 4), kFillN));
    std::ifstream in(out_ + "/controls.txt");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "go\tenabled\toff\tGo\t0\t-1\nstat\tenabled\toff\ttwo\t0\t1\n");
}

TEST_F(HUD, TheShippedImagesAreFoundAndDrawADarkButton) {
    talvo::macsave("S_ADO", TALVO_HUD_ADO);
    for (const bool popup : {false, true})
        for (const bool pressed : {false, true}) {
            const hudparts n = hudImageNames(popup, pressed);
            SCOPED_TRACE(n.left);
            const tvkit::pixel_size l = tvkit::image_file_size(getImageFromName(n.left)),
                                    f = tvkit::image_file_size(getImageFromName(n.fill)),
                                    r = tvkit::image_file_size(getImageFromName(n.right));
            EXPECT_GT(l.w, 0);
            EXPECT_GT(f.w, 0);
            EXPECT_GT(r.w, 0);
            EXPECT_TRUE(l.h == f.h && f.h == r.h && l.h > 0);
        }
    {
        tvkit::window w("HUD", {100, 100, 300, 200});
        TVHUDButton b(w, {20, 20, 120, 24}, "OK");
        w.make_key_and_order_front();
        const auto normal = tvkit::render_control(b);
        tvkit::set_control_highlighted(b, true);
        const auto pressed = tvkit::render_control(b);
        // The fill's middle beside the title: dark, lighter when pressed;
        // the title white.
        const tvkit::rgb n = at(*normal, 25, 12), p = at(*pressed, 25, 12);
        EXPECT_LT(n.r, 80);
        EXPECT_GT(p.r, n.r + 20);
        EXPECT_GT(count(*normal, 45, 75, 2, 22, white), 0);
    }
    talvo::macsave("S_ADO", ado_.c_str());
}

}  // namespace
