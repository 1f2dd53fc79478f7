// Batch logs and shell escapes: the batch log's name, the context checks of
// the shell-escape commands and what they hand to the front end, and the
// captured escapes run for real (the argument-vector form never involves a
// shell).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/batch.h"
#include "engine/core/base/frontend.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/shell_cmds.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The name comes from the last path component of the word after do or run, cut at its first
// period: /data/jobs/week.1.do gives week. A quoted "my job.do" gives my, as the word ends at the
// blank. Other commands, a bare run and a trailing slash fall back to talvo.
TEST(BatchLogName, Cases) {
    // With its extension this name has 502 characters, more than the 500-byte buffer below; the
    // default name is expected, not a shortened one.
    const std::string long_word = "do " + std::string(499, 'a') + ".do";
    const struct {
        std::string line;
        int markup;
        int rc;
        const char* name;
    } cases[] = {
        {"do /data/jobs/week.1.do", 1, 0, "week.tmcl"},
        {"do /data/jobs/week.1.do", 0, 0, "week.log"},
        {"do x.do ", 0, 0, "x.log"},          // as start-up builds it
        {"  run   x  ", 0, 0, "x.log"},
        {"run x", 1, 0, "x.tmcl"},
        {"run", 0, 0, "talvo.log"},
        {"foo", 0, 0, "talvo.log"},
        {"foo", 1, 0, "talvo.tmcl"},
        {"dofile x.do", 0, 0, "talvo.log"},
        {"Do x.do", 0, 0, "talvo.log"},
        {"do \"my job.do\"", 0, 0, "my.log"},
        {"do a.b/c.d", 0, 0, "c.log"},
        {"do dir/", 0, 0, "talvo.log"},
        {long_word, 0, 0, "talvo.log"},
        {"", 0, 1, "talvo.log"},
        {"    ", 1, 1, "talvo.tmcl"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so a call that left the buffer alone would fail the name check, also
        // in the blank-line rows that return 1.
        char out[500] = "garbage";
        EXPECT_EQ(getfn(out, c.line.c_str(), c.markup), c.rc) << "[" << c.line << "]";
        EXPECT_STREQ(out, c.name) << "[" << c.line << "]";
    }
}

// --- the commands, with a front end that records what it is given ---------------

struct call {
    std::string hook;
    std::string text;
};
std::vector<call> calls;

// The recorders return 0, so a nonzero code from run() comes from the command's own checks.
int rec_ishell(const char* t) {
    calls.push_back({"ishell", t});
    return 0;
}
int rec_nishell(const char* t) {
    calls.push_back({"nishell", t});
    return 0;
}
int rec_xterm(const char* t) {
    // An escape without text arrives here as a null pointer, from which a std::string cannot be
    // built; the marker also keeps it apart from an empty text.
    calls.push_back({"xtermshell", t ? t : "<null>"});
    return 0;
}
int rec_winexec(const char* t) {
    calls.push_back({"newwinexec", t});
    return 0;
}

class ShellCmds : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        // Copied before the hooks are replaced, because TearDown assigns the whole set back.
        saved_fe_ = frontend();
        auto& fe = frontend();
        fe.ishell = rec_ishell;
        fe.nishell = rec_nishell;
        fe.xtermshell = rec_xterm;
        fe.newwinexec = rec_winexec;
        saved_nokbrd_ = startup.nokbrd;
        cmdloop.procflg = 1;
        // Binding a handler name twice throws, so bindings left by an earlier test must go before
        // the shell commands register.
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_shell(b);
        calls.clear();
    }
    void TearDown() override {
        reset_builtin_bindings();
        frontend() = saved_fe_;
        startup.nokbrd = saved_nokbrd_;
        // Set by NothingRunsUnderBy; left on, it would make commands in later tests refuse with
        // 190.
        bystate.byvar = 0;
        RoutedStreamTest::TearDown();
    }
    // Runs a line as if typed: the tokenizer is set on the copy, the first word goes into
    // curcmd.cmd, and selreq picks the command by it and reads the rest. The line and its
    // terminator must fit the 512 bytes of buf_.
    int run(const char* line) {
        std::strcpy(buf_, line);
        settok(buf_);
        stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
        return selreq();
    }

    char buf_[512];
    frontend_hooks saved_fe_;
    unsigned char saved_nokbrd_ = 0;
};

