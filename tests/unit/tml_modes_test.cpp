// Paragraph, two-column, as-is and old help modes seen through a recording
// renderer: word filling, sentence spacing, indents and widths, paragraph
// ends, links inside paragraphs, column settings and entries, option-table
// headings, as-is text and the old help format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/tml_modes.h"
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
using testsup::Runs;
using testsup::runs_of;

// A stream fed a line per chunk, as files and help pages arrive.
class ModeTest : public StreamTest {
protected:
    void feed(const std::string& text) {
        for (std::size_t p = 0; p < text.size();) {
            std::size_t q = text.find('\n', p);
            q = q == std::string::npos ? text.size() : q + 1;
            tmlsend(s, text.data() + p, static_cast<long>(q - p));
            p = q;
        }
    }
    // The complete lines, each with its continuation flag.
    std::vector<int> contflags() const {
        std::vector<int> out;
        for (const auto& c : r.calls)
            if (c.code == tmlrq_line) out.push_back(tpl_contflag(c.bytes.data()));
        return out;
    }
    const std::vector<unsigned char>& line_bytes(std::size_t i) const {
        std::size_t k = 0;
        for (const auto& c : r.calls)
            if (c.code == tmlrq_line && k++ == i) return c.bytes;
        static const std::vector<unsigned char> none;
        return none;
    }
};

std::string words(int n, const char* w) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(w);
    return out;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(ModeTest, SentenceSpacingAndLineEnds) {
    // Two blanks after a full stop are kept, one stays one; a line end counts
    // as two blanks, so a sentence ending a source line gets two; a word
    // ending a line without a full stop gets one.
    feed("{p}\nHello world.  Next one. Two\nthree.\nFour? Five:  six\n{p_end}\n");
    EXPECT_EQ(r.lines(), Lines{"Hello world.  Next one. Two three.  Four? Five:  six"});
}

