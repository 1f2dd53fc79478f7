// The event-polling hooks through which a front end with windows keeps them
// answering while the engine computes on the main thread: the engine calls
// them at every command, at loop iterations, from its output functions and
// from its long loops. Without a front end (talvo-px) each hook is one load
// and a branch; a front end installs `pump`, which handles what is queued
// and returns at once. The counters and time limit decide how often a hook
// pumps; no hook pumps on a worker thread of a parallel region.
#pragma once
#include <cstdint>

namespace talvo {

struct polldf {
    // The front end's event pump (one pass over what is queued); null
    // without a front end.
    void (*pump)() = nullptr;
    std::int32_t poll_counter = 0;        // calls of smp_search_event since its last pump
    std::int32_t poll_rate = 100;         // count of the ordinary loops
    std::int32_t poll_rate_rarely = 1000; // count of the inner loops
    std::uint64_t poll_time = 10;         // least milliseconds between pumps within one second
    std::int64_t lastsec = 0;             // clock seconds at the last pump
    std::int64_t lasttime = 0;            // millisecond within that second
    unsigned char disable_poll = 0;       // smp_search_event_now does nothing when set
    // Nesting count of the spans in which no hook pumps at all (while the
    // dataset's names stand for another's, say): windows must not read it.
    int held = 0;
    std::int32_t sstate = 0;              // modal state of the windows: 0 none, 1 data editor, 3 graph editor
    // Nesting depth of pumps: an event handled inside a pump must never run
    // an engine command (selreq asserts it in debug builds).
    int inside_pump = 0;
};
extern polldf polling;

// The out-of-line parts: the thread test, the time limit and the pump. The
// counted hooks call poll_due only once their counter has run out.
void poll_search_event();
void poll_due(std::int32_t& counter, bool thread_test);
void poll_now();

// True while the windows' modal state forbids the counted and timed hooks.
inline bool poll_modal_blocks() { return polling.sstate != 0 && polling.sstate != 3; }

// The counter test of the counted hooks: a comparison and an increment on
// the common path (a negative counter counts as 0).
inline void poll_counted(std::int32_t& counter, std::int32_t n, bool thread_test) {
    if (poll_modal_blocks()) return;
    const std::int32_t c = counter < 0 ? 0 : counter;
    if (c < n) {
        counter = c + 1;
        return;
    }
    poll_due(counter, thread_test);
}

// At the start of every command and in key waits.
inline void search_event() {
    if (polling.pump != nullptr) poll_search_event();
}
// In long loops: pumps after n further calls.
inline void smp_search_event(std::int32_t n) {
    if (polling.pump != nullptr) poll_counted(polling.poll_counter, n, true);
}
// At natural boundaries (loop iterations, the next command line).
inline void smp_search_event_now() {
    if (polling.pump != nullptr) poll_now();
}
// From thread 0 of a parallel loop, with the loop's own counter.
inline void smp_search_event_new(std::int32_t& counter, std::int32_t n) {
    if (polling.pump != nullptr) poll_counted(counter, n, false);
}

}  // namespace talvo
