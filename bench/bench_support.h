// Shared pieces of the benchmark drivers: a fresh engine with a data area of
// a given size, room for the observations, the results stream written to
// standard output, and the processor setting.
#pragma once
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

namespace talvo::benchsup {

// A fresh named-object store and room for 5000 variables (macrolen to
// match) with a data area of `bytes`; false when either cannot be had.
inline bool open_engine(std::int64_t bytes) {
    dminit();
    memlimits.maxmaxvar = 5000;
    curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
    if (alloc_vararrays(memlimits.maxmaxvar) != 0) return false;
    return alloc_data_area(bytes) == 0;
}

// Room for n observations, made untimed; false when the data area cannot
// hold them.
inline bool room_for_obs(std::int32_t n) {
    return dataset.maxobs > n || repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1) == 0;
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
    tmlstreams.tml_cur = tmlopen();
    tmlset_user(tmlstreams.tml_cur, render, nullptr);
    outlevs.s_outlev = 0;
}

// The processor setting as set processors leaves it.
inline void set_procs(int n) {
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = n;
    smpprocs.bVarProcs = n > 2;
    ompc_set_num_threads(n);
}

// One command line run through its handler as the command loop would:
// args is the text after the command word.
inline int run_line(int (*handler)(), const char* args) {
    static std::string line;
    line = args;
    cmdinit();
    dataset.i_nvar = dataset.nvar;
    settok(line.data());
    const int rc = handler();
    dataset.nvar = dataset.i_nvar;
    return rc;
}

// A timed step: the handler, its arguments and an r() scalar that must
// not depend on the number of processors.
struct benchstepdf {
    const char* name;
    int (*handler)();
    const char* args;
    const char* check;
};

// Runs every step on one processor and on all (output suppressed, no
// shrinking of teams) and prints "<step> <procs> <seconds>"; a result that
// differs between the two is reported on standard error. 0, or 1 when a
// step fails.
inline int time_steps(const benchstepdf* steps, std::size_t count) {
    outlevs.s_outlev = 5;  // nothing drawn: the work is measured, not the terminal
    const int all = machine_processors();
    for (std::size_t i = 0; i < count; ++i) {
        const benchstepdf& s = steps[i];
        double first = 0;
        for (int procs : {1, all}) {
            smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = procs;
            smpprocs.bVarProcs = false;
            ompc_set_num_threads(procs);
            const auto t0 = std::chrono::steady_clock::now();
            if (const int rc = run_line(s.handler, s.args); rc != 0) {
                std::fprintf(stderr, "%s failed: r(%d)\n", s.name, rc);
                return 1;
            }
            const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            double v = 0;
            retval_get_scalar(s.check, &v);
            if (procs == 1)
                first = v;
            else if (v != first)
                std::fprintf(stderr, "%s: r(%s) differs between 1 and %d processors\n", s.name, s.check, all);
            std::printf("%s %d %.3f\n", s.name, procs, sec);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace talvo::benchsup
