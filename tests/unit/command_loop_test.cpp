// The command loop's pieces that a script cannot reach directly: loop-word
// look-ahead, the command hash, break switching, the saved command state.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/cmdloop.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {
namespace {

// Checks small pieces of command-loop state directly, without running a command. The look-ahead
// skips prefix words to find a loop word and must leave the token position where it was; the hash
// is compared with hand-computed values. The break and command-state tests work on globals, so
// each puts them back to a neutral state before it ends.
TEST(CommandLoop, IsWhileLooksPastPrefixes) {
    struct Case {
        const char* line;
        bool loop;
    } cases[] = {
        {"while x < 3 {", true},       {"wh 1", true},
        {"w 1", false},                {"cap n q while 1", true},
        {"capture foreach x of y", true}, {"quietly forv i = 1/3", true},
        {"foreac x in a", false},      {"noisily display 1", false},
        {"ca while 1", false},         {"", false},
    };
    for (auto& c : cases) {
        std::string buf = c.line;
        settok(buf.data());
        gettok(prsestd);  // consume and remember a token: the look-ahead must not disturb state
        settok(buf.data());
        EXPECT_EQ(is_while(), c.loop) << c.line;
        EXPECT_EQ(wheretok(), buf.data()) << "position moved for: " << c.line;
    }
}

TEST(CommandLoop, CmdHash) {
    EXPECT_EQ(cmdhash(""), 0u);
    EXPECT_EQ(cmdhash("a"), 97u);
    // Each step multiplies by 31 and adds the next byte, so "ab" gives 97 * 31 + 98 = 3105, still
    // below the modulus.
    EXPECT_EQ(cmdhash("ab"), 97u * 31 + 98);
    // 32-bit wrap-around before the modulus.
    std::uint32_t h = 0;
    for (char c : std::string("display `x' and a rather long line")) h = h * 31 + static_cast<unsigned char>(c);
    EXPECT_EQ(cmdhash("display `x' and a rather long line"), h % 1997333137u);
}

TEST(CommandLoop, SetBreakParksAndReleases) {
    breakflags.stopflag = 0;
    breakflags.altstopflag = 0;
    EXPECT_EQ(setbreak(1), 1);  // already on: nothing changes
    breakflags.stopflag = 1;
    // Returns the previous setting, 1 for on, and moves the pending break from stopflag to
    // altstopflag.
    EXPECT_EQ(setbreak(0), 1);
    EXPECT_EQ(breakflags.stopflag.load(), 0u);
    EXPECT_EQ(breakflags.altstopflag.load(), 1);
    // A second switch-off reports 0 and must not lose the parked break.
    EXPECT_EQ(setbreak(0), 0);
    EXPECT_EQ(breakflags.altstopflag.load(), 1);
    // Switching on again moves the parked break back to stopflag, so it is delayed and not
    // dropped.
    EXPECT_EQ(setbreak(1), 0);
    EXPECT_EQ(breakflags.stopflag.load(), 1u);
    EXPECT_EQ(breakflags.altstopflag.load(), 0);
    breakflags.stopflag = 0;
}

TEST(CommandLoop, CmdStateRoundTrip) {
    cmdinit();
    EXPECT_EQ(prsperm.opable, perm_notallowed);
    EXPECT_EQ(prsperm.vexists, 1);
    EXPECT_EQ(curcmd.dynmattype, 5);
    prsperm.opable = perm_allowed;
    prsperm.vable = perm_required;
    bystate.byvar = 2;
    outlevs.c_outlev = 3;
    cmdstatedf st;
    save_cmd_state(&st);
    // Overwrites the live state between save and restore, so the values checked below can only
    // come from st.
    cmdinit_plus_byvar();
    EXPECT_EQ(bystate.byvar, 0);
    EXPECT_EQ(prsperm.opable, perm_notallowed);
    restore_cmd_state(&st);
    EXPECT_EQ(prsperm.opable, perm_allowed);
    EXPECT_EQ(prsperm.vable, perm_required);
    EXPECT_EQ(bystate.byvar, 2);
    EXPECT_EQ(outlevs.c_outlev, 3);
    cmdinit_plus_byvar();
}

}  // namespace
}  // namespace talvo
