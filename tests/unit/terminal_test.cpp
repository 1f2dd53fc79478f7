// Tests of the console terminal: termcap reading, key decoding, the set
// subcommands conren, term, inkey and outkey, and the terminal renderer
// with its --more-- prompt.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/terminal.h"
#include "console/terminal_renderer.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using testsup::env_guard;

// Captures descriptor 1 while alive; text() is what arrived since the last
// call, the console buffer flushed first.
class fd1_capture {
public:
    fd1_capture() {
        if (!cap_.ok()) throw std::runtime_error("capture");
    }
    ~fd1_capture() { consflushreal(); }
    fd1_capture(const fd1_capture&) = delete;
    fd1_capture& operator=(const fd1_capture&) = delete;
    std::string text() {
        consflushreal();
        return cap_.take();
    }

private:
    testsup::fd_capture cap_{1};
};

// Puts a pipe on descriptor 0 while alive; write() feeds it.
class fd0_pipe {
public:
    fd0_pipe() {
        int p[2];
        if (pipe(p) != 0) throw std::runtime_error("pipe");
        saved_ = dup(0);
        dup2(p[0], 0);
        close(p[0]);
        wr_ = p[1];
    }
    ~fd0_pipe() {
        close(wr_);
        dup2(saved_, 0);
        close(saved_);
    }
    fd0_pipe(const fd0_pipe&) = delete;
    fd0_pipe& operator=(const fd0_pipe&) = delete;
    void write(const std::string& s) { ASSERT_EQ(::write(wr_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

private:
    int saved_ = -1, wr_ = -1;
};

// The keys the fake keyboard hands out; running out is a test failure.
std::string keys;
std::size_t keypos = 0;
int fakegetc() {
    if (keypos >= keys.size()) throw std::runtime_error("keyboard read past the keys given");
    return static_cast<unsigned char>(keys[keypos++]);
}
int fakebuffered() { return keypos < keys.size() ? 1 : 0; }

// One byte of descriptor 0.
int fd0byte() {
    unsigned char c = 0;
    return read(0, &c, 1) == 1 ? c : -1;
}
int nothing_buffered() { return 0; }

std::string run_sub(int (*sub)(), const char* args) {
    static char line[512];
    stccpy(line, args, sizeof line);
    settok(line);
    return std::to_string(sub());
}

// Terminal description fixtures compiled with tic into a private directory.
std::string terminfo_dir;

void remove_fixtures() {
    std::error_code ec;
    std::filesystem::remove_all(terminfo_dir, ec);
}

void compile_fixtures() {
    if (!terminfo_dir.empty()) return;
    char tmpl[] = "/tmp/talvo_terminfo_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    terminfo_dir = tmpl;
    std::atexit(remove_fixtures);
    const std::string src = terminfo_dir + "/fixtures.src";
    FILE* f = std::fopen(src.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // halfso: standout on without standout off. padterm: a padding mark
    // with "*" inside (kept), and a clear-to-end-of-display longer than its
    // field (ignored).
    std::fputs("halfso|standout on only,\n"
               "\tcols#80, lines#24, smso=\\E[7m, cup=\\E[%i%p1%d;%p2%dH,\n"
               "padterm|padding marks,\n"
               "\tcols#80, lines#24, el=\\E[K$<3*>, ed=\\E[1234567890J, cuu1=\\E[A$<2>,\n",
               f);
    std::fclose(f);
    const std::string cmd = "tic -o " + terminfo_dir + " " + src + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "tic could not compile the fixtures";
}

class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        saved_stream_ = tmlstreams.tml_reswin;
        tmlstreams.tml_reswin = nullptr;
        saved_pagesize_ = outpage.talvo_pagesize;
        saved_linewidth_ = outpage.talvo_linewidth;
        startup.nokbrd = 0;
        termstate.output_is_terminal = [] { return true; };  // fd 1 is captured
        kbhooks.kbgetc = fakegetc;
        kbhooks.kbbuffered = fakebuffered;
        keys.clear();
        keypos = 0;
        compile_fixtures();
    }
    void TearDown() override {
        termstate.output_is_terminal = nullptr;
        startup.nokbrd = 1;
        qterm0();
        tmlstreams.tml_reswin = saved_stream_;
        outpage.talvo_pagesize = saved_pagesize_;
        outpage.talvo_linewidth = saved_linewidth_;
    }
    // qterm0 and qterm for a terminal name; what qterm wrote is in written.
    int load(const char* name) {
        env_guard t("TALVOTERM", name);
        qterm0();
        fd1_capture cap;
        int r = qterm();
        written = cap.text();
        return r;
    }
    // getvkey over the given bytes; all of them must be read.
    int key(const std::string& bytes) {
        keys = bytes;
        keypos = 0;
        int k = getvkey();
        EXPECT_EQ(keypos, keys.size()) << "unread bytes after the key";
        return k;
    }

    env_guard info_{"TERMINFO", nullptr};
    env_guard cols_{"COLUMNS", nullptr};
    env_guard lines_{"LINES", nullptr};
    std::string written;
    tmldf* saved_stream_ = nullptr;
    int saved_pagesize_ = 0, saved_linewidth_ = 0;
};

// A termcap string field of "infocmp -C" with its padding digits skipped
// and \E, ^X and \\ decoded.
std::string infocmp_cap(const char* term, const char* cap) {
    std::string cmd = std::string("infocmp -C ") + term + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string all;
    char b[512];
    while (std::fgets(b, sizeof b, p)) all += b;
    pclose(p);
    std::string flat;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\\' && i + 1 < all.size() && all[i + 1] == '\n') {
            ++i;
            while (i + 1 < all.size() && (all[i + 1] == '\t' || all[i + 1] == ' ')) ++i;
            continue;
        }
        flat += all[i];
    }
    const std::string key = std::string(":") + cap + "=";
    std::size_t at = flat.find(key);
    if (at == std::string::npos) return "";
    std::size_t i = at + key.size();
    while (i < flat.size() && ((flat[i] >= '0' && flat[i] <= '9') || flat[i] == '*')) ++i;
    std::string out;
    for (; i < flat.size() && flat[i] != ':'; ++i) {
        if (flat[i] == '\\' && i + 1 < flat.size()) {
            char c = flat[++i];
            out += c == 'E' ? '\033' : c;
        } else if (flat[i] == '^' && i + 1 < flat.size()) {
            out += static_cast<char>(flat[++i] & 0x1f);
        } else {
            out += flat[i];
        }
    }
    return out;
}

