// Program and do-file levels and flow control, driven in-process: the order
// of the end-of-level clean-up (also after an error), the state put back
// after a failed prologue and after the level limit, the arguments of a
// level, and a break inside a loop typed at the keyboard.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/core/flow.h"
#include "engine/core/levels.h"
#include "engine/lang/args_cmds.h"
#include "engine/lang/error_cmd.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_cmd.h"
#include "engine/output/display_cmd.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

// Runs programs, do-files and typed loops in-process, with the keyboard replaced by a queue of
// lines. The fixture's type puts a command in the console buffer and calls doreq, and whatever
// that command reads next comes from input_lines through fake_readcons. Output arrives through the
// routed stream, where printed drops the echoed input, while the recording hooks append
// end-of-level steps to calls instead of doing them. After a command, expect_keyboard_state checks
// that the level, macro and flow state is back at the values SetUp gave it.
std::deque<std::string> input_lines;
std::vector<std::string> calls;

// The keyboard: hands out the queued lines; when none are left the input ends.
int fake_readcons(int, int, int, int) {
    // An empty queue sets doeof, so a body that lacks its close brace ends instead of asking for
    // more lines. The flag stays set until the fixture clears it.
    if (input_lines.empty()) {
        curcmd.console[0] = '\0';
        pgmrun.doeof = 1;
        return 0;
    }
    std::strcpy(curcmd.console, input_lines.front().c_str());
    input_lines.pop_front();
    // the console echoes the line after the prompt
    const unsigned char old = outlevs.c_outlev;
    // The echo has an output level of its own, and the previous one is put back so that reading a
    // line does not change how the running command prints.
    outlevs.c_outlev = 4;
    spout21(". ");
    spout21(curcmd.console);
    newline();
    outlevs.c_outlev = old;
    return static_cast<int>(std::strlen(curcmd.console));
}

// Output lines other than the echo of lines read.
bool echoed(const std::string& l) {
    // Leading blanks and digits are skipped so that both a plain prompt and a numbered one, such
    // as "  2. ", count as echo. A test must therefore not print a result of that shape, as it
    // would be dropped.
    std::size_t i = 0;
    while (i < l.size() && (l[i] == ' ' || std::isdigit(static_cast<unsigned char>(l[i])))) ++i;
    return l.compare(i, 2, ". ") == 0;
}

// Stand-ins bound to table words for these tests: "preserve" marks every
// kind of level temporary; "beep" is a break typed while a command runs.
int mark_temporaries() {
    // These marks are what make the end of the level call restore, stfile_autoclose, estirestore
    // and gciclose; a level that sets none of them skips those steps.
    levelstate.psvfctr = 1;
    levelstate.hastmp_fhopened = 1;
    levelstate.estrestore = 3;
    levelstate.gstate = 1;
    return 0;
}
bool loop_program_seen = false;
// Runs as a command inside the loop body, since the program 0while exists only while the loop
// runs. The result is kept in a flag for the test to check afterwards.
int look_for_loop_program() {
    loop_program_seen = pgmfind("0while", "", kFindPrograms) != nullptr && flow.runwhilelevel == 1 && pgmrun.runprog == 1;
    return 0;
}
// Only raises the flag and returns 0, so the break has to be noticed by the code that runs the
// loop and not through this command's return code.
int press_break() {
    breakflags.stopflag.store(1, std::memory_order_relaxed);
    return 0;
}

