// Tests of the settings internals: the number reader's flags, which table
// row a typed word reaches under a language version, the ": set" and ": log"
// macro functions, the level text, the columns of the memory report, and
// hiding a proxy password behind a version prefix.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/secrets.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/timers.h"
#include "engine/core/cmdloop.h"
#include "engine/core/settings/memory_settings.h"
#include "engine/core/settings/query.h"
#include "engine/core/settings/set_values.h"
#include "engine/core/startup.h"
#include "engine/lang/options.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Feeds typed text to the settings handlers and checks the return code, the global fields they
// write and the text they print. The fixture routes the output, installs a console line and pins
// the language version, since the same word can reach a different row, or none, under another
// version. The settings live in process-wide globals, so a test that changes one puts it back
// itself; TearDown restores the version alone. Two tests at the end use no fixture and cover the
// preferences file and the hiding of secrets.
class Settings : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        line_.install();
        saved_vernum_ = verstate.vernum;
        // Versions are held times one hundred: 1000 is version 10, 700 version 7. A test may
        // overwrite this freely because TearDown puts the saved number back.
        verstate.vernum = 1000;
    }
    void TearDown() override {
        verstate.vernum = saved_vernum_;
        line_.restore();
        RoutedStreamTest::TearDown();
    }
    int run(int (*handler)(), const char* args) { return testsup::run_handler(text_, handler, args); }

    testsup::console_line line_;
    std::string text_;
    std::int16_t saved_vernum_ = 0;
};

// The rows show what the flag bits do: 2 admits negative numbers, 8 admits zero, 1 refuses text
// after the number with code 101, and 16 lifts the 16-bit range check. That check needs an output
// pointer: 10000000 passes with flags 0 when none is given. The range is -32768 to 32766, so 32767
// already fails with 1000.
TEST_F(Settings, NumberReaderFlags) {
    struct Case {
        const char* text;
        int flags;
        bool out;  // a 16-bit output is asked for
        int rc;
        std::int64_t value;
    } cases[] = {
        {"", 0, false, 198, 0},
        {"abc", 0, false, 198, 0},
        {"1.5", 16, false, 198, 0},
        {"-5", 0, false, 198, 0},
        {"-5", 2, false, 0, -5},
        {"0", 0, false, 198, 0},
        {"0", 8, false, 0, 0},
        {"5 x", 1, false, 101, 0},
        {"5 x", 0, false, 0, 5},
        {"32766", 0, true, 0, 32766},
        {"32767", 0, true, 1000, 0},
        {"-32768", 2, true, 0, -32768},
        {"-32769", 2, true, 1000, 0},
        {"10000000", 16, true, 0, 10000000},
        {"10000000", 0, false, 0, 10000000},
    };
    for (const auto& c : cases) {
        text_ = c.text;
        cmdinit();
        // settok gets a writable pointer into text_, so the string must stay alive and unchanged
        // until getnumb has read it.
        settok(text_.data());
        std::int64_t v = 0;
        std::int32_t out = 0;
        EXPECT_EQ(getnumb(&v, c.out ? &out : nullptr, c.flags), c.rc) << c.text << " flags " << c.flags;
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
            // Under flag 16 just the 64-bit value is compared; the row claims nothing about the
            // narrower output.
            if (c.out && !(c.flags & 16)) {
                EXPECT_EQ(out, c.value) << c.text;
            }
        }
    }
}

