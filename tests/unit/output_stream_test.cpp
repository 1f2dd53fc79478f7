// The markup stream seen through a recording renderer: wrapping, flushing,
// chunk rules, the "{tmcl}" watch, pending directives, the packaged-line
// bytes, directives, and the markup and text logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"
#include "output_recorder.h"
#include "test_support.h"

namespace talvo {
namespace {

using outtest::StreamTest;
using Lines = std::vector<std::string>;

using testsup::link_info;
using testsup::links_of;
using testsup::runs_of;

// The width is 79 columns: 79 of the 100 characters fill the first line, and the other 21 follow
// the "> " mark on the second. Both go out as complete lines, code 1.
TEST_F(StreamTest, LongLineWrapsWithContinuation) {
    send(std::string(100, 'x') + "\n");
    EXPECT_EQ(r.codes(), "11");
    EXPECT_EQ(r.lines(), (Lines{std::string(79, 'x'), "> " + std::string(21, 'x')}));
}

TEST_F(StreamTest, FlushSendsPartialLineThenWholeLine) {
    send("abc");
    tmlflush(s);
    send("def\n");
    // The flush makes two calls, code 2 with the partial line and code 3 for the flush itself. The
    // finished line is then sent whole, so a renderer must replace the partial text it has shown,
    // not add to it.
    ASSERT_EQ(r.codes(), "231");
    EXPECT_EQ(r.calls[0].text, "abc");
    EXPECT_EQ(r.calls[2].text, "abcdef");
    tmlflush(s);  // an empty line is not sent again
    EXPECT_EQ(r.codes(), "2313");
}

TEST_F(StreamTest, OnlyALineFeedEndingAPieceEndsTheLine) {
    // The first line feed is inside the piece and stays in the text of the line; only the one at
    // the end finishes it.
    send("a\nb\n");
    EXPECT_EQ(r.lines(), (Lines{"a\nb"}));
    send("c\n{res}d\n");  // the text before a directive is a piece of its own
    EXPECT_EQ(r.lines(), (Lines{"a\nb", "c", "d"}));
}

// Plain text (the writers' spout21) is not markup: a line feed anywhere in
// it ends the line there, so a note that begins with a blank line is laid
// out as two lines, never as one line cut with "> " at the width.
TEST_F(StreamTest, PlainTextEndsTheLineAtEveryLineFeed) {
    const std::string x70(70, 'x');
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"\n            (2 scorings not used)\n", {"", "            (2 scorings not used)"}},
        {"head\n" + x70 + "\n", {"head", x70}},
        {"a{b\nc}d\n", {"a{b", "c}d"}},
        {"one\n\nthree", {"one", ""}},  // the last line stays open
    };
    // All cases share one stream, and clearing the calls does not clear its open line. The case
    // that leaves "three" open must therefore stay last; the single line feed after the loop
    // completes it.
    for (const auto& c : cases) {
        r.calls.clear();
        tmlsendraw(s, c.text.data(), static_cast<long>(c.text.size()));
        EXPECT_EQ(r.lines(), c.lines) << c.text;
    }
    tmlsendraw(s, "\n", 1);
    EXPECT_EQ(r.lines(), (Lines{"one", "", "three"}));
}

TEST(StreamTmcl, ResetOnlyAtChunkEnds) {
    // The reset counts only when the chunk ends right after it or after its line feed. Bytes that
    // could begin it are held until the next chunk decides: "{tm" followed by "cl}" and a line
    // feed resets, while "{tmcl}" followed by y comes out as plain text.
    struct Case {
        std::vector<const char*> chunks;
        Lines lines;
    } cases[] = {
        // The partial line "abc" is delivered by the reset; nothing shows of "{tmcl}".
        {{"abc", "{tm", "cl}\n", "x\n"}, {"abc", "x"}},
        {{"abc", "{tmcl}", "\n", "x\n"}, {"abc", "x"}},
        {{"abc", "{", "tmcl}\n", "x\n"}, {"abc", "x"}},
        {{"abc{tmcl}\n", "x\n"}, {"abc", "x"}},
        {{"{tmcl}x\n"}, {"{tmcl}x"}},
        // Held bytes that turn out not to be the reset are shown.
        {{"ab{tm", "x}\n"}, {"ab{tmx}"}},
        {{"ab{tmcl}", "y\n"}, {"ab{tmcl}y"}},
    };
    for (const auto& c : cases) {
        outtest::recorder r;
        // Each case gets its own stream, because held bytes and an open line would otherwise run
        // into the next case.
        tmldf* s = tmlopen();
        tmlset_user(s, outtest::recorder::render, &r);
        for (const char* ch : c.chunks) tmlsend(s, ch, static_cast<long>(std::strlen(ch)));
        // The remainder keeps the index in range: a case with a single chunk prints that chunk
        // twice.
        EXPECT_EQ(r.lines(), c.lines) << c.chunks[0] << "|" << c.chunks[1 % c.chunks.size()];
        tmlclose(s);
    }
}

