// The Do-file Editor's text algorithms and colouring over texts and
// selections: tables of cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/doeditor/docolour.h"
#include "gui/doeditor/doview_algo.h"

using namespace talvo::gui::doeditor;

namespace {
text16 T(const char* s) { return from_utf8(s); }
}  // namespace

TEST(DoView, BraceSearchAndDoubleClick) {
    struct c {
        const char* text;
        long at;
        range want;
    } cases[] = {
        {"f(a(b)c)", 1, {1, 7}},    // the first "(" to the last ")"
        {"f(a(b)c)", 7, {1, 7}},    // from the closing one backwards
        {"f(a(b)c)", 3, {3, 3}},    // the inner pair
        {"x(a(b)c", 1, {1, 1}},     // unmatched: the brace alone
        {"[a{b}]", 0, {0, 6}},      // other kinds of brace, nested
        {"sum(x) foo", 8, {7, 3}},  // a word
        {"a_1+b", 1, {0, 3}},       // "_" and digits are word characters
    };
    for (const auto& k : cases) EXPECT_EQ(doubleClickRange(T(k.text), k.at), k.want) << k.text << " @" << k.at;
}

TEST(DoView, MatchBrace) {
    struct c {
        const char* text;
        long caret;
        long want;  // -1: nothing
    } cases[] = {
        {"(x)", 3, 0},   // after the closing one: the opening one
        {"(x)", 0, 2},   // at the opening one
        {"(x)", 1, 2},   // just after "(": that brace, so its partner
        {"ab cd", 2, -1},
        {"((x)", 0, -1},  // no partner
        {"{a[b]c}", 7, 0},
    };
    for (const auto& k : cases) {
        const auto r = matchBrace(T(k.text), k.caret);
        if (k.want < 0) EXPECT_FALSE(r) << k.text << " @" << k.caret;
        else {
            ASSERT_TRUE(r) << k.text << " @" << k.caret;
            EXPECT_EQ(*r, (range{k.want, 1})) << k.text << " @" << k.caret;
        }
    }
    EXPECT_FALSE(canMatchBrace(T("ab cd"), {2, 0}));
    EXPECT_TRUE(canMatchBrace(T("(x)"), {3, 0}));
    EXPECT_FALSE(canMatchBrace(T("(x)"), {0, 2}));
    EXPECT_FALSE(canMatchBrace(T(""), {0, 0}));
}

TEST(DoView, BalanceWidensToEnclosingBlocks) {
    const text16 t = T("(a(b)c)");
    const auto first = balance(t, {3, 0});  // the caret before b
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (range{2, 3}));
    const auto second = balance(t, *first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (range{0, 7}));
    EXPECT_FALSE(balance(t, *second));
    EXPECT_FALSE(balance(t, {0, 0}));  // directly before the first "("
    // A closed sibling block after the caret is stepped over.
    const auto r = balance(T("{ a (b) (c) }"), {2, 0});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (range{0, 13}));
    EXPECT_FALSE(balance(T("no braces"), {2, 0}));
}

TEST(DoView, ShiftLeft) {
    struct c {
        const char* text;
        int tab;
        const char* want;
        bool beep;
    } cases[] = {
        {"  a\n    b\n      c\n", 4, "a\nb\n    c\n", false},
        {"a\nb\n", 4, "a\nb\n", true},                  // no indentation: beep
        {"\tx\n \ty\n", 4, "x\n\ty\n", false},         // a tab goes alone; one blank takes its one step
        {"      c\n", 0, "    c\n", false},            // tab size 0 acts as 4
        {"      c\n", 81, "    c\n", false},           // and so does 81
        {"   c\n", 2, "  c\n", false},                 // 3 mod 2 = 1
        {"  a", 4, "a", false},                        // a last line without terminator
    };
    for (const auto& k : cases) {
        const text16 t = T(k.text);
        const shift_result r = shiftLeft(t, {0, long(t.size())}, k.tab);
        EXPECT_EQ(to_utf8(apply(t, r.edits)), k.want) << k.text;
        EXPECT_EQ(r.beep, k.beep) << k.text;
        EXPECT_EQ(r.selection, (range{0, long(from_utf8(k.want).size())})) << k.text;
    }
    // Only the lines the selection touches; the selection stays on them.
    const text16 t = T("    a\n    b\n    c\n");
    const shift_result r = shiftLeft(t, {7, 0}, 4);
    EXPECT_EQ(to_utf8(apply(t, r.edits)), "    a\nb\n    c\n");
    EXPECT_EQ(r.selection, (range{6, 2}));
}

