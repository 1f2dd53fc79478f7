// The reporting functions around error: file errors, macro and operator
// messages, "found where ... expected", numlist texts, paragraphs continued
// by error2part, the matsize advice of code 146 and the run-time codes of
// the matrix language. Plain messages are checked through the lines a stream
// delivers; paragraphs through the markup the stream received (its markup
// log), colour and mode directives left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/memory.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"

namespace talvo {
namespace {

// Drives the message reporters against a recorded output stream and compares what reaches it.
// SetUp makes s the current stream and sends its markup log to a temporary file. markup() reads
// what was added to that file, while lines() takes the text the stream delivered, and both flush
// first and leave the recorder empty. A test therefore has to collect the output of one step
// before it checks the next. The output levels, the by state and matsize are globals that a test
// changes directly; TearDown puts back only matsize and the current stream.
class ErrMsgMore : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        log_ = std::tmpfile();
        ASSERT_NE(log_, nullptr);
        ASSERT_EQ(tmlset_log_input(s, fileno(log_), 1), 0);
        tmltmclset(s);
        saved_ = tmlstreams.tml_cur;
        tmlstreams.tml_cur = s;
        outlevs.s_outlev = 0;
        outlevs.c_outlev = 0;
        bystate.byvar = 0;
        saved_matsize_ = memlimits.matsize;
    }
    // fclose comes last because it closes the descriptor that the stream was given in SetUp.
    void TearDown() override {
        memlimits.matsize = saved_matsize_;
        tmlstreams.tml_cur = saved_;
        tmlset_log_input(s, fileno(log_), 3);
        StreamTest::TearDown();
        std::fclose(log_);
    }
    // The markup received since the last call, without colour and mode
    // directives.
    std::string markup() {
        tmlflush(s);
        // The recorder holds the same output in delivered form; dropping it here keeps a later
        // lines() from returning text that markup() has already covered.
        r.calls.clear();
        std::string all;
        char buf[4096];
        // pread takes an explicit offset and leaves the file position alone, so reading does not
        // disturb the stream that is writing through the same descriptor. A log of 5000 new bytes
        // comes as 4096 and 904; the next read returns 0 and ends the loop.
        for (ssize_t n; (n = ::pread(fileno(log_), buf, sizeof buf, static_cast<off_t>(logpos_ + all.size()))) > 0;)
            all.append(buf, static_cast<std::size_t>(n));
        // logpos_ counts raw bytes of the file, so it has to move on before the directives are
        // erased from the text.
        logpos_ += all.size();
        // The search starts again from the front after each erasure, until no copy of the
        // directive is left. {tmcl} goes together with its newline, so it leaves no empty line
        // behind.
        for (const char* d : {"{tmcl}\n", "{res}", "{txt}", "{err}", "{com}"})
            for (std::size_t at; (at = all.find(d)) != std::string::npos;) all.erase(at, std::strlen(d));
        return all;
    }
    // Does not move logpos_: a markup() call after lines() would still return the markup of the
    // same messages. Tests that switch from one to the other go from markup() to lines().
    std::vector<std::string> lines() {
        tmlflush(s);
        auto out = r.lines();
        r.calls.clear();
        return out;
    }
    tmldf* saved_ = nullptr;
    std::int32_t saved_matsize_ = 0;
    std::FILE* log_ = nullptr;
    std::size_t logpos_ = 0;
};

using V = std::vector<std::string>;

TEST_F(ErrMsgMore, MatsizeAdviceAndKovaCodes) {
    // Drops whatever the log received during set-up, so that the first comparison sees the message
    // alone.
    markup();
    // The advice depends on the limit in force: at 400 the message names matsize and adds a
    // paragraph on raising it, at 11000 the same code prints the bare sentence.
    memlimits.matsize = 400;
    EXPECT_EQ(error(146), 146);
    EXPECT_EQ(markup(),
              "too many variables or values (matsize too small)\n{p 4 4}\nYou can increase matsize using the\n"
              "{cmd:set matsize} command; see help {help matsize}.\n{p_end}\n");
    memlimits.matsize = 11000;
    EXPECT_EQ(error(146), 146);
    EXPECT_EQ(markup(), "too many variables or values\n");

    // Three samples of the codes between 3000 and 4000 share one text; 3000 itself and 4000 have
    // their own, checked below.
    for (int code : {3001, 3005, 3999}) {
        EXPECT_EQ(error(code), code);
        EXPECT_EQ(lines(), V{"Kova run-time error"}) << code;
    }
    EXPECT_EQ(error(3000), 3000);
    EXPECT_EQ(lines(), V{"Kova compile-time error"});
    EXPECT_EQ(error(4000), 4000);
    EXPECT_EQ(lines(), V{"class system limit exceeded"});
}