TEST(StreamBraces, PendingAndUnmatched) {
    // What happens to an unmatched brace depends on how its chunk ends. With a line feed it is
    // literal at once. Without one the text from the brace on is held, to become a directive if
    // the closing brace arrives ("{re" then "s}") or literal text if the line ends first ("a{b"
    // then "c").
    struct Case {
        std::vector<const char*> chunks;
        Lines lines;
    } cases[] = {
        {{"a{b\n"}, {"a{b"}},                   // unmatched in a chunk ending its line
        {{"x{re", "s}y\n"}, {"xy"}},            // a directive split across sends
        {{"x{", "res:y", "}z\n"}, {"xyz"}},     // split twice
        {{"a{b", "c\n"}, {"a{bc"}},             // held, then its line ends: literal
        {{"a{b}c\n"}, {"a{b}c"}},               // not a directive
        {{"{res:a{bf:b}c}\n"}, {"abc"}},        // nested braces are matched
    };
    for (const auto& c : cases) {
        outtest::recorder r;
        tmldf* s = tmlopen();
        tmlset_user(s, outtest::recorder::render, &r);
        for (const char* ch : c.chunks) tmlsend(s, ch, static_cast<long>(std::strlen(ch)));
        EXPECT_EQ(r.lines(), c.lines) << c.chunks[0];
        tmlclose(s);
    }
}

TEST_F(StreamTest, SplitDirectiveTakesEffect) {
    send("x{re");
    send("s}y\n");
    ASSERT_EQ(r.lines(), (Lines{"xy"}));
    // Each pair is an attribute and the column where its run ends, not included: x is text up to
    // 1, y is result up to 2. The line's text alone would not show that the split directive had
    // changed the colour.
    EXPECT_EQ(runs_of(r.calls[0].bytes), (std::vector<std::pair<int, int>>{{tmlcol_text, 1}, {tmlcol_result, 2}}));
}

TEST_F(StreamTest, PlainTextKeepsBracesMarkupDoesNot) {
    tmldf* saved = tmlstreams.tml_cur;
    // The writers take no stream argument and send to tml_cur, so the test's stream is put there.
    // It must be taken out again before TearDown closes it.
    tmlstreams.tml_cur = s;
    outlevs.c_outlev = 1;
    spout21("a{b}c");
    newline();
    spouttml("a{res}b\n");
    tmlstreams.tml_cur = saved;
    EXPECT_EQ(r.lines(), (Lines{"a{b}c", "ab"}));
}

TEST_F(StreamTest, PackagedLineLayout) {
    send("{res}ab{search x:cd}\n");
    ASSERT_EQ(r.lines().size(), 1u);
    // Two-byte values have the low byte first. The parts add up as 8 bytes of offsets, 2 of
    // continuation and length, 9 of links, 1 of tags, 6 of runs and 5 of text, so tags start at
    // 19, runs at 20, text at 26, and the total is 31. The runs begin with their number less one
    // and the first start column, followed by an attribute and an end column for each.
    const std::vector<unsigned char> expect = {
        31, 0, 19, 0, 20, 0, 26, 0,  // total, tags, runs, text
        0, 5,                        // continuation, text length + 1
        1, 2, 4, 14, 2, 'x', 0, 0, 0,  // one link: columns 2-4, kind 14, "x"; end
        0,                           // no tags
        1, 0, tmlcol_result, 2, tmlcol_link, 4,  // two runs
        'a', 'b', 'c', 'd', 0,
    };
    EXPECT_EQ(r.calls[0].bytes, expect);
}

