// Tracing and timing: trace lines in and out of the depth window with their
// markers, numbering and indentation, the highlight with whole words, the
// program dividers and timing lines, the profiler's walk over the profile
// object, the timer command and its results, and the time differences.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/core/timer_cmd.h"
#include "engine/core/base/timers.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/output_recorder.h"

namespace talvo {
namespace {

using Lines = std::vector<std::string>;

// Catches what tracing and timing print and compares it as plain lines. The fixture makes the
// inherited stream s the current one, points curcmd.console at its own buffer and saves the global
// settings that it later restores. A traced line goes from that buffer through tracepgm to the
// stream, and a flush brings it to the recorder r, which is emptied after reading so that the next
// check sees new lines alone. Timers adds the result store on top of this, and the profiler test
// puts nested maps in the place of the class system.
class Trace : public outtest::StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = tmlstreams.tml_cur;
        tmlstreams.tml_cur = s;
        saved_console_ = curcmd.console;
        // The console pointer taken next points into this buffer, so line_ must not be resized
        // afterwards. The strcpy calls below also limit a line to 1023 characters.
        line_.assign(1024, '\0');
        curcmd.console = line_.data();
        outlevs.s_outlev = 0;
        outlevs.c_outlev = 0;
        outpage.talvo_linewidth = 79;
        saved_trace_ = traceset;
        traceset = tracesetdf{};  // the settings' defaults, tracing on
        traceset.talvo_trace_flg = 1;
        pgmrun.talvo_level = 0;
        cmdloop.procflg = 1;
    }
    void TearDown() override {
        traceset = saved_trace_;
        pgmrun.talvo_level = 0;
        curcmd.console = saved_console_;
        // The global must stop pointing at s before the base class tears the stream down.
        tmlstreams.tml_cur = saved_cur_;
        StreamTest::TearDown();
    }
    // Traces a program line at a level.
    void trace(int level, const char* line, int expanded = 0) {
        // tracepgm is passed neither level nor text; it finds them in pgmrun and curcmd, so both
        // are set first.
        pgmrun.talvo_level = level;
        std::strcpy(curcmd.console, line);
        tracepgm(expanded);
    }
    Lines printed() {
        tmlflush(s);
        Lines out = r.lines();
        r.calls.clear();
        return out;
    }
    // The last line with its highlighted columns replaced by '^'.
    std::string highlights() {
        tmlflush(s);
        std::string out;
        for (const auto& c : r.calls) {
            if (c.code != tmlrq_line) continue;
            const unsigned char* runs = tpl_runs(c.bytes.data());
            out = c.text;
            for (int k = 0; k < tpl_nruns(runs); ++k) {
                // Neighbouring runs share a boundary: run 0 has its begin in runs[1], its
                // attributes in runs[2] and its end in runs[3], which is also where run 1 begins.
                // The end column is not part of the run.
                const int begin = runs[1 + 2 * k], end = runs[3 + 2 * k];
                if ((runs[2 + 2 * k] & tmlattr_colour) == tmlcol_hilite)
                    for (int col = begin; col < end; ++col) out[static_cast<std::size_t>(col)] = '^';
            }
        }
        r.calls.clear();
        return out;
    }

    std::vector<char> line_;
    tmldf* saved_cur_ = nullptr;
    tracesetdf saved_trace_{};
    char* saved_console_ = nullptr;
};

