// assert across the groups of a by run (through a small driver that plays
// the by prefix), its parallel counts against the serial ones, which
// compiled programs count as constant, exit at the keyboard and inside a
// level, class exit, and the class return value store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/timers.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/core/exit_assert.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Calls the handlers of assert, exit and class exit on a small dataset and checks the return code,
// the printed text and the flags they leave. run() executes one command line, while by_assert()
// plays the by prefix and calls stassert once per group with the observation range set to that
// group. The handlers report through globals such as exitflg and talvo_clsrtn, which keep their
// values between calls, so the fixture and the tests reset them before relying on them.
class ExitAssert : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
        cmdloop.exitflg = cmdloop.gexitflg = 0;
        // With updata at 0 there are no unsaved changes to guard; the exit test sets it to 1 to
        // provoke the refusal.
        datastate.updata = 0;
    }
    void TearDown() override {
        cmdloop.exitflg = cmdloop.gexitflg = 0;
        pgmrun.talvo_level = 0;
        pgmrun.sys_is_cls = 0;
        datastate.updata = 0;
        clsrtn_clear();
        DatasetTest::TearDown();
    }
    // A double variable filled by f(j).
    template <class F>
    void fill(const char* name, F f) {
        // ASSERT returns from fill alone: after a failed addvar the test itself goes on without
        // the variable.
        ASSERT_EQ(addvar(name, kTypeDouble), 0);
        dataset.i_nvar = dataset.nvar;
        const std::int32_t v = sysfindvar(name);
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(v, j, f(j));
    }
    int run(int (*handler)(), const char* args) { return testsup::run_command(line_, handler, args); }
    // by g: assert <args>, the command once per group of the sorted g.
    int by_assert(const char* args) {
        const std::int32_t gv = sysfindvar("g");
        // Holds the first observation of each group, then one past the last observation. For g =
        // 1,1,1,2,2,2 it becomes 1, 4, 7, which gives the ranges 1 to 3 and 4 to 6.
        std::vector<std::int32_t> st;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j)
            if (j == 1 || talvo_data(gv, j) != talvo_data(gv, j - 1)) st.push_back(j);
        st.push_back(dataset.nobs + 1);
        line_ = args;
        int rc = 0;
        const std::size_t groups = st.size() - 1;
        for (std::size_t g = 0; g < groups && rc == 0; ++g) {
            cmdinit();
            // 1 marks the first group and 2 each later one; lastby is set on the final group. A
            // single group is first and last at once.
            bystate.byvar = g == 0 ? 1 : 2;
            bystate.lastby = g + 1 == groups;
            ifin.nobs1 = ifin.nobss1 = st[g];
            ifin.nobs2 = ifin.nobss2 = st[g + 1] - 1;
            // Each group parses the line afresh, so the tokenizer goes back to its start.
            settok(line_.data());
            rc = stassert();
        }
        // Ends the by run, so that a later command is not taken for one more group.
        bystate.byvar = 0;
        bystate.lastby = 1;
        return rc;
    }

    std::string line_;
};

