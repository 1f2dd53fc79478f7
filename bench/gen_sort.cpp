// Sorting benchmark (a driver, not a test): N observations built by formula,
//   x = mod(_n*7919, 10000019)/10000019 (double, all distinct),
//   g = mod(_n*104729, 1000) + 1 (int), id = _n (long),
// then `sort x`, `sort g x` and `sort x, stable`, each timed from id order
// (the order is put back by `sort id`, untimed), on one processor and on all
// processors. After each sort the id at every position must agree between
// the two runs. Prints one line per step: "sort <args> <procs> <seconds>".
//   usage: gen_sort [N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/sort.h"
#include "engine/data/sort_cmd.h"
#include "engine/lang/tokenizer.h"

#include "bench/bench_support.h"

using namespace talvo;

namespace {

std::string g_line;

int run_sort(const char* args) {
    g_line = args;
    cmdinit();
    settok(g_line.data());
    return talvo::sort();
}

std::vector<std::int32_t> ids(std::int32_t idv) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(dataset.nobs));
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) out[static_cast<std::size_t>(j - 1)] = idata(idv, j);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 40);
    if (!benchsup::open_engine(bytes)) return 1;
    if (addvar("x", kTypeDouble) || addvar("g", kTypeInt) || addvar("id", kTypeLong)) return 1;
    if (!benchsup::room_for_obs(n)) return 1;
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        store(1, j, static_cast<double>((static_cast<std::int64_t>(j) * 7919) % 10000019) / 10000019.0);
        store(2, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 1000 + 1));
        istore(3, j, j);
    }
    const int all = machine_processors();
    std::printf("N = %d, processors = %d\n", n, all);
    bool agree = true;
    for (const char* args : {"x", "g x", "x, stable"}) {
        std::vector<std::int32_t> first;
        for (int procs : {1, all}) {
            smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = procs;
            smpprocs.bVarProcs = false;
            ompc_set_num_threads(procs);
            if (run_sort("id") != 0) return 1;
            const auto t0 = std::chrono::steady_clock::now();
            if (run_sort(args) != 0) return 1;
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("sort %-10s %2d %8.3f\n", args, procs, s);
            std::fflush(stdout);
            if (first.empty()) first = ids(3);
            else if (ids(3) != first) agree = false;
        }
    }
    std::printf("positions agree: %s\n", agree ? "yes" : "NO");
    return agree ? 0 : 2;
}
