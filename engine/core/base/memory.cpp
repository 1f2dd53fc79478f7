// Memory set-up and resizing: the memory preferences, the start-up
// allocation of the named-object store tables, the fixed per-variable arrays,
// the command-line buffers and the data area (with the fall-back to the
// defaults and its start-up note), the later remaking of the data area
// (set memory) and of the fixed arrays (set maxvar), the tracking table of
// fixed arrays that the memory report sums, the matrix memory reservation,
// and the private snapshot file of the named-object store.
#include "engine/core/base/memory.h"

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
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/results.h"
#include "engine/core/base/safemalloc.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

std::int64_t totalmemory = 0;
std::int32_t maxmaxvar = 5000;

std::int32_t matsize = 400;
std::int32_t maxvar = 200;
std::int64_t cur_matmem = 0;

namespace {

constexpr std::int64_t kDefaultMemory = 10485760;
constexpr std::int32_t kDefaultMaxvar = 5000;
constexpr std::int32_t kDefaultMatsize = 400;
constexpr std::int64_t kLeastMemory = 102400;
constexpr std::int32_t kLeastMaxvar = 2048;
constexpr std::int32_t kMostMaxvar = 32767;
constexpr std::int32_t kLeastMatsize = 10;
constexpr std::int32_t kMostMatsize = 11000;
constexpr const char* kPrefSection = "mem_lx_c";

// The tracking table of fixed arrays.
struct fixedslot {
    void* block;
    std::size_t size;
    char name[8];
};
fixedslot tracks[kFixedTracks];
int mtr = 0;

// The values stored as preferences and the values asked for at start-up
// (preferences and start-up options), for the start-up note.
struct memvalues {
    std::int64_t memory = kDefaultMemory;
    std::int32_t maxvar = kDefaultMaxvar;
    std::int32_t matsize = kDefaultMatsize;
};
memvalues stored_prefs;
memvalues requested;
bool trouble_due = false;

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
    if (alloc_fixed_u(maxmaxvar) != 0) return 5;
    return alloc_data_area(totalmemory);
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

bool fits_in(const dmnodedf* n) { return n->length <= curcmd.macrolen; }

// Removes every node of the type whose stored length exceeds macrolen.
void drop_long_macros(int type) {
    dmnodedf* n = dmchains.dm_dtyp[type];
    while (n) {
        dmnodedf* next = n->tnext;
        if (!fits_in(n)) dmrm(n + 1);
        n = next;
    }
}

// Writes one line of the start-up note's table.
void note_row(const char* label, const std::string& in_use, const std::string& asked) {
    std::string row = std::string("{col 13}. ") + label + in_use + "{col 45}. " + label + asked + "\n";
    spouttml(row.c_str());
}

std::string mem_amount(std::int64_t bytes) {
    char buf[24];
    return format_mem_amt(buf, static_cast<std::uint64_t>(bytes));
}

}  // namespace

// --- preferences and start-up ------------------------------------------------------

void get_dflt_mem_pref() {
    totalmemory = kDefaultMemory;
    maxmaxvar = kDefaultMaxvar;
    matsize = kDefaultMatsize;
}

void get_user_mem_pref() {
    get_dflt_mem_pref();
    const unsigned long mem = prefgetupint(kPrefSection, "memory", static_cast<unsigned long>(kDefaultMemory));
    totalmemory = mem > static_cast<unsigned long>(INT64_MAX) ? kDefaultMemory : static_cast<std::int64_t>(mem);
    // A stored value out of its range is not used: the arrays sized from it
    // would be unusable or impossibly large.
    const int mv = prefgetnint(kPrefSection, "maxvar", kDefaultMaxvar);
    maxmaxvar = std::clamp(mv, kLeastMaxvar, kMostMaxvar);
    const int ms = prefgetnint(kPrefSection, "matsize", kDefaultMatsize);
    matsize = ms >= kLeastMatsize && ms <= kMostMatsize ? ms : kDefaultMatsize;
    stored_prefs = {totalmemory, maxmaxvar, matsize};
}

int news_alloc() {
    if (totalmemory < kLeastMemory) totalmemory = kDefaultMemory;
    requested = {totalmemory, maxmaxvar, matsize};
    const int rc = news_alloc_u();
    if (rc == 0) return 0;
    trouble_due = true;
    get_dflt_mem_pref();
    if (requested.memory == totalmemory && requested.maxvar == maxmaxvar && requested.matsize == matsize) return rc;
    std::fputs("Could not initialize using set memory, set maxvar,\n", stderr);
    std::fputs("and set matsize preferences and/or start-up options.\n", stderr);
    std::fputs("Operating System refused to provide the memory.\n", stderr);
    std::fputs("Trying again using defaults.\n", stderr);
    return news_alloc_u();
}

