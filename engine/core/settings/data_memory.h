// The allocation of memory: the named-object store's tables, the fixed
// per-variable arrays, the command-line buffers and the data area at start-up
// (with the fall-back to the defaults), their remaking by set memory and set
// maxvar, and the private snapshot file of the named-object store.
#pragma once
#include <cstdint>

namespace talvo {

// Start-up allocation (a memory of 0 or below 102400 bytes becomes the
// default) with one retry at the defaults, announced on stderr; 0 or a code.
int news_alloc();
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
// Writes the named-object store to a new private temporary file (created
// exclusively, mode 0600, never through a link; a name in use is passed
// over), its name into path (kTmpfnSize bytes). 0, 7 cannot create, 8 write
// error (the file is removed).
int save_memory(char* path);
// Reads a store file back into the store and removes the file; failures are
// reported at the error level and what was read is kept.
void restore_memory(const char* path);

}  // namespace talvo
