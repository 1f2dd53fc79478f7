// The break flags: raised from the signal handler (or by the output pager),
// read by the command loop and by every long loop, on any floor and in any
// worker thread. `stopflag` is the pending break (its value the return code
// the interrupted work reports); `stopflag_val` is the value a break raises,
// and the alt pair does the same for the second break key.
#pragma once
#include <atomic>
#include <cstdint>

namespace talvo {

static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<std::int32_t>) == 4 && std::atomic<std::int32_t>::is_always_lock_free);

struct breakflagsdf {
    std::atomic<std::uint32_t> stopflag{0};
    std::atomic<std::int32_t> altstopflag{0};
    std::atomic<std::int32_t> stopflag_val{1};
    std::atomic<std::int32_t> altstopflag_val{0};
};
extern breakflagsdf breakflags;

inline bool breakpending() { return breakflags.stopflag.load(std::memory_order_relaxed) != 0; }
// The return code of the pending break (0 when none): what work it ended
// reports.
inline int breakcode() { return static_cast<int>(breakflags.stopflag.load(std::memory_order_relaxed)); }

}  // namespace talvo
