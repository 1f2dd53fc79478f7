// Data-area memory and the fixed per-process arrays sized for maxvar.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

extern std::int32_t matsize;
extern std::int32_t maxvar;

void get_user_mem_pref();
int news_alloc();                 // 0 or a return code
void trouble_at_startup_msg();
void* allocfixed(std::size_t size, const char* name);

}  // namespace talvo
