// The markup directives seen through a recording renderer: the name rules,
// characters, rules and spacing, alignment, titles, links and their kinds,
// tags, the shorthands of syntax diagrams, and argument reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/output/tml_directives.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"
#include "output_recorder.h"
#include "test_support.h"

namespace talvo {
namespace {

using outtest::recorder;
using outtest::StreamTest;
using Lines = std::vector<std::string>;

using testsup::link_info;
using testsup::links_of;
using testsup::Runs;
using testsup::runs_of;

// Feeds markup to a stream and examines the packaged lines that reach a recorder: their text,
// attribute runs, links and tags. Most table tests call render, which opens a fresh stream for
// each input, while the StreamTest cases share the fixture's stream s and recorder r and clear the
// recorder between sends. Input ends in a newline so that the line is completed and recorded.
// Tests that change the global tmldirs put it back, as later tests rely on it. The last tests call
// the argument readers directly on a cursor, with no rendering.
std::vector<std::string> tags_of(const std::vector<unsigned char>& tpl) {
    std::vector<std::string> out;
    for (const unsigned char* p = tpl_tags(tpl.data()); *p; p += std::strlen(reinterpret_cast<const char*>(p)) + 1)
        out.emplace_back(reinterpret_cast<const char*>(p));
    return out;
}

// Renders markup sent a line per chunk, as files are, on a fresh stream.
recorder render(const std::string& markup, int charmode = 0) {
    recorder r;
    tmldf* s = tmlopen();
    tmlset_user(s, recorder::render, &r);
    if (charmode) {
        tmlcharsdf c{79, charmode};
        tmlset_chars(s, &c);
    }
    for (std::size_t p = 0; p < markup.size();) {
        std::size_t q = markup.find('\n', p);
        // The newline stays with its chunk, so "a\nb" is sent as "a\n" and then "b". Input without
        // a final newline goes out as it is.
        q = q == std::string::npos ? markup.size() : q + 1;
        tmlsend(s, markup.data() + p, static_cast<long>(q - p));
        p = q;
    }
    // The stream holds a pointer to the local r, so it has to be closed before r is returned.
    tmlclose(s);
    return r;
}

// The complete lines (code 1) as packaged bytes.
std::vector<std::vector<unsigned char>> packaged(const recorder& r) {
    std::vector<std::vector<unsigned char>> out;
    for (const auto& c : r.calls)
        if (c.code == tmlrq_line) out.push_back(c.bytes);
    return out;
}

// Two pieces of markup give the same lines, byte for byte.
void expect_same(const std::string& a, const std::string& b, int charmode = 0) {
    // Comparing packages and not just text means that a difference in colour, font or link target
    // fails too. Both sides get the newline that completes their line.
    EXPECT_EQ(packaged(render(a + "\n", charmode)), packaged(render(b + "\n", charmode))) << a << " vs " << b;
}

// A directive that is refused appears in the output as it was typed, braces included, and that is
// how the rows show a rejection. The {? form instead shows the text of an unknown name, or nothing
// when it has none. A colon inside quotes does not start the text, so {?nosuch a "b:c" :d} leaves
// d.
TEST(TmlDirectives, TextTable) {
    // Layout is counted on a line of 79 columns. {hline -5} after 10 characters draws 79 - 10 - 5
    // = 64 dashes. Centring ab in 7 leaves 5 spare columns, 2 before and 3 after, and rcenter
    // swaps the two; text wider than its field is kept whole. {right:end} after 78 characters has
    // no room left and moves to the next line. Tab stops are 8 apart, so a tab after 7 characters
    // adds one blank.
    struct Case {
        std::string in;
        Lines lines;
    } cases[] = {
        // names: a 14-character name is never one, tolerant or not
        {"{varlist}|{depvarlistabcd:x}|{?depvarlistabcd:x}\n", {"varlist|{depvarlistabcd:x}|{?depvarlistabcd:x}"}},
        {"{?nosuch:shown}|{?nosuch}|{nosuch:shown}|{?nosuch a \"b:c\" :d}\n", {"shown||{nosuch:shown}|d"}},
        {"{ res}a{*comment {with} braces}b\n", {"ab"}},
        // characters
        {"{c 0x41}{c 65}{c 'g}{c S|}{c $|}{c -(}{c )-}\n", {"AA`$${}"}},
        {"{c 0x4}|{c 0X41}|{c 256}|{c TLC TRC}|{c Q'}\n", {"{c 0x4}|{c 0X41}|{c 256}|{c TLC TRC}|{c Q'}"}},
        // rules and spacing
        {"0123456789{hline -5}\n", {"0123456789" + std::string(64, '-')}},
        {"{hline 300}|{hline -100}|{hline 2 x}\n", {"{hline 300}|{hline -100}|{hline 2 x}"}},
        {"{tab}a\n1234567{tab}b\n", {"        a", "1234567 b"}},
        {"a{space 3}b{space 0}c|{space 256}|{space}\n", {"a   bc|{space 256}|{space}"}},
        {"{dup 3:ab}{dup 0:x}|{dup 1000:x}|{dup 2}\n", {"ababab|{dup 1000:x}|{dup 2}"}},
        {"ab{col 6:-=}|\n", {"ab-=-=|"}},
        {"x\n{.-}\ny\n", {"x", std::string(79, '-'), "y"}},
        {"a{...}\nb{break}c\n", {"ab", "c"}},
        // alignment
        {"{center 7:ab}|{rcenter 7:ab}|{center 2:abc}|\n", {"  ab   |   ab  |abc|"}},
        {"{ralign 6:ab}x{lalign 4:ab}|{ralign:ab}\n", {"    abx" "ab  |{ralign:ab}"}},
        {"{right:end}\n", {std::string(76, ' ') + "end"}},
        {"{center:ab}\n", {std::string(38, ' ') + "ab" + std::string(39, ' ')}},
        {"{rcenter:ab}\n", {std::string(39, ' ') + "ab" + std::string(38, ' ')}},
        {std::string(78, 'x') + "{right:end}\n", {std::string(78, 'x'), std::string(76, ' ') + "end"}},
        {"ab{center:{bf:xy}}\n", {"ab" + std::string(37, ' ') + "xy" + std::string(38, ' ')}},
        // titles and dialog tabs
        {"  {title:Title}\n", {"  Title", "  -----"}},
        {"{title:}x\n", {"x"}},
        {"{dlgtab:Main}\n",
         {"        +------+", "    ----+ Main +" + std::string(79 - 2 - 16, '-')}},
        {"{dlgtab 0 0:Main}\n", {"    +------+", "----+ Main +" + std::string(79 - 12, '-')}},
        // shorthands
        {"{ifin}{weight}\n", {"[if] [in][weight]"}},
        {"{manhelp summarize R}\n", {"[R] summarize"}},
        {"{manhelpi summarize R:summ}\n", {"[R] summ"}},
        {"{var}|{var:1}|{depvars}\n", {"varname|varname1|depvarlist"}},
        {"{opt replace}|{opt by(varlist)}|{opt r:obust}|{opt f:mt(%fmt)}|{opt x()}\n",
         {"replace|by(varlist)|robust|fmt(%fmt)|x()"}},
        {"{opt by(}|{opt ()}|{opth x}|{opth x()}\n", {"{opt by(}|{opt ()}|{opth x}|{opth x()}"}},
        {"{cmdab:rep:lace}|{cmdab:a}|{cmdab:a:b:c}|{cmdab x}\n", {"replace|a|abc|{cmdab x}"}},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.in).lines(), c.lines) << c.in;
}

TEST(TmlDirectives, AccentedLettersByCharacterSet) {
    // Each name has one expected byte per character set: latin1 applies when tmlcharset is 1, mac
    // when it is 0. Y' gives 89, a plain Y, in the second.
    struct Case {
        const char* name;
        int latin1, mac;
    } cases[] = {{"A'", 193, 231}, {"A'g", 192, 203}, {"O~", 213, 205}, {"Y'", 221, 89},
                 {"y:", 255, 216}, {"C=", 128, 69},   {"L-", 163, 163}, {"n~", 241, 150},
                 {"e^", 234, 144}, {"u'g", 249, 157}};
    for (int set : {1, 0}) {
        tmldirs.tmlcharset = set;
        for (const auto& c : cases) {
            const Lines l = render(std::string("{c ") + c.name + "}\n").lines();
            ASSERT_EQ(l.size(), 1u);
            // char may be signed, in which case 193 would compare as -63 without the cast.
            EXPECT_EQ(static_cast<unsigned char>(l[0][0]), set ? c.latin1 : c.mac) << c.name << " set " << set;
        }
        // Names without a cell in the table are not characters.
        EXPECT_EQ(render("{c E~}{c Y'g}\n").lines(), Lines{"{c E~}{c Y'g}"});
    }
    tmldirs.tmlcharset = 1;
}

TEST(TmlDirectives, LineDrawingIsMarkedAndMadeAscii) {
    const recorder r = render("{c TLC}{hline 3}{c TRC}x\n");
    ASSERT_EQ(r.lines(), Lines{"+---+x"});
    const auto& b = r.calls[0].bytes;
    // A run here is its attributes and the column where it ends. The two corners and three dashes
    // carry the wide mark up to column 5, and the x is plain up to 6.
    EXPECT_EQ(runs_of(b), (Runs{{tmlcol_text | tmlattr_wide, 5}, {tmlcol_text, 6}}));
    // The package keeps the line-drawing code; the plus sign seen above comes from turning it into
    // ASCII for lines().
    EXPECT_EQ(tpl_text(b.data())[0], tml_tlc);
}

TEST(TmlDirectives, ShorthandsSendTheirMarkup) {
    expect_same("{opt replace}", "{cmd:replace}");
    expect_same("{opt by(varlist)}", "{cmd:by(}{it:varlist}{cmd:)}");
    // Words in the argument are set in italics and the commas and stars between them in the
    // command font. Square brackets, in the next row, stay plain.
    expect_same("{opt x(a,b*)}", "{cmd:x(}{it:a}{cmd:,}{it:b}{cmd:*}{cmd:)}");
    expect_same("{opt x([a])}", "{cmd:x(}[{it:a}]{cmd:)}");
    expect_same("{opt x()}", "{cmd:x()}");
    // A colon before the parenthesis marks the shortest abbreviation, as cmdab does, and is not
    // printed.
    expect_same("{opt r:obust}", "{cmdab:r:obust}");
    expect_same("{opt f:mt(%fmt)}", "{cmdab:f:mt:(}{cmd:%}{it:fmt}{cmd:)}");
    expect_same("{opth by(varlist)}", "{cmd:by(}{it:{help varlist}}{cmd:)}");
    expect_same("{varlist}", "{it:{help varlist}}");
    // The digit is added to the visible text alone; the link still leads to newvar.
    expect_same("{newvar:2}", "{it:{help newvar:newvar2}}");
    expect_same("{dtype}", "[{it:{help datatypes:type}}]");
    expect_same("{manhelp summarize R}", "{help summarize:{bf:[R] summarize}}");
    expect_same("{manhelpi summarize R:sum}", "{help summarize:{bf:[R]} {it:sum}}");
}

TEST(TmlDirectives, CmdabByCharacterMode) {
    const auto hi = tmlcol_hilite, txt = tmlcol_text;
    // Mode 0 tells the abbreviation from the rest by colour, mode 1 by underline. Equal neighbours
    // merge into one run: in mode 1, lace and s have the same attributes, so rep:lace:s ends in a
    // single run up to column 8. A name without a second part is not underlined, even in mode 1.
    struct Case {
        const char* in;
        int charmode;
        Runs runs;
    } cases[] = {
        {"{cmdab:rep:lace}", 0, {{hi, 3}, {txt, 7}}},
        {"{cmdab:rep:lace}", 1, {{hi | tmlattr_ul, 3}, {hi, 7}}},
        {"{cmdab:rep:lace:s}", 0, {{hi, 3}, {txt, 7}, {hi, 8}}},
        {"{cmdab:rep:lace:s}", 1, {{hi | tmlattr_ul, 3}, {hi, 8}}},
        {"{cmdab:all}", 0, {{hi, 3}}},
        {"{cmdab:all}", 1, {{hi, 3}}},
    };
    for (const auto& c : cases) {
        const recorder r = render(std::string(c.in) + "\n", c.charmode);
        EXPECT_EQ(runs_of(r.calls[0].bytes), c.runs) << c.in << " mode " << c.charmode;
    }
}

TEST(TmlDirectives, TitleInCharacterModeOne) {
    const recorder r = render("{title:Ab}\n", 1);
    ASSERT_EQ(r.lines(), Lines{"Ab"});
    // Mode 1 puts the underline into the attributes, so no second line of dashes follows as it
    // does in mode 0.
    EXPECT_EQ(runs_of(r.calls[0].bytes), (Runs{{tmlcol_text | tmlattr_bold | tmlattr_ul, 2}}));
}

TEST(TmlDirectives, LinkKinds) {
    // Without a colon the target doubles as the visible text. Quotes are taken off the target, and
    // a colon between them belongs to it. Directives that take just a text leave the action empty.
    struct Case {
        const char* in;
        int kind;
        const char* action;
        const char* text;
    } cases[] = {
        {"{help regress}", 12, "regress", "regress"},
        {"{helpb regress:reg}", 12, "regress", "reg"},
        {"{search r(1):r(1);}", 14, "r(1)", "r(1);"},
        {"{net from x}", 15, "from x", "from x"},
        {"{ado describe}", 16, "describe", "describe"},
        {"{adorm 1}", 10, "1", "1"},
        {"{rnethelp x}", 18, "x", "x"},
        {"{browse \"http://a.b/c:d\"}", 9, "http://a.b/c:d", "http://a.b/c:d"},
        {"{browse \"http://a.b\":site}", 9, "http://a.b", "site"},
        {"{view a.log}", 19, "a.log", "a.log"},
        {"{dialog regress}", 25, "regress", "regress"},
        {"{talvo describe}", 21, "describe", "describe"},
        {"{kovacmd x}", 23, "x", "x"},
        {"{update:check}", 17, "", "check"},
        {"{update query}", 17, "query", "query"},
        {"{back:Back}", 11, "", "Back"},
        {"{clearmore:more}", 8, "", "more"},
        {"{news:News}", 20, "", "News"},
        {"{ado_d:a}{asdialog:b}", 1, "", "a"},
        {"{help_d:a}", 2, "", "a"},
        {"{cdialog:a}", 2, "", "a"},
        {"{net_d:a}", 3, "", "a"},
        {"{nfdialog:a}", 4, "", "a"},
        {"{search_d:a}", 5, "", "a"},
        {"{ufdialog:a}", 6, "", "a"},
        {"{view_d:a}", 7, "", "a"},
    };
    for (const auto& c : cases) {
        const recorder r = render(std::string(c.in) + "\n");
        ASSERT_EQ(r.lines().size(), 1u) << c.in;
        const auto l = links_of(r.calls[0].bytes);
        // One row holds two links, so at least one is asked for and the first is checked. The text
        // below is compared as a prefix for the same reason.
        ASSERT_GE(l.size(), 1u) << c.in;
        EXPECT_EQ(l[0].kind, c.kind) << c.in;
        EXPECT_EQ(l[0].action, c.action) << c.in;
        EXPECT_EQ(r.lines()[0].substr(0, std::strlen(c.text)), c.text) << c.in;
        // The mask drops the font bits, since helpb also sets bold.
        EXPECT_EQ(runs_of(r.calls[0].bytes)[0].first & tmlattr_colour, tmlcol_link) << c.in;
    }
}

TEST(TmlDirectives, LinkRules) {
    // Targets where none belongs, missing targets, empty texts, and a link
    // inside a link (which shows literally inside the outer one).
    EXPECT_EQ(render("{help}|{back}|{back x:y}|{help x:  }|{update}|{netpref_d:x}\n").lines(),
              Lines{"{help}|{back}|{back x:y}|{help x:  }|{update}|{netpref_d:x}"});
    const recorder r = render("{help a:b{help c}d}\n");
    ASSERT_EQ(r.lines(), Lines{"b{help c}d"});
    // The inner directive is printed as 8 characters between b and d, so the one link covers
    // columns 0 to 10 with kind 12 and target a.
    EXPECT_EQ(links_of(r.calls[0].bytes), (std::vector<link_info>{{0, 10, 12, "a"}}));
    // helpb shows its text bold; colour and font come back after the link.
    const recorder b = render("{helpb a:x}y\n");
    EXPECT_EQ(runs_of(b.calls[0].bytes), (Runs{{tmlcol_link | tmlattr_bold, 1}, {tmlcol_text, 2}}));
}

TEST_F(StreamTest, StreamLinkKindsFollowTheStream) {
    // The kinds of these two links are read from the stream; a fresh stream gives them 21 and 23.
    s->cmdlinkkind = 22;
    s->kovalinkkind = 24;
    send("{talvo a}{kovacmd b}\n");
    const auto l = links_of(r.calls[0].bytes);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].kind, 22);
    EXPECT_EQ(l[1].kind, 24);
}

