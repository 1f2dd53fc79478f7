// by-group and assert benchmark (a driver, not a test).
//
// B1: N observations (default 10^7) sorted by g, in 10^4 groups of unequal
// size (g = floor(10^4 * ((_n-1)/N)^2): the first group holds about N/100
// observations, the last about N/20000), x = mod(_n*7919, 1009)/1009;
// at 1, 2, 4 and 8 processors (at most the machine's):
//   by g: generate double s = sum(x)
//   by g: replace x = x + 1
// each timed; the values at every processor count are checked against the
// one-processor run.
// B2: M observations (default 10^8) of x = mod(_n*7919, 1009)/1009, then
//   assert x >= 0
// at 1, 2, 4 and 8 processors.
// Prints one line per step: "<step> <procs> <seconds>".
//   usage: by_assert [N [M]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

#include "bench/bench_support.h"

using namespace talvo;

namespace {

std::string g_console;

// Runs one command line as the command loop does; its return code.
int run(const std::string& text) {
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", text.c_str());
    doreq();
    tmlflush(tmlstreams.tml_cur);
    return static_cast<int>(cmdloop.globalrc);
}

double timed(const std::string& text, int& rc) {
    const auto t0 = std::chrono::steady_clock::now();
    rc = run(text);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Room for n observations and `width` more bytes per record, made untimed.
bool make_room(std::int32_t n, std::int64_t width) {
    if (width > 0 && repartvar(width) != 0) return false;
    return benchsup::room_for_obs(n);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const std::int32_t m = argc > 2 ? std::atoi(argv[2]) : 100000000;
    const std::int64_t bytes =
        std::max<std::int64_t>(std::int64_t{1} << 30, std::max<std::int64_t>(static_cast<std::int64_t>(n) * 48,
                                                                             static_cast<std::int64_t>(m) * 24));
    if (!benchsup::open_engine(bytes)) {
        std::printf("cannot allocate %lld bytes\n", static_cast<long long>(bytes));
        return 1;
    }
    curcmd.conslen = 33 * memlimits.maxmaxvar + 216;
    g_console.assign(static_cast<std::size_t>(curcmd.conslen), '\0');
    curcmd.console = g_console.data();
    benchsup::results_to_stdout();
    cmdloop.procflg = 1;
    setvernum(1010);
    install_builtins();
    const int all = machine_processors();
    std::vector<int> counts;
    for (int p : {1, 2, 4, 8})
        if (p <= all) counts.push_back(p);

    // --- B1 ---------------------------------------------------------------------
    if (addvar("g", kTypeInt) || addvar("x", kTypeDouble) || addvar("x0", kTypeDouble)) return 1;
    if (!make_room(n, 2 * 8)) return 1;
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        const double u = static_cast<double>(j - 1) / n;
        store(1, j, static_cast<double>(static_cast<int>(10000.0 * u * u)));
        const double x = static_cast<double>((static_cast<std::int64_t>(j) * 7919) % 1009) / 1009.0;
        store(2, j, x);
        store(3, j, x);
    }
    dataset.srtlist[0] = 1;
    dataset.srtlist[1] = 0;
    std::printf("B1: N = %d, groups = 10000, processors = %d\n", n, all);
    std::vector<double> s1, x1;
    for (const int p : counts) {
        benchsup::set_procs(p);
        for (std::int32_t j = 1; j <= n; ++j) store(2, j, talvo_data(3, j));
        int rc = 0;
        double t = timed("by g: generate double s = sum(x)", rc);
        if (rc != 0) return 1;
        std::printf("%-36s %2d %8.3f\n", "by g: generate double s = sum(x)", p, t);
        t = timed("by g: replace x = x + 1", rc);
        if (rc != 0) return 1;
        std::printf("%-36s %2d %8.3f\n", "by g: replace x = x + 1", p, t);
        const std::int32_t sv = sysfindvar("s");
        bool same = true;
        if (p == 1) {
            s1.resize(static_cast<std::size_t>(n));
            x1.resize(static_cast<std::size_t>(n));
        }
        for (std::int32_t j = 1; j <= n; ++j) {
            const std::size_t k = static_cast<std::size_t>(j - 1);
            if (p == 1) {
                s1[k] = talvo_data(sv, j);
                x1[k] = talvo_data(2, j);
            } else {
                same = same && s1[k] == talvo_data(sv, j) && x1[k] == talvo_data(2, j);
            }
        }
        std::printf("check %d processors: %s\n", p, same ? "same values as 1 processor" : "VALUES DIFFER");
        dataset.nvar = dataset.i_nvar = 3;
        std::fflush(stdout);
    }

    // --- B2 ---------------------------------------------------------------------
    benchsup::set_procs(1);
    drop_all(0);
    if (addvar("x", kTypeDouble)) return 1;
    if (!make_room(m, 0)) {
        std::printf("B2: no room for %d observations\n", m);
        return 1;
    }
    dataset.nobs = m;
    for (std::int32_t j = 1; j <= m; ++j)
        store(1, j, static_cast<double>((static_cast<std::int64_t>(j) * 7919) % 1009) / 1009.0);
    std::printf("B2: M = %d\n", m);
    for (const int p : counts) {
        benchsup::set_procs(p);
        int rc = 0;
        const double t = timed("assert x >= 0", rc);
        if (rc != 0) {
            std::printf("assert x >= 0: r(%d)\n", rc);
            return 1;
        }
        std::printf("%-36s %2d %8.3f\n", "assert x >= 0", p, t);
        std::fflush(stdout);
    }
    return 0;
}
