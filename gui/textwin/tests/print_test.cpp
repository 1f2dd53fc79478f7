// Text printing's settings and print panel: the printer record's schemes as
// stored in the preference file (a bad scheme number, short pen lists, the
// saved layout), and the panel's accessories (the colour box enabled for the
// custom schemes only, what confirming writes, what a cancel leaves, the
// pages set up again for a new font size).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/base/prefs.h"
#include "gui/textwin/printpanel.h"
#include "gui/textwin/printview.h"
#include "gui/textwin/tests/prefs_fixture.h"
#include "gui/textwin/tests/results_fixture.h"

using namespace talvo;
using namespace talvo::gui::textwin;

namespace {

class TextPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefs_.open("text_print"));
        textwin_test::app();
    }
    void TearDown() override { prefs_.close(); }
    static std::string get(const char* section, const char* key) {
        char buf[200] = {};
        prefget(preffiles.prefH, section, key, "", buf, sizeof buf);
        return buf;
    }
    textwin_test::scratch_prefs prefs_;
};

}  // namespace

TEST_F(TextPrint, schemes_from_the_preference_file) {
    // schemetype 7 is no scheme: scheme 0 and its pens.
    prefsave(preffiles.prefH, "tmclprn", "schemetype", "7");
    prefsave(preffiles.prefH, "tmclprn_1", "pen_red", "255");    // custom 1: pen 0 only
    prefsave(preffiles.prefH, "tmclprn_1", "pen_bold", "0,2,0"); // pens 0-2
    prefsave(preffiles.prefH, "tmclprn_2", "pen_green", "x,7");  // not a number reads 0
    wiprinterdf w;
    wip_init_schemes(&w);
    wip_default_colors(&w);
    w.schemetype = 3;
    wip_open_colors(&w);
    EXPECT_EQ(w.schemetype, 0);
    EXPECT_EQ(w.pens[3].pred, 0u);  // monochrome: text pen black
    EXPECT_EQ(w.pens[3].rgb.green, 0u);
    const winschemedf* c1 = w.schemes[2];
    EXPECT_EQ(c1[0].pred, 255u);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(c1[k].pred, 0u) << "pen " << k;
    EXPECT_EQ(c1[0].bold, 0);
    EXPECT_EQ(c1[1].bold, 1);
    EXPECT_EQ(c1[2].bold, 0);
    EXPECT_EQ(c1[4].bold, 1);  // beyond the list: as initialised
    EXPECT_EQ(w.schemes[3][0].pgreen, 0u);
    EXPECT_EQ(w.schemes[3][1].pgreen, 7u);
    EXPECT_EQ(w.schemes[3][3].pgreen, 255u);  // colour scheme's cyan kept

    // A good scheme number selects it, its 16-bit colours refreshed.
    prefsave(preffiles.prefH, "tmclprn", "schemetype", "1");
    wip_open_colors(&w);
    EXPECT_EQ(w.schemetype, 1);
    EXPECT_EQ(w.pens[4].pred, 255u);
    EXPECT_EQ(w.pens[4].rgb.red, 255u * 257u);

    // Saved: the choice and two custom sections of five keys of eight values.
    wip_save_colors(&w);
    EXPECT_EQ(get("tmclprn", "schemetype"), "1");
    for (const char* sec : {"tmclprn_1", "tmclprn_2"})
        for (const char* key : {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"}) {
            const std::string v = get(sec, key);
            EXPECT_EQ(std::count(v.begin(), v.end(), ','), 7) << sec << " " << key << " " << v;
        }
    EXPECT_EQ(get("tmclprn_1", "pen_bold"), "0,1,0,0,1,0,0,1");
}

TEST_F(TextPrint, print_panel_accessories) {
    prefsave(preffiles.prefH, "tmclprn", "schemetype", "0");
    wininfodf wi;
    wi.useib = 1;
    TVWinInfoPrintView v(&wi, nullptr);  // its record from the preferences
    ASSERT_TRUE(v.hasWip());
    wiprinterdf* w = v.wip();
    v.printInfo() = tvkit::shared_print_info();
    v.printInfo().left = v.printInfo().right = 0;
    v.setupPrenWithPrintInfo(v.printInfo());
    const int chars9 = v.charspp();
    TVWinInfoPrintAccessories acc(w, &v);
    auto& out = acc.output();

    // The colour box: custom schemes only (pop-up items in scheme order).
    const struct {
        int item;
        bool box;
    } schemes[] = {{2, true}, {1, false}, {3, true}, {0, false}};
    for (const auto& s : schemes) {
        out.schemetypeButton->select(s.item);
        out.schemetypeButton->action(*out.schemetypeButton);
        EXPECT_EQ(out.colorBoxEnabled(), s.box) << "scheme " << s.item;
        EXPECT_EQ(w->schemetype, s.item);
        for (tvkit::control* b : out.boxes) EXPECT_EQ(b->enabled(), s.box);
    }

    // A changed pen of Custom 1 reaches the record's pens at once.
    out.schemetypeButton->select(2);
    out.schemetypeButton->action(*out.schemetypeButton);
    auto& error_well = *out.wells[2].w;  // the error pen, 4
    ASSERT_EQ(out.wells[2].tag, 4);
    error_well.set_colour({10, 20, 30});
    out.setColorAction(error_well, 4);
    EXPECT_EQ(w->pens[4].pred, 10u);
    EXPECT_EQ(w->schemes[2][4].pblue, 30u);

    // Bold and underline boxes change their pens the same way.
    for (tvkit::control* b : out.boxes)
        if ((b->text() == "Bold" && b->tag == 2) || (b->text() == "Underline" && b->tag == 7)) {
            b->set_state(true);
            b->action(*b);
        }
    EXPECT_EQ(w->pens[2].bold, 1);
    EXPECT_EQ(w->pens[7].ul, 1);
    EXPECT_EQ(w->schemes[0][2].bold, 0);  // the built-in scheme untouched

    // A new font size sets the job up again: fewer characters a line.
    out.setFontsize(18);
    EXPECT_LT(v.charspp(), chars9 * 2 / 3);
    EXPECT_EQ(w->fontsize, 18);

    // Cancelled (no commit): nothing in the file, though the record changed.
    EXPECT_EQ(get("tmclprn", "schemetype"), "0");
    EXPECT_EQ(get("tmclprn", "fontsize"), "");

    // Confirmed: the scheme, font size, custom pens, margins and header.
    acc.project().headerField->set_text("Quarterly");
    acc.commitEditing();
    EXPECT_EQ(get("tmclprn", "schemetype"), "2");
    EXPECT_EQ(get("tmclprn", "fontsize"), "18");
    EXPECT_EQ(get("tmclprn", "dleft"), "1.000");
    EXPECT_EQ(get("tmclprn_1", "pen_red").substr(0, 11), "255,0,0,0,1");
    EXPECT_EQ(get("tmclprn_1", "pen_bold"), "0,1,1,0,1,0,0,1");
    EXPECT_EQ(get("tmclprn", "header"), "Quarterly");
    EXPECT_EQ(std::string(w->pinfo.hdr.header), "Quarterly");
    const auto summary = out.localizedSummaryItems();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1], (std::pair<std::string, std::string>{"Color scheme", "Custom 1"}));
}

