// The Results window's preferences: font, transparency (at least 0.1) and
// the scroll-back size (10000..500000, else 32000), read back as saved.
#include <gtest/gtest.h>

#include "engine/core/base/prefs.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/tests/prefs_fixture.h"
#include "gui/textwin/tests/results_fixture.h"

using namespace talvo;
using namespace talvo::gui::textwin;

namespace {

// Font, transparency and scroll-back size are state shared by the whole process, as is the one
// Results window, so what a test changes would reach later tests unless it is put back.
class ResultsPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch store is opened before the window is asked for, so preference calls made
        // while the window is first set up already use it. A failed open ends the set-up and the
        // test body is skipped.
        ASSERT_TRUE(prefs_.open("results_prefs"));
        textwin_test::results_window();
        font_ = TVResultsWindowController::fontInstance();
        transparency_ = TVResultsWindowController::transparency();
    }
    void TearDown() override {
        TVResultsWindowController::setFontInstance(font_);
        TVResultsWindowController::setTransparency(transparency_);
        // Not a saved value like the two above, but the size that unusable settings fall back to.
        textwins.scrollbufsize = 32000;
        prefs_.close();
    }
    textwin_test::scratch_prefs prefs_;
    textfontdf font_;
    double transparency_ = 1;
};

}  // namespace

TEST_F(ResultsPrefs, transparency_and_font) {
    auto& c = *TVResultsWindowController::sharedInstance();
    const struct {
        const char* percent;
        // Stored as a percentage: 80 reads as 0.8, while 5 would be 0.05 and is raised to the 0.1
        // minimum.
        double expect;
    } cases[] = {{"5", 0.1}, {"10", 0.1}, {"80", 0.8}, {"100", 1.0}};
    for (const auto& t : cases) {
        prefsave(preffiles.prefH, "Results", "transparency", t.percent);
        c.readPreferences();
        EXPECT_DOUBLE_EQ(TVResultsWindowController::transparency(), t.expect) << t.percent;
    }
    prefsave(preffiles.prefH, "Results", "fontsize", "17");
    prefsave(preffiles.prefH, "Results", "cfontname", "Courier");
    c.readPreferences();
    EXPECT_EQ(TVResultsWindowController::fontInstance(), (textfontdf{"Courier", 17}));
    EXPECT_EQ(c.view().font().size, 17);
    // Saved and read back.
    TVResultsWindowController::setTransparency(0.555);
    TVResultsWindowController::setFontInstance({"Monaco", 12});
    c.savePreferences();
    // Moved away from the saved value, so only a real read can bring it back.
    TVResultsWindowController::setTransparency(1);
    c.readPreferences();
    // 0.555 is 55.5 percent, which comes back as 56.
    EXPECT_DOUBLE_EQ(TVResultsWindowController::transparency(), 0.56);
    EXPECT_EQ(TVResultsWindowController::fontInstance(), (textfontdf{"Monaco", 12}));
}

TEST_F(ResultsPrefs, scrollback_size) {
    const struct {
        const char* saved;
        // Both limits are accepted; one step outside either, or text that is no number, gives
        // 32000.
        int expect;
    } cases[] = {{"100000", 100000}, {"10000", 10000}, {"500000", 500000}, {"9999", 32000}, {"500001", 32000},
                 {"abc", 32000}};
    for (const auto& t : cases) {
        // No case expects 1, so a load that left the size untouched would fail.
        textwins.scrollbufsize = 1;
        prefsave(preffiles.prefH, "Results", "scrollbufsize", t.saved);
        wi_load_scrollbufsize("Results");
        EXPECT_EQ(textwins.scrollbufsize, t.expect) << t.saved;
    }
    textwins.scrollbufsize = 250000;
    wi_save_scrollbufsize("Results");
    textwins.scrollbufsize = 1;
    wi_load_scrollbufsize("Results");
    EXPECT_EQ(textwins.scrollbufsize, 250000);
    // Nothing saved: the size stays.
    prefdel(preffiles.prefH, "Results", "scrollbufsize");
    // A missing key differs from a bad value: 250000 stays instead of becoming 32000.
    wi_load_scrollbufsize("Results");
    EXPECT_EQ(textwins.scrollbufsize, 250000);
}
