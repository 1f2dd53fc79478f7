// The console's line editor on a fake key source (editing keys, recall,
// function keys, what reaches the screen and the logs), Tab completion of
// variable names, and the console input around it: readcons and its "#"
// lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/console_input.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/dofile.h"
#include "engine/core/review.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

constexpr int kBs = vk_bs, kLft = vk_lft, kRgt = vk_rgt, kHome = vk_home, kEol = vk_eol,
              kDel = vk_del, kIns = vk_ins, kEra = vk_era, kHack = vk_hack, kUp = vk_up,
              kDn = vk_dn, kFwd = vk_fwd, kBck = vk_bck, kSk = vk_sk, kPgup = vk_pgup,
              kPgdn = vk_pgdn, kEnter = 10;
constexpr int fkey(int n) { return vk_f1 + n - 1; }

// Keys the editor reads, and what it writes to the terminal.
std::deque<int> keyq;
bool randry = false;
std::string screen;

int fakekey() {
    if (keyq.empty()) {
        randry = true;  // the editor wanted more keys than the case gave
        return kEnter;
    }
    const int k = keyq.front();
    keyq.pop_front();
    return k;
}
void fakewrite(const char* bytes, int len) { screen.append(bytes, static_cast<std::size_t>(len)); }

std::vector<int> keys(const std::string& typed) { return {typed.begin(), typed.end()}; }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A terminal of chosen width and capabilities, a fresh review ring (through
// alloc_console), the named-object store, and the editor on the fake keys;
// the results stream is a recorder.
class LineEditor : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_term_ = stterm;
        saved_cur_ = tmlstreams.tml_cur;
        saved_console_ = curcmd.console;
        saved_revbuf_ = revring.revbuf;
        saved_revloc_ = revring.revloc;
        saved_conslen_ = curcmd.conslen;
        curcmd.console = nullptr;
        revring.revbuf = nullptr;
        curcmd.conslen = 1000;
        ASSERT_EQ(alloc_console(nullptr), 0);
        dminit();
        tmlstreams.tml_cur = nullptr;
        outlevs.s_outlev = 0;
        outlevs.c_outlev = 0;
        terminal(80, false);
        edhooks.edgetkey = fakekey;
        edhooks.edwrite = fakewrite;
        keyq.clear();
        randry = false;
        screen.clear();
        lineed.fkeybuf[0] = '\0';
        lineed.fkeypos = 0;
    }
    void TearDown() override {
        edhooks.edgetkey = getvkey;
        edhooks.edwrite = consout;
        dmshutdown();
        qfree_console();
        curcmd.console = saved_console_;
        revring.revbuf = saved_revbuf_;
        revring.revloc = saved_revloc_;
        curcmd.conslen = saved_conslen_;
        stterm = saved_term_;
        tmlstreams.tml_cur = saved_cur_;
        StreamTest::TearDown();
    }

    // columns wide; with motion the terminal has cursor up (relative moves).
    static void terminal(int columns, bool motion) {
        std::memset(&stterm, 0, sizeof stterm);
        stterm.columns = columns;
        stterm.lines = 25;
        stterm.bc[0] = '\b';
        if (motion) {
            std::strcpy(stterm.up, "\033[A");
            std::strcpy(stterm.ce, "\033[K");
            stterm.editflag = 1;
        }
    }

    // The line the keys give in a buffer of length bytes.
    std::string edit(const std::vector<int>& k, int length = 200) {
        keyq.assign(k.begin(), k.end());
        buf_.assign(static_cast<std::size_t>(length), 'z');
        const int n = cs_edit(buf_.data(), length);
        EXPECT_FALSE(randry) << "the keys ran out before Enter";
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf_.data())));
        return buf_.data();
    }

    std::string buf_;
    termdf saved_term_{};
    tmldf* saved_cur_ = nullptr;
    char* saved_console_ = nullptr;
    char* saved_revbuf_ = nullptr;
    std::int32_t saved_revloc_ = 0;
    int saved_conslen_ = 0;
};