TEST_F(StreamTest, LinkAreaFullMakesTheLinkLiteral) {
    // 765 bytes of links: each link of a 100-byte action takes 105.
    std::string target(100, 'a');
    std::string line;
    for (int i = 0; i < 8; ++i) line += "{help " + target + ":x}";
    send(line + "\n");
    const auto l = links_of(r.calls[0].bytes);
    // Seven links take 7 * 105 = 735 bytes, and an eighth would need 840. The text shows seven x's
    // and then the eighth directive as typed.
    EXPECT_EQ(l.size(), 7u);
    EXPECT_EQ(r.calls[0].text.substr(0, 13), "xxxxxxx{help ");
}

TEST_F(StreamTest, TagsFromNewpageAndMarker) {
    send("{newpage}{marker sec1}a{marker " + std::string(40, 'm') + "}\n");
    // {newpage} is stored as a form feed tag, and a marker name is cut to 32 bytes.
    EXPECT_EQ(tags_of(r.calls[0].bytes), (Lines{"\f", "sec1", std::string(32, 'm')}));
    r.calls.clear();
    // The tag area takes 99 bytes with its closing NUL: two 40-byte names
    // fit, a third does not and shows literally.
    const std::string m(40, 'x');
    send("{marker " + m + "}{marker " + m + "}{marker " + m + "}\n");
    // After the cut each name takes 33 bytes with its NUL. Two take 66; a third would bring that
    // to 99 and leave no byte for the closing NUL.
    EXPECT_EQ(tags_of(r.calls[0].bytes).size(), 2u);
    EXPECT_EQ(r.calls[0].text, "{marker " + m + "}");
    // The list ends at an empty string, as tags_of reads it, so an empty tag cannot be stored and
    // is refused with 1.
    EXPECT_EQ(add_tag(s, ""), 1);
}

