// Engine-wide allocation: null on exhaustion, never an abort.
#include "engine/core/base/safemalloc.h"

#include <cstdlib>

namespace talvo {

void* safemalloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void safefree(void* p) { std::free(p); }

}  // namespace talvo