TEST_F(Trace, DepthWindowMarkersAndLayout) {
    traceset.talvo_trace_l0 = 1;
    traceset.talvo_trace_l1 = 1;
    trace(1, " local a `b'");
    trace(1, " local a x", 1);
    trace(2, " display 1");  // an inner program: outside the window
    trace(0, " display 1");
    // With procflg at 0 the line is still printed, but a blank takes the place of the marker.
    cmdloop.procflg = 0;
    trace(1, " skipped");
    cmdloop.procflg = 1;
    EXPECT_EQ(printed(), (Lines{"- local a `b'", "= local a x", "  skipped"}));

    // Level 3 is now inside the window. The number takes three columns and indentation adds four
    // more; an expanded line leaves the number blank but keeps its place, so = stands under -.
    traceset.talvo_trace_l1 = 32000;
    traceset.talvo_trace_num = 1;
    trace(3, " x");
    trace(3, " y", 1);
    traceset.talvo_trace_ind = 0;
    trace(3, " z");
    EXPECT_EQ(printed(), (Lines{"03     - x", "       = y", "03 - z"}));

    // Either switch is enough to silence the trace: first the code flag is off with tracing on,
    // then the other way round.
    traceset.talvo_trace_code = 0;
    trace(1, " hidden");
    traceset.talvo_trace_code = 1;
    traceset.talvo_trace_flg = 0;
    trace(1, " hidden");
    EXPECT_TRUE(printed().empty());

    // The line shows even under quietly, and the threshold comes back.
    traceset.talvo_trace_flg = 1;
    outlevs.s_outlev = 3;
    trace(1, " quiet");
    EXPECT_EQ(outlevs.s_outlev, 3);
    EXPECT_EQ(printed(), Lines{"01 - quiet"});
}

TEST_F(Trace, Highlight) {
    // With word set, a match counts when no letter or digit touches it, so the x in max is left
    // alone. The wanted text includes the marker and the blank after it.
    struct Case {
        const char* pattern;
        int word;
        const char* line;
        const char* want;
    } cases[] = {
        {"x", 1, " gen x = max", "- gen ^ = max"},
        {"x", 0, " gen x = max", "- gen ^ = ma^"},
        {"ab", 1, " ab_ab ab", "- ^^_^^ ^^"},  // "_" is neither letter nor digit
        {"ab", 1, " ab1 ab", "- ab1 ^^"},
        {"{", 0, " a{b}", "- a^b}"},  // braces stay text, highlighted or not
    };
    pgmrun.talvo_level = 1;
    for (const auto& c : cases) {
        std::strcpy(traceset.talvo_trace_hilite, c.pattern);
        traceset.talvo_trace_word = static_cast<unsigned char>(c.word);
        trace(1, c.line);
        EXPECT_EQ(highlights(), c.want) << c.pattern << " in " << c.line;
    }
}

TEST_F(Trace, DividersAndTiming) {
    pgmrun.talvo_level = 0;
    tracepgmdiv(0, "", "foo");
    const std::string begin = " begin foo ";
    tracepgmdiv(0, "cls", "foo");
    tracepgmdiv(1, "", nullptr);  // a do-file: no divider
    Lines got = printed();
    ASSERT_EQ(got.size(), 2u);
    // The text takes 11 columns and 3 dashes follow it, so 65 dashes in front fill the line to 79.
    EXPECT_EQ(got[0], std::string(79 - begin.size() - 3, '-') + begin + "---");
    EXPECT_NE(got[1].find(" begin cls.foo ---"), std::string::npos);
    EXPECT_EQ(got[1].size(), 79u);

    // Indentation by the caller's level, the window on the program's level.
    pgmrun.talvo_level = 2;
    traceset.talvo_trace_num = 1;
    tracepgmdiv(1, "", "bar");
    got = printed();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 8), std::string(7, ' ') + "-");
    EXPECT_EQ(got[0].size(), 79u);
    // The caller is at level 2, so the program itself is at 3 and falls outside a window that ends
    // at 2.
    traceset.talvo_trace_l1 = 2;
    tracepgmdiv(1, "", "bar");
    EXPECT_TRUE(printed().empty());

    // Timing lines read a clock that gives zero.
    traceset.talvo_trace_sep = 0;
    traceset.talvo_trace_time = 1;
    pgmrun.talvo_level = 0;
    tracepgmdiv(0, "", "outer");
    tracepgmdiv(1, "", "outer");
    // The begin and end calls together leave a single line, and no divider since those are
    // switched off.
    EXPECT_EQ(printed(), Lines{"+++TIME 0.000000 0.000000 outer"});

    supair a{1, 600000}, b{2, 700000}, c;
    // 600000 + 700000 microseconds carry one second, giving 4.3; the subtraction below borrows
    // one, 2.7 - 0.8 = 1.9.
    su_add(&c, a, b);
    EXPECT_EQ(c.sec, 4);
    EXPECT_EQ(c.usec, 300000);
    su_sub(&c, b, supair{0, 800000});
    EXPECT_EQ(c.sec, 1);
    EXPECT_EQ(c.usec, 900000);
    char buf[80];
    EXPECT_STREQ(fullpgmname(buf, nullptr, nullptr), "READING");
}

