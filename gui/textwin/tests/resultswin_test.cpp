// The Results window offscreen: whole rows and columns after a corner drag,
// text bigger and smaller, scheme 0's colours on screen, links (typed
// commands, beeps, a press dragged off), hover and status fields,
// selection ranges, the joins of line drawing and the results dump.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/output/output.h"
#include "gui/textwin/resultswin.h"
#include "gui/kit/tvkit_impl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include "gui/textwin/tests/results_fixture.h"

using namespace talvo;
using namespace talvo::gui::textwin;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// The one Results window of the process, set up as at start-up, with a
// test folder for the hooks' files.
class ResultsWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/textwin_resultsXXXXXX";
        dir = mkdtemp(tmpl);
        setenv("TALVO_GUI_OUT", dir.c_str(), 1);
        textwin_test::results_window();
        stream = talvo::tmlopen();
        talvo::tmlset_user(stream, wi_renderer, &textwins.wins[0]);
    }
    static void TearDownTestSuite() {
        talvo::tmlclose(stream);
        unsetenv("TALVO_GUI_OUT");
        std::filesystem::remove_all(dir);
    }
    static void send(const std::string& markup) {
        talvo::tmlsend(stream, markup.data(), static_cast<long>(markup.size()));
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) textwin_test::app().pass(-1);
    }
    TVResultsWindowController& c() { return *TVResultsWindowController::sharedInstance(); }
    // The window emptied, then showing the one line of markup from its top:
    // the part of the view in sight.
    tvkit::rect show_alone(const std::string& markup) {
        wininfodf& wi = textwins.wins[0];
        talvo::circbufclear(wi.cb);
        wi.nlines = wi.topline = 0;
        wi.linedone = 1;
        send(markup);
        c().view().scrollCheck();
        c().view().scrollHome();
        return c().view().visibleRect();
    }
    static std::string dir;
    static talvo::tmldf* stream;
};
std::string ResultsWindow::dir;
talvo::tmldf* ResultsWindow::stream = nullptr;

}  // namespace

TEST_F(ResultsWindow, corner_drag_ends_on_whole_rows_and_columns) {
    wininfodf& wi = textwins.wins[0];
    ASSERT_GT(wi.charwidth, 0);
    ASSERT_GT(wi.lineheight, 0);
    for (const auto& [w, h] : {std::pair{611.0, 437.0}, {500.0, 300.0}, {723.0, 419.0}}) {
        c().window().user_resize(w, h);
        settle();
        const tvkit::rect r = c().window().content_rect();
        EXPECT_EQ((int(r.w) - wi.leftmargin - kScrollerWidth) % wi.charwidth, 0) << w;
        EXPECT_EQ((int(r.h) - kStatusStrip) % wi.lineheight, 0) << h;
        // The size it ended at changes nothing.
        c().window().user_resize(r.w, r.h);
        settle();
        const tvkit::rect again = c().window().content_rect();
        EXPECT_EQ(again.w, r.w);
        EXPECT_EQ(again.h, r.h);
        // The status window shows columns by rows; the engine's line width
        // is the columns shown.
        const int cols = (int(r.w) - wi.leftmargin - kScrollerWidth) / wi.charwidth,
                  rows = (int(r.h) - kStatusStrip) / wi.lineheight;
        EXPECT_EQ(statuswin.text, std::to_string(cols) + " x " + std::to_string(rows));
        EXPECT_EQ(talvo::outpage.talvo_linewidth, cols);
        EXPECT_EQ(talvo::outpage.talvo_pagesize, rows - 2);
    }
}

TEST_F(ResultsWindow, text_bigger_keeps_rows_and_columns_smaller_stops_at_5_points) {
    c().resizeUsingRows(25, 80);
    settle();
    EXPECT_EQ(c().view().numRows(), 25);
    EXPECT_EQ(c().view().numCols(), 80);
    const tvkit::rect before = c().window().content_rect();
    const double size = c().view().font().size;
    c().makeTextBiggerAction();
    settle();
    EXPECT_EQ(c().view().font().size, size + 1);
    EXPECT_EQ(TVResultsWindowController::fontInstance().size, size + 1);
    EXPECT_EQ(c().view().numRows(), 25);
    EXPECT_EQ(c().view().numCols(), 80);
    const tvkit::rect bigger = c().window().content_rect();
    EXPECT_GE(bigger.w, before.w);
    EXPECT_GT(bigger.h, before.h);

    TVResultsWindowController::setFontInstance({c().view().font().name, 5});
    c().resizeUsingRows(25, 80);
    settle();
    const tvkit::rect at5 = c().window().content_rect();
    c().makeTextSmallerAction();
    settle();
    EXPECT_EQ(c().view().font().size, 5);
    EXPECT_EQ(c().window().content_rect().w, at5.w);
    EXPECT_EQ(c().window().content_rect().h, at5.h);
    TVResultsWindowController::setFontInstance({c().view().font().name, size});
}