TEST(TerminalQfd, FileTypesOfDescriptors) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    int devnull = open("/dev/null", O_RDONLY);
    int dir = open("/", O_RDONLY | O_DIRECTORY);
    char tmpl[] = "/tmp/talvo_qfd_XXXXXX";
    int reg = mkstemp(tmpl);
    unlink(tmpl);
    EXPECT_EQ(qfd(devnull), 1);
    EXPECT_EQ(qfd(p[0]), 3);
    EXPECT_EQ(qfd(dir), 4);
    EXPECT_EQ(qfd(reg), 5);
    EXPECT_EQ(qfd(-1), 0);
    for (int fd : {p[0], p[1], devnull, dir, reg}) close(fd);
}

TEST_F(Terminal, NoNameMeansDefaultsAndNoTermcap) {
    env_guard term("TERM", nullptr);
    env_guard tt("TALVOTERM", nullptr);
    qterm0();
    EXPECT_EQ(termstate.sterm, nullptr);
    EXPECT_EQ(qterm(), 0);
    EXPECT_EQ(stterm.columns, 80);
    EXPECT_EQ(stterm.lines, 25);
    EXPECT_EQ(stterm.editflag, 0);
    EXPECT_STREQ(stterm.bc, "\b");
    EXPECT_EQ(stterm.nkeys, 0);
}

TEST_F(Terminal, TalvotermWinsOverTerm) {
    env_guard term("TERM", "xterm");
    {
        env_guard tt("TALVOTERM", "dumb");
        qterm0();
        ASSERT_NE(termstate.sterm, nullptr);
        EXPECT_STREQ(termstate.sterm, "dumb");
        EXPECT_EQ(qterm(), 0);  // dumb cannot move the cursor
    }
    qterm0();
    EXPECT_STREQ(termstate.sterm, "xterm");
    startup.nokbrd = 1;
    qterm0();
    EXPECT_EQ(termstate.sterm, nullptr);  // no keyboard: no terminal name is read
    EXPECT_EQ(qterm(), 0);
}