TEST_F(LineEditor, EditingKeys) {
    struct Case {
        const char* name;
        bool motion;
        int columns;
        std::vector<int> keys;
        const char* line;
    } cases[] = {
        // Backspace at the end only moves onto the last character; on the
        // last character it removes it and moves left.
        {"bs once", false, 80, keys("abc") + std::vector<int>{kBs} + keys("x"), "abx"},
        {"bs twice", false, 80, keys("abc") + std::vector<int>{kBs, kBs} + keys("x"), "ax"},
        {"bs thrice", false, 80, keys("abc") + std::vector<int>{kBs, kBs, kBs} + keys("x"), "x"},
        {"bs inside deletes and moves left", true, 80,
         keys("abcd") + std::vector<int>{kLft, kLft, kBs} + keys("x"), "axd"},
        {"bs inside without motion only moves", false, 80,
         keys("abcd") + std::vector<int>{kLft, kLft, kBs} + keys("x"), "axcd"},
        {"overwrite", false, 80, keys("abc") + std::vector<int>{kLft, kLft} + keys("X"), "aXc"},
        {"insert", true, 80, keys("abc") + std::vector<int>{kLft, kLft, kIns} + keys("XY"), "aXYbc"},
        {"insert toggled back", true, 80,
         keys("abc") + std::vector<int>{kLft, kLft, kIns, kIns} + keys("X"), "aXc"},
        {"insert without motion", false, 80, keys("abc") + std::vector<int>{kLft, kIns} + keys("X"), "abc"},
        {"insert at the end", false, 80, keys("ab") + std::vector<int>{kIns} + keys("c"), "abc"},
        {"del", true, 80, keys("abc") + std::vector<int>{kHome, kDel} + keys("x"), "xc"},
        {"del last moves left", true, 80, keys("abc") + std::vector<int>{kLft, kDel} + keys("x"), "ax"},
        {"del and home without motion", false, 80, keys("abc") + std::vector<int>{kHome, kDel}, "abc"},
        {"era", false, 80, keys("abc") + std::vector<int>{kEra} + keys("z"), "z"},
        {"hack", true, 80, keys("abcdef") + std::vector<int>{kLft, kLft, kLft, kHack} + keys("x"), "abcx"},
        {"hack without ce or cd", false, 80, keys("abcdef") + std::vector<int>{kLft, kLft, kHack} + keys("x"),
         "abcdx"},
        {"eol", false, 80, keys("abc") + std::vector<int>{kLft, kLft, kEol} + keys("d"), "abcd"},
        {"rgt stops at the end", false, 80, keys("ab") + std::vector<int>{kLft, kRgt, kRgt} + keys("c"), "abc"},
        {"lft stops at the start", false, 80, keys("ab") + std::vector<int>{kLft, kLft, kLft} + keys("X"), "Xb"},
        {"bck", false, 80, keys("abcdefghij") + std::vector<int>{kBck} + keys("X"), "abXdefghij"},
        {"fwd without edit flag moves eight right", false, 80,
         keys("abcdefghij") + std::vector<int>{kBck, kBck, kFwd} + keys("X"), "abcdefghXj"},
        // Rows of 7 characters.
        {"up", true, 10, keys("abcdefghij") + std::vector<int>{kUp} + keys("X"), "abcXefghij"},
        {"up on the first row", true, 10, keys("abc") + std::vector<int>{kLft, kUp} + keys("X"), "abX"},
        {"dn", true, 10, keys("abcdefghij") + std::vector<int>{kBck, kBck, kDn} + keys("X"), "abcdefgXij"},
        {"dn past the text", true, 10, keys("abcdefghi") + std::vector<int>{kLft, kLft, kLft, kUp, kDn, kDn} +
         keys("X"), "abcdefXhi"},
        {"lft across rows", true, 10, keys("abcdefghij") + std::vector<int>{kLft, kLft, kLft, kLft} + keys("X"),
         "abcdefXhij"},
        {"lft across rows without motion", false, 10,
         keys("abcdefghij") + std::vector<int>{kLft, kLft, kLft, kLft} + keys("X"), "abcdefgXij"},
        {"bytes above 127, not 255", false, 80, std::vector<int>{'a', 200, 255, 'b'}, "a\xc8" "b"},
    };
    for (const auto& c : cases) {
        terminal(c.columns, c.motion);
        EXPECT_EQ(edit(c.keys + std::vector<int>{kEnter}), c.line) << c.name;
    }
}