// Scheme 0: the empty background is black and the brightest ink of a result
// is yellow.
TEST_F(ResultsWindow, scheme_0_colours_on_screen) {
    wininfodf& wi = textwins.wins[0];
    // Type large enough for a stroke to cover whole pixels.
    const textfontdf was = c().view().font();
    TVResultsWindowController::setFontInstance({was.name, 15});
    c().resizeUsingRows(25, 80);
    settle();
    // The window shows this one line alone.
    const tvkit::rect v = show_alone("{res}88888\n");
    tvkit::image img(int(v.w), int(v.h));
    img.draw([&](tvkit::painter& p) { c().view().drawRect(p, {0, 0, v.w, v.h}); });
    tvkit::rgb bright{0, 0, 0};
    int best = -1;
    long background = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const tvkit::rgb p = img.pixel(x, y);
            if (p.r + p.g + p.b > best) {
                best = p.r + p.g + p.b;
                bright = p;
            }
            background += p.r == 0 && p.g == 0 && p.b == 0;
        }
    EXPECT_EQ(wi.schemetype, 0);
    // Yellow, as bright as the strokes cover a pixel.
    EXPECT_GE(bright.r, 240) << c().view().font().name << " " << c().view().font().size;
    EXPECT_EQ(bright.g, bright.r);
    EXPECT_EQ(bright.b, 0);
    // Only a little of the window is ink.
    EXPECT_GT(background, long(img.width()) * img.height() * 9 / 10);
    const tvkit::rgb corner = img.pixel(img.width() - 2, img.height() - 2);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    TVResultsWindowController::setFontInstance(was);
}

// Find highlighting: with the find bar shown and Highlight on, every
// occurrence of the find text (either case unless Match Case) lies on
// yellow; nothing is yellow with Highlight off or the bar hidden.
TEST_F(ResultsWindow, find_matches_are_highlighted_in_yellow) {
    wininfodf& wi = textwins.wins[0];
    c().resizeUsingRows(25, 80);
    settle();
    const tvkit::rect v = show_alone("{txt}alpha beta ALPHA alphabet\n");
    const int cw = wi.charwidth, lh = wi.lineheight, x0 = wi.leftmargin;
    // Yellow pixels of the line's row in columns [c0, c1).
    auto yellow = [&](int c0, int c1) {
        tvkit::image img(int(v.w), int(v.h));
        img.draw([&](tvkit::painter& p) { c().view().drawRect(p, {0, 0, v.w, v.h}); });
        long n = 0;
        for (int y = 0; y < lh; ++y)
            for (int x = x0 + c0 * cw; x < x0 + c1 * cw; ++x) {
                const tvkit::rgb p = img.pixel(x, y);
                n += p.r == 255 && p.g == 255 && p.b == 0;
            }
        return n;
    };
    const long cell = long(cw) * lh;
    int bar = 0;
    std::snprintf(wi.findtext, sizeof wi.findtext, "%s", "Alpha");
    const struct {
        bool shown, hilite, matchcase;
        bool first, upper, word;  // alpha at 0, ALPHA at 11, alpha of alphabet at 17
    } cases[] = {
        {true, true, false, true, true, true},
        {true, true, true, false, false, false},  // "Alpha" occurs nowhere in that case
        {true, false, false, false, false, false},
        {false, true, false, false, false, false},
    };
    for (const auto& k : cases) {
        wi.findview = k.shown ? &bar : nullptr;
        wi.findhilite = k.hilite;
        wi.findcase = k.matchcase;
        const long a = yellow(0, 5), b = yellow(6, 10), u = yellow(11, 16), w = yellow(17, 22), rest = yellow(22, 25);
        EXPECT_EQ(a > cell * 5 / 2, k.first) << a;
        EXPECT_EQ(u > cell * 5 / 2, k.upper) << u;
        EXPECT_EQ(w > cell * 5 / 2, k.word) << w;
        EXPECT_EQ(b, 0);     // beta
        EXPECT_EQ(rest, 0);  // "bet" after the match
        if (!k.first) { EXPECT_EQ(a, 0); }
    }
    std::snprintf(wi.findtext, sizeof wi.findtext, "%s", "ALPHA");
    wi.findview = &bar;
    wi.findhilite = 1;
    wi.findcase = 1;
    EXPECT_EQ(yellow(0, 5), 0);
    EXPECT_GT(yellow(11, 16), cell * 5 / 2);
    wi.findview = nullptr;
    wi.findtext[0] = 0;
    wi.findhilite = wi.findcase = 0;
}