TEST_F(Terminal, UnknownTerminalKeepsDefaults) {
    EXPECT_EQ(load("no-such-terminal-xyz"), 0);
    EXPECT_EQ(stterm.columns, 80);
    EXPECT_EQ(stterm.ce[0], '\0');
}

TEST_F(Terminal, Vt100CapabilitiesMatchInfocmpWithoutPadding) {
    ASSERT_EQ(load("vt100"), 1);
    EXPECT_EQ(stterm.columns, 80);
    EXPECT_EQ(stterm.lines, 24);
    const struct {
        const char* cap;
        const char* field;
    } kCaps[] = {{"ce", stterm.ce}, {"cd", stterm.cd}, {"so", stterm.so}, {"se", stterm.se}, {"up", stterm.up}};
    for (const auto& c : kCaps) {
        const std::string want = infocmp_cap("vt100", c.cap);
        ASSERT_FALSE(want.empty()) << c.cap;
        EXPECT_EQ(std::string(c.field), want) << c.cap;
    }
    EXPECT_STREQ(stterm.ce, "\033[K");  // the termcap entry carries "$<3>"
    EXPECT_EQ(std::string(stterm.cm).find("$<"), std::string::npos);
    // vt100 has "bs": the cursor-left default stays.
    EXPECT_STREQ(stterm.bc, "\b");
    // The keypad-transmit string is written at once and ke is kept.
    EXPECT_EQ(written, "\033[?1h\033=");
    EXPECT_STREQ(termstate.initstr, "\033[?1h\033=");
    EXPECT_STREQ(termstate.closstr, "\033[?1l\033>");
}

TEST_F(Terminal, OutputThatIsNoTerminalGetsNoControlSequences) {
    termstate.output_is_terminal = [] { return false; };
    EXPECT_EQ(load("vt100"), 0);  // no cursor motion: editing off
    EXPECT_EQ(written, "");
    EXPECT_STREQ(termstate.initstr, "");
    EXPECT_STREQ(termstate.closstr, "");
    for (const char* field : {stterm.ce, stterm.cd, stterm.cm, stterm.up, stterm.so, stterm.se})
        EXPECT_STREQ(field, "");
    EXPECT_EQ(stterm.lines, 24);  // the size and the keys are still read
    EXPECT_EQ(key(infocmp_cap("vt100", "ku")), vk_up);
}

TEST_F(Terminal, StandoutNeedsBothStrings) {
    setenv("TERMINFO", terminfo_dir.c_str(), 1);
    EXPECT_EQ(load("halfso"), 1);  // cup gives the edit flag
    EXPECT_STREQ(stterm.so, "");
    EXPECT_STREQ(stterm.se, "");
    ASSERT_EQ(load("vt100"), 1);
    EXPECT_STRNE(stterm.so, "");
    EXPECT_STRNE(stterm.se, "");
}

TEST_F(Terminal, PaddingMarksAndOverlongCapabilities) {
    setenv("TERMINFO", terminfo_dir.c_str(), 1);
    ASSERT_EQ(load("padterm"), 1);       // up alone gives the edit flag
    EXPECT_STREQ(stterm.ce, "\033[K$<3*>");  // a mark with "*" inside stays
    EXPECT_STREQ(stterm.cd, "");             // 14 bytes do not fit 12
    EXPECT_STREQ(stterm.up, "\033[A");
    EXPECT_EQ(written, "");  // no ks: nothing is written
}

TEST_F(Terminal, XtermKeysDecode) {
    ASSERT_EQ(load("xterm"), 1);
    const struct {
        const char* cap;
        int code;
    } kKeys[] = {{"ku", vk_up}, {"kd", vk_dn}, {"kl", vk_lft}, {"kr", vk_rgt},
                 {"kI", vk_ins}, {"kD", vk_del}, {"kP", vk_pgup}, {"kN", vk_pgdn},
                 {"k1", 351}, {"k9", 359}};
    for (const auto& k : kKeys) {
        const std::string seq = infocmp_cap("xterm", k.cap);
        ASSERT_FALSE(seq.empty()) << k.cap;
        EXPECT_EQ(key(seq), k.code) << k.cap;
    }
    EXPECT_EQ(key("\033OA"), 328);
    EXPECT_EQ(key("\033OB"), 329);
    EXPECT_EQ(key("\033OD"), 331);
    EXPECT_EQ(key("\033OC"), 330);
}