// A class system of nested maps for the profiler.
struct fakeobj {
    // Map nodes keep their address when others are added, so the void pointers handed out below
    // stay valid until their entry is erased.
    std::map<std::string, fakeobj> members;
    bool numeric = false;
    double value = 0;
};
fakeobj g_root;

// Looks up without creating and gives null for an unknown name, whereas fake_declare adds the
// member if it is not there yet.
void* fake_top(const char* name) {
    auto it = g_root.members.find(name);
    return it == g_root.members.end() ? nullptr : &it->second;
}
void* fake_member(void* obj, const char* name) {
    auto& m = static_cast<fakeobj*>(obj)->members;
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}
void* fake_declare(void* obj, const char* name) { return &static_cast<fakeobj*>(obj)->members[name]; }
int fake_declare_num(void* obj, const char* name, double v) {
    fakeobj& o = static_cast<fakeobj*>(obj)->members[name];
    o.numeric = true;
    o.value = v;
    return 0;
}
// An object that was never declared as a number gives 1 and leaves *v alone. fake_set does not
// raise the numeric flag, so a value can be read back only after fake_declare_num.
int fake_get(void* key, double* v) {
    auto* o = static_cast<fakeobj*>(key);
    if (!o->numeric) return 1;
    *v = o->value;
    return 0;
}
void fake_set(void* key, double v) { static_cast<fakeobj*>(key)->value = v; }

TEST_F(Trace, ProfilerAddsToTheProfileObject) {
    EXPECT_EQ(profiler_addtime("me", "prog", 1, 0.5), 4050);  // no "__profile"
    EXPECT_EQ(printed(), Lines{"class system failure"});
    profileops() = {fake_top, fake_member, fake_declare, fake_declare_num, fake_get, fake_set};
    g_root = fakeobj{};
    // The subscript alone creates the empty profile object that the profiler looks for.
    g_root.members["__profile"];
    // An empty class name and the name profiler are accepted but leave no entry behind.
    EXPECT_EQ(profiler_addtime("", "prog", 1, 1), 0);
    EXPECT_EQ(profiler_addtime("profiler", "prog", 1, 1), 0);
    EXPECT_TRUE(g_root.members["__profile"].members.empty());

    EXPECT_EQ(profiler_addtime("me", "prog", 0, 0.5), 0);
    EXPECT_EQ(profiler_addtime("me", "prog", 1, 0.25), 0);
    // The path is class, then the program name with a P in front. The third argument adds to n and
    // the fourth to t, so the two calls leave n at 0 + 1 and t at 0.5 + 0.25, sums that are exact
    // in binary.
    fakeobj& p = g_root.members["__profile"].members["me"].members["Pprog"];
    EXPECT_EQ(p.members["t"].value, 0.75);
    EXPECT_EQ(p.members["n"].value, 1);

    // An entry that exists but has lost its counter is reported as an error, not repaired.
    p.members.erase("n");
    EXPECT_EQ(profiler_addtime("me", "prog", 1, 0.25), 4050);
    reset_profile_ops();
}