TEST_F(StreamTest, LengthByteOfFullLines) {
    // Widened so that the 255-character line is not wrapped into two.
    tmlset_maxwidth(s, 255);
    for (int n : {0, 100, 254, 255}) send(std::string(static_cast<std::size_t>(n), 'y') + "\n");
    ASSERT_EQ(r.calls.size(), 4u);
    // The byte holds the length plus one but stops at 255, so lines of 254 and 255 characters
    // store the same value. Code that needs the true length has to call tpl_textlen.
    const int lenbyte[] = {1, 101, 255, 255};
    const int textlen[] = {0, 100, 254, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.calls[i].bytes[tpl_off_tlen], lenbyte[i]);
        EXPECT_EQ(tpl_textlen(r.calls[i].bytes.data()), textlen[i]);
        EXPECT_EQ(tpl_total(r.calls[i].bytes.data()), static_cast<int>(r.calls[i].bytes.size()));
    }
}

TEST_F(StreamTest, LinkThatWrapsIsALinkOnBothLines) {
    // At width 40 the 50 characters split into 40 and 10. The second part sits behind the
    // two-column "> ", which gives columns 2 to 12, and the link is repeated there with its full
    // action.
    tmlset_maxwidth(s, 40);
    send("{help topic:" + std::string(50, 'w') + "}\n");
    ASSERT_EQ(r.calls.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        auto l = links_of(r.calls[i].bytes);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].kind, 12);
        EXPECT_EQ(l[0].action, "topic");
    }
    EXPECT_EQ(links_of(r.calls[0].bytes)[0].start, 0);
    EXPECT_EQ(links_of(r.calls[0].bytes)[0].end, 40);
    EXPECT_EQ(links_of(r.calls[1].bytes)[0].start, 2);  // after "> "
    EXPECT_EQ(links_of(r.calls[1].bytes)[0].end, 12);
}

TEST_F(StreamTest, FlushWithPendingLinkDirective) {
    send("{help t:ab");
    send("}");  // completes the pending directive
    send("{search u:");
    // The flush arrives while the search directive is still open. It must neither drop the held
    // text nor print it: the finished line has both links side by side, ab in columns 0 to 2 and
    // cd in 2 to 4.
    tmlflush(s);
    send("cd}\n");
    ASSERT_EQ(r.lines().size(), 1u);
    auto l = links_of(r.calls.back().bytes);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].start, 0);
    EXPECT_EQ(l[0].end, 2);
    EXPECT_EQ(l[1].start, 2);
    EXPECT_EQ(l[1].end, 4);
    EXPECT_EQ(l[1].kind, 14);
}

// A directive with a wrong argument is printed as typed. {c} takes 65 or 0x41, but not one hex
// digit, a capital X or 256; {hline} refuses 300 yet accepts 0 and draws nothing. A negative
// {hline} stops that many columns short of the width: after ten digits, 79 - 10 - 5 leaves 64
// dashes.
TEST(StreamDirectives, Table) {
    // Columns count from 1, so {col 10} puts nine blanks before x, and a column already passed is
    // ignored. {col 6:ab} fills with whole copies of ab and so ends one column further on, at six
    // characters. Tab stops are eight apart: after seven characters {tab} adds one blank, at the
    // start of a line eight.
    struct Case {
        const char* in;
        // The expected lines have line drawing already turned to ASCII by the recorder: corners,
        // tees and crosses all read as a plus sign.
        Lines lines;
    } cases[] = {
        {"{c 0x41}{c 65}{char -(}{c )-}\n", {"AA{}"}},
        {"{c 0x4}|{c 0X41}|{c 256}|{c A B}|{c}\n", {"{c 0x4}|{c 0X41}|{c 256}|{c A B}|{c}"}},
        {"{c TLC}{c TT}{c TRC}{c LT}{c +}{c RT}{c BLC}{c BT}{c BRC}{c -}{c |}\n", {"+-+|+|+-+-|"}},
        {"{hline 3}{hline 0}|{hline 300}|{hline 2 3}|{hline x}\n", {"---|{hline 300}|{hline 2 3}|{hline x}"}},
        {"0123456789{hline -5}\n", {"0123456789" + std::string(64, '-')}},
        {"abc{hline}\n", {"abc" + std::string(76, '-')}},
        {"{col 10}x|ab{col 1}y\n", {"         x|aby"}},
        {"{col 6:ab}|{col 0}|{col -3}|{col 256}|{col x}\n", {"ababab|||{col 256}|{col x}"}},
        {"{tab}x\n", {"        x"}},
        {"1234567{tab}y\n", {"1234567 y"}},
        {"a\tb\n", {"a       b"}},
        {"{tab x}\n", {"{tab x}"}},
        {"abc{...}\ndef\n", {"abcdef"}},
        {"x\n{.-}\ny\n", {"x", std::string(79, '-'), "y"}},
        {"{help regress}|{help}|{back}|{clearmore}|{help a:  }\n", {"regress|{help}|{back}|{clearmore}|{help a:  }"}},
        {"{search a:b{help c}d}\n", {"b{help c}d"}},
        {"{?nosuch:shown}|{?nosuch}|{nosuch:shown}|{?}|{? x}\n", {"shown||{nosuch:shown}|{?}|{? x}"}},
        {"{* a comment}x\n", {"x"}},
        {"{res x}{ul maybe}{reset x}{ul on x}\n", {"{res x}{ul maybe}{reset x}{ul on x}"}},
        {"{clearmoreabcde:x}\n", {"{clearmoreabcde:x}"}},
    };
    for (const auto& c : cases) {
        outtest::recorder r;
        tmldf* s = tmlopen();
        tmlset_user(s, outtest::recorder::render, &r);
        // Sent a line per chunk, as files are.
        for (const char *p = c.in, *q; *p; p = q) {
            // Cuts just after each line feed, or at the end of the string if there is none. The
            // cut matters, because a line feed in the middle of a chunk would not end the line.
            q = std::strchr(p, '\n');
            q = q ? q + 1 : p + std::strlen(p);
            tmlsend(s, p, q - p);
        }
        EXPECT_EQ(r.lines(), c.lines) << c.in;
        tmlclose(s);
    }
}

