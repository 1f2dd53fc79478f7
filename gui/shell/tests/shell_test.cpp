// The application shell's unit tables, offscreen: the platform extensions'
// geometry, line counting and colours, the zoom strip, the window
// controller's preference rules, the open of the program's own preference
// file, and the wait of the program's sleep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/core/base/prefs.h"
#include "engine/core/startup.h"
#include "engine/net/proxy.h"
#include "gui/base/extensions.h"
#include "gui/base/poll.h"
#include "gui/base/winctl.h"
#include "gui/kit/tests/test_app.h"
#include "gui/kit/tvkit.h"
#include "gui/shell/prefstore.h"
#include "gui/shell/prefswin.h"

namespace {

using namespace talvo::gui;
namespace fs = std::filesystem;

tvkit::application& app() {
    return tvkit_tests::test_app("gui_shell_tests");
}

TEST(Extensions, FlipRectMeasuresFromTheTopOfTheScreen) {
    const tvkit::rect r = flipRect(tvkit::rect{12, 560, 250, 240}, 900.0);
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.y, 340);
    EXPECT_EQ(r.w, 250);
    EXPECT_EQ(r.h, 240);
    const tvkit::rect screen{0, 0, 1280, 1024};
    EXPECT_EQ(flipRect(tvkit::rect{0, 100, 10, 10}, &screen).y, 924);
}

// A first start's windows on screens of several sizes: every frame on the
// screen, none meeting another's title bar (the strip of the allowance at
// the top of a frame), the toolbar window at the top left, Results' content
// of the default size at the scale under its title bar and menu bar, the
// scale the screen over 1024 x 768 kept within 1 and 2.
TEST(Extensions, AFirstStartsWindowsLeaveEachOthersTitleBarsFree) {
    struct screen_case {
        double w, h, scale;
    };
    for (const screen_case& c : {screen_case{1024, 768, 1}, {1280, 1024, 1.25}, {1920, 1080, 1080.0 / 768},
                                 {800, 800, 1}, {4000, 3000, 2}}) {
        const tvkit::rect screen{0, 0, c.w, c.h};
        const double title = 32, bar = 24;
        const first_frames f = first_start_frames(screen, title, bar);
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.w;
        const tvkit::rect all[] = {f.toolbar, f.review, f.variables, f.results, f.command};
        for (const tvkit::rect& r : all) {
            EXPECT_GE(r.x, 0) << c.w;
            EXPECT_GE(r.y, 0) << c.w;
            EXPECT_LE(r.x + r.w, c.w + 0.5) << c.w;
            EXPECT_LE(r.y + r.h, c.h + 0.5) << c.w;
        }
        for (const tvkit::rect& a : all)
            for (const tvkit::rect& b : all) {
                if (&a == &b) continue;
                // b's title strip (y up: the top of the frame) against a.
                const tvkit::rect strip{b.x, b.y + b.h - title, b.w, title};
                const bool meet = a.x < strip.x + strip.w && strip.x < a.x + a.w && a.y < strip.y + strip.h &&
                                  strip.y < a.y + a.h;
                EXPECT_FALSE(meet) << c.w << "x" << c.h << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
            }
        EXPECT_EQ(f.toolbar.x, 0);
        EXPECT_EQ(f.toolbar.y + f.toolbar.h, c.h);
        EXPECT_EQ(f.results_content.w, std::floor(578 * c.scale));
        EXPECT_EQ(f.results_content.h, std::floor(427 * c.scale));
        EXPECT_EQ(f.results_content.y + f.results_content.h, f.results.y + f.results.h - title - bar);
        EXPECT_EQ(f.viewer_width, std::floor(585 * c.scale));
    }
}