// Plain text goes to ishell with a keyboard and to nishell without one, while a second exclamation
// mark or xshell leads to xtermshell in both modes. Blanks before the text are dropped and inner
// ones kept.
TEST_F(ShellCmds, WhatReachesTheFrontEnd) {
    const struct {
        int kbd;
        const char* line;
        int rc;
        const char* hook;  // null: none called
        const char* text;
        const char* out;
    } cases[] = {
        {0, "shell echo hi", 0, "nishell", "echo hi", ""},
        {0, "!echo  hi", 0, "nishell", "echo  hi", ""},
        {0, "sh   ls", 0, "nishell", "ls", ""},
        {0, "!", 8002, nullptr, "", "request ignored because of batch mode\n"},
        {0, "shell", 8002, nullptr, "", "request ignored because of batch mode\n"},
        {1, "!", 0, "ishell", "", "\n"},
        {1, "shell vi x", 0, "ishell", "vi x", "\n"},
        {0, "!!", 0, "xtermshell", "<null>", ""},
        {1, "!! ls -l", 0, "xtermshell", "ls -l", ""},
        {0, "shell ! top", 0, "xtermshell", "top", ""},
        {0, "xsh", 0, "xtermshell", "<null>", ""},
        {0, "xshell  a b", 0, "xtermshell", "a b", ""},
        {0, "winexec", 198, nullptr, "", "invalid syntax\n"},
        {0, "winexec   ", 198, nullptr, "", "invalid syntax\n"},
        {0, "winexec prog -a", 0, "newwinexec", "prog -a", ""},
    };
    for (const auto& c : cases) {
        calls.clear();
        // nokbrd is the inverse of the table's column: kbd 0 sets it to 1, the batch mode in which
        // an escape without text is refused with 8002.
        startup.nokbrd = c.kbd ? 0 : 1;
        EXPECT_EQ(run(c.line), c.rc) << c.line;
        if (c.hook) {
            ASSERT_EQ(calls.size(), 1u) << c.line;
            EXPECT_EQ(calls[0].hook, c.hook) << c.line;
            EXPECT_EQ(calls[0].text, c.text) << c.line;
        } else {
            EXPECT_TRUE(calls.empty()) << c.line;
        }
        EXPECT_EQ(printed(), c.out) << c.line;
    }
}

TEST_F(ShellCmds, NothingRunsUnderBy) {
    // The by check comes before the syntax check: a bare winexec gives 190 here, though it gives
    // 198 otherwise.
    bystate.byvar = 1;
    for (const char* line : {"shell echo hi", "!echo hi", "!", "!!", "xshell x", "winexec x", "winexec"}) {
        calls.clear();
        EXPECT_EQ(run(line), 190) << line;
        EXPECT_TRUE(calls.empty()) << line;
        EXPECT_EQ(printed(), "request may not be combined with by\n") << line;
    }
}

// The real captured escapes: a newline, then the output line by line.
TEST_F(ShellCmds, CapturedOutput) {
    outlevs.c_outlev = 0;
    // Called directly, past the recording hooks. Standard error is captured along with standard
    // output, and braces come through unchanged.
    EXPECT_EQ(nishell("printf 'a\\n{b}\\n'; echo err >&2"), 0);
    EXPECT_EQ(printed(), "\na\n{b}\nerr\n");
    EXPECT_EQ(nishell(""), 704);
    EXPECT_EQ(printed(), "") << "an empty text prints nothing";
    // No shell sees the words: separators and references stay as they are.
    const char* argv[] = {"echo", "a;b", "$HOME", "`id`", nullptr};
    EXPECT_EQ(nishell_argv(argv), 0);
    EXPECT_EQ(printed(), "\na;b $HOME `id`\n");
    const char* none[] = {nullptr};
    EXPECT_EQ(nishell_argv(none), 704);
    // A program that cannot be run: its child ends, the parent reports nothing.
    const char* missing[] = {"/nonexistent/program", nullptr};
    EXPECT_EQ(nishell_argv(missing), 0);
    EXPECT_EQ(printed(), "\n");
    // ... but its exit status says so, and a program's own status comes back.
    int status = 0;
    EXPECT_EQ(nishell_argv(missing, nullptr, &status), 0);
    // Shells use 127 for a command not found. The call itself returns 0, so only the status tells
    // a caller that nothing ran.
    EXPECT_EQ(status, 127);
    const char* three[] = {"sh", "-c", "exit 3", nullptr};
    EXPECT_EQ(nishell_argv(three, nullptr, &status), 0);
    EXPECT_EQ(status, 3);
    // Drops the newlines printed by the last two runs, which would otherwise precede the text
    // checked next.
    printed();
    // A file as standard input.
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("nishell"));
    const std::string in = dir / "in";
    { std::FILE* f = std::fopen(in.c_str(), "w"); std::fputs("from file\n", f); std::fclose(f); }
    const char* cat[] = {"cat", nullptr};
    EXPECT_EQ(nishell_argv(cat, in.c_str(), &status), 0);
    // The variable still held 3 from the run before, so 0 shows that success is stored too.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed(), "\nfrom file\n");
}

// The limit lies between 99 and 100 words, and xtermshell counts the words it adds itself: 98
// given plus 2 makes 100, which is refused.
TEST_F(ShellCmds, WordLimits) {
    std::string words;
    for (int i = 0; i < 100; ++i) words += "w ";
    EXPECT_EQ(newwinexec(words.c_str()), 1004);
    EXPECT_EQ(printed(), "command too long\n");
    std::string line;
    for (int i = 0; i < 98; ++i) line += "x ";  // and the two words of "xterm -e"
    EXPECT_EQ(xtermshell(line.c_str()), 1004);
    EXPECT_EQ(printed(), "command too long\n");
    // 99 words are accepted: true ignores its arguments.
    std::string ok = "true";
    for (int i = 0; i < 98; ++i) ok += " x";
    EXPECT_EQ(newwinexec(ok.c_str()), 0);
    EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace talvo