TEST_F(StreamTest, AttributeDirectives) {
    send("{res:a}b{res}c{bf:d}{ul:e}{err}{it}f{reset}g\n");
    using R = std::vector<std::pair<int, int>>;
    // The form with a colon covers only its own text, so b is back to the text colour, while plain
    // {res} lasts until something replaces it. Bold, underline and italic are combined with the
    // colour in force, which is why d and e keep the result colour. {reset} clears both for g.
    EXPECT_EQ(runs_of(r.calls[0].bytes), (R{{tmlcol_result, 1},
                                            {tmlcol_text, 2},
                                            {tmlcol_result, 3},
                                            {tmlcol_result | tmlattr_bold, 4},
                                            {tmlcol_result | tmlattr_ul, 5},
                                            {tmlcol_error | tmlattr_italic, 6},
                                            {tmlcol_text, 7}}));
}

TEST_F(StreamTest, LinkDirectives) {
    send("{help regress} {back:Back} {search r(1):r(1);} {clearmore:{hline 2}more}\n");
    auto l = links_of(r.calls[0].bytes);
    ASSERT_EQ(l.size(), 4u);
    // Without a colon the argument of {help} serves as both action and text. Directives inside a
    // link's text still work: {hline 2} draws two dashes before "more", which makes that link six
    // columns wide.
    EXPECT_EQ(r.calls[0].text, "regress Back r(1); --more");
    EXPECT_EQ(l[0].kind, 12);
    EXPECT_EQ(l[0].action, "regress");
    EXPECT_EQ(l[0].start, 0);
    EXPECT_EQ(l[0].end, 7);
    EXPECT_EQ(l[1].kind, 11);
    EXPECT_EQ(l[1].action, "");
    EXPECT_EQ(l[2].kind, 14);
    EXPECT_EQ(l[2].action, "r(1)");
    EXPECT_EQ(l[3].kind, 8);
    EXPECT_EQ(l[3].action, "");
    EXPECT_EQ(l[3].end - l[3].start, 6);
}

TEST(StreamTemplates, MoreAndEmptyLine) {
    tmldf* s = tmlopen();  // renders the templates on first use
    tmlclose(s);
    ASSERT_TRUE(tpltemplates.tpl_more_defined);
    // Copied first because tpl_make_ascii changes the text in place and the template is shared by
    // all streams.
    std::vector<unsigned char> text(tpl_text(tpltemplates.tpl_more), tpl_text(tpltemplates.tpl_more) + tpl_textlen(tpltemplates.tpl_more));
    tpl_make_ascii(tpl_runs(tpltemplates.tpl_more), text.data());
    EXPECT_EQ(std::string(text.begin(), text.end()), "--more--");
    EXPECT_LE(tpl_total(tpltemplates.tpl_more), 79);
    // Starts at -1 so that the 0 expected below must have been written by the lookup. Column 7 is
    // the last one of "--more--", so the link has to cover the prompt to its end.
    int idx = -1;
    const unsigned char* link = tpl_clickable(tpl_links(tpltemplates.tpl_more), 7, &idx);
    int kind = 0;
    tpl_clickable_contents(link, &kind);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(tpl_textlen(tpltemplates.tpl_empty), 0);
    EXPECT_EQ(tpltemplates.tpl_empty_len, tpl_total(tpltemplates.tpl_empty));
}

