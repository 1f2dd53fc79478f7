// The output layer over a recording renderer: suppression, levels and
// colours, dupch, the console buffer, --more-- paging and the break it can
// request, and the switches of paging.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "output_recorder.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

// A results stream bound to a recorder, current for the writers, with a
// markup log so that the exact bytes sent can be seen.
class LayerTest : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur = tmlstreams.tml_cur;
        tmlstreams.tml_cur = s;
        outlevs.c_outlev = 0;
        outlevs.s_outlev = 0;
        breakflags.stopflag = 0;
        breakflags.altstopflag = 0;
        char name[] = "/tmp/talvo_layerXXXXXX";
        logfd = ::mkstemp(name);
        ::unlink(name);
        ASSERT_EQ(tmlset_log_input(s, logfd, 1), 0);
    }
    void TearDown() override {
        tmlset_log_input(s, logfd, 3);
        ::close(logfd);
        tmlstreams.tml_cur = saved_cur;
        outlevs.c_outlev = 0;
        outlevs.s_outlev = 0;
        breakflags.stopflag = 0;
        breakflags.altstopflag = 0;
        StreamTest::TearDown();
    }
    // What the markup log received since the last call (the header excluded).
    std::string sent() {
        tmlflush(s);
        std::string all;
        char buf[4096];
        ::lseek(logfd, 0, SEEK_SET);
        ssize_t n;
        while ((n = ::read(logfd, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
        std::string out = all.substr(seen);
        seen = all.size();
        return out;
    }

    tmldf* saved_cur = nullptr;
    int logfd = -1;
    std::size_t seen = 24;  // "{tmcl}\n{txt}{sf}{ul off}"
};

TEST_F(LayerTest, ColourFollowsTheLevel) {
    struct Case {
        int level;
        const char* sent;
    } cases[] = {{0, "{res}x"}, {1, "{txt}x"}, {2, "x"}, {3, "{err}x"}, {4, "{com}x"}, {5, "x"}, {0, "{res}x"}};
    for (const auto& c : cases) {
        outlevs.c_outlev = static_cast<unsigned char>(c.level);
        spout21("x");
        EXPECT_EQ(sent(), c.sent) << "level " << c.level;
    }
    outlevs.c_outlev = 3;
    spoutnotml("{y}");  // plain text, colour unchanged
    spouttml("{res}");
    spout21("z");
    EXPECT_EQ(sent(), "{c -(}y{c )-}{res}{err}z");
}

TEST_F(LayerTest, CaptureSuppressesEverything) {
    outlevs.s_outlev = 5;
    breakflags.stopflag = 1;
    for (int lev : {0, 3, 4}) {
        outlevs.c_outlev = static_cast<unsigned char>(lev);
        EXPECT_EQ(spout21("a\n"), 1);
        EXPECT_EQ(spouttml("b\n"), 1);
        EXPECT_EQ(newline(), 1);
    }
    EXPECT_EQ(spout20("c\n"), 0);
    EXPECT_EQ(spoutfordo("d\n"), 0);
    EXPECT_EQ(spouterr("e\n"), 1);
    EXPECT_EQ(spoutflush(), 1);
    EXPECT_EQ(sent(), "");
    EXPECT_TRUE(r.lines().empty());
}

TEST_F(LayerTest, ThresholdTwoShowsLevelTwoOnly) {
    outlevs.s_outlev = 2;
    outlevs.c_outlev = 1;
    spout21("one\n");
    outlevs.c_outlev = 2;
    spout21("two\n");
    outlevs.c_outlev = 3;
    spout21("three\n");
    EXPECT_EQ(r.lines(), (Lines{"two", "three"}));
}

TEST_F(LayerTest, DupchCounts) {
    outlevs.c_outlev = 1;
    dupch('x', 0);
    dupch('x', -3);
    EXPECT_EQ(sent(), "");
    dupch('x', 509);
    EXPECT_EQ(sent(), std::string(509, 'x'));
    dupch('y', 510);
    EXPECT_EQ(sent(), std::string(510, 'y'));
    // Blanks up to 509 go as markup: no colour directive; 510 go as text.
    outlevs.c_outlev = 0;
    dupblnk(509);
    EXPECT_EQ(sent(), std::string(509, ' '));
    dupblnk(510);
    EXPECT_EQ(sent(), "{res}" + std::string(510, ' '));
}

TEST_F(LayerTest, SmallWriters) {
    outlevs.c_outlev = 1;
    spoutch('a');
    spoutch(' ');
    blnk();
    spoutblnk("b", 2);
    spoutvbar();
    spouthi(1, "h");
    dupstr("ab", 2);
    newline();
    EXPECT_EQ(r.lines(), (Lines{"a  b  |^h^abab"}));
    spoutdiv(0);
    spout21("after\n");
    EXPECT_EQ(r.lines(), (Lines{"a  b  |^h^abab", std::string(79, '-'), "after"}));
}

TEST_F(LayerTest, EntertainNeedsTheSetting) {
    entertain("quiet");
    EXPECT_EQ(sent(), "");
    outdiag.entertainflg = 1;
    entertainbegin("50%");
    entertaincont(" 100%");
    entertainend();
    entertain("done");
    outlevs.s_outlev = 3;
    entertain("hidden");
    outdiag.entertainflg = 0;
    EXPECT_EQ(r.lines(), (Lines{"50% 100%", "done"}));
}

// ---- paging ----

TEST_F(LayerTest, MorePromptEveryPage) {
    tmlset_pagelen(s, 3);
    for (int i = 0; i < 7; ++i) spout21("l\n");
    EXPECT_EQ(r.codes(), "111511151");
    EXPECT_TRUE(s->moreshown);
}

TEST_F(LayerTest, KeysAtTheMorePrompt) {
    struct Case {
        int key;
        const char* codes;  // for 8 lines with page length 3
    } cases[] = {
        {13, "11151511151"},  // Enter: one more line, then the prompt again
        {10, "11151511151"},
        {'l', "11151511151"},
        {' ', "1115111511"},  // a new page
        {0, "1115111511"},    // time-out: a new page
    };
    for (const auto& c : cases) {
        r.calls.clear();
        r.keys = {c.key, ' ', ' '};
        r.nextkey = 0;
        tmlset_pagelen(s, 3);
        tmlmore_reset(s);
        for (int i = 0; i < 8; ++i) spout21("l\n");
        std::string got = r.codes();
        EXPECT_EQ(got, c.codes) << "key " << c.key;
    }
}

TEST_F(LayerTest, PagingOffOrPromptsCleared) {
    tmlset_pagelen(s, 2);
    sysinitmore(1);
    for (int i = 0; i < 3; ++i) spout21("l\n");
    EXPECT_EQ(r.codes(), "111");
    sysinitmore(0);
    EXPECT_EQ(outpage.moretime, 0);
    // spout20 and spoutfordo do not count toward the page.
    for (int i = 0; i < 3; ++i) spout20("d\n");
    spoutfordo(". x\n");
    EXPECT_EQ(r.codes(), "1111111");
    // syssetmore with the value in force leaves the stream alone.
    tmlset_paging(s, 0);
    syssetmore(0);
    EXPECT_EQ(s->pageon, 0);
    syssetmore(2);
    EXPECT_EQ(s->pageon, 1);
    EXPECT_EQ(outpage.moretime, 2);
    sysinitmore(0);
}

int paged_lines() {
    for (int i = 0; i < 10; ++i)
        if (spout21("line\n")) return 1;
    return 0;
}

TEST_F(LayerTest, QuitAtMoreBreaksTheCommand) {
    reset_builtin_bindings();
    builtin_binder b;
    b.bind("memrptcmd", paged_lines);
    char line[64] = "memory";
    char* saved_console = curcmd.console;
    const int saved_len = curcmd.conslen;
    curcmd.console = line;
    curcmd.conslen = sizeof line;
    tmlset_pagelen(s, 3);
    r.keys = {'q'};
    doreq();
    curcmd.console = saved_console;
    curcmd.conslen = saved_len;
    reset_builtin_bindings();
    EXPECT_EQ(cmdloop.globalrc, 1u);
    EXPECT_EQ(r.codes(), "111511");
    EXPECT_EQ(r.lines(), (Lines{"line", "line", "line", "--Break--", "r(1);"}));
    // The break flag took stopflag_val, so every writer now reports it.
    EXPECT_EQ(spout21(""), 1);
    EXPECT_EQ(newline(), 1);
}

TEST_F(LayerTest, QuitUnderNobreakIsParked) {
    const int was = setbreak(0);
    tmlset_pagelen(s, 1);
    r.keys = {3};  // Ctrl-C
    EXPECT_EQ(spout21("x\n"), 0);
    EXPECT_EQ(breakflags.altstopflag.load(), 1);
    setbreak(was);
}

// ---- the console buffer ----

class ConsoleBuffer : public ::testing::Test {
protected:
    void SetUp() override {
        cap_ = std::make_unique<testsup::fd_capture>(1);
        ASSERT_TRUE(cap_->ok());
        consbuf.cbuflen = 0;
    }
    void TearDown() override {
        consbuf.cbuflen = 0;
        cap_.reset();
    }
    std::string written() { return cap_->text(); }
    std::unique_ptr<testsup::fd_capture> cap_;
};

TEST_F(ConsoleBuffer, OverflowRules) {
    struct Case {
        int buffered, add;
        std::size_t written;
        int kept;
    } cases[] = {{10, 600, 610, 0}, {20, 500, 20, 500}, {11, 500, 0, 511}, {0, 0, 0, 0}, {0, 512, 512, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(cap_->clear());
        consbuf.cbuflen = 0;
        const std::string a(static_cast<std::size_t>(c.buffered), 'a'), b(static_cast<std::size_t>(c.add), 'b');
        consout(a.data(), c.buffered);
        consout(b.data(), c.add);
        // When the line buffer overflows, its bytes move behind it into the
        // larger buffer of output that is not a terminal, which is written
        // only when it is full or old; an add of more than 511 bytes is
        // always written through. Nothing is written out of order.
        const std::string got = written();
        if (c.add > 511)
            EXPECT_EQ(got.size(), c.written) << c.buffered << "+" << c.add;
        else
            EXPECT_TRUE(got.size() == c.written || got.empty()) << c.buffered << "+" << c.add;
        EXPECT_EQ(got, (a + b).substr(0, got.size()));
        EXPECT_EQ(consbuf.cbuflen, c.kept) << c.buffered << "+" << c.add;
        consflushreal();
        EXPECT_EQ(written(), a + b);
        EXPECT_EQ(consbuf.cbuflen, 0);
    }
    consouti("now", 3);
    EXPECT_EQ(consbuf.cbuflen, 0);
}

}  // namespace
}  // namespace talvo
