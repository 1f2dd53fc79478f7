// Unit tests of the command-line tokenizer: delimiter sets, token splitting,
// quoting, length cuts, pushback and saved positions, file names, long
// tokens, the quote and bracket scanners and the copy helpers.
#include "engine/lang/tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"

namespace talvo {
namespace {

// Owns a writable copy of a line, as the tokenizer works in place.
struct Line {
    // The tokenizer is handed a plain char pointer, so the copy needs its own terminator. The
    // bytes sit in the vector's heap block, which keeps its address when a Line is moved.
    explicit Line(const std::string& s) : buf(s.begin(), s.end()) { buf.push_back('\0'); }
    char* data() { return buf.data(); }
    std::vector<char> buf;
};

// Fixture for tests that touch the tokenizer's shared state (tokstate, curcmd.macrolen and the
// stop flag). SetUp saves the two settings that tests change and TearDown puts them back, so a
// test may lower macrolen or raise the stop flag without cleaning up itself.
class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_macrolen_ = curcmd.macrolen;
        // longbuf() takes its size from macrolen, so a zero here would give gettoklong an empty
        // buffer. A value that is already set is left alone.
        if (curcmd.macrolen == 0) curcmd.macrolen = 165200;
        saved_stop_ = breakflags.stopflag.load();
        // A stop flag left raised would change results: gtokis(')') on ")" returns 1 instead of 0
        // while it is set.
        breakflags.stopflag.store(0);
    }
    void TearDown() override {
        curcmd.macrolen = saved_macrolen_;
        breakflags.stopflag.store(saved_stop_);
        settok(empty_);
    }

    // Points the tokenizer at text (kept alive by the fixture).
    char* use(const std::string& text) {
        // Appending may reallocate lines_, but the Line objects are then moved and their text
        // stays where it was. Pointers from earlier use() calls therefore stay good, which the
        // nested use() under tokhold_guard depends on.
        lines_.emplace_back(text);
        char* p = lines_.back().data();
        settok(p);
        return p;
    }

    // Reads n tokens of text with delims.
    std::vector<std::string> read(const std::string& text, const delimset& delims, std::size_t n) {
        // Each result is copied into a string at once, because the next gettok overwrites the
        // shared token buffer. Asking for more tokens than the line holds yields empty strings.
        use(text);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n; ++i) out.emplace_back(gettok(delims));
        return out;
    }

    // Sized by macrolen at the time of the call, so a test that changes macrolen must fetch a new
    // buffer. The Z filling means a comparison can only match if gettoklong wrote its own
    // terminator.
    std::vector<char> longbuf() { return std::vector<char>(static_cast<std::size_t>(curcmd.macrolen), 'Z'); }

private:
    int saved_macrolen_ = 0;
    std::uint32_t saved_stop_ = 0;
    std::vector<Line> lines_;
    char empty_[1] = {'\0'};
};

// Collects the members of a set in ascending byte order, which makes the result comparable with
// sorted() as long as the sets hold only ASCII characters. Byte 0 is left out here and checked
// separately.
std::string set_chars(const delimset& d) {
    std::string s;
    for (int c = 1; c < 256; ++c)
        if (d.has(static_cast<unsigned char>(c))) s.push_back(static_cast<char>(c));
    return s;
}

std::string sorted(std::string s) {
    std::sort(s.begin(), s.end());
    return s;
}

// --- delimiter sets -------------------------------------------------------

