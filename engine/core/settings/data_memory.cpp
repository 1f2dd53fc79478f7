// The allocation of memory: the named-object store's tables, the fixed
// per-variable arrays, the command-line buffers and the data area at start-up
// (with one retry at the defaults), the later remaking of the data area (set
// memory) and of the fixed arrays (set maxvar), and the private snapshot file
// of the named-object store. The bookkeeping (preferences, the tracking
// table, the start-up note) is the base's (engine/core/base/memory.h).
#include "engine/core/settings/data_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The derived lengths, the fixed arrays and the command-line buffers for
// `maxmaxvar` = m. 0, or 5 with nothing of them left made.
int alloc_fixed_u(std::int32_t m) {
    if (alloc_vararrays(m) != 0) return 5;
    curcmd.conslen = 33 * m + 216;
    curcmd.macrolen = 33 * m + 200;
    if (alloc_console(nullptr) != 0 || alloc_allocchar(nullptr) != 0) {
        qfree_console();
        qfree_allocchar();
        return 5;
    }
    return 0;
}

// One start-up attempt with the current settings: store tables, fixed
// arrays, command-line buffers, data area.
int news_alloc_u() {
    dmshutdown();
    dminit();
    if (alloc_fixed_u(memlimits.maxmaxvar) != 0) return 5;
    return alloc_data_area(memlimits.totalmemory);
}

// The ending when not even the old amounts can be had again.
[[noreturn]] void realloc_fatal() {
    failed_message();
    sexit(900);
}

// Remakes the fixed arrays and line buffers for m variables, keeping the text
// of the command line (and the tokenizer's place in it) when it still fits:
// the command being run may read on after its setting is changed. 0 or 5.
int remake_fixed(std::int32_t m) {
    const std::string line = curcmd.console ? std::string(curcmd.console) : std::string();
    std::ptrdiff_t at = -1;
    if (curcmd.console && std::greater_equal<const char*>{}(tokstate.c_ptr, curcmd.console) &&
        std::less_equal<const char*>{}(tokstate.c_ptr, curcmd.console + line.size()))
        at = tokstate.c_ptr - curcmd.console;
    const int rc = alloc_fixed_u(m);
    if (rc != 0) return rc;
    if (line.size() < static_cast<std::size_t>(curcmd.conslen)) {
        std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
        if (at >= 0) tokstate.c_ptr = curcmd.console + at;
        tokstate.lc_ptr = nullptr;
    }
    return 0;
}

}  // namespace

// --- start-up ------------------------------------------------------------------------

int news_alloc() {
    if (memlimits.totalmemory < kLeastMemory) memlimits.totalmemory = kDefaultMemory;
    note_requested_mem();
    const int rc = news_alloc_u();
    if (rc == 0) return 0;
    note_startup_trouble();
    get_dflt_mem_pref();
    if (!requested_mem_differs()) return rc;
    std::fputs("Could not initialize using set memory, set maxvar,\n", stderr);
    std::fputs("and set matsize preferences and/or start-up options.\n", stderr);
    std::fputs("Operating System refused to provide the memory.\n", stderr);
    std::fputs("Trying again using defaults.\n", stderr);
    return news_alloc_u();
}

// --- set memory and set maxvar ------------------------------------------------------

int news_realloc(std::uint64_t bytes) {
    if (bytes == static_cast<std::uint64_t>(memlimits.totalmemory)) return 0;
    if (bytes < static_cast<std::uint64_t>(kLeastMemory)) return 3;
    if (bytes > static_cast<std::uint64_t>(INT64_MAX)) return 4;
    // The new block is made before the old one is given up, so a refusal
    // leaves the old area in place. The named-object store lives apart from
    // the data area and stays where it is: its payload addresses, which the
    // running levels and programs hold, remain valid.
    return alloc_data_area(static_cast<std::int64_t>(bytes));
}

int news_realloc_fixed(std::int32_t n) {
    retval_clear();
    discard_action();
    n = std::clamp(n, kLeastMaxvar, kMostMaxvar);
    if (n == memlimits.maxmaxvar) return 0;
    const std::int32_t old = memlimits.maxmaxvar;
    const std::int64_t size = memlimits.totalmemory;
    int rc = 0;
    if (remake_fixed(n) != 0 || alloc_data_area(size) != 0) {
        rc = 5;
        if (remake_fixed(old) != 0 || alloc_data_area(size) != 0) realloc_fatal();
    }
    cleanupmemory();
    return rc;
}

// --- the store's snapshot file --------------------------------------------------------

int save_memory(char* path) {
    // The file holds every named object, so it is private to the user and
    // never opened through an existing name or link.
    int fd = -1;
    for (int tries = 0; tries < 1000; ++tries) {
        mktmpfn(path);
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return 7;
    const bool written = dmwrite(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path);
        return 8;
    }
    return 0;
}

void restore_memory(const char* path) {
    outlev_keeper keep;
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        outlevs.c_outlev = 3;
        spout21("tmp file vanished; macros etc. lost\n");
    } else {
        if (dmread(fd) != 0) {
            outlevs.c_outlev = 3;
            spout21("error reading temp file\n");
        }
        ::close(fd);
    }
    ::unlink(path);
}

}  // namespace talvo