TEST(DoView, ShiftRight) {
    const text16 t = T("a\nb\nc\n");
    const shift_result r = shiftRight(t, {0, 5});
    EXPECT_EQ(to_utf8(apply(t, r.edits)), "\ta\n\tb\n\tc\n");
    EXPECT_EQ(r.selection, (range{0, 9}));
    EXPECT_FALSE(r.beep);
    const text16 u = T("x\ny");  // a caret in the last line, no terminator
    const shift_result s = shiftRight(u, {3, 0});
    EXPECT_EQ(to_utf8(apply(u, s.edits)), "x\n\ty");
    EXPECT_EQ(s.selection, (range{2, 2}));
    EXPECT_TRUE(shiftRight(T(""), {0, 0}).edits.empty());
}

TEST(DoView, AutoIndentPlacardAndGoToLine) {
    EXPECT_EQ(to_utf8(autoIndent(T("\t  foo\n"), 7)), "\t  ");
    EXPECT_EQ(to_utf8(autoIndent(T("foo\n"), 4)), "");
    EXPECT_EQ(to_utf8(autoIndent(T("a\n  b c\nd"), 8)), "  ");
    EXPECT_EQ(placardTitle(T("x"), 0), "Line:      1");
    EXPECT_EQ(placardTitle(T("a\nb\nc"), 4), "Line:      3");
    struct c {
        const char* text;
        long n, want;
    } cases[] = {
        {"a\nb\nc\n", 0, 0}, {"a\nb\nc\n", 2, 2}, {"a\nb\nc\n", 99, 6}, {"a\nb\nc", 99, 5}, {"", 5, 0},
        {"a\nb\nc", 3, 4},
    };
    for (const auto& k : cases) EXPECT_EQ(goToLine(T(k.text), k.n), k.want) << k.text << " " << k.n;
}

TEST(DoView, WindowSnapsToWholeCells) {
    // Chrome of 20 (window 500, visible 480), cells of 7: 480 -> 483 -> 69 cells.
    EXPECT_DOUBLE_EQ(snapSize(503, 500, 480, 7), 7 * 69 + 20);
    EXPECT_DOUBLE_EQ(snapSize(502, 500, 480, 7), 7 * 69 + 20);
    EXPECT_DOUBLE_EQ(snapSize(507, 500, 480, 7), 7 * 70 + 20);
}

namespace {
std::string letters(const std::vector<std::string>& lines, std::vector<int>* states = nullptr,
                    const prefix_test& prefix = command_prefix) {
    std::string out;
    int st = 0;
    // A fixed command list: the colouring itself, not the table.
    const command_test test = [](const std::string& w) {
        static const std::vector<std::string> known = {"display", "local",   "summarize", "di",
                                                       "regress", "quietly", "noisily",   "capture",
                                                       "by",      "version", "nobreak"};
        return std::find(known.begin(), known.end(), w) != known.end();
    };
    for (const std::string& l : lines) {
        std::vector<colour_class> cls;
        st = colour_line(l, st, cls, test, prefix);
        if (states) states->push_back(st);
        for (colour_class c : cls) out += class_letter(c);
        out += '|';
    }
    return out;
}
}  // namespace

TEST(DoColour, Lines) {
    struct c {
        std::vector<std::string> lines;
        const char* want;
    } cases[] = {
        {{"* a comment"}, "ccccccccccc|"},
        {{"display \"a b\" // note"}, "kkkkkkk.sssss.ccccccc|"},
        {{"local n = `x' + $G + 12"}, "kkkkk.....mmm...mm...nn|"},
        {{"frobnicate 3"}, "...........n|"},
        {{"/* open", "close */ summarize"}, "ccccccc|cccccccc.kkkkkkkkk|"},
        {{"di `\"a \"b\" c\"' x"}, "kk.sssssssssss..|"},  // compound quotes hold plain ones
        {{"di 1.5e3 x1 .5"}, "kk.nnnnn....nn|"},
        {{"di a//b", "di a // b ///", "  x"}, "kk.....|kk...cccccccc|...|"},  // "//" needs a blank; "///" continues
        {{"  * indented comment", "di *"}, "..cccccccccccccccccc|kk..|"},
        {{"/* a /* b */ c */ di"}, "ccccccccccccccccc.kk|"},  // nested comments
        {{"di ${name}x"}, "kk.mmmmmmm.|"},
    };
    for (const auto& k : cases) EXPECT_EQ(letters(k.lines), k.want) << k.lines[0];
}