TEST(TokenizerSets, MatchTheirDefinitions) {
    const std::string std31 = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";
    ASSERT_EQ(std31.size(), 31u);
    // Builds an expected set by removing from std31 the characters listed in drop. For example,
    // without("-+") leaves 29 of the 31, sorted.
    auto without = [&](const std::string& drop) {
        std::string s;
        for (char c : std31)
            if (drop.find(c) == std::string::npos) s.push_back(c);
        return sorted(s);
    };
    struct Case {
        const char* name;
        const delimset* set;
        std::string chars;
    };
    const Case cases[] = {
        {"prsestd", &prsestd, sorted(std31)},
        {"prseopt", &prseopt, without("-+")},
        {"prsenum", &prsenum, without("-+")},
        {"prsevar", &prsevar, without("~")},
        {"prsestd2", &prsestd2, without("~?*")},
        {"prsefv", &prsefv, without("~?*()")},
        {"prsefvtl", &prsefvtl, without("(")},
        {"prsestdnp", &prsestdnp, without("()")},
        {"prsestdot", &prsestdot, sorted(std31 + ".")},
        {"prsefls", &prsefls, sorted(" \"'`;,<>()=[]{}|")},
        {"prseclsvar", &prseclsvar, sorted(" \\\"'`:;,={}")},
        {"prseclsvnoc", &prseclsvnoc, sorted(" \\\"'`;,={}")},
        {"prsenp", &prsenp, sorted(" ,")},
        {"prsemat", &prsemat, " "},
    };
    // A set is checked twice: through has() for byte values 1 to 255, and through its text member.
    // Since text is sorted but not made unique, a character listed twice in it would also fail.
    for (const auto& c : cases) {
        EXPECT_EQ(set_chars(*c.set), c.chars) << c.name;
        EXPECT_EQ(sorted(c.set->text), c.chars) << c.name;
        EXPECT_FALSE(c.set->has(0)) << c.name;
    }
    // Being a static_assert, this also requires that a delimset can be built and queried at
    // compile time.
    static_assert(delimset("ab").has('a') && !delimset("ab").has('c'));
}

// --- token splitting -------------------------------------------------------

