// The event pump of the program with windows and the waits built on it: the
// engine's polling hooks (engine/core/base/poll.h) end in EventLoop, the
// `sleep` command of this program waits while pumping.
#pragma once
#include <cstdint>
#include <functional>

namespace talvo::gui {

// The engine's state as the pump sees it.
struct pumpstatedf {
    // True while the engine computes: it runs a command and does not wait
    // for a key (the key ring's talvo_busy and talvo_waiting); null: idle.
    bool (*computing)() = nullptr;
    // Run after each pump (the test script's steps that need no input).
    std::function<void()> after_pump;
};
extern pumpstatedf pumpstate;

// Runs pumpstate.after_pump when it is set (after each pump, and after each
// round of a modal window's run).
void run_after_pump();

// Handles every queued event (and, while the engine is idle or waits for a
// key, every event arriving within 10 ms of the previous one), then returns.
void EventLoop();

// The wait of a sleep of ms milliseconds in microseconds; false when it
// does not fit 64 bits (or is not a number). A wait of 0 or less is 0.
bool sleep_micros(double ms, std::int64_t* us);
// Waits us microseconds in steps of one millisecond, pumping after each;
// returns the break flag (early when a break arrives).
int syssleep_us(std::int64_t us);
// The same for a wait in milliseconds (a wait beyond 64-bit microseconds
// waits until a break).
int syssleep(double ms);
// The `sleep` command of this program.
int stsleep();

// Puts EventLoop into the engine's polling hooks and binds this program's
// `sleep` (before the engine starts).
void install_polling();

}  // namespace talvo::gui