TEST_F(LineEditor, FullLineIsRefused) {
    // A buffer of 5 bytes holds 3 characters; a byte that does not fit makes
    // the editor refuse the whole line, so that no cut line is ever run.
    struct Case {
        bool motion;
        std::vector<int> keys;
        int n;
        const char* held;
    } cases[] = {
        {false, keys("abc"), 3, "abc"},
        {false, keys("abcdef"), kLineTooLong, "abc"},
        {true, keys("abcd") + std::vector<int>{kBs, kBs}, kLineTooLong, "ab"},  // what was dropped stays dropped
        {true, keys("abc") + std::vector<int>{kLft, kIns} + keys("X"), kLineTooLong, "abc"},
        {true, keys("abc") + std::vector<int>{kLft} + keys("X"), 3, "abX"},  // overwriting fits
    };
    for (const auto& c : cases) {
        terminal(80, c.motion);
        keyq.assign(c.keys.begin(), c.keys.end());
        keyq.push_back(kEnter);
        buf_.assign(5, 'z');
        EXPECT_EQ(cs_edit(buf_.data(), 5), c.n) << c.held;
        EXPECT_STREQ(buf_.data(), c.held);
    }
    // The next line starts afresh.
    EXPECT_EQ(edit(keys("ab") + std::vector<int>{kEnter}, 5), "ab");
}

TEST_F(LineEditor, RecallFromTheReviewBuffer) {
    rollin("first");
    rollin("second");
    struct Case {
        std::vector<int> keys;
        const char* line;
    } cases[] = {
        {{kPgup}, "second"},
        {{kPgup, kPgup}, "first"},
        {{kPgup, kPgup, kPgup}, " "},  // the line a fresh buffer starts with
        {{kPgup, kPgup, kPgup, kPgup, kPgup}, ""},
        {{kPgup, kPgup, kPgup, kPgup, kPgup, kPgdn, kPgdn, kPgdn}, "first"},
        {{kPgup, kPgup, kPgdn}, "second"},
        {{kPgup, kPgdn}, ""},
        {{'a', 'b', kPgdn}, "ab"},  // nothing below the line being typed
        {{'2', kSk}, "first"},
        {{'1', ' ', 'x', kSk}, "second"},
        {{'2', kSk, kPgdn}, "second"},
        {{'0', kSk}, "0"},
        {{'x', kSk}, "x"},
        {{kPgup, 'X'}, "secondX"},  // the cursor is at the end of a recalled line
        // Positions far beyond the stored lines recall nothing and never
        // overflow the position.
        {keys("2147483647") + std::vector<int>{kSk, kPgup, kPgup}, ""},
        {keys("99999999999") + std::vector<int>{kSk, kPgup, kPgdn}, ""},
    };
    for (const bool motion : {false, true}) {
        terminal(80, motion);
        for (const auto& c : cases) {
            std::string name;
            for (int k : c.keys) name += std::to_string(k) + " ";
            EXPECT_EQ(edit(c.keys + std::vector<int>{kEnter}), c.line) << name << " motion " << motion;
        }
    }
    // A recalled line longer than the buffer is cut to what it holds.
    EXPECT_EQ(edit({kPgup, kEnter}, 5), "sec");
}

TEST_F(LineEditor, FunctionKeys) {
    ASSERT_EQ(macsave("F2", "#review;"), 0);
    ASSERT_EQ(macsave("F1", "help "), 0);
    ASSERT_EQ(macsave("F4", "a;b"), 0);
    ASSERT_EQ(macsave("F10", "ten;"), 0);
    ASSERT_EQ(macsave("F7", std::string(400, 'q').c_str()), 0);
    // A final ";" is Enter: the line is done with no key pressed after it.
    EXPECT_EQ(edit({fkey(2)}), "#review");
    EXPECT_EQ(edit({fkey(10)}), "ten");
    EXPECT_EQ(edit({fkey(1), 'x', kEnter}), "help x");
    EXPECT_EQ(edit({'<', fkey(4), '>', kEnter}), "<a;b>");
    EXPECT_EQ(edit({fkey(9), 'a', kEnter}), "a");  // no macro F9
    // Texts are cut at the 302-byte key buffer.
    EXPECT_EQ(edit({fkey(7), kEnter}, 1000), std::string(301, 'q'));
}