level_hooks recording_hooks() {
    // Starting from a copy of the current hooks leaves those not replaced here as they were.
    level_hooks h = levelhooks();
    h.restore = [](int f) { calls.push_back("restore " + std::to_string(f)); return 0; };
    h.stfile_autoclose = [](std::int32_t) { calls.push_back("stfile_autoclose"); };
    h.estirestore = [](int slot) { calls.push_back("estirestore " + std::to_string(slot)); return 0; };
    h.cleanesti = [](std::int32_t) { calls.push_back("cleanesti"); };
    h.sort_preserve = [] { calls.push_back("sort_preserve"); return 0; };
    h.sort_restore = [](int r) { calls.push_back("sort_restore " + std::to_string(r)); return 0; };
    h.cleanhret = [](std::int32_t) { calls.push_back("cleanhret"); };
    h.rmtmpclass = [](std::int32_t) {
        // Overwrites the return code on purpose, so a test can tell whether the clean-up saved the
        // program's error before this step and put it back.
        cmdloop.globalrc = 0;  // a class destructor that ran a command
        calls.push_back("rmtmpclass");
    };
    h.gciclose = [](unsigned char wasopen) { calls.push_back(wasopen ? "gciclose 1" : "gciclose"); };
    h.clsrtn_clear = [] { calls.push_back("clsrtn_clear"); };
    return h;
}

class Levels : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        // The real reader is saved before the fake one replaces it, and TearDown hands it back.
        saved_readcons_ = frontend().readcons;
        con_.install();
        frontend().readcons = fake_readcons;
        input_lines.clear();
        calls.clear();
        dminit();
        reset_level_hooks();
        reset_builtin_bindings();
        builtin_binder b;
        register_builtins_display(b);
        register_builtins_lang_macros(b);
        register_builtins_args(b);
        register_builtins_version(b);
        register_builtins_error(b);
        b.bind("godo", [](int t) { return godo(t, 0); });
        b.bind("ifcmd", ifcmd);
        b.bind("elsecmd", elsecmd);
        b.bind("opbrace", opbrace);
        b.bind("forvals", forvals);
        b.bind("foreach", foreach);
        b.bind("continuecmd", continuecmd);
        b.bind("preserve", mark_temporaries);
        b.bind("cbeep", press_break);
        b.bind("stsleep", look_for_loop_program);
        pgmrun.doeof = 0;
        pgmrun.runprog = 0;
        cmdloop.procflg = 1;
        pgmrun.dofilep = nullptr;
        pgmrun.delimit = 0;
        pgmrun.talvo_level = 0;
        macstate.typelmac = typelmac_base;
        pgmrun.sys_pgmname[0] = pgmrun.sys_pgmclass[0] = '\0';
        pgmrun.sys_pgmloc = nullptr;
        pgmrun.sys_upline = 0;
        flow.runwhilelevel = flow.foreachlevel = 0;
        flow.breakallowed = flow.breakdetail = flow.syselseflg = 0;
        // Here -1 means that nothing is preserved, so the end of a level does not call restore.
        levelstate.psvfctr = -1;
        levelstate.estrestore = 0;
        levelstate.gstate = 0;
        levelstate.hastmp_fhopened = 0;
        breakflags.stopflag.store(0, std::memory_order_relaxed);
    }
    void TearDown() override {
        reset_builtin_bindings();
        reset_level_hooks();
        dmshutdown();
        input_lines.clear();
        pgmrun.doeof = 0;
        // A break still pending would otherwise stop the first command of the next test.
        breakflags.stopflag.store(0, std::memory_order_relaxed);
        frontend().readcons = saved_readcons_;
        con_.restore();
        RoutedStreamTest::TearDown();
    }

    // Defines a program from its lines.
    void define(const char* name, const Lines& body) {
        input_lines.assign(body.begin(), body.end());
        // The closing end is added here, so the bodies given by the tests leave it out.
        input_lines.emplace_back("end");
        ASSERT_EQ(pgmdefine(name, 0, 0, 0, nullptr, nullptr), 0);
        input_lines.clear();
        pgmrun.doeof = 0;
        // Throws away what the definition printed, so that the next comparison sees only the
        // output of the run.
        printed();
    }
    // Runs a typed line with the lines that follow it queued as input, as
    // the keyboard loop does; the command's return code.
    int type(const std::string& line, const Lines& following = {}) {
        // The following lines must be queued before doreq, because a command that opens a block
        // reads its body during that call.
        input_lines.assign(following.begin(), following.end());
        std::strcpy(curcmd.console, line.c_str());
        doreq();
        pgmrun.doeof = 0;
        return static_cast<int>(cmdloop.globalrc);
    }
    Lines printed() {
        // Pending output is flushed before the recorder is read, and the recorder is then emptied,
        // so each call returns only what was printed since the last one.
        tmlflush(s);
        Lines out;
        for (const auto& l : r.lines())
            if (!echoed(l)) out.push_back(l);
        r.calls.clear();
        return out;
    }
    void expect_keyboard_state() {
        EXPECT_EQ(pgmrun.talvo_level, 0);
        EXPECT_EQ(macstate.typelmac, typelmac_base);
        EXPECT_EQ(pgmrun.runprog, 0);
        EXPECT_EQ(cmdloop.procflg, 1);
        EXPECT_EQ(pgmrun.dofilep, nullptr);
        EXPECT_EQ(pgmrun.sys_pgmname[0], '\0');
        EXPECT_EQ(flow.breakallowed, 0);
        EXPECT_EQ(flow.breakdetail, 0);
        EXPECT_EQ(flow.runwhilelevel, 0);
        EXPECT_EQ(levelstate.psvfctr, -1);
    }

    testsup::console_line con_;