void trouble_at_startup_msg() {
    if (!trouble_due) return;
    trouble_due = false;
    outlev_keeper keep;
    c_outlev = 1;
    newline();
    newline();
    spouttml("Note: Talvo has been initialized with{col 45}instead of\n");
    spouttml("{col 13}{hline 25}{col 45}{hline 24}\n");
    spouttml("{cmd}");
    note_row("set memory  ", mem_amount(totalmemory), mem_amount(requested.memory));
    note_row("set matsize ", std::to_string(matsize), std::to_string(requested.matsize));
    note_row("set maxvar  ", std::to_string(maxmaxvar), std::to_string(requested.maxvar));
    newline();
    spouttml("{txt}{p 7 7}\n"
             "because the operating system refused to provide\n"
             "sufficient memory for the requested amounts.\n"
             "Amounts are determined by your preferences and,\n"
             "except on Mac OS 9, invocation options.\n"
             "You may use the {cmd:set} command to reset\n"
             "current amounts and, optionally, preferences.\n"
             "Specify {cmd:set}'s {cmd:permanent} option\n"
             "if you wish to change your preferences.\n"
             "Your preferences are currently\n"
             "{p_end}\n\n");
    const std::string rows = "{cmd}{col 13}. set memory  " + mem_amount(stored_prefs.memory) + ", permanent\n" +
                             "{col 13}. set matsize " + std::to_string(stored_prefs.matsize) + ", permanent\n" +
                             "{col 13}. set maxvar  " + std::to_string(stored_prefs.maxvar) + ", permanent\n" +
                             "{txt}";
    spouttml(rows.c_str());
}

bool startup_trouble_due() { return trouble_due; }

// --- the tracking table ---------------------------------------------------------------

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
    if (mtr < kFixedTracks) {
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
            // Later slots move up: the table keeps the order of making.
            for (int k = i + 1; k < mtr; ++k) tracks[k - 1] = tracks[k];
            --mtr;
            break;
        }
    }
    safefree(p);
}

int fixed_tracks_used() { return mtr; }

std::int64_t set_cur_fixed() {
    std::int64_t total = 0;
    for (int i = 0; i < mtr; ++i) total += static_cast<std::int64_t>(tracks[i].size);
    return total;
}

void report_allocfixed() {
    std::snprintf(outbuf, sizeof outbuf, "mtr.n = %d\n", mtr);
    spout21o();
    std::uintptr_t prevend = 0;
    for (int i = 0; i < mtr; ++i) {
        const auto start = reinterpret_cast<std::uintptr_t>(tracks[i].block);
        const auto size = static_cast<unsigned>(tracks[i].size);
        const std::uintptr_t end = start + tracks[i].size;
        const auto s = static_cast<unsigned long>(start);
        const auto e = static_cast<unsigned long>(end);
        if (i == 0)
            std::snprintf(outbuf, sizeof outbuf, " 0.            %08lx + %8x = %08lx  (%.7s)\n", s, size, e,
                          tracks[i].name);
        else if (start > prevend)
            std::snprintf(outbuf, sizeof outbuf, "%2d. %8x + %08lx + %8x = %08lx  (%.7s)\n", i,
                          static_cast<unsigned>(start - prevend), s, size, e, tracks[i].name);
        else
            std::snprintf(outbuf, sizeof outbuf, "%2d.            %08lx + %8x = %08lx  (%.7s)\n", i, s, size, e,
                          tracks[i].name);
        spout21o();
        prevend = end;
    }
    const auto area = reinterpret_cast<std::uintptr_t>(dataset.mapj);
    if (mtr > 0 && area > prevend)
        std::snprintf(outbuf, sizeof outbuf, "--. %8x + %08lx\n", static_cast<unsigned>(area - prevend),
                      static_cast<unsigned long>(area));
    else
        std::snprintf(outbuf, sizeof outbuf, "--.           %08lx\n", static_cast<unsigned long>(area));
    spout21o();
    if (mtr >= kFixedTracks) spout21("NTRACKS too small\n");
    const std::int64_t total = set_cur_fixed();
    std::snprintf(outbuf, sizeof outbuf, "total fixed = %lx (%ld)\n", static_cast<unsigned long>(total),
                  static_cast<long>(total));
    spout21o();
}

void failed_message() {
    outlev_keeper keep;
    c_outlev = 3;
    spout21("memory realloc failed\n");
}

// --- matrix memory ---------------------------------------------------------------------

int setmatsize(std::int32_t m) {
    const std::int64_t bytes = static_cast<std::int64_t>(m) * 8 * (static_cast<std::int64_t>(m) + 11);
    void* trial = safemalloc(static_cast<std::size_t>(bytes));
    if (!trial) return 1;
    safefree(trial);
    matsize = m;
    cur_matmem = bytes;
    return 0;
}

// --- set memory and set maxvar ------------------------------------------------------

int news_realloc(std::uint64_t bytes) {
    if (bytes == static_cast<std::uint64_t>(totalmemory)) return 0;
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
    if (n == maxmaxvar) return 0;
    const std::int32_t old = maxmaxvar;
    const std::int64_t size = totalmemory;
    int rc = 0;
    if (remake_fixed(n) != 0 || alloc_data_area(size) != 0) {
        rc = 5;
        if (remake_fixed(old) != 0 || alloc_data_area(size) != 0) realloc_fatal();
    }
    cleanupmemory();
    return rc;
}

void cleanupmemory() {
    drop_long_macros(kDmGlobalMacro);
    for (int level = 0; level < kDmLevels; ++level) drop_long_macros(kDmLocalMacroBase + level);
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
        c_outlev = 3;
        spout21("tmp file vanished; macros etc. lost\n");
    } else {
        if (dmread(fd) != 0) {
            c_outlev = 3;
            spout21("error reading temp file\n");
        }
        ::close(fd);
    }
    ::unlink(path);
}

}  // namespace talvo