TEST_F(Terminal, GetvkeyDecodesBytes) {
    qterm0();
    ASSERT_EQ(addkey(vk_home, "\033[H"), 0);
    ASSERT_EQ(addkey(vk_eol, "\034"), 0);  // a one-byte entry outside the control table
    const struct {
        const char* bytes;
        int code;
    } kCases[] = {
        {"a", 'a'},
        {"~", '~'},
        {"\x0f", vk_up},
        {"\x08", vk_lft},
        {"\x7f", vk_bs},
        {"\x14", vk_bs},
        {"\x09", vk_fwd},
        {"\x02", vk_pgdn},
        {"\x12", vk_pgup},
        {"\n", 10},
        {"\r", 10},
        {"\x06" "0", vk_f10},
        {"\x06" "1", 351},
        {"\x06" "9", 359},
        {"\x06" "xq", 'q'},         // Ctrl-F with another byte is dropped
        {"\xc8", 200},              // a byte above 127 the table does not claim
        {"\x1c", vk_eol},
        {"\x00" "b", 'b'},
        {"\x03" "c", 'c'},          // a control byte with no key gives nothing
        {"\033[H", vk_home},
        {"\033Qz", 'z'},            // ESC then a byte that begins no entry: dropped
        {"\033[Xy", 'y'},           // dropped at the first byte that breaks the prefix
    };
    for (const auto& c : kCases) {
        // String literals may hold a NUL: count up to the known end.
        std::string bytes(c.bytes, c.bytes[0] == '\0' ? 2 : std::strlen(c.bytes));
        EXPECT_EQ(key(bytes), c.code) << "bytes of case " << static_cast<int>(&c - kCases);
    }
}

TEST_F(Terminal, AddkeyRefusals) {
    qterm0();
    EXPECT_EQ(addkey(vk_up, ""), 1);
    EXPECT_EQ(addkey(vk_up, "ab"), 1);                // several bytes without ESC
    EXPECT_EQ(addkey(vk_up, "\033234567890ab"), 1);   // 12 bytes
    EXPECT_EQ(addkey(vk_up, "\03323456789ab"), 0);    // 11 bytes
    EXPECT_EQ(addkey(vk_up, "\03323456789ab"), 0);    // duplicates are appended
    EXPECT_EQ(stterm.nkeys, 2);
    while (stterm.nkeys < kMaxKeys) ASSERT_EQ(addkey(vk_dn, "\033x"), 0);
    EXPECT_EQ(addkey(vk_dn, "\033y"), 1);  // a 25th entry is refused
    EXPECT_EQ(stterm.nkeys, kMaxKeys);
}

TEST_F(Terminal, SetTerm) {
    qterm0();
    const struct {
        const char* args;
        const char* rc;
        int columns, lines;
    } kCases[] = {
        {"cols 9", "198", 80, 25},
        {"cols 10", "0", 10, 25},
        {"lines 1000", "0", 10, 1000},
        {"lines 1001", "198", 10, 1000},
        {"cols 100 x", "198", 10, 1000},
        {"cols", "198", 10, 1000},
        {"cols 2a", "198", 10, 1000},
        {"cols -20", "198", 10, 1000},
        {"rows 20", "198", 10, 1000},
        {"cols 120", "0", 120, 1000},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(run_sub(settalvoterm, c.args), c.rc) << c.args;
        EXPECT_EQ(stterm.columns, c.columns) << c.args;
        EXPECT_EQ(stterm.lines, c.lines) << c.args;
    }
}

// Snapshot of the whole rendition table.
struct rentable {
    rendtabdf t = rendtab;
    bool operator==(const rentable& o) const { return std::memcmp(&t, &o.t, sizeof t) == 0; }
};

std::string entry(const rendf& e) { return std::string(reinterpret_cast<const char*>(e.seq), static_cast<std::size_t>(e.len)); }