// Which setting a typed word reaches: abbreviations, whole words, rows
// limited to older versions or to debug mode.
TEST_F(Settings, WordsReachTheirRows) {
    const unsigned char saved_beep = uiset.beepflg, saved_debug = outdiag.talvo_debug, saved_virtual = memsets.virtualflg;
    const std::int32_t saved_maxiter = estset.maxiter;
    const int saved_width = outpage.talvo_linewidth;
    const double saved_level = conflev.dflt_cilevel;
    const double saved_tol = matrind.tol_1;
    struct Case {
        int ver;
        const char* line;
        int rc;
    } cases[] = {
        {1000, "b on", 0},            // beep, one letter
        {1000, "bm on", 199},         // bmat must be typed whole
        {1000, "bmat on", 0},
        {1000, "vir on", 0},          // virtual, three letters
        {1000, "vi on", 199},         // video is gone from version 8
        {700, "vi", 0},               // video: the obsolete notice
        {1000, "maxite 5", 199},
        {1000, "maxiter 5", 0},
        {1000, "http on", 199},
        {1000, "httpprox on", 199},   // httpproxy needs all nine letters
        {1000, "IBM", 199},
        {700, "IBM", 0},
        {700, "ibm", 199},            // case matters
        {1000, "1 on", 199},          // no row starts with a digit
        {1000, "yes", 199},           // nor with y
        {1000, "display linesize 100", 199},
        {600, "display linesize 100", 0},
        {600, "log l 90", 0},
        {600, "log x 90", 101},
        {1000, "l 97.5", 0},
        {1000, "tol 1 1e-7", 199},    // only in debug mode
    };
    // The rows run in order and their effects add up, so the checks after the loop see the last
    // success for each field. The line size goes to 100 and then to 90, while the refused "maxite
    // 5" leaves maxiter to the row after it.
    for (const auto& c : cases) {
        verstate.vernum = static_cast<std::int16_t>(c.ver);
        EXPECT_EQ(run(set, c.line), c.rc) << c.ver << ": " << c.line;
    }
    EXPECT_EQ(uiset.beepflg, 1);
    EXPECT_EQ(estset.bmatflg, 1);
    EXPECT_EQ(memsets.virtualflg, 1);
    EXPECT_EQ(estset.maxiter, 5);
    EXPECT_EQ(outpage.talvo_linewidth, 90);
    EXPECT_EQ(conflev.dflt_cilevel, 97.5);
    verstate.vernum = 1000;
    // With debug mode on, the very line that gave 199 in the table is accepted.
    outdiag.talvo_debug = 1;
    EXPECT_EQ(run(set, "tol 1 1e-7"), 0);
    EXPECT_EQ(matrind.tol_1, 1e-7);
    // The fraction is cut, not rounded: 2.9 arrives as 2.
    EXPECT_EQ(run(set, "tol r 2.9"), 0);
    EXPECT_EQ(matrind.tol_r, 2);
    EXPECT_EQ(run(set, "tol 1 x"), 198);
    EXPECT_EQ(matrind.tol_1, 1e-7);  // a failure keeps the value
    matrind.tol_1 = saved_tol;
    matrind.tol_r = 1;
    outdiag.talvo_debug = saved_debug;
    uiset.beepflg = saved_beep;
    estset.bmatflg = 0;
    memsets.virtualflg = saved_virtual;
    estset.maxiter = saved_maxiter;
    outpage.talvo_linewidth = saved_width;
    conflev.dflt_cilevel = saved_level;
    printed();
}

// The trace depth stays relative to the level where tracing was switched on.
TEST_F(Settings, TraceDepthRebased) {
    const std::int32_t l0 = traceset.talvo_trace_l0, l1 = traceset.talvo_trace_l1, lev = pgmrun.talvo_level;
    const unsigned char flg = traceset.talvo_trace_flg;
    traceset.talvo_trace_l0 = 0;
    pgmrun.talvo_level = 0;
    // Switched on at level 0, a depth of 3 gives the limit 0 + 3 = 3.
    ASSERT_EQ(run(set, "tracedepth 3"), 0);
    EXPECT_EQ(traceset.talvo_trace_l1, 3);
    pgmrun.talvo_level = 2;
    // Tracing now starts at level 2, so the limit moves by the same two levels: 3 - 0 + 2 = 5. The
    // refused depth below must leave that 5 alone.
    ASSERT_EQ(run(set, "trace on"), 0);
    EXPECT_EQ(traceset.talvo_trace_l0, 2);
    EXPECT_EQ(traceset.talvo_trace_l1, 5);
    EXPECT_EQ(traceset.talvo_trace_flg, 1);
    EXPECT_EQ(run(set, "tracedepth -1"), 198);
    EXPECT_EQ(traceset.talvo_trace_l1, 5);
    traceset.talvo_trace_l0 = l0;
    traceset.talvo_trace_l1 = l1;
    pgmrun.talvo_level = lev;
    traceset.talvo_trace_flg = flg;
    printed();
}