class Timers : public Trace {
protected:
    void SetUp() override {
        Trace::SetUp();
        traceset.talvo_trace_flg = 0;
        dminit();
        retval_zap();
        // Timer state lives outside the fixture, so a start left by one test would otherwise count
        // in the next.
        stintvtimer_clear(-1);
    }
    void TearDown() override {
        retval_zap();
        dmshutdown();
        Trace::TearDown();
    }
    int timer(const char* rest) {
        std::strcpy(curcmd.console, rest);
        settok(curcmd.console);
        return stintvtimer();
    }
    double result(const char* name) {
        double v = -1;
        // Times and counts are not negative, so -1 can stand for a result that does not exist.
        return retval_get_scalar(name, &v) ? v : -1;
    }
};

TEST_F(Timers, Syntax) {
    // Timer numbers run from 1 to 100 and must be whole. Subcommands are matched in lower case and
    // in full, and on and off need exactly one number. Listing or clearing a timer that was never
    // started is no error.
    struct Case {
        const char* rest;
        int rc;
    } cases[] = {
        {"on 0", 198},  {"on 101", 198}, {"on", 198},      {"off", 198},   {"on 1 2", 198},
        {"on 1.5", 198}, {"on -1", 198}, {"ON 1", 198},    {"clea", 198},  {"", 198},
        {"on 100", 0},  {"off 100", 0},  {"clear 7", 0},   {"clear", 0},   {"list 5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(timer(c.rest), c.rc) << c.rest;
}

TEST_F(Timers, StartsAndResults) {
    ASSERT_EQ(timer("off 1"), 0);  // off without on: nothing
    ASSERT_EQ(timer("list 1"), 0);
    EXPECT_EQ(result("nt1"), -1);
    EXPECT_TRUE(printed().empty());

    ASSERT_EQ(timer("on 1"), 0);
    ASSERT_EQ(timer("on 1"), 0);  // already on: one start
    ASSERT_EQ(timer("off 1"), 0);
    ASSERT_EQ(timer("list 1"), 0);
    EXPECT_EQ(result("nt1"), 1);
    EXPECT_GE(result("t1"), 0);
    const Lines shown = printed();
    ASSERT_EQ(shown.size(), 1u);
    // The time must round to 0.00. Column 16 is left unchecked, as is the average after the equals
    // sign, so the check does not hang on the clock.
    EXPECT_EQ(shown[0].substr(0, 16), "   1:      0.00 ");
    EXPECT_EQ(shown[0].substr(17, 11), "        1 =");

    ASSERT_EQ(timer("on 1"), 0);
    ASSERT_EQ(timer("off 1"), 0);
    ASSERT_EQ(timer("on 2"), 0);
    // Timer 2 is still running here, and its start is counted all the same.
    ASSERT_EQ(timer("list"), 0);
    EXPECT_EQ(result("nt1"), 2);
    EXPECT_EQ(result("nt2"), 1);
    double total = 0, count = 0;
    stintvtimer_report(2, &total, &count);
    EXPECT_EQ(count, 1);
    // A number out of range gives a huge count, which no real number of starts could reach.
    stintvtimer_report(101, &total, &count);
    EXPECT_GT(count, 1e300);

    // Clearing all; a later list erases the results of unstarted timers.
    ASSERT_EQ(timer("clear"), 0);
    ASSERT_EQ(timer("list"), 0);
    EXPECT_EQ(result("nt1"), -1);
    EXPECT_EQ(result("t2"), -1);
}

TEST(TimeDiff, SecondsAndHundredths) {
    timerecdf a, b;
    a.secs = 100;
    a.millis = 950;
    b.secs = 102;
    b.millis = 20;
    int s = 0, h = 0;
    // From 100.95 to 102.02 the milliseconds go down, so a second is borrowed: 1 second and 70
    // milliseconds, or 7 hundredths.
    timediff(&a, &b, &s, &h);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(h, 7);
    EXPECT_DOUBLE_EQ(timediff_sec(&a, &b), 1.07);
}

}  // namespace
}  // namespace talvo