TEST_F(Terminal, SetConrenStoresOneEntryOrAClass) {
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    ASSERT_EQ(run_sub(setrendition, "txt <1>"), "0");  // text in all three fonts
    ASSERT_EQ(run_sub(setrendition, "sf result <27> [ 1 m"), "0");
    EXPECT_EQ(entry(rendtab.fcmap[0][0]), "\033[1m");
    EXPECT_EQ(rendtab.fcmap[1][0].len, 0);
    EXPECT_EQ(rendtab.fcmap[2][0].len, 0);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(entry(rendtab.fcmap[f][1]), "\x01");
    ASSERT_EQ(run_sub(setrendition, "bf hi <0> < >"), "0");  // "<" and ">" stand for themselves
    EXPECT_EQ(entry(rendtab.fcmap[2][6]), std::string("\0<>", 3));
    // A class without a font word and without a value empties it everywhere.
    ASSERT_EQ(run_sub(setrendition, "text"), "0");
    for (int f = 0; f < 3; ++f) EXPECT_EQ(rendtab.fcmap[f][1].len, 0);
    // 19 bytes are the most.
    ASSERT_EQ(run_sub(setrendition, "it et a b c d e f g h i j k l m n o p q r s"), "0");
    EXPECT_EQ(entry(rendtab.fcmap[1][3]), "abcdefghijklmnopqrs");
    ASSERT_EQ(run_sub(setrendition, "ulon <27> [ 4 m"), "0");
    ASSERT_EQ(run_sub(setrendition, "reset <27> [ m"), "0");
    EXPECT_EQ(entry(rendtab.ulmap[1]), "\033[4m");
    EXPECT_EQ(entry(rendtab.resetmap), "\033[m");
    ASSERT_EQ(run_sub(setrendition, "off"), "0");
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    EXPECT_TRUE(rentable() == rentable{rendtabdf{}});  // every entry empty
    EXPECT_EQ(rendtab.fcmap[0][0].len, 0);
    EXPECT_EQ(rendtab.resetmap.len, 0);
}

TEST_F(Terminal, SetConrenRefusalsChangeNothing) {
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    ASSERT_EQ(run_sub(setrendition, "result x"), "0");
    const rentable before;
    for (const char* args : {
             "sf",                                             // font without class
             "sf nonsense a",                                  // unknown class
             "re a",                                           // "result" needs 3 letters
             "sf ulon a",                                      // underline takes no font
             "it reset a",                                     // nor does reset
             "result ab",                                      // a token of two characters
             "result <256>",                                   // above 255
             "result <2x>",                                    //
             "result <>",                                      //
             "result a b c d e f g h i j k l m n o p q r s t", // a 20th byte
             "clear x",                                        //
             "SF result a",                                    // font words are exact
         }) {
        EXPECT_EQ(run_sub(setrendition, args), "198") << args;
        EXPECT_TRUE(rentable() == before) << args;
    }
}

TEST_F(Terminal, SetConrenWithoutKeyboardDoesNothing) {
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    startup.nokbrd = 1;
    EXPECT_EQ(run_sub(setrendition, "result a"), "0");
    EXPECT_EQ(run_sub(setrendition, "result <999>"), "0");
    EXPECT_EQ(rendtab.fcmap[0][0].len, 0);
}

TEST_F(Terminal, SetConrenUnderlineAvailability) {
    tmlstreams.tml_reswin = tmlopen();
    ASSERT_NE(tmlstreams.tml_reswin, nullptr);
    tmlcharsdf c{};
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    ASSERT_EQ(run_sub(setrendition, "ulon <27> [ 4 m"), "0");
    tmlquery_chars(tmlstreams.tml_reswin, &c);
    EXPECT_EQ(c.charmode, 0);  // no way to switch it off yet
    ASSERT_EQ(run_sub(setrendition, "reset <27> [ m"), "0");
    tmlquery_chars(tmlstreams.tml_reswin, &c);
    EXPECT_EQ(c.charmode, 1);
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    tmlquery_chars(tmlstreams.tml_reswin, &c);
    EXPECT_EQ(c.charmode, 1);  // clear leaves the flag
    ASSERT_EQ(run_sub(setrendition, "ulon"), "0");
    tmlquery_chars(tmlstreams.tml_reswin, &c);
    EXPECT_EQ(c.charmode, 0);
    tmlclose(tmlstreams.tml_reswin);
    tmlstreams.tml_reswin = nullptr;
}