// The level is written with as many decimals as it needs: 95 with none, 97.5 with one, 97.25 with
// two. 99.99 and 90.05 have no exact binary form and must still come out short.
TEST_F(Settings, LevelText) {
    const double saved = conflev.dflt_cilevel;
    struct Case {
        double level;
        const char* text;
    } cases[] = {{95, "95"}, {97.5, "97.5"}, {97.25, "97.25"}, {10, "10"}, {99.99, "99.99"}, {90.05, "90.05"}};
    char buf[16];
    for (const auto& c : cases) {
        conflev.dflt_cilevel = c.level;
        EXPECT_STREQ(levelstr(buf), c.text) << c.level;
    }
    conflev.dflt_cilevel = saved;
}

// macsetfcn reads its words from the text given to settok and writes the setting's current value
// as text. The beep row reads the flag as it stands, so it relies on earlier tests having restored
// it.
TEST_F(Settings, MacroFunctionSet) {
    const int width = outpage.talvo_linewidth, more = outpage.moretime, page = outpage.talvo_pagesize;
    const double level = conflev.dflt_cilevel;
    outpage.talvo_linewidth = 100;
    outpage.talvo_pagesize = 30;
    // A nonzero moretime reads as "off" for more, so the answer is not simply the field's truth
    // value.
    outpage.moretime = 1;
    conflev.dflt_cilevel = 97.5;
    struct Case {
        int ver;
        const char* args;
        int rc;
        const char* result;
    } cases[] = {
        {1000, "linesize", 0, "100"},
        {1000, "linesize x", 198, ""},
        {1000, "", 198, ""},
        {1000, "nosuch", 198, ""},
        {1000, "more", 0, "off"},
        {1000, "level", 0, "97.5"},
        {1000, "beep", 0, "off"},
        {1000, "display linesize", 198, ""},
        {600, "display linesize", 0, "100"},
        {600, "log pagesize", 0, "30"},
        {1000, "log", 198, ""},
    };
    for (const auto& c : cases) {
        verstate.vernum = static_cast<std::int16_t>(c.ver);
        text_ = c.args;
        settok(text_.data());
        // The buffer starts with junk to prove that a refused request empties it instead of
        // leaving old text behind.
        char buf[64] = "junk";
        EXPECT_EQ(macsetfcn(buf, sizeof buf), c.rc) << c.args;
        EXPECT_STREQ(buf, c.result) << c.args;
    }
    outpage.talvo_linewidth = width;
    outpage.talvo_pagesize = page;
    outpage.moretime = more;
    conflev.dflt_cilevel = level;
    printed();
}

// The word "on" is answered with a state, here "off", and is not echoed. Any request is first
// tokenized again, so that reading starts at its first word.
TEST_F(Settings, MacroFunctionLog) {
    char buf[64];
    text_ = "on";
    settok(text_.data());
    EXPECT_EQ(maclogfcn(buf, sizeof buf), 198);  // removed from version 7 on
    verstate.vernum = 600;
    settok(text_.data());
    EXPECT_EQ(maclogfcn(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "off");
    text_ = "";
    settok(text_.data());
    EXPECT_EQ(maclogfcn(buf, sizeof buf), 0);
    // buf still held "off" from the call before, so this shows that an empty request writes an
    // empty result.
    EXPECT_STREQ(buf, "");
    text_ = "off";
    settok(text_.data());
    EXPECT_EQ(maclogfcn(buf, sizeof buf), 198);
    printed();
}

// Every usage figure of the memory report ends in column 71.
TEST_F(Settings, MemoryReportColumns) {
    const std::int64_t mem = memlimits.totalmemory, mat = memlimits.cur_matmem;
    // Chosen for easy checking: 102400000 / 1024 is 100000k, and 102400000 / 1048576 is 97.65625,
    // printed as 97.656M.
    memlimits.totalmemory = 102400000;
    memlimits.cur_matmem = 1315200;
    ASSERT_EQ(report_memory_summary(), 0);
    const std::string out = printed();
    memlimits.totalmemory = mem;
    memlimits.cur_matmem = mat;
    int usage_lines = 0;
    std::size_t start = 0;
    // Cuts the output at each newline; start moves one past it. Text after the last newline would
    // not be looked at.
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string l = out.substr(start, end - start);
        // A usage line is known by its final M; lines containing "(1M" are left out. The count of
        // 4 below keeps the width check from passing on an empty selection.
        if (l.empty() || l.back() != 'M' || l.find("(1M") != std::string::npos) continue;
        ++usage_lines;
        EXPECT_EQ(l.size(), 71u) << l;
    }
    EXPECT_EQ(usage_lines, 4);
    EXPECT_NE(out.find("    set memory       100000k    max. data space                 97.656M\n"), std::string::npos)
        << out;
}