TEST_F(LineEditor, ScreenWithoutCursorMotion) {
    rollin("second");
    terminal(10, false);  // rows of 7 characters
    edit(keys("abcdefghij") + std::vector<int>{kEnter});
    EXPECT_EQ(screen, "abcdefg\n> hij");
    EXPECT_EQ(lineed.maxline, 2);
    screen.clear();
    edit({'a', 'b', kBs, kBs, kPgup, kEnter});
    EXPECT_EQ(screen, "ab\b \b\b\\\n. second");
    screen.clear();
    edit(keys("abcdefg") + std::vector<int>{kEnter});  // a full row opens the next one
    EXPECT_EQ(screen, "abcdefg\n> ");
}

TEST_F(LineEditor, ScreenWithCursorMotion) {
    terminal(10, true);
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* shown;
    } cases[] = {
        {"insert rewrites the rest", keys("abcd") + std::vector<int>{kLft, kLft, kLft, kIns, 'X'},
         "abcd\b\b\bXbcd\b\b\b"},
        {"del rewrites and blanks the end", keys("abc") + std::vector<int>{kLft, kLft, kDel}, "abc\b\bc \b\b"},
        {"up and back down", keys("abcdefghij") + std::vector<int>{kUp},
         "abcdefg\n> hij\033[A"},
        {"lft to the row above", keys("abcdefgh") + std::vector<int>{kLft, kLft},
         "abcdefg\n> h\b\033[Aabcdef"},
        {"hack clears to the line end", keys("abcd") + std::vector<int>{kLft, kLft, kHack}, "abcd\b\b\033[K"},
    };
    for (const auto& c : cases) {
        screen.clear();
        edit(c.keys + std::vector<int>{kEnter});
        const std::string shown = screen.substr(0, std::strlen(c.shown));
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(LineEditor, CursorTemplateOnTheBottomRows) {
    terminal(10, false);
    std::strcpy(stterm.cm, "\033[%i%p1%d;%p2%dH");  // no cursor up: moves use cm
    edit(keys("abcdefghij") + std::vector<int>{kHome, 'X', kEnter});
    // Two rows at the bottom of 25 lines: row 0 is screen line 24, column 3.
    const std::string want = "abcdefg\n> hij\033[24;3HX";
    EXPECT_EQ(screen.substr(0, want.size()), want);
}

TEST_F(LineEditor, TypedLineGoesToTheLogsWithSecretsHidden) {
    char path[] = "/tmp/talvo_edlogXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tmlset_log_output(s, fd, 1), 0);
    tmlstreams.tml_cur = s;
    EXPECT_EQ(edit(keys("set httpproxypw s3cret") + std::vector<int>{kEnter}), "set httpproxypw s3cret");
    tmlset_log_output(s, fd, 2);
    std::string logged(200, '\0');
    logged.resize(static_cast<std::size_t>(pread(fd, logged.data(), logged.size(), 0)));
    close(fd);
    unlink(path);
    EXPECT_EQ(logged, "set httpproxypw *\n");
    // The renderer saw the newline request and not the line.
    bool newline = false;
    for (const auto& c : r.calls) {
        newline = newline || c.code == tmlrq_newline;
        EXPECT_NE(c.code, tmlrq_line) << c.text;
    }
    EXPECT_TRUE(newline);
}

// The dataset with chosen variables, for Tab completion.
class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset());
    }
    void TearDown() override {
        testsup::close_dataset();
    }
    static void vars(std::initializer_list<const char*> names) {
        drop_all_vars();
        for (const char* n : names) ASSERT_EQ(addvar(n, kTypeFloat), 0) << n;
    }
    static void drop_all_vars() { drop_all(0); }
    static std::string complete(const std::string& line, int cursor = -1) {
        char out[kComplBufSize];
        std::memset(out, 'z', sizeof out);
        const int n = expand_line(line.c_str(), out, cursor < 0 ? static_cast<int>(line.size()) : cursor);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out))) << line;
        return out;
    }
};

