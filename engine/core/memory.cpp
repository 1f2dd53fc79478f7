// Data-area memory: the start-up allocation of the store tables and of the
// command-line and review buffers, with the default sizes.
#include "engine/core/memory.h"

#include "engine/core/dm_store.h"
#include "engine/core/interp.h"
#include "engine/core/safemalloc.h"
#include "engine/core/startup.h"

namespace talvo {

std::int32_t matsize = 400;
std::int32_t maxvar = 5000;

namespace {
constexpr std::int64_t kDefaultMemory = 10485760;
}

void get_user_mem_pref() {
    if (totalmemory <= 0) totalmemory = kDefaultMemory;
}

int news_alloc() {
    if (totalmemory < 102400) totalmemory = kDefaultMemory;
    dminit();
    maxvar = maxmaxvar;
    conslen = 33 * maxmaxvar + 216;
    macrolen = 33 * maxvar + 200;
    if (alloc_console(nullptr) != 0) return 909;
    return 0;
}

void trouble_at_startup_msg() {}

void* allocfixed(std::size_t size, const char*) { return safemalloc(size); }

}  // namespace talvo