TEST_F(ErrMsgMore, FileErrors) {
    // A null name leaves the name out of the sentence. Braces in a name must arrive as {c -(} and
    // {c )-}, or the stream would take {x} for a directive.
    struct Case {
        int code;
        const char* name;
        std::string text;
        unsigned char level;  // the level while printing, seen through the threshold
    } cases[] = {
        {601, "auto.dta", "{p 0 4}\nfile auto.dta\nnot found\n{p_end}\n", 3},
        {601, nullptr, "{p 0 4}\nfile not found\n{p_end}\n", 3},
        {602, "{x}.dta", "{p 0 4}\nfile {c -(}x{c )-}.dta\nalready exists\n{p_end}\n", 3},
        {608, "a.dta", "{p 0 4}\nfile a.dta\nis read-only; cannot be modified or erased\n{p_end}\n", 3},
        {610, "a.dta", "{p 0 4}\nfile a.dta\nnot Talvo format\n{p_end}\n", 3},
        {661, "a.dta", "host or {p 0 4}\nfile a.dta\nnot found\n{p_end}\n", 3},
        {693, "a.dta", "{p 0 4}\nfile a.dta\nI/O error on write\n{p_end}\n", 3},
        {697, "a.dta", "file a.dta saved\n", 1},
        {698, "a.dta", "(note: file a.dta not found)\n", 1},
        {698, nullptr, "(note: file not found)\n", 1},
        {699, "a.dta", "insufficient disk space\n", 3},
        {9999, "a.dta", "{p 0 4}\nfile a.dta\nerror 9999\n{p_end}\n", 3},
    };
    markup();
    for (const auto& c : cases) {
        outlevs.c_outlev = 0;
        // The previous row left the threshold raised; without this reset the next message would be
        // suppressed.
        outlevs.s_outlev = 0;
        EXPECT_EQ(fierr(c.code, c.name), c.code);
        EXPECT_EQ(markup(), c.text) << c.code;
        EXPECT_EQ(outlevs.c_outlev, 0) << "level not restored after " << c.code;
        // Under the threshold of the level it prints at, nothing shows.
        outlevs.s_outlev = static_cast<unsigned char>(c.level + 1);
        fierr(c.code, c.name);
        EXPECT_EQ(markup(), "") << c.code;
    }
    // TearDown does not restore the threshold, so the test lowers it itself.
    outlevs.s_outlev = 0;
}

TEST_F(ErrMsgMore, NamesMacrosAndOperators) {
    // got is filled by the call itself while the list is built, so the return codes are kept here
    // and checked after the printed text.
    struct Case {
        int got, returns;
        V text;
    };
    // The two lengths sit on either side of the layout change: an operator of 29 characters shares
    // the line with its message, one of 30 gets a line of its own.
    const std::string op29(29, 'L'), op30(30, 'L');
    std::vector<Case> cases;
    // A leading underscore marks a local macro: _x is reported as `x', while x is reported as the
    // global $x.
    cases.push_back({macnotfound("_x"), 111, {"local macro `x' not found"}});
    cases.push_back({macnotfound("x"), 111, {"global macro $x not found"}});
    cases.push_back({matnotfound("A"), 111, {"matrix A not found"}});
    cases.push_back({labnotfound("yesno"), 111, {"label yesno not found"}});
    cases.push_back({regrnotfound("mpg"), 111, {"regressor mpg not found"}});
    cases.push_back({eqnotfound("eq1"), 111, {"equation eq1 not found"}});
    // Same wording as eqnotfound, but with return code 303 instead of 111; a null name is left out
    // of the text.
    cases.push_back({veqnonf("eq1"), 303, {"equation eq1 not found"}});
    cases.push_back({veqnonf(nullptr), 303, {"equation not found"}});
    cases.push_back({rcpinvalid(op29.c_str()), 198, {op29 + ":  operator invalid"}});
    cases.push_back({rcpinvalid(op30.c_str()), 198, {op30, "operator invalid"}});
    cases.push_back({rcptoolong("LLLL"), 1000, {"LLLL:  operator too long"}});
    cases.push_back({rcpdtoobig("D30"), 198, {"D30:  operator invalid:  D20 is maximum allowed difference"}});
    cases.push_back({braceerror('{'), 198, {"program error:  code follows on the same line as open brace"}});
    cases.push_back({braceerror('}'), 198, {"program error:  code follows on the same line as close brace"}});
    cases.push_back({nomatchbrace(), 198, {"program error:  matching close brace not found"}});
    cases.push_back({unmatchedquote(), 198, {"unmatched quote"}});
    cases.push_back({unbalanced_quotes(), 198, {"quotes unbalanced"}});
    // Each call printed as the list was built; compare all lines at once.
    V all;
    for (const auto& c : cases) all.insert(all.end(), c.text.begin(), c.text.end());
    EXPECT_EQ(lines(), all);
    for (const auto& c : cases) EXPECT_EQ(c.got, c.returns) << c.text[0];

    // Reports without failing: the return value is 0, and c_outlev is left at 1 afterwards.
    EXPECT_EQ(noobsnoerr(), 0);
    EXPECT_EQ(outlevs.c_outlev, 1);
    EXPECT_EQ(lines(), V{"no observations"});
}

