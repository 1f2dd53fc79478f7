// Data-area memory and the fixed per-process arrays sized for maxvar: the
// memory preferences, start-up allocation, set memory / set maxvar resizing,
// the tracking table of fixed arrays, and the matrix memory reservation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

extern std::int32_t matsize;
extern std::int32_t maxvar;
extern std::int64_t cur_matmem;  // bytes reserved for matrices (memory report)
// Data-area size in bytes and the most variables allowed.
extern std::int64_t totalmemory;
extern std::int32_t maxmaxvar;

// Slots of the tracking table of fixed arrays.
inline constexpr int kFixedTracks = 20;

// The defaults: 10485760 bytes, 5000 variables, matsize 400.
void get_dflt_mem_pref();
// The defaults, then the values stored in the preference section "mem_lx_c"
// (keys "memory", "maxvar", "matsize"); a stored maxvar is held within 2048
// and 32767, a matsize outside 10 to 11000 is not used.
void get_user_mem_pref();
// Start-up allocation (a memory of 0 or below 102400 bytes becomes the
// default) with one retry at the defaults, announced on stderr; 0 or a code.
int news_alloc();
// The start-up note when the amounts asked for could not be had (once).
void trouble_at_startup_msg();
bool startup_trouble_due();

// A fixed per-process array, recorded under its name (at most 7 characters
// kept) for the memory report; a new block of a recorded name replaces the
// record; a block made while all slots are taken is not recorded. Null on
// exhaustion.
void* allocfixed(std::size_t size, const char* name);
void freefixed(void* p);          // frees a block of allocfixed and forgets it
int fixed_tracks_used();          // slots of the tracking table in use
std::int64_t set_cur_fixed();     // total of the recorded fixed arrays
void report_allocfixed();         // debug listing of the tracking table
void failed_message();            // "memory realloc failed" at the error level
int setmatsize(std::int32_t m);   // 0, or 1 when the matrix memory is refused

// Replaces the data area by one of `bytes` bytes (the caller makes sure no
// data would be lost). 0 (done, or already that size), 3 below 102400 bytes,
// 4 too much, 5 refused, 6 matrix memory refused; on any failure the old
// area is kept as it was. The named-object store is untouched.
int news_realloc(std::uint64_t bytes);
// Clears r(), runs the discard action and remakes the fixed per-variable
// arrays, line buffers and data area for `maxvar` variables (held within
// 2048 and 32767). 0 (done, or already that value), or 5 refused with the old
// value back. Afterwards macros longer than the new macrolen are removed.
// When not even the old value can be had again the program ends (900).
int news_realloc_fixed(std::int32_t maxvar);
// Removes every global macro and every local macro of levels 0 to 63 whose
// stored length exceeds macrolen.
void cleanupmemory();

// Writes the named-object store to a new private temporary file (created
// exclusively, mode 0600, never through a link; a name in use is passed
// over), its name into path (kTmpfnSize bytes). 0, 7 cannot create, 8 write
// error (the file is removed).
int save_memory(char* path);
// Reads a store file back into the store and removes the file; failures are
// reported at the error level and what was read is kept.
void restore_memory(const char* path);

}  // namespace talvo