// Command numbers across pages: page 3 printed alone numbers its commands
// from 1; printed with pages 1 and 2 it continues their count. Each command
// ". display K" is the K-th, so a full print shows "K . display K".
TEST_F(TextPrint, command_numbers_of_a_page_range) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext not installed";
    textwin_test::record rec(200000);
    std::string markup;
    for (int k = 1; k <= 150; ++k) markup += "{com}. display " + std::to_string(k) + "\n{res}" + std::to_string(k) + "\n";
    for (const auto& line : textwin_test::package(markup)) {
        rec.wi.nlines = talvo::circbufadd(rec.wi.cb, line.data(), static_cast<int>(line.size()));
        ASSERT_GT(rec.wi.nlines, 0);
    }
    const std::string pdf = (prefs_.dir() / "p.pdf").string();
    setenv("TALVO_GUI_PRINT", pdf.c_str(), 1);
    // The first numbered line of page 3: its number and its command's.
    const auto page3 = [&](int first, int last) {
        tvkit::print_info keep = tvkit::shared_print_info();
        tvkit::shared_print_info().first_page = first;
        tvkit::shared_print_info().last_page = last;
        wiprinterdf w;
        wip_init_schemes(&w);
        wip_default_colors(&w);
        EXPECT_EQ(TVWinInfoPrintView::wip_print_work(&rec.wi, true, &w, nullptr), 0);
        tvkit::shared_print_info() = keep;
        const std::string txt = (prefs_.dir() / "p.txt").string();
        const std::string cmd = "pdftotext -layout -f " + std::to_string(3 - first + 1) + " -l " +
                                std::to_string(3 - first + 1) + " " + pdf + " " + txt;
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(txt);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            int n = 0, k = 0;
            std::string dot, display;
            if (words >> n >> dot >> display >> k && dot == "." && display == "display") return std::pair{n, k};
        }
        return std::pair{0, 0};
    };
    const auto [n_alone, k_alone] = page3(3, 3);
    EXPECT_EQ(n_alone, 1);
    EXPECT_GT(k_alone, 40);
    const auto [n_all, k_all] = page3(1, 3);
    EXPECT_EQ(k_all, k_alone);
    EXPECT_EQ(n_all, k_all);
    unsetenv("TALVO_GUI_PRINT");
}
