// The Results renderer: records from partial and complete lines, --more--
// paging through a markup stream, the pause's conditions, the scroll-back's
// base, the layout on a new view size and the status texts of links.
#include <gtest/gtest.h>

#include "engine/core/base/breakflags.h"
#include "engine/core/startup.h"
#include "engine/output/output.h"
#include "gui/textwin/tests/results_fixture.h"

using namespace talvo;
using namespace talvo::gui::textwin;
using textwin_test::package;
using textwin_test::record;

namespace {

struct fake_keys {
    std::vector<int> answers;
    std::vector<int> held_at_pause;  // records held when each pause began
    int len_command = 0;
    int waiting = 0;
};
fake_keys* keys = nullptr;
record* current = nullptr;

void install_fake(fake_keys& k, record& r) {
    keys = &k;
    current = &r;
    wiservices = {};
    wiservices.keywait = [](int) {
        keys->held_at_pause.push_back(static_cast<int>(current->lines().size()));
        if (keys->answers.empty()) return 32;
        const int a = keys->answers.front();
        keys->answers.erase(keys->answers.begin());
        return a;
    };
    wiservices.len_command_text = [] { return keys->len_command; };
    wiservices.keys_waiting = [] { return keys->waiting; };
}

// Lines "line 1" to "line n" through the renderer, its scroll timer then
// ended.
void fill_lines(record& r, int n) {
    for (int i = 1; i <= n; ++i) {
        auto t = package("{res}line " + std::to_string(i) + "\n");
        wi_renderer(&r.wi, t[0].data(), 1);
    }
    wi_end_scrolltimer(&r.wi);
}

}  // namespace

TEST(wi_renderer, records_of_partial_complete_and_more_lines) {
    textwin_test::app();
    const auto ab = package("ab\n"), abc = package("abc\n"), x = package("x\n"), y = package("y\n");
    auto more = package("{txt}--more--\n");
    struct step {
        const std::vector<unsigned char>* tpl;
        int code;
    };
    const struct {
        const char* name;
        std::vector<step> steps;
        std::vector<std::string> held;
    } cases[] = {
        {"a partial line then its completion: one record", {{&ab[0], 2}, {&abc[0], 1}}, {"abc"}},
        {"partial lines grow in place", {{&ab[0], 2}, {&ab[0], 2}, {&abc[0], 2}}, {"abc"}},
        {"the line after --more-- replaces it", {{&x[0], 1}, {&more[0], 5}, {&y[0], 1}}, {"x", "y"}},
        {"flush, close and unknown codes store nothing", {{&x[0], 3}, {&x[0], 4}, {&x[0], 7}}, {}},
    };
    for (const auto& c : cases) {
        record r;
        fake_keys k;
        install_fake(k, r);
        for (const step& s : c.steps)
            wi_renderer(&r.wi, const_cast<unsigned char*>(s.tpl->data()), s.code);
        EXPECT_EQ(r.lines(), c.held) << c.name;
    }
}

TEST(wi_renderer, viewer_and_follow_codes) {
    record r;
    fake_keys k;
    install_fake(k, r);
    auto more = package("--more--\n");
    r.wi.wintype = 1;
    EXPECT_EQ(wi_renderer(&r.wi, more[0].data(), 5), 32);
    EXPECT_TRUE(r.lines().empty());
    EXPECT_TRUE(k.held_at_pause.empty());
    r.wi.follow = 0;
    EXPECT_EQ(wi_renderer(&r.wi, nullptr, 11), 0);
    EXPECT_EQ(r.wi.follow, 1);
}

// A page of the stream's page length, Space a page, Return one line, q
// breaks; no record reads --more-- afterwards.
TEST(wi_renderer, more_paging_through_the_stream) {
    textwin_test::app();
    record r(32000, 50);
    fake_keys k;
    k.answers = {' ', 13, 'q'};
    install_fake(k, r);
    talvo::tmldf* s = talvo::tmlopen();
    talvo::tmlset_user(s, wi_renderer, &r.wi);
    talvo::tmlset_pagelen(s, 3);
    talvo::tmlset_paging(s, 1);
    for (int i = 1; i <= 7; ++i) {
        const std::string line = "line " + std::to_string(i) + "\n";
        talvo::tmlsend(s, line.data(), static_cast<long>(line.size()));
    }
    const bool broke = talvo::breakpending();
    talvo::breakflags.stopflag.store(0);
    talvo::breakflags.altstopflag.store(0);
    const std::string after = "--Break--\n";
    talvo::tmlsend(s, after.data(), static_cast<long>(after.size()));
    talvo::tmlclose(s);
    // Held at each pause: the lines shown and the --more-- line.
    EXPECT_EQ(k.held_at_pause, (std::vector<int>{4, 7, 8}));
    EXPECT_TRUE(broke);
    const auto held = r.lines();
    for (const std::string& l : held) EXPECT_NE(l, "--more--");
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), "--Break--");
}

TEST(wi_morewait, goes_on_at_once_when_it_must) {
    record r;
    fake_keys k;
    install_fake(k, r);
    const int saved_more = talvo::outpage.moretime;
    const auto saved_kb = talvo::startup.nokbrd;
    const struct {
        const char* name;
        int moretime, nokbrd, command, waiting, answer, expect, pauses;
    } cases[] = {
        {"paging on: the key answers", 0, 0, 0, 0, 'q', 'q', 1},
        {"set more off", 1, 0, 0, 0, 'q', 32, 0},
        {"no keyboard", 0, 1, 0, 0, 'q', 32, 0},
        {"text in the Command window", 0, 0, 5, 0, 'q', 32, 0},
        {"keys waiting in the ring", 0, 0, 0, 1, 'q', 32, 0},
    };
    for (const auto& c : cases) {
        k = {};
        k.answers = {c.answer};
        k.len_command = c.command;
        k.waiting = c.waiting;
        talvo::outpage.moretime = c.moretime;
        talvo::startup.nokbrd = static_cast<unsigned char>(c.nokbrd);
        EXPECT_EQ(wi_morewait(), c.expect) << c.name;
        EXPECT_EQ(static_cast<int>(k.held_at_pause.size()), c.pauses) << c.name;
    }
    talvo::outpage.moretime = saved_more;
    talvo::startup.nokbrd = saved_kb;
}

