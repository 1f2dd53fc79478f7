// The memory, data-size and processor words of the set command: the size of
// the data area, the matrix work space and the per-variable tables, the
// number of observations and of processors, the old sizing syntax, and the
// emptiness test that resizing needs. Sizes made "permanently" are recorded
// in the preference section "mem_lx_c".
#pragma once
#include <cstdint>

#include "engine/core/base/memory.h"

namespace talvo {

inline constexpr const char* pref_sec_mem = "mem_lx_c";

int set_memory();        // set memory [+|-] #[b|k|m|g] [, permanently]
int setmat();            // set matsize # [, permanently]
int set_maxmaxvar();     // set maxvar # [, permanently]
int set_obs();           // set obs #
int set_oldmaxvarobs();  // set maxobs/old_maxvar/width pairs (old syntax)
int set_avail_proc();    // set processors [#]

// Resizes the data area to bytes: 0 or a return code (message printed).
int resetmemory(std::uint64_t bytes);
// Old-style sizing: room for maxobs observations of width bytes.
int setsiz(std::int32_t maxvar, std::int32_t maxobs, std::int32_t width);
// 0 when neither data nor Kova would be lost; else 4 with a message.
int talvo_is_free();
int kova_is_free();

}  // namespace talvo