// A content rectangle put in an area (y up) so that its frame stands in it:
// the frame adds 30 above the content and 2 at the sides and the foot
// (frame 404 x 332 for content 400 x 300). The area's origin need not be
// the screen's (a desktop panel at its left and foot); centred, the frame
// is in the middle; kept, the content moves only as far as needed; on an
// area too small the left edge and the top show.
TEST(Extensions, AContentRectangleIsPutWithItsFrameInAnArea) {
    struct place_case {
        const char* what;
        tvkit::rect area, content;
        bool centred;
        double x, y;
    };
    const tvkit::rect panels{40, 30, 1000, 700};
    for (const place_case& c : {
             place_case{"centred", panels, {0, 0, 400, 300}, true, 40 + 298 + 2, 30 + 184 + 2},
             {"kept where it fits", panels, {100, 200, 400, 300}, false, 100, 200},
             {"off the foot and left", panels, {-50, -80, 400, 300}, false, 42, 32},
             {"off the top and right", panels, {900, 600, 400, 300}, false, 40 + 1000 - 402, 30 + 700 - 330},
             {"too short: top shows", tvkit::rect{0, 0, 1000, 200}, {0, 0, 400, 300}, true, 300, 200 - 330},
             {"too narrow: left shows", tvkit::rect{0, 0, 300, 700}, {0, 0, 400, 300}, false, 2, 2},
         }) {
        const tvkit::rect r = contentInArea(c.area, c.content, 30, 2, c.centred);
        EXPECT_EQ(r.x, c.x) << c.what;
        EXPECT_EQ(r.y, c.y) << c.what;
        EXPECT_EQ(r.w, c.content.w) << c.what;
        EXPECT_EQ(r.h, c.content.h) << c.what;
    }
}