// Once the scroll-back has dropped old lines, the base follows the oldest
// line held and the top line never lies before it.
TEST(wi_renderer, scrollback_drops_old_lines) {
    textwin_test::app();
    record r(1000, 5);
    fake_keys k;
    install_fake(k, r);
    for (int i = 1; i <= 200; ++i) {
        auto t = package("{res}output line " + std::to_string(i) + "\n");
        wi_renderer(&r.wi, t[0].data(), 1);
    }
    EXPECT_EQ(r.wi.nlines, 200);
    const int base = wi_base(&r.wi);
    EXPECT_GT(base, 0);
    EXPECT_GE(r.wi.topline, base);
    EXPECT_EQ(r.wi.topline, 200 - 5);
    const auto held = r.lines();
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), "output line " + std::to_string(base + 1));
    EXPECT_EQ(held.back(), "output line 200");
}

// A command's echo completes the partial prompt line in place: once the
// window is full, that line too is brought into view (the timer armed),
// not left undrawn until more output comes.
TEST(wi_renderer, a_completed_line_past_the_window_is_shown) {
    textwin_test::app();
    record r(32000, 5);
    fake_keys k;
    install_fake(k, r);
    fill_lines(r, 8);
    r.wi.pendlines = 0;
    auto prompt = package("{com}. \n"), echo = package("{com}. sleep 6000\n");
    wi_renderer(&r.wi, prompt[0].data(), 2);
    wi_end_scrolltimer(&r.wi);
    r.wi.pendlines = 0;
    wi_renderer(&r.wi, echo[0].data(), 1);
    EXPECT_EQ(r.lines().back(), ". sleep 6000");
    EXPECT_TRUE(r.wi.scrolltimer) << "the echoed line waits for more output to be shown";
}

TEST(wi_winreinit, rows_columns_and_the_engine_page) {
    record r;
    const int saved_page = talvo::outpage.talvo_pagesize, saved_width = talvo::outpage.talvo_linewidth;
    wi_winreinit(&r.wi, 19, 800);  // under 20 pixels: ignored
    EXPECT_EQ(r.wi.nrows, 5);
    EXPECT_EQ(r.wi.ncols, 80);
    wi_winreinit(&r.wi, 16 * 30 + 7, 3 + 8 * 100 + 5);
    EXPECT_EQ(r.wi.nrows, 30);
    EXPECT_EQ(r.wi.ncols, 100);
    EXPECT_EQ(talvo::outpage.talvo_pagesize, 28);
    EXPECT_EQ(talvo::outpage.talvo_linewidth, 100);
    r.wi.wintype = 1;  // a Viewer leaves the engine's page alone
    wi_winreinit(&r.wi, 16 * 10, 3 + 8 * 50);
    EXPECT_EQ(talvo::outpage.talvo_pagesize, 28);
    talvo::outpage.talvo_pagesize = saved_page;
    talvo::outpage.talvo_linewidth = saved_width;
}

// Fewer rows (a larger font, a lower window) keep the last line in view
// when it was in view; a view scrolled back stays where it was.
TEST(wi_winreinit, fewer_rows_keep_the_end_in_view) {
    textwin_test::app();
    record r(32000, 20);
    fake_keys k;
    install_fake(k, r);
    fill_lines(r, 12);
    const int saved_page = talvo::outpage.talvo_pagesize, saved_width = talvo::outpage.talvo_linewidth;
    EXPECT_EQ(r.wi.topline, 0);  // all twelve lines fit
    wi_winreinit(&r.wi, 16 * 5, 3 + 8 * 80);
    EXPECT_EQ(r.wi.topline, 12 - 5) << "the last lines went out of view";
    r.wi.topline = 2;  // scrolled back to read
    wi_winreinit(&r.wi, 16 * 4, 3 + 8 * 80);
    EXPECT_EQ(r.wi.topline, 2);
    talvo::outpage.talvo_pagesize = saved_page;
    talvo::outpage.talvo_linewidth = saved_width;
}

TEST(wi_setstatwintext, texts_of_link_kinds) {
    const struct {
        int kind;
        const char* text;
        const char* shown;
    } cases[] = {
        {-1, "anything", ""},
        {1, "x", "dialog (ado search)"},
        {2, "x", "dialog (command)"},
        {3, "x", "dialog (net search)"},
        {4, "x", "dialog (net from)"},
        {5, "x", "dialog (search)"},
        {6, "x", "dialog (update from)"},
        {7, "x", "dialog (view)"},
        {8, "x", "clear --more-- condition"},
        {10, "pkg", "adorm pkg"},
        {11, "x", "back"},
        {12, "regress", "help regress"},
        {14, "ols", "search ols"},
        {15, "from site", "net from site"},
        {16, "describe pkg", "ado describe pkg"},
        {17, "all", "update all"},
        {18, "topic", "rnethelp topic"},
        {19, "file.txt", "view file.txt"},
        {20, "x", "news"},
        {21, "summarize x", "summarize x"},
        {23, "st_data(1,1)", "st_data(1,1)"},
        {25, "anova", "dialog anova"},
        {26, "x", "dialog (Internet Preferences)"},
        {9, "plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(wi_statustext(c.text, c.kind), c.shown) << c.kind;
}