TEST_F(Completion, InsertsWhatTheNamesShare) {
    const std::string name32(32, 'v');
    struct Case {
        std::vector<const char*> names;
        std::string line;
        int cursor;
        const char* added;
    } cases[] = {
        {{"price", "prod"}, "pr", -1, ""},
        {{"price"}, "pr", -1, "ice "},
        {{"price", "prod"}, "p", -1, "r"},
        {{"price", "price2"}, "pri", -1, "ce"},
        {{"price"}, "price", -1, " "},
        {{"price", "weight"}, "w", -1, "eight "},
        {{"price"}, "gen x=pr", -1, "ice "},
        {{"price"}, "list (p", -1, "rice "},
        {{"price"}, "pr xyz", 2, "ice "},
        {{"price"}, "zz", -1, ""},
        {{"price"}, "Pr", -1, ""},
        {{"price"}, "", -1, "price"},          // an empty word, one variable
        {{"price"}, "list ", -1, "price"},
        {{"price", "prod"}, "list ", -1, ""},
        {{"price"}, "price.", -1, ""},         // "." is part of the word
        {{name32.c_str()}, std::string(31, 'v'), -1, "v "},
        {{name32.c_str()}, name32, -1, ""},   // a word over 31 characters
        {{name32.c_str()}, "x " + name32, -1, ""},
    };
    for (const auto& c : cases) {
        drop_all_vars();
        for (const char* n : c.names) ASSERT_EQ(addvar(n, kTypeFloat), 0) << n;
        EXPECT_EQ(complete(c.line, c.cursor), c.added) << "'" << c.line << "' over " << c.names.size();
    }
}

TEST_F(Completion, TabInTheEditor) {
    vars({"price", "weight"});
    const termdf saved = stterm;
    std::memset(&stterm, 0, sizeof stterm);
    stterm.columns = 80;
    stterm.lines = 25;
    stterm.bc[0] = '\b';
    std::strcpy(stterm.up, "\033[A");
    stterm.editflag = 1;
    edhooks.edgetkey = fakekey;
    edhooks.edwrite = fakewrite;
    std::vector<char> buf(100);
    keyq = {'s', 'u', ' ', 'p', 'r', kFwd, 'x', kEnter};
    cs_edit(buf.data(), 100);
    EXPECT_STREQ(buf.data(), "su price x");
    keyq = {'s', 'u', ' ', 'w', ' ', 'p', kLft, kLft, kFwd, kEnter};  // inserted before the cursor
    cs_edit(buf.data(), 100);
    EXPECT_STREQ(buf.data(), "su weight  p");
    edhooks.edgetkey = getvkey;
    edhooks.edwrite = consout;
    stterm = saved;
}

// readcons at the keyboard: prompts, "#" lines, trimming and the review
// buffer. The stream's text log holds the transcript.
class ConsoleInput : public LineEditor {
protected:
    void SetUp() override {
        LineEditor::SetUp();
        tmlstreams.tml_cur = s;
        pgmrun.delimit = 0;
        fd_ = mkstemp(path_);
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(tmlset_log_output(s, fd_, 1), 0);
    }
    void TearDown() override {
        tmlset_log_output(s, fd_, 3);
        close(fd_);
        unlink(path_);
        LineEditor::TearDown();
    }
    // readcons with the keys; the line it returns.
    std::string read(const std::vector<int>& k, int passhash = 0) {
        keyq.assign(k.begin(), k.end());
        const int got = readcons(curcmd.conslen, 0, passhash, 1);
        EXPECT_FALSE(randry);
        EXPECT_EQ(got, static_cast<int>(std::strlen(curcmd.console)));
        return curcmd.console;
    }
    // What the log received since the last call.
    std::string transcript() {
        tmlflush(s);
        std::string all(100000, '\0');
        all.resize(static_cast<std::size_t>(pread(fd_, all.data(), all.size(), 0)));
        std::string out = all.substr(seen_);
        seen_ = all.size();
        return out;
    }
    // The lines the renderer completed since the last call.
    std::vector<std::string> printed() {
        tmlflush(s);
        std::vector<std::string> out = r.lines();
        r.calls.clear();
        return out;
    }

