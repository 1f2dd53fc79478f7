// The break flags (breakflags.h).
#include "engine/core/base/breakflags.h"

namespace talvo {

std::atomic<std::uint32_t> stopflag{0};
std::atomic<std::int32_t> altstopflag{0};
std::atomic<std::int32_t> stopflag_val{1};
std::atomic<std::int32_t> altstopflag_val{0};

}  // namespace talvo