TEST_F(ExitAssert, CountsAcrossByGroups) {
    obs(6);
    fill("g", [](std::int32_t j) { return j <= 3 ? 1.0 : 2.0; });
    // x runs from -1 to 4, so x > 0 fails for the first two observations, both in group 1. The
    // failure is still reported once, over all 6 observations, after the last group.
    fill("x", [](std::int32_t j) { return j - 2.0; });
    // A constant such as 0 is counted once per group, hence 2 by-groups rather than 6
    // observations. rc0 keeps the message but returns 0, and null returns 8 when no observation
    // meets the condition.
    struct row {
        const char* args;
        int rc;
        const char* out;
    };
    const row rows[] = {
        {"x > 0", 9, "2 contradictions in 6 observations\nassertion is false\n"},
        {"0", 9, "2 contradictions in 2 by-groups\nassertion is false\n"},
        {"0, rc0", 0, "2 contradictions in 2 by-groups\nassertion is false\n"},
        {"x > 0 if g == 2", 0, ""},
        {"x < 2 if g == 2", 9, "3 contradictions in 3 observations\nassertion is false\n"},
        {"1", 0, ""},
        {"x if x > 9, null", 8, "(null assertion)\n"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(by_assert(r.args), r.rc) << r.args;
        EXPECT_EQ(printed(), r.out) << r.args;
    }
}

TEST_F(ExitAssert, ParallelCountsEqualSerial) {
    obs(1000000);
    // Multiples of 7 are 0, the remaining multiples of 11 are missing, and the rest hold j, so the
    // lines below meet false, missing and ordinary values.
    fill("x", [](std::int32_t j) { return j % 7 == 0 ? 0.0 : (j % 11 == 0 ? misval_code(0) : j); });
    const char* lines[] = {"x != 0", "x", "x > 10 if x < 100", "_n != 500000", "x in 10/999990"};
    // At least 2, so that more than one processor is requested even on a machine with one, and at
    // most 4.
    const int most = std::max(2, std::min(4, machine_processors()));
    for (const char* l : lines) {
        // The serial run comes first and serves as the reference for both the return code and the
        // text.
        procs(1);
        const int rc1 = run(stassert, l);
        const std::string serial = printed();
        procs(most);
        const int rcn = run(stassert, l);
        EXPECT_EQ(rcn, rc1) << l;
        EXPECT_EQ(printed(), serial) << l;
    }
    procs(1);
    EXPECT_EQ(run(stassert, "x != 0"), 9);
    // 1000000 / 7 rounded down is 142857. The missing values count as different from 0 and add no
    // contradictions.
    EXPECT_EQ(printed(), "142857 contradictions in 1000000 observations\nassertion is false\n");
}

TEST_F(ExitAssert, ConstantPrograms) {
    placeholder_lift lift;  // runiform() and inlist() need not be built to be compiled
    obs(3);
    fill("x", [](std::int32_t j) { return static_cast<double>(j); });
    // Constant means the same for every observation: _N+2 and x[1] qualify, _n and sum(1) do not.
    // cond(1,2,x) is not constant either, although its condition picks the 2, because x appears
    // among the arguments.
    struct row {
        const char* text;
        int constant;
    };
    const row rows[] = {
        {"1", 1},         {"_N+2", 1},          {"cond(1,2,3)+max(4,5,6)", 1}, {"x[1]", 1},
        {"x", 0},         {"_n", 0},            {"sum(1)", 0},                 {"runiform()<2", 0},
        {"cond(1,2,x)", 0}, {"inlist(3,1,2,_n)", 0},
    };
    for (const row& r : rows) {
        // The compiler takes a writable buffer, so the literal is copied into line_ first.
        line_ = r.text;
        exppgmdf pgm{};
        ASSERT_EQ(compexp_u(line_.data(), &pgm, 0), 0) << r.text;
        EXPECT_EQ(conspgm(&pgm), r.constant) << r.text;
    }
}

TEST_F(ExitAssert, ExitAtTheKeyboardAndInALevel) {
    pgmrun.talvo_level = 0;
    datastate.updata = 1;
    // At level 0 with unsaved changes, exit is refused with 4 and exitflg stays 0; clear lifts the
    // refusal. This plain exit sets exitflg only and leaves gexitflg at 0.
    EXPECT_EQ(run(goexit, ""), 4);
    EXPECT_EQ(printed(), "no; data in memory would be lost\n");
    EXPECT_EQ(cmdloop.exitflg, 0);
    EXPECT_EQ(run(goexit, ", clear"), 0);
    EXPECT_EQ(cmdloop.exitflg, 1);
    EXPECT_EQ(cmdloop.gexitflg, 0);

    cmdloop.exitflg = 0;
    pgmrun.talvo_level = 1;  // inside a program or do-file the data are no concern
    // The number given to exit becomes the return code, and exitflg is set all the same.
    EXPECT_EQ(run(goexit, "459"), 459);
    EXPECT_EQ(cmdloop.exitflg, 1);
    cmdloop.exitflg = 0;
    EXPECT_EQ(run(goexit, ""), 0);
    EXPECT_EQ(cmdloop.exitflg, 1);
    cmdloop.exitflg = 0;
    EXPECT_EQ(run(goexit, ", TALVO"), 4);  // ending the system still guards the data
    EXPECT_EQ(run(goexit, ", TALVO clear"), 0);
    EXPECT_EQ(cmdloop.gexitflg, 1);
    cmdloop.exitflg = cmdloop.gexitflg = 0;
    EXPECT_EQ(run(goexit, ", clear prefs"), 198);  // prefs only at the keyboard or with TALVO
    printed();
}

TEST_F(ExitAssert, ClassExitPostsTheValue) {
    obs(2);
    // sys_is_cls is still 0 here, so the command is refused with 198 before the class cases begin.
    EXPECT_EQ(run(cexitcmd, "3"), 198);
    EXPECT_EQ(printed(), "command -class exit- can only be used in a class program\n");

    pgmrun.sys_is_cls = 1;
    // Only the outermost quotes are removed: the compound-quoted row keeps the inner quotes around
    // hi. Expressions are evaluated before posting, so 2+3 is stored as a number and the joined
    // strings as the string ab.
    struct row {
        const char* args;
        int kind;
        const char* text;
    };
    const row rows[] = {
        {"", kClsrtnNone, ""},
        {"\"a b\"", kClsrtnString, "a b"},
        {"`\"say \"hi\"\"'", kClsrtnString, "say \"hi\""},
        {"2+3", kClsrtnNumber, "5"},
        {"1.5", kClsrtnNumber, "1.5"},
        {"\"a\" + \"b\"", kClsrtnString, "ab"},
    };
    for (const row& r : rows) {
        // Cleared for each row, so that the check below proves this very call set it.
        cmdloop.exitflg = 0;
        EXPECT_EQ(run(cexitcmd, r.args), 0) << r.args;
        EXPECT_EQ(cmdloop.exitflg, 1) << r.args;
        EXPECT_EQ(talvo_clsrtn.kind, r.kind) << r.args;
        EXPECT_STREQ(clsrtn_str(), r.text) << r.args;
    }
}

TEST_F(ExitAssert, ClassReturnStore) {
    // A posted number can be read both ways: as text, with all nine digits and no exponent, and as
    // the value itself.
    clsrtn_post_z(123456789.0);
    EXPECT_STREQ(clsrtn_str(), "123456789");
    EXPECT_EQ(clsrtn_z(), 123456789.0);

    const char text[] = "hello world";
    // The second pointer is one past the last character: 11 covers hello world without its
    // terminating zero.
    ASSERT_EQ(clsrtn_post_s(text, text + 11), 0);
    EXPECT_STREQ(clsrtn_str(), "hello world");
    EXPECT_NE(dmfind0("cret", kDmClassReturn), nullptr);
    // A stored string has no numeric value, so the number reader returns missing.
    EXPECT_EQ(clsrtn_z(), misval_code(0));
    // The stored text cut at its own end.
    const char* stored = clsrtn_str();
    // The source lies inside the store that is being replaced, so the five characters must survive
    // the replacement. The result is read through clsrtn_str() again, not through the old pointer.
    ASSERT_EQ(clsrtn_post_s(stored, stored + 5), 0);
    EXPECT_STREQ(clsrtn_str(), "hello");

    // Clearing removes the cret entry as well as the kind. The text reader then returns an empty
    // string, not null, while clsrtn_ckey() does return null.
    clsrtn_clear();
    EXPECT_EQ(talvo_clsrtn.kind, kClsrtnNone);
    EXPECT_EQ(dmfind0("cret", kDmClassReturn), nullptr);
    EXPECT_STREQ(clsrtn_str(), "");
    EXPECT_EQ(clsrtn_ckey(), nullptr);
}

}  // namespace
}  // namespace talvo
