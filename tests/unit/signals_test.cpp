// Tests of the console's signal handling: the break handler, the
// window-size handler and the floating-point set-up of tinit.
#include <fcntl.h>
#include <unistd.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/signals.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/expr/fn_math.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {
namespace {

// An integer division left to the processor: the sanitizer build does not
// check it, so that the trap it raises is what the test sees.
__attribute__((no_sanitize("undefined"), noinline)) int trapping_divide(int n, int z) { return n / z; }

void (*current_handler(int sig))(int) {
    struct sigaction sa;
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler;
}

TEST(Signals, BreakHandlerCopiesTheBreakValues) {
    install_console_handlers();
    const struct {
        int on;                 // break handling on (1) or nobreak (0)
        std::uint32_t stop;     // stopflag after Ctrl-C
        std::int32_t parked;    // altstopflag after Ctrl-C
    } kCases[] = {{1, 1, 0}, {0, 0, 1}};
    for (const auto& c : kCases) {
        setbreak(1);
        breakflags.stopflag.store(0);
        breakflags.altstopflag.store(0);
        setbreak(c.on);
        std::raise(SIGINT);
        EXPECT_EQ(breakflags.stopflag.load(), c.stop) << c.on;
        EXPECT_EQ(breakflags.altstopflag.load(), c.parked) << c.on;
        // Leaving nobreak turns the parked break into a real one.
        setbreak(1);
        EXPECT_EQ(breakflags.stopflag.load(), 1u) << c.on;
    }
    breakflags.stopflag.store(0);
    breakflags.altstopflag.store(0);
    restore_default_handlers();
    EXPECT_EQ(current_handler(SIGINT), SIG_DFL);
}

class WindowSize : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {outpage.talvo_pagesize, outpage.talvo_linewidth};
        setenv("COLUMNS", "100", 1);
        setenv("LINES", "30", 1);
        startup.nokbrd = 0;
        {
            const char* t = std::getenv("TALVOTERM");
            if (t) oldterm_ = t;
        }
        setenv("TALVOTERM", "xterm", 1);
        qterm0();  // 80 x 25, the terminal name only
        unsetenv("TALVOTERM");
        if (oldterm_) setenv("TALVOTERM", oldterm_->c_str(), 1);
        stream_ = tmlstreams.tml_reswin;
        tmlstreams.tml_reswin = tmlopen();
        install_console_handlers();
    }
    void TearDown() override {
        restore_default_handlers();
        tmlclose(tmlstreams.tml_reswin);
        tmlstreams.tml_reswin = stream_;
        unsetenv("COLUMNS");
        unsetenv("LINES");
        startup.nokbrd = 1;
        qterm0();
        outpage.talvo_pagesize = saved_[0];
        outpage.talvo_linewidth = saved_[1];
        sigflags.winresized.store(0);
    }
    int width() {
        tmlcharsdf c{};
        tmlquery_chars(tmlstreams.tml_reswin, &c);
        return c.width;
    }
    std::vector<int> saved_;
    std::optional<std::string> oldterm_;
    tmldf* stream_ = nullptr;
};

// What the terminal looked like when the key was read.
int seen_columns = 0, seen_linewidth = 0;
int recording_getc() {
    seen_columns = stterm.columns;
    seen_linewidth = outpage.talvo_linewidth;
    return 'a';
}

TEST_F(WindowSize, HandlerOnlySetsTheFlag) {
    const int lw = outpage.talvo_linewidth;
    std::raise(SIGWINCH);
    EXPECT_EQ(sigflags.winresized.load(), 1);
    EXPECT_EQ(stterm.columns, 80);
    EXPECT_EQ(stterm.lines, 25);
    EXPECT_EQ(outpage.talvo_linewidth, lw);
}

TEST_F(WindowSize, NewSizeIsInForceBeforeTheNextRead) {
    std::raise(SIGWINCH);
    kbhooks.kbgetc = recording_getc;
    EXPECT_EQ(getvkey(), 'a');
    EXPECT_EQ(seen_columns, 100);
    EXPECT_EQ(seen_linewidth, 99);
    EXPECT_EQ(stterm.lines, 30);
    EXPECT_EQ(outpage.talvo_pagesize, 28);
    EXPECT_EQ(width(), 99);
    EXPECT_EQ(sigflags.winresized.load(), 0);
}

TEST_F(WindowSize, NewSizeIsInForceBeforeTheNextRender) {
    setenv("COLUMNS", "90", 1);
    std::raise(SIGWINCH);
    // A line of the results stream: the renderer applies the size first.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const int saved = dup(1);
    dup2(p[1], 1);
    tmlset_user(tmlstreams.tml_reswin, unixlblrenderer, nullptr);
    tmlsend(tmlstreams.tml_reswin, "x\n", 2);
    consflushreal();
    dup2(saved, 1);
    close(saved);
    close(p[1]);
    close(p[0]);
    EXPECT_EQ(stterm.columns, 90);
    EXPECT_EQ(outpage.talvo_linewidth, 89);
    EXPECT_EQ(width(), 89);
}

void fpe_noop(int) {}

TEST(Signals, TinitInstallsNoReturningFpeHandler) {
    // A stale handler and an unmasked trap from earlier code.
    std::signal(SIGFPE, fpe_noop);
    feenableexcept(FE_DIVBYZERO);
    tv_fpeerror = 1;
    const int saved0 = dup(0);
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    close(devnull);
    startup.nokbrd = 0;
    tinit();
    EXPECT_EQ(current_handler(SIGFPE), SIG_DFL);
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(tv_fpeerror, 0);
    EXPECT_EQ(current_handler(SIGINT), &setbrk);
    EXPECT_EQ(current_handler(SIGWINCH), &settermsize);
    EXPECT_EQ(termstate.tinted, 1);
    EXPECT_EQ(breakflags.stopflag.load(), 0u);

    // A floating-point division by zero raises a flag, not a signal.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void)r;
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    // An integer division by zero ends the process instead of repeating.
    EXPECT_EXIT(
        {
            volatile int z = 0;
            volatile int n = 7;
            volatile int q = trapping_divide(n, z);
            (void)q;
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGFPE), "");

    tstop();
    EXPECT_EQ(termstate.tinted, 0);
    EXPECT_EQ(current_handler(SIGINT), SIG_DFL);
    EXPECT_EQ(current_handler(SIGWINCH), SIG_DFL);
    dup2(saved0, 0);
    close(saved0);
    startup.nokbrd = 1;
}

}  // namespace
}  // namespace talvo