TEST_F(ModeTest, IndentsWidthAndBlankLine) {
    // {p 4 8 2} on 79 columns: lines up to column 77, the first at 4, the
    // others at 8; 14 words of 4 fill the second line to exactly 77.
    feed("{p 4 8 2}\n" + words(30, "aaaa") + "\n\nafter\n");
    EXPECT_EQ(r.lines(), (Lines{blanks(4) + words(14, "aaaa"), blanks(8) + words(14, "aaaa"),
                                blanks(8) + words(2, "aaaa"), "", "after"}));
    EXPECT_EQ(contflags(), (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(s->width, 79);  // the saved width is back
}

TEST_F(ModeTest, PEndEndsWithoutBlankLineAndDropsItsLineFeed) {
    feed("{p}\nx\n{p_end}\ny\n");
    EXPECT_EQ(r.lines(), (Lines{"x", "y"}));
    r.calls.clear();
    feed("{p_end}\n");  // only in a paragraph
    EXPECT_EQ(r.lines(), Lines{"{p_end}"});
}

TEST_F(ModeTest, ParagraphStartAndTextInOneCall) {
    // "{pstd}" and its first line sent in one call end at the next blank
    // line exactly as when sent line by line.
    const Lines expect{"    some text", "", "after"};
    for (const std::vector<std::string>& chunks :
         {std::vector<std::string>{"{pstd}\n", "some text\n", "\n", "after\n"},
          std::vector<std::string>{"{pstd}\nsome text\n", "\n", "after\n"},
          std::vector<std::string>{"{pstd}some text\n", "\n", "after\n"}}) {
        r.calls.clear();
        for (const auto& c : chunks) tmlsend(s, c.data(), static_cast<long>(c.size()));
        EXPECT_EQ(r.lines(), expect) << chunks[0];
    }
}

TEST_F(ModeTest, OtherParagraphEnds) {
    // Another paragraph directive and "{tmcl}" end a paragraph with its blank
    // line; a blank line of blanks and tabs counts as blank.
    feed("{p}\na\n{p 2}\nb\n \t\n{p}\nc\n{tmcl}\nd\n");
    EXPECT_EQ(r.lines(), (Lines{"a", "", "  b", "", "c", "", "d"}));
}

TEST_F(ModeTest, NumbersOfP) {
    feed("{p 100 100}\nab cd\n\n");
    EXPECT_EQ(r.lines(), (Lines{blanks(59) + "ab cd", ""}));
    r.calls.clear();
    // A width of 50 with a right indent of 4: lines up to column 46.
    feed("{p 0 0 4 50}\n" + words(12, "abcd") + "\n{p_end}\n");
    EXPECT_EQ(r.lines(), (Lines{words(9, "abcd"), words(3, "abcd")}));
    r.calls.clear();
    feed("{p -1}|{p 256}|{p 1 2 3 4 5}|{p x}|{p 1:x}\n");
    EXPECT_EQ(r.lines(), Lines{"{p -1}|{p 256}|{p 1 2 3 4 5}|{p x}|{p 1:x}"});
}

TEST_F(ModeTest, FixedParagraphs) {
    struct Case {
        const char* name;
        int first, later;
    } cases[] = {{"pstd", 4, 4},    {"psee", 4, 13},    {"phang", 4, 8},    {"pmore", 8, 8},
                 {"pin", 8, 8},     {"phang2", 8, 12},  {"pmore2", 12, 12}, {"pin2", 12, 12},
                 {"phang3", 12, 16}, {"pmore3", 16, 16}, {"pin3", 16, 16}};
    for (const auto& c : cases) {
        r.calls.clear();
        feed(std::string("{") + c.name + "}\n");
        EXPECT_EQ(s->mode, tmlmode_para) << c.name;
        EXPECT_EQ(s->indent2, c.later) << c.name;
        EXPECT_EQ(s->width, 77) << c.name;
        feed("x\n{p_end}\n");
        EXPECT_EQ(r.lines(), Lines{blanks(c.first) + "x"}) << c.name;
    }
    feed("{pstd x}\n");
    EXPECT_EQ(r.lines().back(), "{pstd x}");
}

TEST_F(ModeTest, ParagraphDirectivesOnlyAtTopLevel) {
    feed("{bf:{p 4}}|{res:{pstd}}\n");
    EXPECT_EQ(r.lines(), Lines{"{p 4}|{pstd}"});
    EXPECT_EQ(s->mode, tmlmode_line);
}

TEST_F(ModeTest, LongWordsBreakWithContinuation) {
    feed("{p}\n" + std::string(300, 'x') + "\n\n");
    EXPECT_EQ(r.lines(), (Lines{std::string(79, 'x'), "> " + std::string(77, 'x'), "> " + std::string(77, 'x'),
                                "> " + std::string(67, 'x'), ""}));
    // A pending word that grows past 255 bytes goes the same way.
    r.calls.clear();
    feed("{p}\nab " + std::string(200, 'x') + "{bf:" + std::string(100, 'y') + "}\n\n");
    EXPECT_EQ(r.lines(), (Lines{"ab", std::string(200, 'x').substr(0, 79), "> " + std::string(77, 'x'),
                                "> " + std::string(44, 'x') + std::string(33, 'y'), "> " + std::string(67, 'y'), ""}));
}

TEST_F(ModeTest, HardSpacesAndBind) {
    feed("{p}\na{space 3}b{c 32}c\n{p_end}\n");
    EXPECT_EQ(r.lines(), Lines{"a   b c"});
    r.calls.clear();
    // On a 40-column paragraph "b c d" stays together only when bound.
    const std::string a35(35, 'a');
    feed("{p 0 0 0 40}\n" + a35 + " b c d\n{p_end}\n");
    feed("{p 0 0 0 40}\n" + a35 + " {bind:b c d}\n{p_end}\n");
    EXPECT_EQ(r.lines(), (Lines{a35 + " b c", "d", a35, "b c d"}));
}

TEST_F(ModeTest, BreakStartsAFirstLineAgain) {
    feed("{p 0 4}\nab{break}cd\nef gh\n{p_end}\n");
    EXPECT_EQ(r.lines(), (Lines{"ab", "    cd ef gh"}));
    EXPECT_EQ(contflags(), (std::vector<int>{0, 0}));
}

TEST_F(ModeTest, TagsSurviveTheStartOfAParagraph) {
    feed("{marker top}{p 2}\nx\n{p_end}\n");
    ASSERT_EQ(r.lines(), Lines{"  x"});
    EXPECT_EQ(tpl_tagmatch(tpl_tags(line_bytes(0).data()), "top"), 1);
}

TEST_F(ModeTest, LinksJoinTheirNeighbours) {
    feed("{p}\nsee {help regress}.  Next ({help a:x y}) z\n{p_end}\n");
    ASSERT_EQ(r.lines(), Lines{"see regress.  Next (x y) z"});
    EXPECT_EQ(links_of(line_bytes(0)), (std::vector<link_info>{{4, 11, 12, "regress"}, {20, 23, 12, "a"}}));
    EXPECT_EQ(runs_of(line_bytes(0)),
              (Runs{{tmlcol_text, 4}, {tmlcol_link, 11}, {tmlcol_text, 20}, {tmlcol_link, 23}, {tmlcol_text, 26}}));
}

TEST_F(ModeTest, LinkThatDoesNotFitStartsTheNextLine) {
    feed("{p 0 0 0 40}\n" + std::string(36, 'a') + " {help regress}\n{p_end}\n");
    ASSERT_EQ(r.lines(), (Lines{std::string(36, 'a'), "regress"}));
    EXPECT_TRUE(links_of(line_bytes(0)).empty());
    EXPECT_EQ(links_of(line_bytes(1)), (std::vector<link_info>{{0, 7, 12, "regress"}}));
    // Consecutive links each get their own record.
    r.calls.clear();
    feed("{p}\n{help a}{help b}\n{p_end}\n");
    EXPECT_EQ(links_of(line_bytes(0)), (std::vector<link_info>{{0, 1, 12, "a"}, {1, 2, 12, "b"}}));
}

TEST_F(ModeTest, TwoColumnEntries) {
    // The first column at 5, the second from column 20, later lines at 22.
    feed("{p2col 5 20 22 2:name}" + words(14, "word") + "\n{p_end}\n");
    EXPECT_EQ(r.lines(), (Lines{"    name" + blanks(11) + words(11, "word"), blanks(21) + words(3, "word")}));
    r.calls.clear();
    // A first column longer than 15 characters pushes the text down.
    feed("{p2col 5 20 22 2:abcdefghijklmnop}text\n{p_end}\n");
    EXPECT_EQ(r.lines(), (Lines{"    abcdefghijklmnop", blanks(21) + "text"}));
    EXPECT_EQ(contflags(), (std::vector<int>{0, 0}));
    r.calls.clear();
    feed("{p2col 5 20 22:x}|{p2col 20 5 22 2:x}|{res:{p2col:x}}\n");
    EXPECT_EQ(r.lines(), Lines{"{p2col 5 20 22:x}|{p2col 20 5 22 2:x}|{p2col:x}"});
}

TEST_F(ModeTest, ColumnSettings) {
    struct Case {
        const char* in;
        int c1, c2, cc, ri, io;
        bool valid;
    } cases[] = {
        {"{synoptset 25 tabbed}", 7, 32, 34, 2, -2, true},
        {"{synoptset}", 5, 27, 29, 2, 0, true},
        {"{synoptset notes}", 9, 29, 31, 2, -4, true},
        {"{synoptset 10}", 5, 17, 19, 2, 0, true},
        {"{p2colset 3 20 22 2 -2}", 3, 20, 22, 2, -2, true},
        {"{p2colset 0 5 0 1}", 1, 5, 1, 1, 2, true},  // zeros become 1, io kept
        {"{synoptset 250}", 1, 31, 35, 0, 2, false},
        {"{synoptset x}", 1, 31, 35, 0, 2, false},
        {"{synoptset 20 tabbed x}", 1, 31, 35, 0, 2, false},
        {"{p2colset 5 5 6 0}", 1, 31, 35, 0, 2, false},
        {"{p2colset 2 20 22 2 -2}", 1, 31, 35, 0, 2, false},
        {"{p2colset 1 2 3}", 1, 31, 35, 0, 2, false},
        {"{p2colset 1 2 256 0}", 1, 31, 35, 0, 2, false},
    };
    for (const auto& c : cases) {
        r.calls.clear();
        feed("{p2colreset}" + std::string(c.in) + "\n");
        EXPECT_EQ(r.lines(), Lines{c.valid ? "" : c.in}) << c.in;
        EXPECT_EQ((std::vector<int>{s->p2c1, s->p2c2, s->p2cc, s->p2ri, s->p2io}),
                  (std::vector<int>{c.c1, c.c2, c.cc, c.ri, c.io}))
            << c.in;
    }
}

TEST_F(ModeTest, RulesHeadingsAndIndentedEntries) {
    feed("{p2colset 5 20 22 2}{p2line}\n{p2line 2 -1}\n{p2line 1}\n");
    EXPECT_EQ(r.lines(), (Lines{blanks(4) + std::string(73, '-'), blanks(6) + std::string(72, '-'), "{p2line 1}"}));
    r.calls.clear();
    feed("{synoptset 20 tabbed}{synopthdr}\n{synoptline}\n{synopthdr:opts}\n");
    EXPECT_EQ(r.lines(), (Lines{"    options" + blanks(15) + "description", blanks(4) + std::string(73, '-'),
                                "    opts" + blanks(18) + "description"}));
    r.calls.clear();
    feed("{p2colset 5 20 22 2 2}{p2coldent:ab}cd\n{p_end}\n");
    EXPECT_EQ(r.lines(), Lines{blanks(6) + "ab" + blanks(11) + "cd"});
}

TEST_F(ModeTest, OptionTableWithTabHeading) {
    // The line feed after {syntab} is swallowed once: the next line stands
    // on its own.
    feed("{synoptset 20 tabbed}{...}\n{syntab:Main}\n{synopt:{opt replace}}overwrite\n{p_end}\nplain\nnext\n");
    EXPECT_EQ(r.lines(), (Lines{"    Main", blanks(6) + "replace" + blanks(13) + "overwrite", "plain", "next"}));
}

TEST_F(ModeTest, AsIsText) {
    feed("{asis}\n{bf:x}\ta\n" + std::string(81, 'z') + "\n{tmcl}\n{bf:y}\n");
    EXPECT_EQ(r.lines(), (Lines{"{bf:x}\ta", std::string(79, 'z'), "> zz", "y"}));
    EXPECT_EQ(runs_of(line_bytes(3)), (Runs{{tmlcol_text | tmlattr_bold, 1}}));
}

TEST_F(ModeTest, OldHelpFormat) {
    feed("{s6hlp}\n"
         "@regress@ and @back:!Back@ ^hi^ a@@b c^^d\n"
         ".\n"
         " . - \t\n"
         "ta\tb\n"
         "@nosuch:x!y@ @search:!x@ @back:x!y@ @  @ a^b end@\n"
         "@http://a.b@ @x!^hi^ there@ @a@@b@\n");
    const Lines l = r.lines();
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "regress and Back hi a@b c^d");
    EXPECT_EQ(links_of(line_bytes(0)), (std::vector<link_info>{{0, 7, 12, "regress"}, {12, 16, 11, ""}}));
    EXPECT_EQ(runs_of(line_bytes(0)), (Runs{{tmlcol_link, 7},
                                            {tmlcol_text, 12},
                                            {tmlcol_link, 16},
                                            {tmlcol_text, 17},
                                            {tmlcol_hilite, 19},
                                            {tmlcol_text, 27}}));
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], std::string(79, '-'));
    EXPECT_EQ(l[3], "ta      b");
    EXPECT_EQ(l[4], "@nosuch:x!y@ @search:!x@ @back:x!y@ @  @ a^b end@");
    EXPECT_TRUE(links_of(line_bytes(4)).empty());
    EXPECT_EQ(l[5], "http://a.b hi there a@b");
    EXPECT_EQ(links_of(line_bytes(5)),
              (std::vector<link_info>{{0, 10, 9, "http://a.b"}, {11, 19, 12, "x"}, {20, 23, 12, "a@b"}}));
    EXPECT_EQ(runs_of(line_bytes(5))[2], (std::pair<int, int>{tmlcol_hilite, 13}));
}

TEST_F(ModeTest, OldHelpLinesArriveInPieces) {
    feed("{s6hlp}\n");
    feed("\n");  // only the first line feed after {s6hlp} is dropped
    tmlsend(s, "par", 3);
    tmlsend(s, "tial\n", 5);
    tmlsend(s, "held", 4);
    feed("{tmcl}\n{bf:x}\n");  // "{tmcl}" completes the held line
    EXPECT_EQ(r.lines(), (Lines{"", "partial", "held", "x"}));
    r.calls.clear();
    // A held part of 1023 bytes is handled as a line of its own.
    feed("{s6hlp}\n");
    const std::string big(1023, 'b');
    tmlsend(s, big.data(), static_cast<long>(big.size()));
    tmlsend(s, "cc\n", 3);
    const Lines l = r.lines();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l.back(), "cc");
}

TEST_F(ModeTest, MarkupLogHeaderInAParagraph) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    feed("{p 4 8 2}\nx\n");
    ASSERT_EQ(tmlset_log_input(s, fds[1], 1), 0);
    char buf[256] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    close(fds[1]);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(buf).find("{p 8 8 2}\n"), std::string::npos) << buf;
}

}  // namespace
}  // namespace talvo