TEST_F(StreamTest, CclReadsTheSystemValue) {
    send("[{ccl nosuch}]\n");
    EXPECT_EQ(r.lines(), Lines{"[]"});  // the placeholder gives the empty text
    const tmlcclfn saved = tmldirs.tml_ccl_source;
    // The value handed back is itself markup, which is why os comes out bold. A 33-character name
    // is refused and printed as typed.
    tmldirs.tml_ccl_source = [](const char* name, char* out, int cap) {
        return std::snprintf(out, static_cast<std::size_t>(cap), "{bf:%s}", name);
    };
    r.calls.clear();
    send("[{ccl os}]{ccl " + std::string(33, 'n') + "}\n");
    tmldirs.tml_ccl_source = saved;
    EXPECT_EQ(r.lines(), Lines{"[os]{ccl " + std::string(33, 'n') + "}"});
    // Run 0 is the opening bracket, so the value is run 1.
    EXPECT_EQ(runs_of(r.calls[0].bytes)[1].first, tmlcol_text | tmlattr_bold);
}

TEST_F(StreamTest, AttributesWithAndWithoutText) {
    // {res:a} colours its own text and then falls back, while {res} lasts until {reset}. Underline
    // is laid over the colour, and {ul off} removes just the underline.
    send("{res:a}b{res}c{ul on}d{ul off}e{reset}f\n");
    EXPECT_EQ(runs_of(r.calls[0].bytes), (Runs{{tmlcol_result, 1},
                                               {tmlcol_text, 2},
                                               {tmlcol_result, 3},
                                               {tmlcol_result | tmlattr_ul, 4},
                                               {tmlcol_result, 5},
                                               {tmlcol_text, 6}}));
}