TEST_F(ResultsWindow, links_type_commands_others_beep) {
    std::vector<std::string> typed;
    wilinkhooks.type_command = [&](const std::string& cmd) { typed.push_back(cmd); };
    send("{txt}see {help regress:the manual} or run {talvo summarize x:sum up}\n");
    send("{txt}and {kovacmd st_nobs():count rows}\n");
    std::filesystem::remove(dir + "/script.log");
    EXPECT_TRUE(results_script_step("@clicklink Results sum up"));
    EXPECT_TRUE(results_script_step("@clicklink Results count rows shift"));
    EXPECT_TRUE(results_script_step("@clicklink Results the manual middle"));
    EXPECT_FALSE(results_script_step("@clicklink Results no such link"));
    EXPECT_EQ(typed, (std::vector<std::string>{"summarize x", "kova st_nobs()"}));
    EXPECT_EQ(slurp(dir + "/script.log"), "beep\n");

    // A press on a link dragged off and released elsewhere selects text
    // and runs nothing.
    wininfodf& wi = textwins.wins[0];
    const int row = wi.nlines - 1 - wi_base(&wi);  // the line of "count rows"
    const int y = row * wi.lineheight + wi.lineheight / 2;
    const int x = wi.leftmargin + 5 * wi.charwidth + 1;
    wi_onwm_lbuttondown(&wi, x, y);
    EXPECT_GE(wi.linkline, 0);
    wi_onwm_mousemove(&wi, x + 20 * wi.charwidth, y - wi.lineheight);
    wi_onwm_lbuttonup(&wi, false, x + 20 * wi.charwidth, y - wi.lineheight);
    EXPECT_EQ(typed.size(), 2u);
    EXPECT_EQ(wi.hasselection, 1);
    // A press and release without moving clears the selection.
    wi_onwm_lbuttondown(&wi, x, y);
    wi_onwm_lbuttonup(&wi, false, x, y);
    EXPECT_EQ(wi.hasselection, 0);
    wilinkhooks.type_command = nullptr;
}