TEST_F(TokenizerTest, SplitsTokens) {
    const delimset nothing("");
    const delimset comma_only(",");
    struct Case {
        const char* line;
        const delimset* set;
        std::vector<std::string> want;
    };
    // The length of want sets how many tokens are read, and the closing empty strings check that
    // reading past the end is harmless. Operators pair only in certain combinations: "x>=5" gives
    // ">=", but "<>" gives "<" and ">". A quoted token keeps one leading quote byte as its marker
    // and loses the closing quote, so "a b" in quotes arrives as a quote followed by a b, and a
    // compound string loses its backquote too.
    const Case cases[] = {
        {"a  b", &prsestd, {"a", "b", "", ""}},
        {"   ", &prsestd, {"", ""}},
        {"x>=5", &prsestd, {"x", ">=", "5", ""}},
        {"a!=b c==d e<=f g~=h", &prsestd,
         {"a", "!=", "b", "c", "==", "d", "e", "<=", "f", "g", "~=", "h", ""}},
        {"<> =! >", &prsestd, {"<", ">", "=", "!", ">", ""}},
        {"x~=5", &prsevar, {"x~", "=", "5", ""}},
        {"x~=5 y", &prsenp, {"x~=5", "y", ""}},
        {"-1 +2", &prsestd, {"-", "1", "+", "2"}},
        {"-1 +2", &prsenum, {"-1", "+2", ""}},
        {"a.b", &prsestdot, {"a", ".", "b", ""}},
        {"a.b", &prsestd, {"a.b", ""}},
        {"x* y?", &prsestd2, {"x*", "y?", ""}},
        {"`x", &prsestd, {"`", "x", ""}},
        {"`x", &prsemat, {"`x", ""}},
        {"a\tb c", &prsestd, {"a\tb", "c", ""}},
        {"a b,c", &comma_only, {"a b", ",", "c", ""}},
        {"a b, c", &nothing, {"a b, c", ""}},
        {"abc\"d\"", &prsestd, {"abc", "\"d", ""}},
        {"abc\"d e\"", &prsemat, {"abc\"d", "e\"", ""}},
        // quoted strings: a leading " marks them, in every set
        {"say \"a b\" c", &prsestd, {"say", "\"a b", "c", ""}},
        {"\"\" x", &prsestd, {"\"", "x", ""}},
        {"\"a,b\"", &prsemat, {"\"a,b", ""}},
        {"\"no end", &prsestd, {"\"no end", ""}},
        {"\"a\"\"b\"", &prsestd, {"\"a", "\"b", ""}},
        // compound strings nest and keep inner pairs
        {"`\"a `\"b\"' c\"' d", &prsestd, {"\"a `\"b\"' c", "d", ""}},
        {"`\"say \"hi\"\"' x", &prsestd, {"\"say \"hi\"", "x", ""}},
        {"`\"\"'", &prsestd, {"\"", ""}},
        {"`\"abc `\"x\"' tail", &prsestd, {"\"abc `\"x\"' tail", ""}},
        {"`\"", &prsestd, {"\"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.line, *c.set, c.want.size()), c.want) << "line: " << c.line;
}

TEST_F(TokenizerTest, EndOfLineKeepsPointerAtTerminator) {
    // The second read skips the blank at offset 2 and finds the terminator at offset 3. Both the
    // current and the last-token position must rest there and not step beyond the buffer.
    char* line = use("ab ");
    gettok(prsestd);
    gettok(prsestd);
    EXPECT_EQ(wheretok(), line + 3);
    EXPECT_EQ(lwheretok(), line + 3);
    EXPECT_EQ(tokstate.token[0], '\0');
}

TEST_F(TokenizerTest, CutsLongWordsAndQuotedContents) {
    const std::string x600(600, 'x');
    // a word: 503 characters, the rest is the next token
    auto t = read(x600, prsestd, 3);
    // The 600 characters split as 503 + 97, so nothing is lost at the cut.
    EXPECT_EQ(t[0], std::string(503, 'x'));
    EXPECT_EQ(t[1], std::string(97, 'x'));
    EXPECT_EQ(t[2], "");

    // quoted contents: 502 characters after the quote byte; the rest is
    // read as ordinary text
    for (const std::string open : {"\"", "`\""}) {
        const std::string close = open == "\"" ? "\"" : "\"'";
        char* line = use(open + x600 + close + " z");
        gettok(prsestd);
        EXPECT_EQ(std::strlen(tokstate.token), 503u) << open;
        EXPECT_EQ(tokstate.token[0], '"');
        EXPECT_EQ(std::string(tokstate.token + 1), std::string(502, 'x'));
        // The position is just after the last character kept, still inside the quotes. That leaves
        // 600 - 502 = 98 characters, which the next gettok reads as a plain word ending at the
        // closing quote.
        EXPECT_EQ(wheretok(), line + open.size() + 502);
        EXPECT_EQ(std::string(gettok(prsestd)), std::string(98, 'x')) << open;
    }

    // exactly 502 characters still close normally
    for (const std::string open : {"\"", "`\""}) {
        // Boundary case: the marker plus 502 characters is exactly the 503 that fit. The closing
        // quote must still be consumed, or the next token would not be z.
        const std::string close = open == "\"" ? "\"" : "\"'";
        use(open + std::string(502, 'y') + close + " z");
        EXPECT_EQ(std::string(gettok(prsestd) + 1), std::string(502, 'y')) << open;
        EXPECT_STREQ(gettok(prsestd), "z") << open;
    }
}

// --- pushback and saved positions ---------------------------------------

TEST_F(TokenizerTest, UngettokMovesBackOnlyOnce) {
    use("a b c");
    gettok(prsestd);
    gettok(prsestd);
    ungettok();
    // Only one step back is remembered, so the second call does nothing and the next token is b,
    // not a.
    ungettok();
    EXPECT_STREQ(tokstate.token, "b");  // token keeps its text
    EXPECT_STREQ(gettok(prsestd), "b");
    EXPECT_STREQ(gettok(prsestd), "c");

    use("a b");
    ungettok();  // nothing read yet: no effect
    EXPECT_STREQ(gettok(prsestd), "a");
}

TEST_F(TokenizerTest, PushtokIsReturnedAndCanBePushedAgain) {
    char* line = use("a b");
    gettok(prsestd);
    pushtok("zz");
    EXPECT_EQ(tokstate.ugetflg, 1);
    // A pushed token is delivered without reading the line: the position stays after a (offset 1)
    // and the last-token position stays at a (offset 0).
    EXPECT_STREQ(gettok(prsestd), "zz");
    EXPECT_EQ(wheretok(), line + 1);  // nothing moved
    EXPECT_EQ(lwheretok(), line);
    // After a pushed token was delivered, ungettok arms the pushback again instead of moving back
    // in the line. Otherwise a would be read again here.
    ungettok();
    EXPECT_STREQ(gettok(prsestd), "zz");
    EXPECT_STREQ(gettok(prsestd), "b");

    // pushing token itself keeps its text
    use("q r");
    gettok(prsestd);
    // The source is the tokenizer's own token buffer, so pushtok has to cope with source and
    // destination being the same memory.
    pushtok(tokstate.token);
    EXPECT_STREQ(gettok(prsestd), "q");
    EXPECT_STREQ(gettok(prsestd), "r");

    // an over-long text is cut to 503 characters
    const std::string long600(600, 'w');
    pushtok(long600.c_str());
    EXPECT_EQ(std::strlen(gettok(prsestd)), 503u);
}

TEST_F(TokenizerTest, ResettokForgetsPushedToken) {
    use("a b c");
    gettok(prsestd);
    tokposdf pos{};
    // The position is saved after a. Going back to it must drop both the later read of b and the
    // pushed zz, with both pushback flags cleared, so that b comes next.
    stattok(&pos);
    gettok(prsestd);
    pushtok("zz");
    resettok(&pos);
    EXPECT_EQ(tokstate.ugetflg, 0);
    EXPECT_EQ(tokstate.ugotflg, 0);
    EXPECT_STREQ(gettok(prsestd), "b");
    ungettok();
    EXPECT_STREQ(gettok(prsestd), "b");  // ungettok after resettok moves back, not a pushback
}

TEST_F(TokenizerTest, GuardsRestoreState) {
    char* outer = use("a b c");
    gettok(prsestd);
    {
        // Leaving the block puts the position back to just after a, although b and c were read
        // inside it.
        tokpos_guard g;
        gettok(prsestd);
        gettok(prsestd);
    }
    EXPECT_EQ(wheretok(), outer + 1);
    EXPECT_STREQ(gettok(prsestd), "b");
    {
        tokpos_guard g;
        gettok(prsestd);
        // A dismissed guard restores nothing, so the position stays after c, at offset 5.
        g.dismiss();
    }
    EXPECT_EQ(wheretok(), outer + 5);

    use("x y");
    gettok(prsestd);
    pushtok("pushed");
    {
        // This guard covers more than a position: the block switches to another line altogether,
        // and afterwards the outer line, its position and the token still waiting in the pushback
        // are all back.
        tokhold_guard g;
        use("inner line");
        gettok(prsestd);
        EXPECT_STREQ(tokstate.token, "inner");
    }
    EXPECT_EQ(tokstate.ugetflg, 1);
    EXPECT_STREQ(gettok(prsestd), "pushed");
    EXPECT_STREQ(gettok(prsestd), "y");
}

// --- file names ---------------------------------------------------------

TEST_F(TokenizerTest, Gettokfn) {
    struct Case {
        const char* line;
        int rc;
        const char* name;
        const char* next;
    };
    // The result is 7197 when no name is found: a bare delimiter, an empty quoted string or the
    // end of the line. The offending token is still copied to dest and consumed, so after ",
    // replace" the next token is replace. A quoted ")x" is a valid name, so a leading delimiter
    // character counts only when it is unquoted.
    const Case cases[] = {
        {"../data/my.file~1.dta, replace", 0, "../data/my.file~1.dta", ","},
        {"C:\\dir\\f-2.csv x", 0, "C:\\dir\\f-2.csv", "x"},
        {"\"my file.dta\" x", 0, "my file.dta", "x"},
        {"`\"odd \"name\"\"'", 0, "odd \"name\"", ""},
        {"\")x\"", 0, ")x", ""},
        {", replace", 7197, ",", "replace"},
        {") x", 7197, ")", "x"},
        {"\"\" x", 7197, "", "x"},
        {"", 7197, "", ""},
        {"a(b)", 0, "a", "("},
    };
    for (const auto& c : cases) {
        use(c.line);
        // 499 bytes hold the longest name, 498 characters, and its terminator.
        char dest[499];
        std::memset(dest, 'Q', sizeof dest);
        EXPECT_EQ(gettokfn(dest), c.rc) << c.line;
        EXPECT_STREQ(dest, c.name) << c.line;
        EXPECT_STREQ(gettok(prsestd), c.next) << c.line;
    }

    // into token itself: a quoted name moves down and is cut at 498 characters
    use("\"" + std::string(600, 'n') + "\"");
    EXPECT_EQ(gettokfn(tokstate.token), 0);
    EXPECT_EQ(std::string(tokstate.token), std::string(498, 'n'));
}

// --- long tokens ------------------------------------------------------------

TEST_F(TokenizerTest, GettoklongKeepsGroups) {
    const delimset nothing("");
    struct Case {
        const char* line;
        const delimset* set;
        int keep;
        const char* want;
        const char* rest;  // wheretok() afterwards
    };
    // With keep set, brackets are followed to their close, blanks included, but only if the
    // opening character is not a delimiter in the set: "(a b) y" with prsestd still gives just
    // "(". Quotes inside a word are kept whole even without keep, where gettok would split abc"d
    // e" at the blank. A group that never closes runs to the end of the line.
    const Case cases[] = {
        {"abc\"d e\"f g", &prsemat, 0, "abc\"d e\"f", " g"},
        {"x`\"a \"b\" c\"'y z", &prsemat, 0, "x`\"a \"b\" c\"'y", " z"},
        {"f(a, b) c", &prsefvtl, 1, "f(a, b)", " c"},
        {"f(a, b) c", &prsefvtl, 0, "f(a", ", b) c"},
        {"(a b)[1 2]x y", &prsemat, 1, "(a b)[1 2]x", " y"},
        {"(a b)[1 2] y", &prsestdnp, 1, "(a b)", "[1 2] y"},
        {"(a b) y", &prsestd, 1, "(", "a b) y"},
        {"f(a \")\" b) c", &prsemat, 1, "f(a \")\" b)", " c"},
        {"f(a [b) c] d", &prsemat, 1, "f(a [b) c]", " d"},
        {"f(a b", &prsemat, 1, "f(a b", ""},
        {"ab\"cd", &prsemat, 0, "ab\"cd", ""},
        {"a b", &nothing, 0, "a b", ""},
        // quoted strings and delimiters behave as in gettok
        {" \"a b\" c", &prsemat, 0, "\"a b", " c"},
        {"`\"a `\"b\"'\"' c", &prsestd, 1, "\"a `\"b\"'", " c"},
        {">= x", &prsestd, 1, ">=", " x"},
    };
    for (const auto& c : cases) {
        use(c.line);
        auto buf = longbuf();
        EXPECT_EQ(gettoklong(buf.data(), *c.set, c.keep), buf.data());
        EXPECT_STREQ(buf.data(), c.want) << c.line;
        // Compares the text left after the token, which shows both where reading stopped and that
        // nothing was skipped.
        EXPECT_STREQ(wheretok(), c.rest) << c.line;
    }
}

TEST_F(TokenizerTest, GettoklongLimits) {
    // words well past 503 characters are whole
    use(std::string(1000, 'k') + " m");
    auto buf = longbuf();
    gettoklong(buf.data(), prsestd, 0);
    EXPECT_EQ(std::strlen(buf.data()), 1000u);

    // a small macrolen: words macrolen-1, quoted contents macrolen-2
    curcmd.macrolen = 10;
    // A fresh buffer of exactly 10 bytes, matching the new limit. A word then gets 9 characters
    // and the terminator.
    buf = longbuf();
    char* line = use("abcdefghijkl m");
    gettoklong(buf.data(), prsestd, 0);
    EXPECT_STREQ(buf.data(), "abcdefghi");
    EXPECT_EQ(wheretok(), line + 9);

    use("\"abcdefghijkl\" m");
    gettoklong(buf.data(), prsestd, 0);
    // The quote marker takes one of the 9 places, leaving 8 for the contents.
    EXPECT_STREQ(buf.data(), "\"abcdefgh");

    // a group that does not fit is cut but consumed whole
    use("ab\"cdefghijkl\" z");
    gettoklong(buf.data(), prsemat, 0);
    EXPECT_STREQ(buf.data(), "ab\"cdefgh");
    EXPECT_STREQ(wheretok(), " z");

    use("f(abcdefghij)k z");
    gettoklong(buf.data(), prsemat, 1);
    EXPECT_STREQ(buf.data(), "f(abcdefg");
    // Reading stops right after the closing bracket, so k becomes the start of the next token,
    // although an uncut group would have been joined with it.
    EXPECT_STREQ(wheretok(), "k z");
}

TEST_F(TokenizerTest, GettoklongReturnsPushedToken) {
    use("a b");
    gettok(prsestd);
    pushtok(std::string(503, 'p').c_str());
    auto buf = longbuf();
    gettoklong(buf.data(), prsestd, 0);
    // A pushed token of 503 characters arrives here as 502, while gettok hands back all 503.
    EXPECT_EQ(std::string(buf.data()), std::string(502, 'p'));
    // The flag is 1 once the pushed token has been delivered. The line itself was not read, so b
    // follows.
    EXPECT_EQ(tokstate.ugotflg, 1);
    EXPECT_STREQ(gettok(prsestd), "b");
}

// --- scanners -------------------------------------------------------------

TEST(TokenizerScan, Pbrackets) {
    struct Case {
        const char* text;
        std::size_t stop;  // offset of the returned position
        int unclosed;
    };
    // All bracket kinds share one depth counter. In "(a [b) c] d" the depth runs 1, 2, 1, 0, so
    // the scan ends after the ] at offset 8 and returns offset 9. Brackets inside quotes do not
    // count, and an unclosed quote swallows the rest, which leaves the outer bracket open.
    const Case cases[] = {
        {"(a]b", 3, 0},               // one shared level: ] closes (
        {"(a [b) c] d", 9, 0},
        {"[x]", 3, 0},
        {"((a)", 4, 1},
        {"(\")\" )x", 6, 0},          // a quoted ) is skipped
        {"(`\"a)\"' )x", 9, 0},
        {"(a \"b)", 6, 1},            // unclosed quote inside
        {"(a `\"b)\"' `\"c)", 14, 1},
    };
    for (const auto& c : cases) {
        std::string s(c.text);
        // Starting at -1 shows that the count is written even when it is 0.
        int uncl = -1;
        char* r = pbrackets(s.data(), &uncl);
        EXPECT_EQ(static_cast<std::size_t>(r - s.data()), c.stop) << c.text;
        EXPECT_EQ(uncl, c.unclosed) << c.text;
        EXPECT_EQ(pbrackets(s.data(), nullptr), r);
    }
}

TEST(TokenizerScan, Quotes) {
    std::string s = "\"ab\"c";
    int flag = -1;
    // The returned position is one past the closing quote, or the terminator when there is none.
    // The flag then tells the two apart.
    EXPECT_EQ(psimplequotes(s.data(), &flag), s.data() + 4);
    EXPECT_EQ(flag, 0);
    s = "\"ab";
    EXPECT_EQ(psimplequotes(s.data(), &flag), s.data() + 3);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(psimplequotes(s.data(), nullptr), s.data() + 3);

    s = "`\"a `\"b\"' c\"' d";
    int depth = -1;
    EXPECT_EQ(pcompoundquotes(s.data(), &depth), s.data() + 13);
    EXPECT_EQ(depth, 0);
    s = "`\"a `\"b `\"c\"'";
    EXPECT_EQ(pcompoundquotes(s.data(), &depth), s.data() + s.size());
    // Here the result is a depth and not a yes or no: three openings and one close leave 2.
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(pcompoundquotes(s.data(), nullptr), s.data() + s.size());
}

TEST_F(TokenizerTest, ParseQuotedString) {
    struct Case {
        const char* text;
        int rc;
        int start, end, after;  // offsets, -1 for null
    };
    // start and end enclose the contents, with end one past the last character, and after lies
    // beyond the closing quote. In the nested case the contents run from 2 to 11 and the two
    // closing characters put after at 13.
    const Case cases[] = {
        {"  \"ab\" c", 0, 3, 5, 6},
        {"\"\"", 0, 1, 1, 2},
        {"`\"a `\"b\"' c\"' d", 0, 2, 11, 13},
        {"\"ab", 1, -1, -1, -1},
        {"`\"ab `\"c\"'", 1, -1, -1, -1},
        {"ab \"c\"", 1, -1, -1, -1},
        {"", 1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        std::string s(c.text);
        char* base = s.data();
        // The pointers start out non-null, so a failure passes only if the function sets all three
        // to null itself; an untouched one would show as offset 0.
        char* st = base;
        char* en = base;
        char* af = base;
        EXPECT_EQ(parse_quoted_string(base, &st, &en, &af), c.rc) << c.text;
        auto off = [&](char* p) { return p == nullptr ? -1 : static_cast<int>(p - base); };
        EXPECT_EQ(off(st), c.start) << c.text;
        EXPECT_EQ(off(en), c.end) << c.text;
        EXPECT_EQ(off(af), c.after) << c.text;
        EXPECT_EQ(parse_quoted_string(base, nullptr, nullptr, nullptr), c.rc) << c.text;
    }

    // from the last token read: the tokenizer moves past the string
    use("x `\"a b\"' y");
    EXPECT_EQ(parse_quoted_string(nullptr, nullptr, nullptr, nullptr), 1);  // nothing read yet
    gettok(prsestd);
    gettok(prsemat);
    char* st = nullptr;
    EXPECT_EQ(parse_quoted_string(nullptr, &st, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(st, 3), "a b");
    // Once the string has been taken, no last-token start remains to be asked for.
    EXPECT_EQ(lwheretok(), nullptr);
    EXPECT_STREQ(gettok(prsestd), "y");
}

// --- gtokis and position helpers -----------------------------------------

TEST_F(TokenizerTest, Gtokis) {
    struct Case {
        const char* line;
        char c;
        int rc;
    };
    // A '\0' asks for the end of the line. The whole token must equal the character, so "==" does
    // not match '=', and an empty quoted string is not the end of the line because its token still
    // holds the quote marker.
    const Case cases[] = {
        {"", '\0', 0},   {"   ", '\0', 0}, {"x", '\0', 198}, {",", ',', 0},
        {", x", ',', 0}, {"==", '=', 198}, {"x", ',', 198},  {"\"\"", '\0', 198},
    };
    for (const auto& c : cases) {
        use(c.line);
        EXPECT_EQ(gtokis(c.c), c.rc) << c.line;
    }
    // With the stop flag raised the result is 1 even though the token matches.
    breakflags.stopflag.store(1);
    use(")");
    EXPECT_EQ(gtokis(')'), 1);
}

TEST_F(TokenizerTest, PositionHelpers) {
    char* line = use("  ,,,x \t y");
    EXPECT_EQ(gettok_next_char(), ' ');
    // Looks past the blanks to the first comma at offset 2 without moving the position, as the
    // next check confirms.
    EXPECT_EQ(peektok_chr(), line + 2);
    EXPECT_EQ(wheretok(), line);
    trimtok(',');  // not at c_ptr: nothing moves
    EXPECT_EQ(wheretok(), line);
    trimtokwhite();
    EXPECT_EQ(wheretok(), line + 2);
    trimtok(',');
    EXPECT_EQ(wheretok(), line + 5);
    gettok(prsestd);
    // Tabs are skipped here as well as blanks, unlike in gettok with prsestd, where a tab is an
    // ordinary character of a word.
    trimtokwhite();
    EXPECT_EQ(gettok_next_char(), 'y');
    gettok(prsestd);
    // The terminator must not count as a character to skip, or the scan would run off the end of
    // the line.
    trimtok('\0');  // at the terminator: stays
    EXPECT_EQ(gettok_next_char(), '\0');
}

// --- copy helpers -------------------------------------------------------------

TEST(TokenizerCopy, BoundedCopies) {
    char d[8];
    std::memset(d, 'Q', sizeof d);
    // The size counts the terminator, so 5 allows four characters and 1 leaves an empty string.
    stccpy(d, "abcdefghij", 5);
    EXPECT_STREQ(d, "abcd");
    stccpy(d, "ab", sizeof d);
    EXPECT_STREQ(d, "ab");
    stccpy(d, "zz", 1);
    EXPECT_STREQ(d, "");

    static const char src[] = "abcdef";  // read-only source
    // The source is constant data, so stccpy2 may not write to it, not even for a moment to mark
    // the cut.
    stccpy2(d, src, 4);
    EXPECT_STREQ(d, "abc");
    stccpy2(d, src, 8);
    EXPECT_STREQ(d, "abcdef");
    stccpy2(d, src, 1);
    EXPECT_STREQ(d, "");

    char out[4] = {'Q', 'Q', 'Q', 'Q'};
    const char in[] = "abcdef";
    // copyinto is bounded by both ranges and adds no terminator: three of six characters fit and
    // the fourth byte keeps its Q. The next call is limited by its source instead and copies two.
    EXPECT_EQ(copyinto(out, out + 3, in, in + 6), 3u);
    EXPECT_EQ(std::string(out, 4), "abcQ");
    EXPECT_EQ(copyinto(out, out + 4, in + 4, in + 6), 2u);
    EXPECT_EQ(std::string(out, 4), "efcQ");
    // An empty destination range copies nothing and returns 0.
    EXPECT_EQ(copyinto(out, out, in, in + 6), 0u);
}

}  // namespace
}  // namespace talvo
