// Engine-wide allocation that reports exhaustion as a null pointer instead of
// ending the program; callers turn null into a return code (909, 950, ...).
#pragma once
#include <cstddef>

namespace talvo {

void* safemalloc(std::size_t size);
void safefree(void* p);

}  // namespace talvo