TEST(Extensions, LinesOfATextCountLikeLineRanges) {
    struct row {
        const char* text;
        long total;
        bool newline_last;
    } rows[] = {
        {"", 1, true},     {"a", 2, false},    {"a\n", 2, true},   {"a\nb", 3, false},
        {"a\r\nb", 3, false}, {"a\rb\n", 3, true}, {"\n\n", 3, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(totalLines(r.text), r.total) << '"' << r.text << '"';
        EXPECT_EQ(lastCharIsNewline(r.text), r.newline_last) << '"' << r.text << '"';
    }
    // The line holding a position: a CR LF pair ends one line.
    EXPECT_EQ(lineNumberRangeForRange("ab\r\ncd\nef", 0), 0);
    EXPECT_EQ(lineNumberRangeForRange("ab\r\ncd\nef", 3), 0);
    EXPECT_EQ(lineNumberRangeForRange("ab\r\ncd\nef", 4), 1);
    EXPECT_EQ(lineNumberRangeForRange("ab\r\ncd\nef", 7), 2);
}

TEST(Extensions, ExactlyOneLineEndIsStripped) {
    EXPECT_EQ(strip_one_line_end("abc\n"), "abc");
    EXPECT_EQ(strip_one_line_end("abc\r\n"), "abc");
    EXPECT_EQ(strip_one_line_end("abc\r"), "abc");
    EXPECT_EQ(strip_one_line_end("abc\n\n"), "abc\n");
    EXPECT_EQ(strip_one_line_end("abc"), "abc");
}

TEST(Extensions, ColoursFromComponents) {
    const tvcolor red = colorWithUnsignedRed(255, 0, 0, 1);
    EXPECT_EQ(unsignedRedComponent(red), 255);
    EXPECT_EQ(unsignedGreenComponent(red), 0);
    const tvcolor c = colorWithRGBColor(RGBColor{65535, 32768, 0}, 0.5);
    EXPECT_EQ(unsignedRedComponent(c), 255);
    EXPECT_EQ(unsignedGreenComponent(c), 127);  // truncated
    EXPECT_DOUBLE_EQ(c.alpha, 0.5);
}

TEST(Extensions, AFadeTakesFiveSteps) {
    double a = 0;
    int steps = 0;
    for (fadestep s{0, false}; !s.done; ++steps) a = (s = fade_in_step(a)).alpha;
    EXPECT_EQ(steps, 5);
    EXPECT_DOUBLE_EQ(a, 1);
    steps = 0;
    for (fadestep s{1, false}; !s.done; ++steps) a = (s = fade_out_step(a)).alpha;
    EXPECT_EQ(steps, 6);  // five steps down, then the one that orders out
    EXPECT_DOUBLE_EQ(a, 0);
}

TEST(Extensions, SelectRowKeepsASelectionThatHoldsTheRow) {
    app();
    tvkit::window w("Rows", {10, 10, 200, 200});
    tvkit::table t(w, {{"a", "A", 80}});
    t.set_rows({{{"a", "1"}}, {{"a", "2"}}, {{"a", "3"}}});
    t.select_rows({0, 2});
    selectRow(t, 2);
    EXPECT_EQ(t.selected_rows(), (std::vector<long>{0, 2}));
    selectRow(t, -1);
    EXPECT_EQ(t.selected_rows(), (std::vector<long>{0, 2}));
    selectRow(t, 1);
    EXPECT_EQ(t.selected_rows(), (std::vector<long>{1}));
    TVListView list(t);
    list.setItems({{{"a", "x"}}, {{"b", "y"}}});
    std::string v;
    t.select_rows({});
    EXPECT_FALSE(list.selectedRowItemforColumnIdentifier("a", &v));
    t.select_rows({1});
    EXPECT_FALSE(list.selectedRowItemforColumnIdentifier("a", &v));  // the row lacks the key
    EXPECT_TRUE(list.selectedRowItemforColumnIdentifier("b", &v));
    EXPECT_EQ(v, "y");
    list.removeRowsInRange(0, 5);
    EXPECT_EQ(list.count(), 0);
}

TEST(Extensions, AClickSelectsTheRowUnderIt) {
    app();
    tvkit::window w("Clicked rows", {10, 10, 200, 300});
    tvkit::table t(w, {{"a", "A", 80}});
    t.set_rows({{{"a", "1"}}, {{"a", "2"}}, {{"a", "3"}}});
    w.make_key_and_order_front();
    app().pass(-1);
    double y = 0;
    while (t.row_at_point(5, y) == -1 && y < 100) ++y;  // past a header
    ASSERT_EQ(t.row_at_point(5, y), 0);  // the first row is at the top
    while (t.row_at_point(5, y) == 0 && y < 200) ++y;  // the second row's top
    t.select_rows({0, 2});
    EXPECT_EQ(selectRowFromEvent(t, 5, y), 1);
    EXPECT_EQ(t.selected_rows(), (std::vector<long>{1}));
    EXPECT_EQ(selectRowFromEvent(t, 5, 290), -1);  // below the last row
    EXPECT_EQ(t.selected_rows(), (std::vector<long>{1}));
}

TEST(Extensions, AShownToolbarIsNotPartOfTheTitleBar) {
    app();
    tvkit::window w("With a toolbar", {50, 50, 300, 200});
    w.make_key_and_order_front();
    app().pass(-1);
    const double bare = titlebarHeight(w);
    EXPECT_EQ(toolbarHeight(w), 0);
    tvkit::toolbar tb(w, "probe", {{"Open", "", "", "openAction:", 1}}, {"Open"});
    tb.set_visible(true);
    app().pass(-1);
    ASSERT_GT(tb.height(), 0);
    EXPECT_EQ(toolbarHeight(w), tb.height());
    EXPECT_NEAR(titlebarHeight(w), bare, 0.01);
    EXPECT_NEAR(nonContentSize(w).height, bare + tb.height(), 0.01);
    tb.set_visible(false);
    app().pass(-1);
    EXPECT_EQ(toolbarHeight(w), 0);
}

TEST(Extensions, FileSystemFormsAreNeverCut) {
    char buf[kFileSystemBuffer];
    EXPECT_TRUE(getFileSystemRepresentation("/tmp/caf\xc3\xa9 x.dta", buf));
    EXPECT_STREQ(buf, "/tmp/caf\xc3\xa9 x.dta");
    const std::string longest(kFileSystemBuffer - 1, 'a'), too_long(kFileSystemBuffer, 'a');
    EXPECT_TRUE(getFileSystemRepresentation(longest, buf));
    EXPECT_EQ(std::string(buf), longest);
    EXPECT_FALSE(getFileSystemRepresentation(too_long, buf));
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(getFileSystemRepresentation(std::string_view("a\0b", 3), buf));
    EXPECT_STREQ(buf, "");
}

TEST(Extensions, StringSizesGrowWithTheTextAndTheFont) {
    app();
    const tvsize empty = stringSize("Monaco", 12, ""), one = stringSize("Monaco", 12, "0"),
                 ten = stringSize("Monaco", 12, "0000000000"), big = stringSize("Monaco", 24, "0000000000");
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(one.width, 0);
    EXPECT_NEAR(ten.width, 10 * one.width, 0.5);  // a fixed-pitch font
    EXPECT_NEAR(one.width, tvkit::measure_font("Monaco", 12).char_width, 0.01);
    EXPECT_GT(big.width, 1.8 * ten.width);
    EXPECT_GT(big.height, ten.height);
    EXPECT_GT(one.height, 0);
}

TEST(Extensions, MenuSearchesGoThroughSubmenus) {
    tvkit::menu top("Top"), sub("Sub"), deep("Deep");
    deep.add({"Deep three", "a:", 3, "", true, false});
    deep.add({"Deep five", "a:", 5, "", true, false});
    sub.add({"Sub four", "a:", 4, "", true, false});
    tvkit::menu_item opens_deep{"More", "", 6, "", true, false};
    opens_deep.submenu = &deep;
    sub.add(opens_deep);
    tvkit::menu_item opens_sub{"Sub", "", 2, "", true, false};
    opens_sub.submenu = &sub;
    top.add(opens_sub);
    top.add({"Three", "a:", 3, "", true, false});
    // The menu's own item before one of a submenu, then depth first.
    EXPECT_EQ(itemWithTagRecurse(top, 3), &top.items[1]);
    EXPECT_EQ(itemWithTagRecurse(top, 4), &sub.items[0]);
    EXPECT_EQ(itemWithTagRecurse(top, 5), &deep.items[1]);
    EXPECT_EQ(itemWithTagRecurse(top, 9), nullptr);
    EXPECT_EQ(itemWithTag(top, 4), nullptr);
    EXPECT_EQ(submenuWithTag(top, 2, false), &sub);
    EXPECT_EQ(submenuWithTag(top, 6, false), nullptr);
    EXPECT_EQ(submenuWithTag(top, 6, true), &deep);
    EXPECT_EQ(submenuWithTag(top, 3, true), nullptr);  // an item without a submenu
    // Disabling a submenu reaches every item below it; the items that open
    // submenus keep their own state, and the rest of the menu is untouched.
    itemWithTagSetSubmenuEnabled(top, 2, false);
    EXPECT_FALSE(sub.items[0].enabled);
    EXPECT_FALSE(deep.items[0].enabled);
    EXPECT_FALSE(deep.items[1].enabled);
    EXPECT_TRUE(sub.items[1].enabled);
    EXPECT_TRUE(top.items[1].enabled);
    // A menu without validation keeps the state it was given when it shows.
    top.validate_all();
    EXPECT_FALSE(deep.items[0].enabled);
    setEnabled(top, true);
    EXPECT_TRUE(deep.items[1].enabled);
}

TEST(Extensions, SmartInsertionAddsTheBlanksTheNeighboursNeed) {
    struct c {
        const char* text;
        std::size_t start, end;
        const char* insert;
        const char* want;
        std::size_t caret;
    } cases[] = {
        {"su", 2, 2, "price", "su price", 8},
        {"", 0, 0, "price", "price", 5},
        {"ab", 1, 1, "x", "a x b", 4},
        {"su old", 3, 6, "new", "su new", 6},        // the selection replaced
        {"f(", 2, 2, "x", "f(x", 3},                 // after an opening bracket
        {"f()", 2, 2, "x", "f(x)", 3},               // before a closing one
        {"a,", 1, 1, "x", "a x,", 3},
        {"a b", 1, 1, "x", "a x b", 3},              // a blank after already
        {"ab", 1, 1, " x ", "a x b", 4},             // the text brings its own
        {"ab", 9, 9, "x", "ab x", 4},                // past the end: at the end
    };
    for (const c& k : cases) {
        std::size_t caret = 0;
        EXPECT_EQ(smartInsertText(k.text, k.start, k.end, k.insert, &caret), k.want) << k.text << " + " << k.insert;
        EXPECT_EQ(caret, k.caret) << k.text << " + " << k.insert;
    }
}

TEST(WindowController, TheZoomFrameKeepsClearOfTheToolbar) {
    const tvkit::rect D{100, 100, 600, 800};  // top edge at 900
    struct row {
        tvkit::rect toolbar;
        double height;
    } rows[] = {
        {{90, 880, 400, 60}, 800 - (940 - 880)},  // over the strip: max(940, 900) - min(880, 884)
        {{300, 880, 400, 60}, 800},               // overlaps D, not the strip under its corner
        {{100, 100, 50, 50}, 800},                // inside D, far from the strip
        {{150, 870, 50, 20}, 800 - (900 - 870)},  // meets the strip from below the top
    };
    for (const row& r : rows) {
        const tvkit::rect z = TVWindowController::windowWillUseStandardFrame(D, &r.toolbar);
        EXPECT_EQ(z.x, D.x);
        EXPECT_EQ(z.y, D.y);
        EXPECT_EQ(z.w, D.w);
        EXPECT_EQ(z.h, r.height) << r.toolbar.x << " " << r.toolbar.y;
    }
    EXPECT_EQ(TVWindowController::windowWillUseStandardFrame(D, nullptr).h, 800);
}

// A preference file of its own in a scratch folder.
class WindowPrefs : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        char tmpl[] = "/tmp/gui_shell_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        talvo::procenv.tmpdir = dir_;
        talvo::preffiles.prefH = talvo::prefopen(dir_.c_str(), "Default Preferences");
        ASSERT_NE(talvo::preffiles.prefH, nullptr);
    }
    void TearDown() override {
        talvo::close_prefs();
        talvo::prefshutdown();
        fs::remove_all(dir_);
    }
    static std::string get(const char* section, const char* key) {
        char buf[100];
        const char* v = talvo::prefget(talvo::preffiles.prefH, section, key, nullptr, buf, sizeof buf);
        return v ? v : "(absent)";
    }
    std::string dir_;
};

