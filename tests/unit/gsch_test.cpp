// Graph schemes copied into an instance: the screen or printer preferences,
// the pens of the scheme they name (thicknesses only with dithick), and the
// class magnifications scaled by the overall one, rounded half up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graph/gdl.h"
#include "engine/graph/gsch.h"

namespace talvo {
namespace {

class Gsch : public testing::Test {
protected:
    void SetUp() override { gsch_prefs_init(); }
    void TearDown() override { gsch_prefs_init(); }
    std::unique_ptr<ginfodf> gi_ = std::make_unique<ginfodf>();
};

TEST_F(Gsch, ScreenPreferencesAndTheirScheme) {
    gschprefs.gsch_scr.scheme = 4;  // custom 2: white background pens
    gschprefs.gsch[4].pen[3] = {1, 2, 3, 7};
    gschprefs.gsch[4].symmag_all = 150;
    gschprefs.gsch[4].symmag_O = 101;  // 151.5 rounds up
    gschprefs.gsch[4].symmag_x = 33;   // 49.5 rounds up
    gschprefs.gsch[4].usepens = 0;
    gi_->pens.lmargin = 5;
    gi_copyscheme(gi_.get());
    const gipendf& p = gi_->pens;
    EXPECT_EQ(p.resx, 300);
    EXPECT_EQ(p.resy, 300);
    EXPECT_EQ(p.lmargin, 0);
    EXPECT_EQ(p.tmargin, 0);
    EXPECT_EQ(p.scale, 100);
    EXPECT_EQ(p.prlogo, 0);
    EXPECT_STREQ(p.fontface, "helvetica");
    EXPECT_EQ(p.rpen[3].pred, 1u);
    EXPECT_EQ(p.rpen[3].pgreen, 2u);
    EXPECT_EQ(p.rpen[3].pblue, 3u);
    EXPECT_EQ(p.rpen[3].thick, 1u);  // dithick off on the screen
    EXPECT_EQ(p.rpen[0].pred, 255u);
    EXPECT_EQ(p.ptmag.all, 150);
    EXPECT_EQ(p.ptmag.O, 152);
    EXPECT_EQ(p.ptmag.x, 50);
    EXPECT_EQ(p.ptmag.o, 150);
    EXPECT_EQ(p.usepens, 0);
}

TEST_F(Gsch, PrintingTakesThePrinterPreferences) {
    gi_->printing = 1;
    gschprefs.gsch_prn.mag = 80;
    gschprefs.gsch[2].pen[5].thick = 3;
    gi_copyscheme(gi_.get());
    const gipendf& p = gi_->pens;
    EXPECT_EQ(p.dithick, 1);
    EXPECT_EQ(p.scale, 80);
    EXPECT_EQ(p.lmargin, 1.0);
    EXPECT_EQ(p.prlogo, 1);
    EXPECT_EQ(p.rpen[5].thick, 3u);  // monochrome, thickness kept
    EXPECT_EQ(p.rpen[0].thick, 0u);
    EXPECT_EQ(p.resx, 300);
}

TEST_F(Gsch, ResetRestoresTheFamilyPens) {
    gschprefs.gsch[4].pen[3] = {1, 2, 3, 7};
    gsch_init_ascheme(&gschprefs.gsch[4]);
    EXPECT_EQ(gschprefs.gsch[4].pen[3].r, 128);
    EXPECT_EQ(gschprefs.gsch[4].pen[3].g, 64);
    EXPECT_EQ(gschprefs.gsch[4].pen[3].thick, 1);
    EXPECT_STREQ(gschprefs.gsch[4].name, "Custom 2");
    EXPECT_STREQ(gschprefs.gsch_ps.prn.fontface, "Helvetica");
    EXPECT_EQ(gschprefs.gsch_ps.pagewidth, 8.5);
    EXPECT_EQ(gschprefs.gsch_eps.prn.scheme, 2);
}

}  // namespace
}  // namespace talvo