    char path_[32] = "/tmp/talvo_cinXXXXXX";
    int fd_ = -1;
    std::size_t seen_ = 0;
};

TEST_F(ConsoleInput, TrailingBlanksGoAndLinesAreKept) {
    EXPECT_EQ(read(keys("  abc  ") + std::vector<int>{kEnter}), "  abc");
    EXPECT_EQ(read(keys("   ") + std::vector<int>{kEnter}), "");
    EXPECT_EQ(read(keys("set httpproxyuser me") + std::vector<int>{kEnter}), "set httpproxyuser me");
    char b[100];
    rolloutb(0, b, sizeof b);
    EXPECT_STREQ(b, "set httpproxyuser *");
    rolloutb(1, b, sizeof b);
    EXPECT_STREQ(b, "  abc");  // the blank line was not kept
    EXPECT_EQ(transcript(), ".   abc  \n\n.    \n. set httpproxyuser *\n");
}

TEST_F(ConsoleInput, HashLines) {
    rollin("one");
    rollin("two");
    rollin("three");
    // "#review" lists and reads another line; the "#" line is not kept.
    EXPECT_EQ(read(keys("#review 3 1") + std::vector<int>{kEnter} + keys("next") + std::vector<int>{kEnter}),
              "next");
    EXPECT_EQ(transcript(), ". #review 3 1\n3 one\n\n. next\n");
    EXPECT_EQ(read(keys(" #r") + std::vector<int>{kEnter, kEnter}), "");
    EXPECT_EQ(transcript(), "\n.  #r\n5  \n4 one\n3 two\n2 three\n1 next\n\n. \n");
    // At the keyboard "#delimit" is unknown.
    EXPECT_EQ(read(keys("#delimit ;") + std::vector<int>{kEnter} + keys("x") + std::vector<int>{kEnter}), "x");
    EXPECT_EQ(transcript(), ". #delimit ;\nUnknown #command\n\n. x\n");
    EXPECT_EQ(pgmrun.delimit, 0);
    // With passhash an unknown "#" line is a command, and is kept.
    EXPECT_EQ(read(keys("#delimit ;") + std::vector<int>{kEnter}, 1), "#delimit ;");
    EXPECT_EQ(read(keys("#review 1") + std::vector<int>{kEnter, kEnter}, 1), "");
    EXPECT_EQ(transcript(), "\n. #delimit ;\n\n. #review 1\n1 #delimit ;\n\n. \n");
    // The renderer got the listing but never a typed line.
    EXPECT_EQ(printed(), (std::vector<std::string>{"3 one", "", "", "5  ", "4 one", "3 two", "2 three", "1 next",
                                                   "", "Unknown #command", "", "", "", "1 #delimit ;", ""}));
}

TEST_F(ConsoleInput, DelimitFromADoFile) {
    struct Case {
        const char* line;
        int delimit;
        const char* said;
    } cases[] = {
        {"#delimit ;", 1, "delimiter now ;"},
        {"#delimit cr", 0, "delimiter now cr"},
        {"#d", 1, "delimiter now ;"},
        {"  #delim cr", 0, "delimiter now cr"},
        {"#delimit crx", 1, "delimiter now ;"},
    };
    for (const auto& c : cases) {
        r.calls.clear();
        EXPECT_EQ(setstr(c.line, 1, 0), 1) << c.line;
        EXPECT_EQ(pgmrun.delimit, c.delimit) << c.line;
        EXPECT_EQ(printed(), std::vector<std::string>{c.said}) << c.line;
    }
    r.calls.clear();
    EXPECT_EQ(setstr("#delimits", 1, 1), 0);
    EXPECT_EQ(setstr("#", 1, 1), 0);
    EXPECT_TRUE(printed().empty());
}

}  // namespace
}  // namespace talvo