private:
    decltype(frontend_hooks::readcons) saved_readcons_ = nullptr;
};

TEST_F(Levels, EndOfLevelCleanUpRunsInOrderAfterAnError) {
    levelhooks() = recording_hooks();
    define("p", {"preserve", "nosuchcommand", "display \"not reached\""});
    // The flag is set on the stored program's header, so the level saves the sort order at the
    // start and restores it at the end without any option being parsed.
    pgmhdr(pgmfind("p", "", kFindPrograms))->sortpreserve = 1;
    EXPECT_EQ(type("p"), 199);
    // sort_preserve is the only step recorded before the body runs. The others follow the failure,
    // in an order that is part of what is tested.
    EXPECT_EQ(calls, (Lines{"sort_preserve", "restore 1", "stfile_autoclose", "estirestore 2", "cleanesti",
                             "sort_restore 1", "cleanhret", "rmtmpclass", "gciclose", "clsrtn_clear"}));
    // the error code survives the removal of class temporaries
    EXPECT_EQ(cmdloop.globalrc, 199u);
    expect_keyboard_state();
    EXPECT_EQ(levelstate.estrestore, 0);
    EXPECT_EQ(levelstate.gstate, 0);
    EXPECT_EQ(levelstate.resort_on_exit, 0);
    // A use count left above zero would show that the failed run never let go of the program.
    EXPECT_EQ(pgmhdr(pgmfind("p", "", kFindPrograms))->inuse, 0);
    for (const auto& l : printed()) EXPECT_EQ(l.find("not reached"), std::string::npos);
}

TEST_F(Levels, KeptReturnValueAndQuietLevelsAskForLess) {
    levelhooks() = recording_hooks();
    define("q", {"display \"x\""});
    std::strcpy(curcmd.cmd, "q");
    std::strcpy(curcmd.console, "q");
    // godo is called directly and not through doreq, so the command name and the token position
    // have to be prepared by hand.
    settok(curcmd.console);
    gettok(prsestd);
    // The second argument keeps the class return value, which is why clsrtn_clear is missing from
    // the calls; the bound command passes 0.
    EXPECT_EQ(godo(kLevelProgram, 1), 0);
    // no preserve, no temporaries, no graph, and the class return value kept
    EXPECT_EQ(calls, (Lines{"cleanesti", "cleanhret", "rmtmpclass"}));
    expect_keyboard_state();
}

TEST_F(Levels, LevelLimit) {
    // Locals belong to their level, so depth is empty on each entry and becomes 1 every time. It
    // does not count the calls; it leaves a local at each level for the last check to look for.
    define("rec", {"local depth = `depth' + 1", "rec"});
    EXPECT_EQ(type("rec"), 1000);
    // The message and code appear once, although the error passes back through all the open
    // levels.
    EXPECT_EQ(printed(), (Lines{"system limit exceeded - see manual", "r(1000);"}));
    expect_keyboard_state();
    EXPECT_EQ(macptr("_depth"), nullptr);  // every level's locals are gone
}