// A window with a default frame; visibility not saved when asked.
class FramedController : public TVWindowController {
public:
    FramedController(tvkit::window& w, int vis) : TVWindowController(w), vis_(vis) {}
    void setupDefaults() override {
        location_ = {10.9, 20, 300, 200};
        visibility_ = vis_;
    }
    int vis_;
};

TEST_F(WindowPrefs, FramesAreReadAndSavedUnderTheTitle) {
    tvkit::window w("Viewer", {0, 0, 100, 100});
    FramedController c(w, 1);
    c.setupWindow();
    EXPECT_TRUE(c.hasPrefs());
    EXPECT_EQ(c.location().x, 10);  // no stored value: the default, truncated
    EXPECT_EQ(c.visibility(), 1);
    c.savePreferences();
    EXPECT_EQ(get("Viewer", "x"), "10");
    EXPECT_EQ(get("Viewer", "width"), "300");
    EXPECT_EQ(get("Viewer", "visible"), "0");  // not shown now
    talvo::prefsave(talvo::preffiles.prefH, "Viewer", "y", "abc");  // not a number: the default stays
    talvo::prefsave(talvo::preffiles.prefH, "Viewer", "height", "250");
    c.readPreferences();
    EXPECT_EQ(c.location().y, 20);
    EXPECT_EQ(c.location().h, 250);
    TVWindowController::erasePreferencesForWindowName("Viewer");
    c.readPreferences();
    EXPECT_EQ(c.location().h, 200);
}