// One variable in the count is enough to refuse both calls with code 4, though no data is stored.
// Each call prints the notice once, hence two equal lines.
TEST_F(Settings, DataInMemoryBlocksResizing) {
    const std::int32_t saved = dataset.nvar;
    dataset.nvar = 1;
    EXPECT_EQ(talvo_is_free(), 4);
    EXPECT_EQ(resetmemory(20971520), 4);
    dataset.nvar = saved;
    EXPECT_EQ(printed(), "no; data in memory would be lost\nno; data in memory would be lost\n");
}

// Resetting the graph preferences puts the defaults back and saves them.
TEST(SettingsPrefs, ResetGraphPreferences) {
    testsup::scratch_dir dir;
    ASSERT_TRUE(dir.make("settings_test"));
    // The folder is declared before the guards and so is destroyed after them. HOME and tmpdir
    // must point into it before open_prefs runs.
    const testsup::env_guard home("HOME", dir.c_str());
    const testsup::value_guard keep_tmpdir(procenv.tmpdir);
    procenv.tmpdir = dir.path();
    open_prefs();
    ASSERT_NE(preffiles.prefH, nullptr);
    // Values other than the defaults are planted first, so the checks can pass only if the reset
    // wrote both fields.
    std::snprintf(graphset.talvo_grscheme, sizeof graphset.talvo_grscheme, "%s", "mine");
    graphset.talvo_printcolor = 3;
    reset_gprefs();
    EXPECT_STREQ(graphset.talvo_grscheme, "s2color");
    EXPECT_EQ(graphset.talvo_printcolor, 0);
    char buf[40];
    // The fallbacks "absent" and -1 differ from the expected values, so a match means the entry is
    // really in the preferences.
    EXPECT_STREQ(prefget(preffiles.prefH, "set_c", "scheme", "absent", buf, sizeof buf), "s2color");
    EXPECT_EQ(prefgetnint("set_c", "printcolor", -1), 0);
    close_prefs();
    prefshutdown();
}

// Everything after the setting's name becomes a single star, so "a b" also shrinks to "*". The
// prefix, its spacing and the abbreviations "vers" and "se" are kept as typed.
TEST(SettingsSecrets, VersionPrefixHidesTheValue) {
    struct Case {
        const char* line;
        const char* kept;
    } cases[] = {
        {"version 7: set httpproxypw secret", "version 7: set httpproxypw *"},
        {"vers 10.1 : se httpproxypw a b", "vers 10.1 : se httpproxypw *"},
        {"qui version 7: set httpproxyuser me", "qui version 7: set httpproxyuser *"},
        {"version 7 set httpproxypw x", "version 7 set httpproxypw x"},  // not a prefix without the colon
        {"ver 7: set httpproxypw x", "ver 7: set httpproxypw x"},      // "ver" is not version
    };
    for (const auto& c : cases) EXPECT_EQ(hide_secrets(c.line), c.kept) << c.line;
}

}  // namespace
}  // namespace talvo
