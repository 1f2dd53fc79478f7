// Memory set-up at start-up: the named-object store tables, the fixed
// per-variable arrays, the command-line buffers and the data area, with the
// tracking table of fixed arrays that the memory report sums, and the matrix
// memory reservation.
#include "engine/core/memory.h"

#include "engine/lang/scratch_pool.h"

#include <cstdio>
#include <cstring>

#include "engine/core/dm_store.h"
#include "engine/core/interp.h"
#include "engine/core/safemalloc.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"

namespace talvo {

std::int32_t matsize = 400;
std::int32_t maxvar = 200;
std::int64_t cur_matmem = 0;

namespace {

constexpr std::int64_t kDefaultMemory = 10485760;
constexpr std::int32_t kDefaultMaxvar = 5000;
constexpr std::int32_t kDefaultMatsize = 400;

// The tracking table of fixed arrays.
struct fixedslot {
    void* block;
    std::size_t size;
    char name[8];
};
constexpr int kTracks = 20;
fixedslot tracks[kTracks];
int mtr = 0;

// One attempt with the current settings: store tables, fixed arrays,
// command-line buffers, data area.
int news_alloc_u() {
    dminit();
    if (alloc_vararrays(maxmaxvar) != 0) return 5;
    conslen = 33 * maxmaxvar + 216;
    macrolen = 33 * maxmaxvar + 200;
    if (alloc_console(nullptr) != 0) return 5;
    if (alloc_allocchar(nullptr) != 0) return 5;
    return alloc_data_area(totalmemory);
}

}  // namespace

void get_user_mem_pref() {
    if (totalmemory <= 0) totalmemory = kDefaultMemory;
}

int news_alloc() {
    if (totalmemory < 102400) totalmemory = kDefaultMemory;
    const std::int64_t want_mem = totalmemory;
    const std::int32_t want_maxvar = maxmaxvar;
    const std::int32_t want_matsize = matsize;
    int rc = news_alloc_u();
    if (rc == 0) return 0;
    if (want_mem == kDefaultMemory && want_maxvar == kDefaultMaxvar && want_matsize == kDefaultMatsize)
        return rc;
    std::fputs("Could not initialize using set memory, set maxvar,\n", stderr);
    std::fputs("and set matsize preferences and/or start-up options.\n", stderr);
    std::fputs("Operating System refused to provide the memory.\n", stderr);
    std::fputs("Trying again using defaults.\n", stderr);
    totalmemory = kDefaultMemory;
    maxmaxvar = kDefaultMaxvar;
    matsize = kDefaultMatsize;
    return news_alloc_u();
}

void trouble_at_startup_msg() {}

void* allocfixed(std::size_t size, const char* name) {
    void* p = safemalloc(size);
    char key[8] = {};
    std::strncpy(key, name ? name : "", 7);
    for (int i = 0; i < mtr; ++i) {
        if (std::strcmp(tracks[i].name, key) == 0) {
            // The block of this name was given up by its owner.
            tracks[i].block = p;
            tracks[i].size = p ? size : 0;
            return p;
        }
    }
    if (mtr < kTracks) {
        tracks[mtr].block = p;
        tracks[mtr].size = p ? size : 0;
        std::memcpy(tracks[mtr].name, key, sizeof key);
        ++mtr;
    }
    return p;
}

void freefixed(void* p) {
    if (!p) return;
    for (int i = 0; i < mtr; ++i) {
        if (tracks[i].block == p) {
            tracks[i] = tracks[--mtr];
            break;
        }
    }
    safefree(p);
}

std::int64_t set_cur_fixed() {
    std::int64_t total = 0;
    for (int i = 0; i < mtr; ++i) total += static_cast<std::int64_t>(tracks[i].size);
    return total;
}

int setmatsize(std::int32_t m) {
    const std::int64_t bytes = static_cast<std::int64_t>(m) * 8 * (static_cast<std::int64_t>(m) + 11);
    void* trial = safemalloc(static_cast<std::size_t>(bytes));
    if (!trial) return 1;
    safefree(trial);
    matsize = m;
    cur_matmem = bytes;
    return 0;
}

}  // namespace talvo
