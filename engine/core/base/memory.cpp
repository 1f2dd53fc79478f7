// Memory bookkeeping: the memory preferences, the amounts asked for at
// start-up and the note when they could not be had, the tracking table of
// fixed arrays that the memory report sums, the matrix memory reservation,
// and the removal of macros too long for a smaller maxvar. The allocation
// itself (start-up, set memory, set maxvar) and the snapshot file of the
// named-object store are engine/core/settings/data_memory.cpp.
#include "engine/core/base/memory.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/prefs.h"
#include "engine/core/base/safemalloc.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

memlimitsdf memlimits;
memhooksdf memhooks;

namespace {

constexpr std::int32_t kDefaultMatsize = 400;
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
    memlimits.totalmemory = kDefaultMemory;
    memlimits.maxmaxvar = kDefaultMaxvar;
    memlimits.matsize = kDefaultMatsize;
}

void get_user_mem_pref() {
    get_dflt_mem_pref();
    const unsigned long mem = prefgetupint(kPrefSection, "memory", static_cast<unsigned long>(kDefaultMemory));
    memlimits.totalmemory = mem > static_cast<unsigned long>(INT64_MAX) ? kDefaultMemory : static_cast<std::int64_t>(mem);
    // A stored value out of its range is not used: the arrays sized from it
    // would be unusable or impossibly large.
    const int mv = prefgetnint(kPrefSection, "maxvar", kDefaultMaxvar);
    memlimits.maxmaxvar = std::clamp(mv, kLeastMaxvar, kMostMaxvar);
    const int ms = prefgetnint(kPrefSection, "matsize", kDefaultMatsize);
    memlimits.matsize = ms >= kLeastMatsize && ms <= kMostMatsize ? ms : kDefaultMatsize;
    stored_prefs = {memlimits.totalmemory, memlimits.maxmaxvar, memlimits.matsize};
}

void trouble_at_startup_msg() {
    if (!trouble_due) return;
    trouble_due = false;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    newline();
    spouttml("Note: Talvo has been initialized with{col 45}instead of\n");
    spouttml("{col 13}{hline 25}{col 45}{hline 24}\n");
    spouttml("{cmd}");
    note_row("set memory  ", mem_amount(memlimits.totalmemory), mem_amount(requested.memory));
    note_row("set matsize ", std::to_string(memlimits.matsize), std::to_string(requested.matsize));
    note_row("set maxvar  ", std::to_string(memlimits.maxmaxvar), std::to_string(requested.maxvar));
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

void note_requested_mem() { requested = {memlimits.totalmemory, memlimits.maxmaxvar, memlimits.matsize}; }

bool requested_mem_differs() {
    return requested.memory != memlimits.totalmemory || requested.maxvar != memlimits.maxmaxvar || requested.matsize != memlimits.matsize;
}

void note_startup_trouble() { trouble_due = true; }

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

void report_allocfixed(const void* data_area) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "mtr.n = %d\n", mtr);
    spout21o();
    std::uintptr_t prevend = 0;
    for (int i = 0; i < mtr; ++i) {
        const auto start = reinterpret_cast<std::uintptr_t>(tracks[i].block);
        const auto size = static_cast<unsigned>(tracks[i].size);
        const std::uintptr_t end = start + tracks[i].size;
        const auto s = static_cast<unsigned long>(start);
        const auto e = static_cast<unsigned long>(end);
        if (i == 0)
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, " 0.            %08lx + %8x = %08lx  (%.7s)\n", s, size, e,
                          tracks[i].name);
        else if (start > prevend)
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%2d. %8x + %08lx + %8x = %08lx  (%.7s)\n", i,
                          static_cast<unsigned>(start - prevend), s, size, e, tracks[i].name);
        else
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%2d.            %08lx + %8x = %08lx  (%.7s)\n", i, s, size, e,
                          tracks[i].name);
        spout21o();
        prevend = end;
    }
    const auto area = reinterpret_cast<std::uintptr_t>(data_area);
    if (mtr > 0 && area > prevend)
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "--. %8x + %08lx\n", static_cast<unsigned>(area - prevend),
                      static_cast<unsigned long>(area));
    else
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "--.           %08lx\n", static_cast<unsigned long>(area));
    spout21o();
    if (mtr >= kFixedTracks) spout21("NTRACKS too small\n");
    const std::int64_t total = set_cur_fixed();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "total fixed = %lx (%ld)\n", static_cast<unsigned long>(total),
                  static_cast<long>(total));
    spout21o();
}

void failed_message() {
    spoutat(3, "memory realloc failed\n");
}

// --- matrix memory ---------------------------------------------------------------------

int setmatsize(std::int32_t m) {
    const std::int64_t bytes = static_cast<std::int64_t>(m) * 8 * (static_cast<std::int64_t>(m) + 11);
    void* trial = safemalloc(static_cast<std::size_t>(bytes));
    if (!trial) return 1;
    safefree(trial);
    memlimits.matsize = m;
    memlimits.cur_matmem = bytes;
    return 0;
}

void cleanupmemory() {
    drop_long_macros(kDmGlobalMacro);
    for (int level = 0; level < kDmLevels; ++level) drop_long_macros(kDmLocalMacroBase + level);
}

}  // namespace talvo