TEST_F(Levels, FailedStartChangesNothing) {
    struct Case {
        const char* line;
        int rc;
    } cases[] = {
        {"do /nonexistent/x", 601},
        {"do", 198},
        {"include /nonexistent/x y", 198},
        {"do /nonexistent/x, nostopp", 198},
    };
    for (const auto& c : cases) {
        // The cases fail at different points, some on the syntax and one on opening the file, and
        // each must leave the state as if no level had been started.
        EXPECT_EQ(type(c.line), c.rc) << c.line;
        expect_keyboard_state();
        EXPECT_EQ(tmpctr.tmpvctr, 0);
    }
    printed();
}

TEST_F(Levels, ArgumentsBecomeLocals) {
    struct Case {
        const char* text;
        Lines args;
    } cases[] = {
        {"a \"b c\" `\"d \"e\" f\"'", {"a", "b c", "d \"e\" f"}},
        {"a\"b\"c", {"a", "b", "c"}},
        {"x`\"y\"'", {"x", "y"}},
        {"\"\" z", {"", "z"}},
        {"`\"a `\"b\"' c\"' d", {"a `\"b\"' c", "d"}},
        {"\"unclosed text", {"unclosed text"}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        // Each case gets a macro level of its own, opened and removed by hand, so arguments of one
        // case cannot be found by the next.
        ++macstate.typelmac;
        std::strcpy(curcmd.console, c.text);
        settok(curcmd.console);
        EXPECT_EQ(saveargs(), 0) << c.text;
        const char* zero = macptr("_0");
        if (c.args.empty()) {
            EXPECT_EQ(zero, nullptr);
        } else {
            ASSERT_NE(zero, nullptr);
            // Local 0 holds the text as typed, quotes included, while the numbered locals hold the
            // arguments without their outer quotes.
            EXPECT_STREQ(zero, c.text);
        }
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            const std::string name = "_" + std::to_string(i + 1);
            const char* v = macptr(name.c_str());
            ASSERT_NE(v, nullptr) << c.text << " " << name;  // an empty quoted argument is defined
            EXPECT_EQ(std::string(v), c.args[i]) << c.text;
        }
        const std::string past = "_" + std::to_string(c.args.size() + 1);
        // The local after the last argument must be undefined, which shows that no extra argument
        // was split off.
        EXPECT_EQ(macptr(past.c_str()), nullptr) << c.text;
        dmzap(macstate.typelmac);
        --macstate.typelmac;
    }
    // too long for a macro
    curcmd.macrolen = 10;
    ++macstate.typelmac;
    // Ten characters are refused when macrolen is 10, so a text has to be shorter than the limit.
    std::strcpy(curcmd.console, "0123456789");
    settok(curcmd.console);
    EXPECT_EQ(saveargs(), 1004);
    // The first argument has only 9 characters and would fit; it is the whole line, kept as local
    // 0, that is too long.
    std::strcpy(curcmd.console, "\"123456789\" a");
    settok(curcmd.console);
    EXPECT_EQ(saveargs(), 1004);
    dmzap(macstate.typelmac);
    --macstate.typelmac;
    printed();
}

TEST_F(Levels, BreakInsideAKeyboardLoopStopsIt) {
    const int rc = type("forvalues i = 1/5 {", {"display \"pass `i'\"", "beep", "display \"after `i'\"", "}"});
    EXPECT_EQ(rc, 1);
    const Lines out = printed();
    // Checked first because the next lines index from the end of the output.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "pass 1");
    EXPECT_NE(out[out.size() - 2].find("Break"), std::string::npos);
    EXPECT_EQ(out.back(), "r(1);");
    // Three lines mean that the rest of the first pass did not run: "after 1" is missing, and so
    // is the second pass.
    EXPECT_EQ(out.size(), 3u);
    expect_keyboard_state();
    // The temporary program that held the loop must be dropped after a break as well as after a
    // normal end.
    EXPECT_EQ(pgmfind("0while", "", kFindPrograms), nullptr);
}