TEST_F(Terminal, SetInkey) {
    qterm0();
    ASSERT_EQ(run_sub(setinkey, "up <27> [ A"), "0");
    ASSERT_EQ(run_sub(setinkey, "up <27> O A"), "0");
    ASSERT_EQ(stterm.nkeys, 1);  // the second assignment replaces the first
    EXPECT_EQ(stterm.keycode[0], vk_up);
    EXPECT_STREQ(stterm.keyseq[0], "\033OA");
    EXPECT_EQ(key("\033OA"), vk_up);
    ASSERT_EQ(run_sub(setinkey, "F10 <27> [ 2 1 ~"), "0");
    EXPECT_EQ(key("\033[21~"), vk_f10);
    EXPECT_EQ(stterm.nkeys, 2);
    for (const char* args : {
             "nokey <27> x",                       // not a key name
             "up a <27>",                          // ESC after the first byte
             "up <27> 2 3 4 5 6 7 8 9 0 a b",      // a 12th byte
             "up <300>",                           //
             "up <0>",                             // a NUL would end the sequence
             "",                                   //
         }) {
        EXPECT_EQ(run_sub(setinkey, args), "198") << args;
        EXPECT_EQ(stterm.nkeys, 2) << args;
        EXPECT_STREQ(stterm.keyseq[0], "\033OA") << args;
    }
    while (stterm.nkeys < kMaxKeys) ASSERT_EQ(addkey(vk_dn, "\033x"), 0);
    EXPECT_EQ(run_sub(setinkey, "pgup <27> [ 5 ~"), "198");  // a 25th entry
    EXPECT_EQ(stterm.nkeys, kMaxKeys);
    EXPECT_EQ(run_sub(setinkey, "dn <27> z"), "0");  // replacing needs no room
    EXPECT_STREQ(stterm.keyseq[2], "\033z");
}

TEST_F(Terminal, SetOutkey) {
    qterm0();
    const struct {
        const char* args;
        const char* field;
        const char* value;
    } kCases[] = {
        {"bs <8>", stterm.bc, "\b"},         {"ceol <27> [ K", stterm.ce, "\033[K"},
        {"ceod <27> [ J", stterm.cd, "\033[J"}, {"delc <27> [ P", stterm.dc, "\033[P"},
        {"cm <27> [ H", stterm.cm, "\033[H"},  {"so <27> [ 7 m", stterm.so, "\033[7m"},
        {"se <27> [ m", stterm.se, "\033[m"},  {"up <27> [ A", stterm.up, "\033[A"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(run_sub(setoutkey, c.args), "0") << c.args;
        EXPECT_STREQ(c.field, c.value) << c.args;
    }
    EXPECT_EQ(stterm.editflag, 0);  // not recomputed
    const termdf before = stterm;
    for (const char* args : {"ic <27> [ @", "ceol a <27>", "ceol 1 2 3 4 5 6 7 8 9 0 1 2", "ceol ab"}) {
        EXPECT_EQ(run_sub(setoutkey, args), "198") << args;
        EXPECT_EQ(std::memcmp(&stterm, &before, sizeof before), 0) << args;
    }
}

// --- the renderer --------------------------------------------------------

// A packaged line without links or tags: runs of (attribute, end column).
std::vector<unsigned char> make_tpl(const std::string& text, std::vector<std::pair<int, int>> runs) {
    std::vector<unsigned char> t(10, 0);
    t.insert(t.end(), {0, 0, 0});  // no links
    const std::size_t tags = t.size();
    t.push_back(0);
    const std::size_t rl = t.size();
    t.push_back(static_cast<unsigned char>(runs.size() - 1));
    t.push_back(0);
    for (auto [a, e] : runs) {
        t.push_back(static_cast<unsigned char>(a));
        t.push_back(static_cast<unsigned char>(e));
    }
    const std::size_t tx = t.size();
    t.insert(t.end(), text.begin(), text.end());
    t.push_back(0);
    tpl_put16(&t[0], static_cast<unsigned>(t.size()));
    tpl_put16(&t[2], static_cast<unsigned>(tags));
    tpl_put16(&t[4], static_cast<unsigned>(rl));
    tpl_put16(&t[6], static_cast<unsigned>(tx));
    t[9] = static_cast<unsigned char>(std::min<std::size_t>(text.size() + 1, 255));
    return t;
}

std::vector<unsigned char> plain(const std::string& text) {
    return make_tpl(text, {{tmlcol_text, static_cast<int>(text.size())}});
}

class Renderer : public Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        rendtab = rendtabdf{};
        renstate = renstatedf{};
        outpage.moretime = 0;
    }
    void TearDown() override {
        outpage.moretime = 0;
        Terminal::TearDown();
    }
    int render(std::vector<unsigned char> tpl, int code) { return unixlblrenderer(nullptr, tpl.data(), code); }
};

