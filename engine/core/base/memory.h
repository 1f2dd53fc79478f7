// Data-area memory and the fixed per-process arrays sized for maxvar: the
// memory preferences, the start-up note, the tracking table of fixed arrays,
// and the matrix memory reservation. The allocation at start-up and by set
// memory / set maxvar is engine/core/settings/data_memory.h.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The sizes of memory: the data area, the variables and the matrices.
struct memlimitsdf {
    std::int64_t totalmemory = 0;   // bytes of the data area
    std::int32_t maxmaxvar = 5000;  // the most variables allowed (set maxvar)
    std::int32_t matsize = 400;     // the largest matrix dimension (set matsize)
    std::int32_t maxvar = 200;      // variables the data area's layout allows now
    std::int64_t cur_matmem = 0;    // bytes reserved for matrices (memory report)
};
extern memlimitsdf memlimits;

// Kova's own check of whether its objects may be lost (kova_is_free),
// installed when Kova starts; null: nothing to lose.
struct memhooksdf {
    int (*kova_is_free_hook)() = nullptr;
};
extern memhooksdf memhooks;

// The default and the bounds of the data area and of maxvar.
inline constexpr std::int64_t kDefaultMemory = 10485760;
inline constexpr std::int64_t kLeastMemory = 102400;
inline constexpr std::int32_t kDefaultMaxvar = 5000;
inline constexpr std::int32_t kLeastMaxvar = 2048;
inline constexpr std::int32_t kMostMaxvar = 32767;

// Slots of the tracking table of fixed arrays.
inline constexpr int kFixedTracks = 20;

// The defaults: 10485760 bytes, 5000 variables, matsize 400.
void get_dflt_mem_pref();
// The defaults, then the values stored in the preference section "mem_lx_c"
// (keys "memory", "maxvar", "matsize"); a stored maxvar is held within 2048
// and 32767, a matsize outside 10 to 11000 is not used.
void get_user_mem_pref();
// The start-up note when the amounts asked for could not be had (once).
void trouble_at_startup_msg();
bool startup_trouble_due();
// The start-up allocation's bookkeeping for that note: the current settings
// are the amounts asked for; whether the settings now differ from them; the
// amounts could not be had.
void note_requested_mem();
bool requested_mem_differs();
void note_startup_trouble();

// A fixed per-process array, recorded under its name (at most 7 characters
// kept) for the memory report; a new block of a recorded name replaces the
// record; a block made while all slots are taken is not recorded. Null on
// exhaustion.
void* allocfixed(std::size_t size, const char* name);
void freefixed(void* p);          // frees a block of allocfixed and forgets it
int fixed_tracks_used();          // slots of the tracking table in use
std::int64_t set_cur_fixed();     // total of the recorded fixed arrays
// Debug listing of the tracking table, with the address of the data area
// after the last block.
void report_allocfixed(const void* data_area);
void failed_message();            // "memory realloc failed" at the error level
int setmatsize(std::int32_t m);   // 0, or 1 when the matrix memory is refused

// Removes every global macro and every local macro of levels 0 to 63 whose
// stored length exceeds macrolen.
void cleanupmemory();

}  // namespace talvo