TEST_F(ErrMsgMore, FoundWhereExpected) {
    // fq and eq ask for quotes around the found and the expected text. An empty or null text
    // prints as nothing, without quotes even when the flag is 1. A found text of exactly 20
    // characters is still shown whole.
    struct Case {
        const char* found;
        int fq;
        const char* expected;
        int eq;
        std::string text;
    } cases[] = {
        // quoted and over 20 characters: the first 19, "..." and the last 3
        {"abcdefghijklmnopqrstuvwxy", 1, "varlist", 1, "'abcdefghijklmnopqrs...wxy'\nfound where\n'varlist'\n"},
        {"abcdefghijklmnopqrst", 1, "name", 0, "'abcdefghijklmnopqrst'\nfound where\nname\n"},
        // a short quoted found text is markup; a quoted expected text is plain
        {"{bf:x}", 1, "{x}", 1, "'{bf:x}'\nfound where\n'{c -(}x{c )-}'\n"},
        {"", 1, nullptr, 1, "nothing\nfound where\nnothing\n"},
        {"=", 0, "{it:varname}", 0, "=\nfound where\n{it:varname}\n"},
    };
    markup();
    for (const auto& c : cases) {
        EXPECT_EQ(experr(c.found, c.fq, c.expected, c.eq), 198);
        // The rows hold only the part that varies; the paragraph directives and the closing word
        // are the same for each.
        EXPECT_EQ(markup(), "{p}\n" + c.text + "expected\n{p_end}\n") << (c.found ? c.found : "(null)");
    }
}

TEST_F(ErrMsgMore, NumlistTexts) {
    // single chooses between the wording for one number and the wording for a list. Code 124 reads
    // the same either way.
    struct Case {
        int rc, single;
        const char* text;
    } cases[] = {
        {121, 0, "invalid numlist"},
        {121, 1, "invalid number"},
        {122, 1, "number required"},
        {123, 1, "single number required"},
        {124, 1, "invalid numlist has elements out of order"},
        {124, 0, "invalid numlist has elements out of order"},
        {125, 0, "invalid numlist has elements outside of allowed range"},
        {125, 1, "invalid number, outside of allowed range"},
        {126, 1, "invalid number, noninteger value"},
        {127, 1, "invalid number, missing not allowed"},
        {127, 0, "invalid numlist has missing values"},
    };
    for (const auto& c : cases) {
        // Starts from 1 rather than the 0 of SetUp, so the check below can tell a restored level
        // from one that was merely zeroed.
        outlevs.c_outlev = 1;
        EXPECT_EQ(errornumlist(c.rc, c.single), c.rc);
        EXPECT_EQ(lines(), V{c.text}) << c.rc << " " << c.single;
        EXPECT_EQ(outlevs.c_outlev, 1);
    }
    // 120 and 128 lie just outside the codes 121 to 127: they return 0 and print nothing.
    EXPECT_EQ(errornumlist(120, 1), 0);
    EXPECT_EQ(errornumlist(128, 0), 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(ErrMsgMore, ParagraphContinuedByError) {
    markup();
    outlevs.c_outlev = 1;
    // With a last argument of 1 the first part is joined to the message by a colon and a blank,
    // with 0 by a blank alone.
    EXPECT_EQ(error2part("set memory", 198, 1), 198);
    EXPECT_EQ(markup(), "{p 0 4}\nset memory: invalid syntax\n{p_end}\n");
    EXPECT_EQ(outlevs.c_outlev, 1);
    EXPECT_EQ(errstate.newerror, 1);
    // The return value is the mapped code, as with error: 5101 selects the text but 101 comes
    // back.
    EXPECT_EQ(error2part("option", 5101, 0), 101);
    EXPECT_EQ(markup(), "{p 0 4}\noption iweights not allowed with robust\n{p_end}\n");
    // An empty first part gives the plain message with no paragraph around it; a null one with
    // code 0 writes nothing at all.
    EXPECT_EQ(error2part("", 109, 1), 109);
    EXPECT_EQ(markup(), "type mismatch\n");
    EXPECT_EQ(error2part(nullptr, 0, 1), 0);
    EXPECT_EQ(markup(), "");
}

TEST_F(ErrMsgMore, MessageTables) {
    char buf[88];
    EXPECT_STREQ(loadmsg(buf, 0), "not possible on xp data\n");
    EXPECT_STREQ(loadmsg(buf, 30), "");
    EXPECT_STREQ(loadmsg(buf, 65), "'%s' found where %s expected\n");
    EXPECT_STREQ(loadmsg(buf, 72), "nothing");
    // An index far beyond 72 gives the same text as 72 instead of failing.
    EXPECT_STREQ(loadmsg(buf, 500), "nothing");
    EXPECT_STREQ(loadstr(buf, 93), "insufficient observations\n");
    EXPECT_STREQ(loadstr(buf, 95), "not labeled\n");
    errors(17);
    // spouterrblnk ends its text with a blank and no newline, so the y that follows completes the
    // same line.
    spouterrblnk("x");
    spout21("y\n");
    EXPECT_EQ(lines(), (V{"not sorted", "x y"}));
}

}  // namespace
}  // namespace talvo
