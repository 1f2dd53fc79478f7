// Summaries benchmark (a driver, not a test): N observations built by formula,
//   x1..x10: mod(_n*p_k, 10000019)/10000019 (doubles), p_k distinct primes,
//   t10 = mod(_n*104729, 10) + 1, t10k = mod(_n*104729, 10000) + 1 (longs),
// then `summarize x1-x10`, `summarize x1-x10, detail`, `tabulate t10`,
// `tabulate t10k` and `count if x1 > .5`, on one processor and on all
// processors, output suppressed. Prints one line per step:
// "<step> <procs> <seconds>".   usage: summaries [N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/dm_store.h"
#include "engine/core/interp.h"
#include "engine/core/memory.h"
#include "engine/core/processors.h"
#include "engine/core/results.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/stats/count_ktau.h"
#include "engine/stats/summarize.h"
#include "engine/stats/tabulate.h"

using namespace talvo;

namespace {

std::string g_line;

int run(int (*handler)(), const char* args) {
    g_line = args;
    cmdinit();
    i_nvar = nvar;
    settok(g_line.data());
    const int rc = handler();
    nvar = i_nvar;
    return rc;
}

int tab() { return tabulate(0); }

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    dminit();
    maxmaxvar = 5000;
    macrolen = 33 * maxmaxvar + 200;
    if (alloc_vararrays(maxmaxvar) != 0) return 1;
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 112);
    if (alloc_data_area(bytes) != 0) return 1;
    const std::int64_t primes[10] = {7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011};
    for (int k = 1; k <= 10; ++k)
        if (addvar(("x" + std::to_string(k)).c_str(), kTypeDouble) != 0) return 1;
    if (addvar("t10", kTypeLong) || addvar("t10k", kTypeLong)) return 1;
    if (maxobs < n && repartobs(n - maxobs) != 0) return 1;
    nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        for (int k = 0; k < 10; ++k)
            store(k + 1, j, static_cast<double>((j * primes[k]) % 10000019) / 10000019.0);
        store(11, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 10 + 1));
        store(12, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 10000 + 1));
    }
    s_outlev = 5;  // nothing drawn: the work is measured, not the terminal
    const int all = machine_processors();
    std::printf("N = %d, processors = %d\n", n, all);
    struct step {
        const char* name;
        int (*handler)();
        const char* args;
    };
    const step steps[] = {{"summarize", summariz, "x1-x10"},
                          {"summarize_detail", summariz, "x1-x10, detail"},
                          {"tabulate_10", tab, "t10"},
                          {"tabulate_10000", tab, "t10k"},
                          {"count", countcmd, "if x1 > .5"}};
    for (const step& s : steps) {
        double first = 0;
        for (int procs : {1, all}) {
            smpprocs_avail = smpprocs_inuse = procs;
            bVarProcs = false;
            ompc_set_num_threads(procs);
            const auto t0 = std::chrono::steady_clock::now();
            if (const int rc = run(s.handler, s.args); rc != 0) {
                std::fprintf(stderr, "%s failed: r(%d)\n", s.name, rc);
                return 1;
            }
            const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            double N = 0;
            retval_get_scalar("N", &N);
            if (procs == 1) first = N;
            else if (N != first) std::fprintf(stderr, "%s: r(N) differs between 1 and %d processors\n", s.name, all);
            std::printf("%s %d %.3f\n", s.name, procs, sec);
            std::fflush(stdout);
        }
    }
    return 0;
}
