// generate and replace benchmark (a driver, not a test): N observations
// built by formula, as in gen_sort,
//   x = mod(_n*7919, 10000019)/10000019 (double, all distinct),
//   g = mod(_n*104729, 1000) + 1 (int), id = _n (long),
// then, on one processor and on all processors (suffix 1 and N),
//   generate double y1 = 2*x + 1
//   generate float z1 = 2*x + 1
//   replace y1 = y1^2 if x > .5
// each timed. The all-processor results must equal the serial ones:
// `generate byte bad = 1 if y1 != yN` prints (N missing values generated).
// The records are widened for the new variables before the timed steps.
// Prints one line per step: "<step> <procs> <seconds>", and the reports.
//   usage: gen_sort_genrep [N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/generate.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

#include "bench/bench_support.h"

using namespace talvo;

namespace {

std::string g_line;

int run(int (*handler)(), const std::string& args) {
    g_line = args;
    cmdinit();
    dataset.i_nvar = dataset.nvar;
    settok(g_line.data());
    const int rc = handler();
    tmlflush(tmlstreams.tml_cur);
    dataset.nvar = dataset.i_nvar;
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    // set memory 1g, or more for a larger N
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 60);
    if (!benchsup::open_engine(bytes)) return 1;
    benchsup::results_to_stdout();
    verstate.vernum = 1010;
    if (addvar("x", kTypeDouble) || addvar("g", kTypeInt) || addvar("id", kTypeLong)) return 1;
    if (!benchsup::room_for_obs(n)) return 1;
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        store(1, j, static_cast<double>((static_cast<std::int64_t>(j) * 7919) % 10000019) / 10000019.0);
        store(2, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 1000 + 1));
        istore(3, j, j);
    }
    // Room in every record for the variables the steps add (two doubles, two
    // floats and two bytes twice over is more than enough), made untimed:
    // widening the records of 10^7 observations later would move them all,
    // a cost of the data area's layout, not of generate.
    const std::int64_t need = usedwidth() + 2 * (8 + 4) + 2 + 8;
    if (need > dataset.syslrecl && repartvar(need - dataset.syslrecl) != 0) return 1;
    const int all = machine_processors();
    std::printf("N = %d, processors = %d\n", n, all);
    for (int procs : {1, all}) {
        benchsup::set_procs(procs);
        const std::string k = procs == 1 ? "1" : "N";
        const std::string steps[][3] = {
            {"generate", "double y" + k + " = 2*x + 1", "generate double y = 2*x + 1"},
            {"generate", "float z" + k + " = 2*x + 1", "generate float z = 2*x + 1"},
            {"replace", "y" + k + " = y" + k + "^2 if x > .5", "replace y = y^2 if x > .5"},
        };
        for (const auto& step : steps) {
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = run(step[0] == "generate" ? gen : replace, step[1]);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (rc != 0) {
                std::printf("%s: r(%d)\n", step[2].c_str(), rc);
                return 1;
            }
            std::printf("%-28s %2d %8.3f\n", step[2].c_str(), procs, s);
            std::fflush(stdout);
        }
    }
    // All-processor results against serial ones.
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
    for (const char* check : {"byte bad = 1 if y1 != yN", "byte badz = 1 if z1 != zN"}) {
        std::printf("check: generate %s\n", check);
        if (run(gen, check) != 0) return 1;
    }
    return 0;
}