void setren(rendf& e, const char* s) {
    e.len = static_cast<std::int32_t>(std::strlen(s));
    std::memcpy(e.seq, s, std::strlen(s));
}

TEST_F(Renderer, GrowingPartialLineShowsOnce) {
    fd1_capture cap;
    render(plain("ab"), tmlrq_partial);
    render(plain("abcd"), tmlrq_partial);
    render(plain("abcdef"), tmlrq_line);
    EXPECT_EQ(cap.text(), "abcdef\n");
    EXPECT_EQ(renstate.lastlen, 0);
}

TEST_F(Renderer, ShorterCompletedLineIsWrittenFromColumnZero) {
    fd1_capture cap;
    render(plain("abcdef"), tmlrq_partial);
    EXPECT_EQ(renstate.lastlen, 6);
    render(plain("abc"), tmlrq_line);
    EXPECT_EQ(cap.text(), "abcdefabc\n");
}

TEST_F(Renderer, LineDrawingBecomesAscii) {
    fd1_capture cap;
    const std::string drawn = {static_cast<char>(tml_tlc), static_cast<char>(tml_tt), '-', static_cast<char>(tml_trc),
                               static_cast<char>(tml_lt), '|', static_cast<char>(tml_rt), '+',
                               static_cast<char>(tml_blc), static_cast<char>(tml_bt), static_cast<char>(tml_brc)};
    render(make_tpl("x" + drawn, {{tmlcol_text, 1}, {tmlcol_text | tmlattr_wide, 12}}), tmlrq_line);
    EXPECT_EQ(cap.text(), "x+--+|||++-+\n");
}

TEST_F(Renderer, RenditionsAreSentWhenTheAttributeChanges) {
    setren(rendtab.fcmap[0][1], "T");
    setren(rendtab.fcmap[0][0], "R");
    setren(rendtab.fcmap[2][0], "B");
    setren(rendtab.ulmap[0], "u");
    setren(rendtab.ulmap[1], "U");
    setren(rendtab.resetmap, "Z");
    fd1_capture cap;
    render(make_tpl("abcdefgh", {{tmlcol_text, 2}, {tmlcol_result, 4}, {tmlcol_result | tmlattr_ul, 6},
                                 {tmlcol_result | tmlattr_bold, 8}}),
           tmlrq_line);
    render(make_tpl("ij", {{tmlcol_result | tmlattr_bold, 2}}), tmlrq_line);
    // Underline counts as on at start, so the first change switches it off.
    EXPECT_EQ(cap.text(), "uZTab" "ZRcd" "ZRUef" "uZBgh\n" "ij\n");
}

TEST_F(Renderer, EachRunKeepsItsOwnBufferingNearAFullBuffer) {
    fd1_capture cap;
    const std::string fill(505, 'x');
    consout(fill.data(), static_cast<int>(fill.size()));
    render(make_tpl("abcdefgh", {{tmlcol_text, 4}, {tmlcol_result, 8}}), tmlrq_line);
    // "abcd" still fits; "efgh" does not, so the buffer goes out before it
    // and holds "efgh" and the line end.
    EXPECT_EQ(consbuf.cbuflen, 5);
    render({}, tmlrq_flush);
    EXPECT_EQ(cap.text(), fill + "abcdefgh\n");
}

TEST_F(Renderer, FlushAndNewlineRequests) {
    fd1_capture cap;
    consout("abc", 3);
    EXPECT_EQ(render({}, tmlrq_flush), 0);
    EXPECT_EQ(cap.text(), "abc");
    render(plain("xy"), tmlrq_partial);
    EXPECT_EQ(unixlblrenderer(nullptr, nullptr, tmlrq_newline), 0);
    EXPECT_EQ(renstate.lastlen, 0);
    EXPECT_EQ(unixlblrenderer(nullptr, nullptr, tmlrq_close), 0);
    EXPECT_EQ(cap.text(), "xy\n");
}

