// Shared pieces of the benchmark drivers: a fresh engine with a data area of
// a given size, room for the observations, the results stream written to
// standard output, and the processor setting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/dm_store.h"
#include "engine/core/memory.h"
#include "engine/core/processors.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

namespace talvo::benchsup {

// A fresh named-object store and room for 5000 variables (macrolen to
// match) with a data area of `bytes`; false when either cannot be had.
inline bool open_engine(std::int64_t bytes) {
    dminit();
    maxmaxvar = 5000;
    macrolen = 33 * maxmaxvar + 200;
    if (alloc_vararrays(maxmaxvar) != 0) return false;
    return alloc_data_area(bytes) == 0;
}

// Room for n observations, made untimed; false when the data area cannot
// hold them.
inline bool room_for_obs(std::int32_t n) {
    return maxobs > n || repartobs(static_cast<std::int64_t>(n) - maxobs + 1) == 0;
}

// Writes the lines of the results stream to standard output.
inline int render(void*, unsigned char* tpl, int code) {
    if (tpl && code == tmlrq_line) {
        std::fwrite(tpl_text(tpl), 1, static_cast<std::size_t>(tpl_textlen(tpl)), stdout);
        std::fputc('\n', stdout);
    }
    return code == tmlrq_more ? ' ' : 0;
}

// A results stream drawn on standard output, current at result level.
inline void results_to_stdout() {
    tml_cur = tmlopen();
    tmlset_user(tml_cur, render, nullptr);
    s_outlev = 0;
}

// The processor setting as set processors leaves it.
inline void set_procs(int n) {
    smpprocs_avail = smpprocs_inuse = n;
    bVarProcs = n > 2;
    ompc_set_num_threads(n);
}

}  // namespace talvo::benchsup