// The mouse through the window: a press in the text, a move with the button
// held and the release select the text between them; a press and release at
// one point on a link types its command.
TEST_F(ResultsWindow, mouse_drag_selects_and_a_click_follows_a_link) {
    std::vector<std::string> typed;
    wilinkhooks.type_command = [&](const std::string& cmd) { typed.push_back(cmd); };
    send("{txt}first line of text\n{txt}see {talvo summarize x:sum up}\n");
    wininfodf& wi = textwins.wins[0];
    QWidget* target = c().window().content().d->widget;
    ASSERT_NE(target, nullptr);
    const auto at = [&](int line_from_end, int col) {
        const int row = wi.nlines - line_from_end - wi_base(&wi);
        return QPointF(wi.leftmargin + col * wi.charwidth + wi.charwidth / 2.0,
                       row * wi.lineheight + wi.lineheight / 2.0 - c().view().visibleRect().y);
    };
    const auto mouse = [&](QEvent::Type t, QPointF p, Qt::MouseButtons held) {
        QMouseEvent e(t, p, target->mapToGlobal(p), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };
    mouse(QEvent::MouseButtonPress, at(2, 0), Qt::LeftButton);
    mouse(QEvent::MouseMove, at(2, 5), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(2, 5), Qt::NoButton);
    EXPECT_EQ(wi.hasselection, 1);
    EXPECT_TRUE(typed.empty());
    mouse(QEvent::MouseButtonPress, at(1, 5), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(1, 5), Qt::NoButton);
    EXPECT_EQ(wi.hasselection, 0);
    EXPECT_EQ(typed, (std::vector<std::string>{"summarize x"}));
    wilinkhooks.type_command = nullptr;
}

TEST_F(ResultsWindow, hover_and_status_fields) {
    wininfodf& wi = textwins.wins[0];
    send("{txt}see {help regress:the manual}\n");
    const int y = (wi.nlines - 1 - wi_base(&wi)) * wi.lineheight + 2;
    EXPECT_TRUE(wi_hittest(&wi, wi.leftmargin + 6 * wi.charwidth, y));
    EXPECT_EQ(c().view().status(0), "help regress");
    EXPECT_FALSE(wi_hittest(&wi, wi.leftmargin + 1 * wi.charwidth, y));
    EXPECT_EQ(c().view().status(0), "");
    wi_setstatwintext(&wi, "log on (text)", 12, 1);
    wi_setstatwintext(&wi, "cmdlog off", 0, 2);
    EXPECT_EQ(c().view().status(1), "log on (text)");
    EXPECT_EQ(c().view().status(2), "cmdlog off");
    EXPECT_TRUE(results_script_step("@dump status status.txt"));
    const std::string st = slurp(dir + "/status.txt");
    EXPECT_EQ(st.rfind("\nlog on (text)\ncmdlog off\n", 0), 0u) << st;
}

TEST_F(ResultsWindow, dump_gives_held_lines_with_line_drawing_as_ascii) {
    send("{txt}{hline 4}{c +}{hline 3}\n");
    send("{txt}  a {c |} b   \n");
    EXPECT_TRUE(results_script_step("@dump results results.txt"));
    const std::string d = slurp(dir + "/results.txt");
    EXPECT_NE(d.find("----+---\n  a | b\n"), std::string::npos) << d;
    EXPECT_EQ(d.find(" \n"), std::string::npos);
}

TEST(wi_selection, column_ranges) {
    wininfodf wi;
    wi.hasselection = 1;
    const struct {
        int l0, c0, l1, c1;  // anchor and moving end
        int line, col;
        bool in;
    } cases[] = {
        {3, 4, 3, 8, 3, 4, true},    // one line: both ends included
        {3, 4, 3, 8, 3, 8, true},
        {3, 4, 3, 8, 3, 9, false},
        {3, 8, 3, 4, 3, 5, true},    // dragged leftwards
        {2, 5, 4, 1, 2, 4, false},   // first line: from its start column on
        {2, 5, 4, 1, 2, 70, true},
        {2, 5, 4, 1, 3, 0, true},    // lines between: whole
        {2, 5, 4, 1, 4, 1, true},    // last line: up to its end column
        {2, 5, 4, 1, 4, 2, false},
        {4, 1, 2, 5, 2, 6, true},    // dragged upwards
        {4, 1, 2, 5, 5, 0, false},
        {0, 0, 9, -1, 9, 200, true}, // select all: the last line to its end
    };
    for (const auto& c : cases) {
        wi.selanchor = c.l0;
        wi.selanchorcol = c.c0;
        wi.selend = c.l1;
        wi.selendcol = c.c1;
        EXPECT_EQ(wi_isinselcolrange(&wi, c.col, c.line), c.in)
            << c.l0 << "," << c.c0 << " " << c.l1 << "," << c.c1 << " at " << c.line << "," << c.col;
    }
}

// Line-drawing pieces join across cells and rows: a horizontal piece runs
// from the cell's left edge to the next cell's, a vertical one from a pixel
// above the row to the row's foot.
TEST(wi_linepieces, pieces_join_across_cells_and_rows) {
    const int cw = 8, ch = 15, lh = 16;
    const double x = 30, y = 40, mx = 34, my = 47, top = 39, foot = 56, right = 38;
    const struct {
        unsigned char c;
        std::vector<linepiece> pieces;
    } cases[] = {
        {'-', {{x, my, right, my}}},
        {'|', {{mx, top, mx, foot}}},
        {'+', {{x, my, right, my}, {mx, top, mx, foot}}},
        {1, {{x, my, right, my}, {mx, my, mx, foot}}},    // top T
        {2, {{x, my, right, my}, {mx, my, mx, top}}},     // bottom T
        {3, {{mx, top, mx, foot}, {mx, my, right, my}}},  // left T
        {4, {{mx, top, mx, foot}, {x, my, mx, my}}},      // right T
        {5, {{x, my, mx, my}, {mx, my, mx, top}}},        // bottom-right corner
        {6, {{mx, top, mx, my}, {mx, my, right, my}}},    // bottom-left corner
        {7, {{x, my, mx, my}, {mx, my, mx, foot}}},       // top-right corner
        {8, {{right, my, mx, my}, {mx, my, mx, foot}}},   // top-left corner
        {'a', {}},
    };
    for (const auto& c : cases) {
        linepiece got[2];
        const int n = wi_linepieces(c.c, x, y, cw, ch, lh, got);
        ASSERT_EQ(n, int(c.pieces.size())) << int(c.c);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[i].x0, c.pieces[i].x0) << int(c.c);
            EXPECT_EQ(got[i].y0, c.pieces[i].y0) << int(c.c);
            EXPECT_EQ(got[i].x1, c.pieces[i].x1) << int(c.c);
            EXPECT_EQ(got[i].y1, c.pieces[i].y1) << int(c.c);
        }
    }
    // The next row's vertical piece overlaps this row's foot.
    linepiece a[2], b[2];
    wi_linepieces('|', x, y, cw, ch, lh, a);
    wi_linepieces('|', x, y + lh, cw, ch, lh, b);
    EXPECT_LE(b[0].y0, a[0].y1);
}