TEST_F(Levels, KeyboardLoopIsATemporaryProgram) {
    // while the loop runs, its lines come from the program "0while"
    type("local n 0");
    // The flag outlives a single test, so it is cleared before the loop that should set it.
    loop_program_seen = false;
    // The condition is expanded again on every pass: n goes from 0 to 1 to 2, and the test 2 < 2
    // ends the loop after two passes.
    EXPECT_EQ(type("while `n' < 2 {", {"local n = `n' + 1", "sleep", "display \"pass `n'\"", "}"}), 0);
    EXPECT_EQ(printed(), (Lines{"pass 1", "pass 2"}));
    EXPECT_TRUE(loop_program_seen);
    EXPECT_EQ(pgmfind("0while", "", kFindPrograms), nullptr);
    expect_keyboard_state();
    // an unclosed loop body ends with the input
    EXPECT_NE(type("forvalues i = 1/2 {", {"display 1"}), 0);
    expect_keyboard_state();
    EXPECT_EQ(pgmfind("0while", "", kFindPrograms), nullptr);
    printed();
}

TEST_F(Levels, BlockErrorsAreTheBlocksCode) {
    // in a program the rest of a failing block is scanned, not run, and the
    // lines after it are not taken as part of it
    define("b", {"if 1 {", "nosuchcommand", "display \"skipped\"", "}", "display \"not run\""});
    // The code is that of the unknown command inside the block, and the block passes it on
    // unchanged.
    EXPECT_EQ(type("b"), 199);
    for (const auto& l : printed()) {
        EXPECT_EQ(l.find("skipped"), std::string::npos);
        EXPECT_EQ(l.find("not run"), std::string::npos);
    }
    expect_keyboard_state();
    // a block without its close brace
    define("u", {"if 1 {", "display \"in\""});
    EXPECT_EQ(type("u"), 198);
    // The body runs as it is read, so "in" is printed before the end of the program shows that the
    // brace is missing.
    EXPECT_EQ(printed(), (Lines{"in", "program error:  matching close brace not found", "r(198);"}));
    // text after a close brace
    define("c", {"if 0 {", "} display 1"});
    // The condition is false, yet the block is still scanned for its close brace, so the text
    // after the brace is found and reported.
    EXPECT_EQ(type("c"), 198);
    EXPECT_EQ(printed(), (Lines{"program error:  code follows on the same line as close brace", "r(198);"}));
    expect_keyboard_state();
}

TEST_F(Levels, ContinueInsideNestedBlocks) {
    define("w", {"local k 0", "while 1 {", "local k = `k' + 1", "if `k' < 3 {", "if 1 {", "continue", "}",
                 "display \"not here\"", "}", "display \"k `k'\"", "continue, break", "display \"nor here\"", "}",
                 "display \"done `k'\""});
    // For k of 1 and 2, continue leaves two nested blocks and starts the next pass. At 3 the outer
    // if is false, so "k 3" is printed and continue, break ends the loop with k still 3.
    EXPECT_EQ(type("w"), 0);
    EXPECT_EQ(printed(), (Lines{"k 3", "done 3"}));
    expect_keyboard_state();
}

TEST_F(Levels, VersionSevenBlocksShareLinesWithCommands) {
    const std::int16_t v = verstate.vernum;
    // The version is set before the program is defined, so definition and run both take place
    // under version 7, which accepts commands on the same line as a brace.
    verstate.vernum = 700;
    define("v7b", {"forvalues i = 1/2 { display \"a`i'\" }", "if 1 { display \"b\"", "display \"c\" }",
                   "foreach x in p q {", "display \"`x'\" }", "display \"end\""});
    // EXPECT and not ASSERT, because a failure here must not return before the version number is
    // put back.
    EXPECT_EQ(type("v7b"), 0);
    verstate.vernum = v;
    EXPECT_EQ(printed(), (Lines{"a1", "a2", "b", "c", "p", "q", "end"}));
    expect_keyboard_state();
}

}  // namespace
}  // namespace talvo
