// The time limit, the thread test and the pump of the event-polling hooks
// (poll.h); the counter tests are inline there.
#include "engine/core/base/poll.h"

#include <omp.h>
#include <sys/time.h>

namespace talvo {

polldf polling;

namespace {

bool on_worker() { return omp_in_parallel() && omp_get_thread_num() != 0; }

void run_pump() {
    if (polling.held) return;
    ++polling.inside_pump;
    polling.pump();
    --polling.inside_pump;
}

// Pumps unless the last pump was less than poll_time milliseconds ago
// within the same second of the clock.
void timed_pump() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const std::int64_t s = tv.tv_sec, m = tv.tv_usec / 1000;
    if (s == polling.lastsec && static_cast<std::uint64_t>(m - polling.lasttime) < polling.poll_time) return;
    polling.lastsec = s;
    polling.lasttime = m;
    run_pump();
}

}  // namespace

void poll_search_event() {
    if (poll_modal_blocks() || on_worker()) return;
    polling.poll_counter = 0;
    timed_pump();
}

void poll_due(std::int32_t& counter, bool thread_test) {
    if (thread_test && on_worker()) return;
    counter = 0;
    timed_pump();
}

void poll_now() {
    if (polling.disable_poll || on_worker()) return;
    run_pump();
}

}  // namespace talvo