TEST(DoColour, CommandAfterPrefix) {
    const prefix_test prefix = [](const std::string& w) {
        if (w == "quietly" || w == "noisily" || w == "capture") return prefix_kind::next_word_or_colon;
        if (w == "by" || w == "version") return prefix_kind::after_colon;
        if (w == "nobreak") return prefix_kind::next_word;
        return prefix_kind::none;
    };
    struct c {
        std::vector<std::string> lines;
        const char* want;
    } cases[] = {
        {{"quietly summarize x"}, "kkkkkkk.kkkkkkkkk..|"},
        {{"capture regress y x"}, "kkkkkkk.kkkkkkk....|"},
        {{"noisily display 1"}, "kkkkkkk.kkkkkkk.n|"},
        {{"by g: summarize x"}, "kk....kkkkkkkkk..|"},
        {{"quietly: display 1"}, "kkkkkkk..kkkkkkk.n|"},  // one ":" skipped
        {{"capture noisily by g: display"}, "kkkkkkk.kkkkkkk.kk....kkkkkkk|"},
        {{"version 8: display 1"}, "kkkkkkk.n..kkkkkkk.n|"},
        {{"display quietly x"}, "kkkkkkk..........|"},                     // not in command position
        {{"quietly `m' display"}, "kkkkkkk.mmm........|"},                 // the macro is the command
        {{"nobreak: display"}, "kkkkkkk.........|"},                       // no ":" after break and nobreak
        {{"quietly ///", "  summarize x"}, "kkkkkkk.ccc|..kkkkkkkkk..|"},  // the logical line goes on
        {{"by g", "summarize x"}, "kk..|kkkkkkkkk..|"},                    // a new line starts afresh
        {{"quietly", "display quietly"}, "kkkkkkk|kkkkkkk........|"},
    };
    for (const auto& k : cases) EXPECT_EQ(letters(k.lines, nullptr, prefix), k.want) << k.lines[0];
    // The engine's table decides which words are prefixes, abbreviations too.
    EXPECT_EQ(command_prefix("qui"), prefix_kind::next_word_or_colon);
    EXPECT_EQ(command_prefix("noi"), prefix_kind::next_word_or_colon);
    EXPECT_EQ(command_prefix("cap"), prefix_kind::next_word_or_colon);
    EXPECT_EQ(command_prefix("bys"), prefix_kind::after_colon);
    EXPECT_EQ(command_prefix("by"), prefix_kind::after_colon);
    EXPECT_EQ(command_prefix("vers"), prefix_kind::after_colon);
    EXPECT_EQ(command_prefix("nobreak"), prefix_kind::next_word);
    EXPECT_EQ(command_prefix("summarize"), prefix_kind::none);
    EXPECT_EQ(command_prefix("quietlyx"), prefix_kind::none);
}

TEST(DoColour, OpeningCommentRecoloursUntilClosed) {
    std::vector<int> before, after;
    const std::vector<std::string> text = {"di 1", "di 2", "end */ di 3", "di 4"};
    letters(text, &before);
    std::vector<std::string> opened = text;
    opened[0] = "/*" + opened[0];
    const std::string got = letters(opened, &after);
    EXPECT_EQ(got, "cccccc|cccc|cccccc.kk.n|kk.n|");
    // The line after the closing one ends as it did: recolouring stops there.
    EXPECT_EQ(before[2], after[2]);
    EXPECT_NE(before[0], after[0]);
}

TEST(DoColour, ClassesPerCharacter) {
    const std::string line = "di \"caf\xc3\xa9\" x";
    std::vector<colour_class> cls;
    colour_line(line, 0, cls, [](const std::string& w) { return w == "di"; });
    const auto units = classes_per_unit(line, cls);
    ASSERT_EQ(units.size(), 11u);  // 12 bytes, one character of two
    EXPECT_EQ(units[8], static_cast<unsigned char>(colour_class::string));
    EXPECT_EQ(units[10], static_cast<unsigned char>(colour_class::other));
}