TEST_F(WindowPrefs, UnsavedVisibilityAndTheBaseDefaults) {
    tvkit::window w1("Review", {0, 0, 100, 100});
    FramedController c(w1, -1);
    c.setupWindow();
    c.savePreferences();
    EXPECT_EQ(get("Review", "x"), "10");
    EXPECT_EQ(get("Review", "visible"), "(absent)");
    // The base keeps no frame: nothing is read or written.
    tvkit::window w2("Toolbar", {0, 0, 100, 100});
    TVWindowController base(w2);
    base.setupWindow();
    EXPECT_FALSE(base.hasPrefs());
    base.savePreferences();
    EXPECT_EQ(get("Toolbar", "x"), "(absent)");
    EXPECT_STREQ(TVWindowController::defaultCFixedFontName(), "Monaco");
}

TEST(GuiPreferences, TheProgramWithWindowsKeepsItsOwnFile) {
    char tmpl[] = "/tmp/gui_shell_home.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    std::string path;
    setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
    ASSERT_EQ(talvo::get_prefs_path(path), 0);
    EXPECT_EQ(path, home + "/cfg/Talvo 10 Preferences/");
    EXPECT_TRUE(fs::is_directory(path));
    // Without it (or with a relative one): ~/.config.
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative", 1);
    ASSERT_EQ(talvo::get_prefs_path(path), 0);
    EXPECT_EQ(path, home + "/.config/Talvo 10 Preferences/");
    setenv("HOME", saved_home.c_str(), 1);
    if (old_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home);
}