TEST_F(StreamTest, HlineWithoutNumberOnlyInLineMode) {
    // Inside a paragraph the text is still to be wrapped, and hline without a number is left as
    // typed.
    send("{p}\nx{hline}\n{p_end}\n");
    EXPECT_EQ(r.lines(), Lines{"x{hline}"});
}

TEST(TmlArguments, Tokens) {
    tmldf* s = tmlopen();
    auto toks = [s](const char* text, char delim) {
        tmlcursor c{s, text, text + std::strlen(text)};
        std::vector<std::string> out;
        // An empty token stands for both the end of the text and a token that cannot be read, so
        // the loop stops at either.
        for (int i = 0; i < 6; ++i) {
            std::string t = tmlgettok(&c, delim);
            if (t.empty()) break;
            out.push_back(t);
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(toks("  a b:c", ':'), (V{"a", "b", ":", "c"}));
    // A quoted token keeps its opening quote and loses the closing one. An unclosed quote, in the
    // next line, gives nothing.
    EXPECT_EQ(toks("\"a b\" c", ':'), (V{"\"a b", "c"}));
    EXPECT_EQ(toks("\"open", ':'), V{});
    // Compound quotes nest: the inner pair stays in the token, and the outer pair is reduced to
    // its leading double quote.
    EXPECT_EQ(toks("`\"a `\"b\"' c\"' d", ':'), (V{"\"a `\"b\"' c", "d"}));
    EXPECT_EQ(toks("a:b", ' '), (V{"a:b"}));
    // A token may have at most 254 characters. One more gives an empty token, not a shortened one.
    EXPECT_EQ(toks((std::string(255, 'x') + " y").c_str(), ':'), V{});
    EXPECT_EQ(toks((std::string(254, 'x') + " y").c_str(), ':'), (V{std::string(254, 'x'), "y"}));

    auto str = [s](const char* text) {
        tmlcursor c{s, text, text + std::strlen(text)};
        std::string v = tmlgetstr(&c);
        // What follows the bar is the input left at the cursor, so each check also shows where
        // reading stopped.
        return v + "|" + std::string(c.pos, c.end);
    };
    // Blanks around the value are dropped and the colon is left for the caller. Text that is too
    // long, as in the last case, gives an empty value with the cursor at the end.
    EXPECT_EQ(str(" a b :text"), "a b|:text");
    EXPECT_EQ(str("\"a:b\" :t"), "a:b| :t");
    EXPECT_EQ(str(std::string(255, 'x').c_str()), "|");

    const char* t = "x ";
    tmlcursor c{s, t, t + 2};
    // The result is 1 while something other than blanks is left, and 0 from the trailing blank on.
    EXPECT_EQ(tmlgeteol(&c), 1);
    c.pos = t + 1;
    EXPECT_EQ(tmlgeteol(&c), 0);

    int flag = -1;
    const char* u = " : rest";
    tmlcursor cu{s, u, u + std::strlen(u)};
    // With a flag to fill, a colon is allowed: the flag becomes 1 and the cursor moves past it.
    // With a null flag the same colon is an error.
    EXPECT_EQ(chk_std_syntax(&cu, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(std::string(cu.pos), " rest");
    // The first call moved the cursor, so it is set back to the start.
    cu = {s, u, u + std::strlen(u)};
    EXPECT_EQ(chk_std_syntax(&cu, nullptr), 1);
    tmlclose(s);
}

TEST(TmlArguments, Numbers) {
    EXPECT_EQ(mkdecimalnumber(""), 0);
    EXPECT_EQ(mkdecimalnumber("255"), 255);
    // The unsigned reader can use -1 for an error because it takes no signs at all, not even a
    // plus. The signed one may return negative values and so reports errors through err.
    EXPECT_EQ(mkdecimalnumber("+1"), -1);
    EXPECT_EQ(mkdecimalnumber("1a"), -1);
    int err = 0;
    EXPECT_EQ(mksigneddecimalnumber("-12", &err), -12);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(mksigneddecimalnumber("+7", &err), 7);
    mksigneddecimalnumber("--1", &err);
    EXPECT_EQ(err, 1);
    mksigneddecimalnumber("-", &err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(hexdigit('0'), 0);
    EXPECT_EQ(hexdigit('f'), 15);
    EXPECT_EQ(hexdigit('F'), 15);
    EXPECT_EQ(hexdigit('g'), -1);
}

}  // namespace
}  // namespace talvo