// Output beyond the window is not drawn line by line: the scroll check
// brings the last line into view once, then the timer is gone.
TEST_F(ResultsWindow, output_past_the_window_scrolls_to_the_last_line) {
    wininfodf& wi = textwins.wins[0];
    c().resizeUsingRows(25, 80);
    settle();
    c().view().scrollHome();
    for (int i = 0; i < 100; ++i) send("{txt}row " + std::to_string(i) + "\n");
    EXPECT_TRUE(wi.scrolltimer != nullptr);
    EXPECT_GT(wi.pendlines, 0);
    for (int i = 0; i < 50 && wi.scrolltimer; ++i) textwin_test::app().pass(20);
    EXPECT_TRUE(wi.scrolltimer == nullptr);
    EXPECT_EQ(wi.pendlines, 0);
    EXPECT_EQ(c().view().scrollValue(), c().view().maxScrollValue());
    EXPECT_EQ(wi.topline, wi.nlines - c().view().numRows());
    // Page Up then Down comes back to the end.
    c().view().scrollPageUp();
    EXPECT_LT(c().view().scrollValue(), c().view().maxScrollValue());
    EXPECT_EQ(std::fmod(c().view().scrollValue(), wi.lineheight), 0.0);
    c().view().scrollPageDown();
    EXPECT_EQ(c().view().scrollValue(), c().view().maxScrollValue());
}

// Keys typed in the Results window: navigation keys scroll it, the others
// go to the Command window.
TEST_F(ResultsWindow, keys_scroll_or_go_to_the_command_window) {
    std::vector<std::string> handed;
    wilinkhooks.command_key = [&](const tvkit::key_event& k) {
        handed.push_back(k.code ? "code " + std::to_string(k.code) : k.text);
    };
    for (int i = 0; i < 60; ++i) send("{txt}more " + std::to_string(i) + "\n");
    c().view().scrollCheck();
    c().window().make_key_and_order_front();
    const double end = c().view().scrollValue();
    ASSERT_EQ(end, c().view().maxScrollValue());
    tvkit::post_key(tvkit::parse_key("PageUp"));
    settle();
    EXPECT_LT(c().view().scrollValue(), end);
    tvkit::post_key(tvkit::parse_key("End"));
    settle();
    EXPECT_EQ(c().view().scrollValue(), end);
    tvkit::post_key(tvkit::parse_key("d"));
    tvkit::post_key(tvkit::parse_key("Return"));
    settle();
    EXPECT_EQ(handed, (std::vector<std::string>{"d", "code 13"}));
    wilinkhooks.command_key = nullptr;
}

// The contextual menu: the copies (also as a picture) need a selection,
// printing is always there; Select All selects every line held.
TEST_F(ResultsWindow, contextual_menu) {
    send("{txt}a line to select\n");
    tvkit::menu& m = c().view().contextMenu();
    auto states = [&m] {
        m.validate_all();
        std::vector<std::string> enabled;
        for (const tvkit::menu_item& it : m.items)
            if (it.title != "-" && it.enabled) enabled.push_back(it.title);
        return enabled;
    };
    wininfodf& wi = textwins.wins[0];
    wi_zapselected(&wi);
    EXPECT_EQ(states(), (std::vector<std::string>{"Select All", "Print..."}));
    EXPECT_FALSE(m.activate("Copy"));
    EXPECT_TRUE(m.activate("Select All"));
    EXPECT_EQ(wi.hasselection, 1);
    EXPECT_TRUE(wi_isinselcolrange(&wi, 0, wi_base(&wi)));
    EXPECT_TRUE(wi_isinselcolrange(&wi, 79, wi.nlines - 1));
    EXPECT_EQ(states(), (std::vector<std::string>{"Copy", "Copy Table", "Copy Table as HTML", "Copy as Picture",
                                                  "Select All", "Print..."}));
    wi_zapselected(&wi);
}
