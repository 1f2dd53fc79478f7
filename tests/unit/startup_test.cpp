// Start-up: the first command built from the arguments, the numeric
// constants, the once-only guard and what the orderly end undoes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/startup.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Puts a program name in slot 0, which no expected command contains. args is taken by value so
// that a.data() is writable and the pointers in argv hold until the return. A null ok drops the
// verdict.
std::string first(std::vector<std::string> args, bool* ok = nullptr) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("talvo-px"));
    for (auto& a : args) argv.push_back(a.data());
    std::string out;
    bool r = build_first_command(static_cast<int>(argv.size()), argv.data(), 1, out);
    if (ok) *ok = r;
    return out;
}

// The first argument's extension picks the prefix, and a space follows each argument. Letter case
// does not matter (data.DTA), a closing quote after the extension is tolerated, dta without a dot
// is no extension, and an empty first argument keeps x.do behind it from getting a prefix.
TEST(StartupFirstCommand, PrefixesByExtension) {
    struct Case {
        std::vector<std::string> args;
        const char* want;
    } cases[] = {
        {{"data.DTA"}, "use data.DTA "},
        {{"x.do\""}, "do x.do\" "},
        {{"analysis.do"}, "do analysis.do "},
        {{"a.tmcl"}, "view a.tmcl "},
        {{"g.gph"}, "graph7 using g.gph "},
        {{"foo", "bar"}, "foo bar "},
        {{"", "x.do"}, " x.do "},
        {{"dta"}, "dta "},
        {{}, ""},
    };
    for (auto& c : cases) EXPECT_EQ(first(c.args), c.want);
}

// A graph file is read by the command for its kind, known from its header:
// an as-is file (version 33) by _asis use, a legacy graph file by graph7
// using; no command of the program is "graph use".
TEST(StartupFirstCommand, GraphFilesByKind) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("gphkind"));
    const struct {
        const char* name;
        unsigned char version;
        const char* want;
    } cases[] = {{"asis.gph", 33, "_asis use "}, {"old.gph", 4, "graph7 using "}, {"LEGACY.GPH", 1, "graph7 using "}};
    for (const auto& c : cases) {
        const std::string path = dir.path() + "/" + c.name;
        const unsigned char head[] = {0x81, 0x84, c.version, 2, 0};
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head, 1, sizeof head, f);
        // The header must be on disk before first() has the file's kind looked up.
        std::fclose(f);
        EXPECT_EQ(first({path}), c.want + path + " ") << c.name;
        // The quotes stay in the command but must not hide the file whose header is read.
        EXPECT_EQ(first({"\"" + path + "\""}), c.want + ("\"" + path + "\" ")) << c.name;
    }
}

// The trailing space counts: 998 letters make 999 characters and pass, 999 make 1000 and fail. The
// limit covers the whole command, so two arguments of 600 fail at 1202.
TEST(StartupFirstCommand, LimitOf999Characters) {
    bool ok = false;
    std::string s = first({std::string(998, 'x')}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.size(), 999u);
    first({std::string(999, 'x')}, &ok);
    EXPECT_FALSE(ok);
    first({std::string(600, 'x'), std::string(600, 'y')}, &ok);
    EXPECT_FALSE(ok);
}

// The signed hex number after x is a power of two, and the bias 3ff is added to it: 1.0X-34 gives
// 3ff - 34 = 3cb. Short fractions are filled with zeros on the right, and a minus turns 7fd into
// ffd. With -3ff the exponent field is 0 and the fraction is copied unchanged, giving bits 1.
TEST(StartupConstants, HexFloatBits) {
    struct Case {
        const char* text;
        std::uint64_t bits;
    } cases[] = {
        {"1.0x+3ff", 0x7fe0000000000000ULL},
        {"1.01ax+3ff", 0x7fe01a0000000000ULL},
        {"1.0x+14d", 0x54c0000000000000ULL},
        {"1.fffffffffffffX+3fe", 0x7fdfffffffffffffULL},
        {"-1.fffffffffffffX+3fe", 0xffdfffffffffffffULL},
        {"-1.fffffffffffffX+3ff", 0xffefffffffffffffULL},
        {"1.0000000000000X-3fe", 0x0010000000000000ULL},
        {"1.0X-34", 0x3cb0000000000000ULL},
        {"1.0000000000001X-3ff", 0x0000000000000001ULL},
        {"1.fffffeX+7e", 0x47dfffffe0000000ULL},
        {"-1.fffffeX+7e", 0xc7dfffffe0000000ULL},
        {"1.0X-17", 0x3e80000000000000ULL},
    };
    for (auto& c : cases) EXPECT_EQ(hexfloat_bits(c.text), c.bits) << c.text;
}

TEST(StartupSinit, SecondCallFails) {
    startoptdf opts;
    opts.shownotes = 0;
    tmldf* saved = tmlstreams.tml_cur;
    tmlstreams.tml_cur = tmlopen();
    EXPECT_EQ(sinit(opts), 0);
    // The literal rounds to exactly 2 to the power 1023, so comparing for equality is sound.
    EXPECT_EQ(misval, 8.98846567431158e307);
    EXPECT_EQ(sinit(opts), 1);
    tmlclose(tmlstreams.tml_cur);
    tmlstreams.tml_cur = saved;
}

// Holds only the latest line that record received, as each call replaces the text.
std::string rendered;
int record(void*, unsigned char* tpl, int code) {
    // Codes 1 and 2 carry a packaged line; 2 is the partial line so far.
    if (code == 1 || code == 2)
        rendered.assign(reinterpret_cast<char*>(tpl_text(tpl)), static_cast<std::size_t>(tpl_textlen(tpl)));
    return 0;
}
int tstops = 0;
void count_tstop() { ++tstops; }

// The flush is expected from state 4 on and the tstop hook only at 9, so each row shows what its
// state adds.
TEST(StartupSexit, UndoesOnlyTheStatesReached) {
    struct Case {
        int state;
        bool flushed;
        int tstop;
    } cases[] = {{3, false, 0}, {4, true, 0}, {8, true, 0}, {9, true, 1}};
    auto& fe = frontend();
    auto old_tstop = fe.tstop;
    fe.tstop = count_tstop;
    tmldf* saved = tmlstreams.tml_reswin;
    for (auto& c : cases) {
        tmlstreams.tml_reswin = tmlopen();
        tmlset_user(tmlstreams.tml_reswin, record, nullptr);
        // Text left from the previous state would otherwise pass for a flush in this one.
        rendered.clear();
        tstops = 0;
        // Without a newline the text stays in the stream until something flushes it.
        tmlsendraw(tmlstreams.tml_reswin, "pending", 7);
        startup.sinit_state = c.state;
        sexit_undo();
        EXPECT_EQ(rendered == "pending", c.flushed) << "state " << c.state;
        EXPECT_EQ(tstops, c.tstop) << "state " << c.state;
        // Detached before the close, so that nothing tmlclose sends can reach record.
        tmlset_user(tmlstreams.tml_reswin, nullptr, nullptr);
        tmlclose(tmlstreams.tml_reswin);
    }
    // The state is global, so a leftover 9 would be seen by later tests in the process.
    startup.sinit_state = 0;
    tmlstreams.tml_reswin = saved;
    fe.tstop = old_tstop;
}

}  // namespace
}  // namespace talvo
