// The event pump of talvo-gui (EventLoop, which every polling hook of the
// engine ends in), the waits that pump (syssleep) and the program's `sleep`.
#include "gui/base/poll.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numtext.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

pumpstatedf pumpstate;

namespace {

std::int64_t now_us() {
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0) return -1;
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int breakflag() { return static_cast<int>(talvo::breakflags.stopflag.load(std::memory_order_relaxed)); }

}  // namespace

void EventLoop() {
    auto& app = tvkit::application::shared();
    // Idle or waiting for a key: wait up to 10 ms for each further event;
    // computing: never wait.
    const bool computing = pumpstate.computing && pumpstate.computing();
    while (app.pass(computing ? -1 : 10)) {
    }
    run_after_pump();
}

void run_after_pump() {
    if (pumpstate.after_pump) pumpstate.after_pump();
}

bool sleep_micros(double ms, std::int64_t* us) {
    if (std::isnan(ms)) return false;
    if (ms <= 0) {
        *us = 0;
        return true;
    }
    const double u = std::floor(ms * 1000.0);
    // 2^63 itself does not fit.
    if (!(u < 9223372036854775808.0)) return false;
    *us = static_cast<std::int64_t>(u);
    return true;
}

int syssleep_us(std::int64_t us) {
    if (us <= 0) return breakflag();
    const std::int64_t start = now_us();
    if (start < 0) return breakflag();
    // The deadline in 64 bits; a wait that would pass the clock's range
    // lasts until a break.
    const std::int64_t deadline = us > INT64_MAX - start ? INT64_MAX : start + us;
    for (;;) {
        const std::int64_t t = now_us();
        if (t < 0 || t >= deadline) return breakflag();
        if (breakflag()) return breakflag();
        usleep(1000);
        talvo::polling.inside_pump++;
        EventLoop();
        talvo::polling.inside_pump--;
    }
}

int syssleep(double ms) {
    std::int64_t us = 0;
    if (!sleep_micros(ms, &us)) us = INT64_MAX;
    return syssleep_us(us);
}

int stsleep() {
    // The number delimiters keep a sign and an exponent's sign in the word.
    const std::string word = talvo::gettok(talvo::prsenum);
    if (word.empty()) return talvo::error(198);
    double ms = 0;
    if (talvo::cnvstoz(word.c_str(), &ms, 0) != 0) return talvo::error2(5, word.c_str());
    if (const std::string more = talvo::gettok(talvo::prsenum); !more.empty()) return talvo::notalow(more.c_str());
    std::int64_t us = 0;
    if (!sleep_micros(ms, &us)) return talvo::error(198);
    return syssleep_us(us);
}

void install_polling() {
    talvo::polling.pump = EventLoop;
    talvo::builtin_binder b;
    b.bind("stsleep_app", stsleep);
}

}  // namespace talvo::gui