TEST(TplReaders, RenpieceWalksRunsAndSkipsEmptyOnes) {
    // Runs: [0,2) attr 1, [2,2) empty attr 5, [2,6) attr 0x82.
    const unsigned char runs[] = {2, 0, 1, 2, 5, 2, 0x82, 6};
    int attr = -1;
    // The result is the end of the run that covers the column, and attr receives its attribute. At
    // column 2 the empty run is passed over, giving 0x82 and not 5. A column past the last run
    // gives 0 for both, which ends a loop over the line.
    EXPECT_EQ(tpl_renpiece(runs, 0, &attr), 2);
    EXPECT_EQ(attr, 1);
    EXPECT_EQ(tpl_renpiece(runs, 2, &attr), 6);
    EXPECT_EQ(attr, 0x82);
    EXPECT_EQ(tpl_renpiece(runs, 4, &attr), 6);
    EXPECT_EQ(tpl_renpiece(runs, 6, &attr), 0);
    EXPECT_EQ(attr, 0);
    EXPECT_EQ(tpl_has_wide(runs), 1);
    // Only bytes in the run marked 0x82 are converted. The 1 in column 1 belongs to the first run
    // and stays; the same byte in column 2 becomes a dash.
    unsigned char text[] = {'a', 1, 1, 3, 5, '-'};
    tpl_make_ascii(runs, text);
    EXPECT_EQ(std::string(text, text + 6), "a\x01-|+-");
}

TEST(TplReaders, Tags) {
    // Each tag ends with a null and an empty tag ends the list. Tags match whole, so "a" does not
    // find "ab".
    const unsigned char tags[] = {'a', 'b', 0, 'c', 0, 0};
    EXPECT_EQ(tpl_tagmatch(tags, "ab"), 1);
    EXPECT_EQ(tpl_tagmatch(tags, "c"), 1);
    EXPECT_EQ(find_tag(tags, "a"), 0);
}

// ---- logs ----

std::string file_text(int fd) {
    // The offset moved here is the one the stream's log writes through. Reading to the end leaves
    // it after the last byte, so a log that is still attached goes on in the right place.
    std::string out;
    char buf[4096];
    ::lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

int temp_fd() {
    // An array and not a pointer to a literal, because mkstemp writes the final name into it. The
    // name is removed at once, so the file disappears when its descriptor is closed.
    char name[] = "/tmp/talvo_outlogXXXXXX";
    int fd = ::mkstemp(name);
    ::unlink(name);
    return fd;
}

TEST_F(StreamTest, MarkupLogGetsRawTextAndHeaders) {
    struct Case {
        const char* text;
        const char* tail;
    } cases[] = {
        {"{res}abc\n", "{tmcl}\n{res}{sf}{ul off}"},
        {"{err}{ul on}{bf}x", "{tmcl}\n{err}{bf}{ul on}"},  // the header follows the partial line
    };
    for (const auto& c : cases) {
        const int fd = temp_fd();
        ASSERT_GE(fd, 0);
        // Brings the style back to the default, so that both cases expect the same opening header
        // whatever the one before left on.
        send("{reset}");
        ASSERT_EQ(tmlset_log_input(s, fd, 1), 0);
        send(c.text);
        ASSERT_EQ(tmlset_log_input(s, fd, 2), 0);
        // The log holds the markup exactly as sent, between a header with the style at the start
        // and one with the style at the end.
        EXPECT_EQ(file_text(fd), std::string("{tmcl}\n{txt}{sf}{ul off}") + c.text + c.tail);
        ::close(fd);
        // Finishes the partial line of the second case.
        send("\n");
    }
}

TEST_F(StreamTest, LogStackLimits) {
    int fds[6];
    for (int& fd : fds) fd = temp_fd();
    // Five logs fill the stack. Adding a descriptor that is already there succeeds without taking
    // a place, while a sixth is turned down.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tmlset_log_output(s, fds[i], 1), 0);
    EXPECT_EQ(tmlset_log_output(s, fds[0], 1), 0);  // already there
    EXPECT_EQ(tmlset_log_output(s, fds[5], 1), 1);  // a sixth
    EXPECT_EQ(tmlset_log_output(s, fds[5], 2), 1);  // not there
    // While this is set even a log that is attached gets the failure answer; it is cleared again
    // so that the five can be removed.
    s->logrefuse = 1;
    EXPECT_EQ(tmlset_log_output(s, fds[0], 2), 1);
    s->logrefuse = 0;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tmlset_log_output(s, fds[i], 3), 0);
    for (int fd : fds) ::close(fd);
}