TEST_F(Renderer, MorePromptWritesAndErases) {
    keys = "q";
    fd1_capture cap;
    EXPECT_EQ(unixlblrenderer(nullptr, tpltemplates.tpl_more, tmlrq_more), 'q');
    EXPECT_EQ(cap.text(), "--more--" + std::string(8, '\b') + std::string(8, ' ') + std::string(8, '\b'));
}

TEST_F(Renderer, MorePromptOffAnswersBlank) {
    for (int off : {0, 1}) {
        startup.nokbrd = off == 0 ? 1 : 0;
        outpage.moretime = off == 1 ? 1 : 0;
        fd1_capture cap;
        EXPECT_EQ(renlblmore(), 32);
        EXPECT_EQ(cap.text(), "");
        EXPECT_EQ(keypos, 0u);
    }
}

TEST_F(Renderer, TimedPromptRunsOut) {
    fd0_pipe in;
    kbhooks.kbgetc = fd0byte;
    kbhooks.kbbuffered = nothing_buffered;
    outpage.moretime = 2;
    fd1_capture cap;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(renlblmore(), 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(s, 1.9);
    EXPECT_LT(s, 4.0);
    in.write("k");
    EXPECT_EQ(renlblmore(), 'k');  // a key in time is answered at once
}

TEST_F(Renderer, TimedWaitReadsInThisProcess) {
    // A child that read the key and ended with exit() would flush this
    // stream's pending text a second time and leave the key unread here.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    FILE* f = fdopen(p[1], "w");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IOFBF, 4096);
    std::fputs("pending", f);
    fd0_pipe in;
    in.write("k");
    kbhooks.kbgetc = fd0byte;
    kbhooks.kbbuffered = nothing_buffered;
    EXPECT_EQ(keywait(2), 'k');
    std::fclose(f);
    std::string got;
    char b[64];
    ssize_t n;
    while ((n = read(p[0], b, sizeof b)) > 0) got.append(b, static_cast<std::size_t>(n));
    close(p[0]);
    EXPECT_EQ(got, "pending");
    // Keys already read from the descriptor are taken without waiting.
    kbhooks.kbgetc = fakegetc;
    kbhooks.kbbuffered = fakebuffered;
    keys = "x";
    keypos = 0;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(keywait(5), 'x');
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.0);
}

TEST_F(Renderer, SetConrenListsTheTable) {
    ASSERT_EQ(run_sub(setrendition, "clear"), "0");
    ASSERT_EQ(run_sub(setrendition, "sf result <27> [ 1 m"), "0");
    ASSERT_EQ(run_sub(setrendition, "bf link { }"), "0");
    ASSERT_EQ(run_sub(setrendition, "ulon <27> [ 4 m"), "0");
    tmldf* const cur = tmlstreams.tml_cur;
    tmlstreams.tml_reswin = tmlstreams.tml_cur = tmlopen();
    ASSERT_NE(tmlstreams.tml_cur, nullptr);
    tmlset_user(tmlstreams.tml_cur, unixlblrenderer, nullptr);
    std::string out;
    {
        fd1_capture cap;
        EXPECT_EQ(run_sub(setrendition, ""), "0");
        tmltmclset(tmlstreams.tml_cur);  // the next prompt ends the closing paragraph
        tmlflush(tmlstreams.tml_cur);
        out = cap.text();
    }
    tmlclose(tmlstreams.tml_cur);
    tmlstreams.tml_cur = cur;
    tmlstreams.tml_reswin = nullptr;
    // Rows: the font word, the class word from column 5, the bytes from
    // column 24, each followed by a blank; braces shown as themselves.
    std::string rows;
    for (const char* f : {"sf", "it", "bf"}) {
        for (const char* c : {"text", "result", "link", "hilite", "input", "error", "blue"}) {
            std::string r = std::string("    ") + f + " " + c;
            r.resize(23, ' ');
            if (std::string(f) == "sf" && std::string(c) == "result") r += "<27> [ 1 m ";
            if (std::string(f) == "bf" && std::string(c) == "link") r += "{ } ";
            rows += r + "\n";
        }
        rows += "\n";
    }
    rows += "    uloff              \n    ulon               <27> [ 4 m \n\n";
    rows += "    reset              \n\n";
    EXPECT_EQ(out.substr(0, rows.size() + 1), "\n" + rows);
    EXPECT_NE(out.find("See help conren for information on the -set conren- command.\n"), std::string::npos);
}

}  // namespace
}  // namespace talvo