TEST(Sleep, WaitsCountInSixtyFourBits) {
    struct row {
        double ms;
        bool fits;
        std::int64_t us;
    } rows[] = {
        {250, true, 250000},
        {0.5, true, 500},
        {0, true, 0},
        {-5, true, 0},
        {2200000, true, 2200000000LL},  // beyond 32-bit microseconds
        {9.2e15, true, 9200000000000000000LL},
        {1e20, false, 0},
        {9.3e15, false, 0},
    };
    for (const row& r : rows) {
        std::int64_t us = -1;
        EXPECT_EQ(sleep_micros(r.ms, &us), r.fits) << r.ms;
        if (r.fits) {
            EXPECT_EQ(us, r.us) << r.ms;
        }
    }
}

// The Data Editor and Do-file Editor tabs through the editors' hooks: the
// tab shows the editor's font and colours, Cancel stores nothing, OK hands
// back what was changed (and a new tab size is re-applied).
TEST(PrefsWindow, EditorTabsShowAndStoreThroughTheEditorsHooks) {
    app();
    const auto& fonts = fixed_font_names();
    if (fonts.size() < 2) GTEST_SKIP() << "fewer than two fixed-pitch fonts";
    const fs::path dir = fs::temp_directory_path() / ("prefswin_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("TALVO_GUI_OUT", dir.c_str(), 1);
    prefsdataeditordf de;
    de.font = {fonts[0], 13};
    de.autoPreserve = true;
    de.stringColor[0] = 200;
    de.labelColor[2] = 90;
    prefseditfontdf te{fonts[1], 11};
    int de_sets = 0, te_sets = 0, tab_resets = 0;
    prefswinhooks.dataeditor_get = [&] { return de; };
    prefswinhooks.dataeditor_set = [&](const prefsdataeditordf& e) { de = e, ++de_sets; };
    prefswinhooks.doeditor_font = [&] { return te; };
    prefswinhooks.doeditor_set_font = [&](const prefseditfontdf& f) { te = f, ++te_sets; };
    prefswinhooks.doeditor_reset_tab_width = [&] { ++tab_resets; };
    gPrefs.te_tabsize = 4;
    auto dump = [&](const char* name) {
        EXPECT_TRUE(prefswin_script_step(std::string("@dump prefs ") + name));
        std::ifstream f(dir / name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    auto has = [](const std::string& text, const std::string& line) {
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    };
    auto step = [](const std::string& s) { EXPECT_TRUE(prefswin_script_step(s)) << s; };
    auto close = [](bool ok) {
        TVPrefsWindowController* p = TVPrefsWindowController::sharedInstance();
        ok ? p->okAction() : p->cancelAction();
    };
    for (bool ok : {false, true}) {
        step("@action app runWindowPreferenceWithIndex: 2");
        const std::string shown = dump("de.txt");
        EXPECT_TRUE(has(shown, "dataEditorFont\t0\tenabled")) << shown;
        EXPECT_TRUE(has(shown, "dataEditorFontSize\t13\tenabled")) << shown;
        EXPECT_TRUE(has(shown, "autoPreserve\t1\tenabled")) << shown;
        EXPECT_TRUE(has(shown, "stringColor\t200 0 0\tenabled")) << shown;
        EXPECT_TRUE(has(shown, "labelColor\t0 0 90\tenabled")) << shown;
        step("@prefs set dataEditorFont 1");
        step("@prefs set dataEditorFontSize 16");
        step("@prefs set autoPreserve 0");
        step("@prefs set labelColor 7 8 9");
        close(ok);
        step("@action app runWindowPreferenceWithIndex: 3");
        const std::string te_shown = dump("te.txt");
        EXPECT_TRUE(has(te_shown, "dofileEditorFont\t1\tenabled")) << te_shown;
        EXPECT_TRUE(has(te_shown, "dofileEditorFontSize\t11\tenabled")) << te_shown;
        EXPECT_TRUE(has(te_shown, "teTabsize\t4\tenabled")) << te_shown;
        step("@prefs set dofileEditorFont 0");
        step("@prefs set teTabsize 8");
        close(ok);
        if (!ok) {
            EXPECT_EQ(de_sets + te_sets + tab_resets, 0);
            EXPECT_EQ(gPrefs.te_tabsize, 4);
        }
    }
    EXPECT_EQ(de_sets, 1);
    EXPECT_EQ(de.font.name, fonts[1]);
    EXPECT_EQ(de.font.size, 16);
    EXPECT_FALSE(de.autoPreserve);
    EXPECT_EQ(de.stringColor[0], 200);
    EXPECT_EQ(de.labelColor[0], 7);
    EXPECT_EQ(de.labelColor[1], 8);
    EXPECT_EQ(de.labelColor[2], 9);
    EXPECT_EQ(te_sets, 1);
    EXPECT_EQ(te.name, fonts[0]);
    EXPECT_EQ(te.size, 11);
    EXPECT_EQ(gPrefs.te_tabsize, 8);
    EXPECT_EQ(tab_resets, 1);
    prefswinhooks = prefswinhooksdf{};
    delete TVPrefsWindowController::sharedInstance();  // its window goes before the application
    fs::remove_all(dir);
}

// The update interval is at most 180 days when it is written: above that
// it goes back to 7, in the file and in memory.
TEST_F(WindowPrefs, AnUpdateIntervalOver180IsSavedAs7) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no secret service for the proxy password
    const int was = storeprefs.update_interval;
    for (const auto& [in, out] : std::vector<std::pair<int, int>>{{180, 180}, {181, 7}}) {
        storeprefs.update_interval = in;
        TVPreferencesObject::savePreferences();
        EXPECT_EQ(get("set_w", "update_interval"), std::to_string(out)) << in;
        EXPECT_EQ(storeprefs.update_interval, out) << in;
    }
    storeprefs.update_interval = was;
}

// An old scrambled proxy password is read once: it becomes the password in
// memory and leaves the preference file (no secret service here, so it is
// kept for the session).
TEST_F(WindowPrefs, AnOldScrambledProxyPasswordIsReadOnceAndRemoved) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    char scrambled[172] = {};
    ASSERT_EQ(talvo::pfencrypt(scrambled, "s3cret"), 0);
    talvo::prefsave(talvo::preffiles.prefH, "internet", "httpproxy_pw", scrambled);
    talvo::prefsave(talvo::preffiles.prefH, "internet", "httpproxyuser", "someone");
    TVPreferencesObject::readPreferences();
    EXPECT_EQ(talvo::netset.httpproxypw, "s3cret");
    ASSERT_EQ(talvo::write_prefs(), 0);
    std::ifstream f(dir_ + "/Default Preferences");
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("httpproxy_pw"), std::string::npos) << text;
    EXPECT_NE(text.find("internet httpproxyuser someone"), std::string::npos) << text;
    talvo::sethttpproxypw("");
    talvo::sethttpproxyuser("");
}

}  // namespace