TEST(StreamLogs, TextLogGetsAsciiLinesWithoutRenderer) {
    tmldf* s = tmlopen();
    const int fd = temp_fd();
    ASSERT_EQ(tmlset_log_output(s, fd, 1), 0);
    // A page of one line would ask for a prompt after each line. With no renderer there is nobody
    // to answer, and the three lines must reach the log with no prompt among them.
    tmlset_pagelen(s, 1);
    const char* text = "{c TLC}{hline 3}{c TRC}\n{c |} x {c |}\n{c BLC}{c BT}{c -}{c BRC} {res:a{b}}\n";
    tmlsend(s, text, static_cast<long>(std::strlen(text)));
    tmlflush(s);
    EXPECT_EQ(file_text(fd), "+---+\n| x |\n+--+ a{b}\n");
    EXPECT_EQ(tml_query_log_err(s), 0);
    tmlclose(s);
    ::close(fd);
}

TEST(StreamLogs, ShortWriteMarksTheLog) {
    tmldf* s = tmlopen();
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    ::close(p[0]);  // writes now fail
    // Writing to a pipe without a reader raises SIGPIPE, which would end the test program.
    // Ignored, it lets the write fail with an error that the stream can record.
    std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(tmlset_log_output(s, p[1], 1), 0);
    tmlsend(s, "x\n", 2);
    // The error is asked for only after a flush, so that the line has been written out to the log
    // by then.
    tmlflush(s);
    EXPECT_EQ(tml_query_log_err(s), 1);
    tmlclose(s);
    ::close(p[1]);
}

TEST(StreamGenascii, AnyLineEnd) {
    outtest::recorder r;
    tmldf* s = tmlopen();
    tmlset_user(s, outtest::recorder::render, &r);
    // Carries what the end of one chunk leaves undecided into the next, so the same variable must
    // go to each call of a transfer. After "d" and a carriage return, the line feed that opens the
    // next chunk belongs to the same line end and makes no empty line.
    unsigned char carry = 0;
    tmlsend_genascii_begin(&carry, s);
    const char* chunks[] = {"a\r\nb\rc\n", "d\r", "\ne\r", "f\n"};
    for (const char* c : chunks) tmlsend_genascii(&carry, s, c, static_cast<long>(std::strlen(c)));
    EXPECT_EQ(r.lines(), (Lines{"a", "b", "c", "d", "e", "f"}));
    tmlclose(s);
}

TEST_F(StreamTest, OffDropsEverything) {
    s->off = 1;
    send("abc\n");
    tmlsendraw(s, "x\n", 2);
    // What was sent while off is lost, not kept for later: nothing reaches the renderer once it is
    // on again.
    s->off = 0;
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(StreamTest, UserOffAndOn) {
    send("a");
    // The flush inside accounts for the codes 2 and 3, so "a" still reaches the renderer as a
    // partial line. The text sent while it is off is never shown, and the next complete line is
    // "c" alone.
    tmlset_useroff(s);  // flushes first
    send("b\n");
    tmlset_useron(s);
    send("c\n");
    EXPECT_EQ(r.codes(), "231");
    EXPECT_EQ(r.calls.back().text, "c");
    // Passes a bare code straight to the renderer and returns its answer, which the recorder gives
    // as 0.
    EXPECT_EQ(tmluserrtn2(s, tmlrq_newline), 0);
    EXPECT_EQ(r.calls.back().code, tmlrq_newline);
}

TEST_F(StreamTest, PromptSetRestoresInputStyle) {
    const int fd = temp_fd();
    send("{err}{bf}{ul on}x");
    ASSERT_EQ(tmlset_log_input(s, fd, 1), 0);
    // Taken after the log is attached, so it already holds the opening header and what follows can
    // be compared on its own.
    const std::string header = file_text(fd);
    tmlpromptset(s);
    // The first call wrote the directives that lead from bold, underlined error text to the input
    // style. That style is now in force, so this one adds nothing to the log.
    tmlpromptset(s);  // the second time nothing is needed
    tmlflush(s);
    EXPECT_EQ(file_text(fd), header + "{com}{sf}{ul off}");  // the partial line is left alone
    ::close(fd);
}

}  // namespace
}  // namespace talvo
