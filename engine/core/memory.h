// Data-area memory and the fixed per-process arrays sized for maxvar.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

extern std::int32_t matsize;
extern std::int32_t maxvar;
extern std::int64_t cur_matmem;  // bytes reserved for matrices (memory report)

void get_user_mem_pref();
int news_alloc();                 // 0 or a return code
void trouble_at_startup_msg();
// A fixed per-process array, recorded under its name (at most 7 characters
// kept) for the memory report; a new block of a recorded name replaces the
// record. Null on exhaustion.
void* allocfixed(std::size_t size, const char* name);
void freefixed(void* p);          // frees a block of allocfixed and forgets it
std::int64_t set_cur_fixed();     // total of the recorded fixed arrays
int setmatsize(std::int32_t m);   // 0, or 1 when the matrix memory is refused

}  // namespace talvo
