// Descriptive-statistics benchmark (a driver, not a test): N observations
// built by formula,
//   x1..x20: mod(_n*p_k, 10000019)/10000019 (doubles), p_k distinct primes,
//   y = x1 + g/100, g = mod(_n*104729, 100) + 1, r = mod(_n*7919, 15) + 1,
//   c = mod(_n*104723, 20) + 1 (longs),
// then `oneway y g`, `tabulate g, summarize(y)`, `tabulate r c,
// summarize(y)` and `correlate x1-x20`, on one processor and on all
// processors, output suppressed. Prints one line per step:
// "<step> <procs> <seconds>".   usage: descriptive [N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "bench/bench_support.h"
#include "engine/stats/describe/correlate_cmd.h"
#include "engine/stats/describe/tabulate.h"

using namespace talvo;

namespace {

int tab() { return tabulate(0); }
int oneway() { return tabulate(1); }

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 210);
    if (!benchsup::open_engine(bytes)) return 1;
    const std::int64_t primes[20] = {7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011,
                                     8017, 8039, 8053, 8059, 8069, 8081, 8087, 8089, 8093, 8101};
    for (int k = 1; k <= 20; ++k)
        if (addvar(("x" + std::to_string(k)).c_str(), kTypeDouble) != 0) return 1;
    if (addvar("y", kTypeDouble) || addvar("g", kTypeLong) || addvar("r", kTypeLong) || addvar("c", kTypeLong))
        return 1;
    if (!benchsup::room_for_obs(n)) return 1;
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        const std::int64_t J = j;
        for (int k = 0; k < 20; ++k) store(k + 1, j, static_cast<double>((J * primes[k]) % 10000019) / 10000019.0);
        const double g = static_cast<double>((J * 104729) % 100 + 1);
        store(21, j, static_cast<double>((J * primes[0]) % 10000019) / 10000019.0 + g / 100);
        store(22, j, g);
        store(23, j, static_cast<double>((J * 7919) % 15 + 1));
        store(24, j, static_cast<double>((J * 104723) % 20 + 1));
    }
    std::printf("N = %d, processors = %d\n", n, machine_processors());
    const benchsup::benchstepdf steps[] = {{"oneway", oneway, "y g", "F"},
                                           {"tabsumm_100", tab, "g, summarize(y)", "N"},
                                           {"tabsumm_15x20", tab, "r c, summarize(y)", "N"},
                                           {"correlate_20", correlat, "x1-x20", "rho"}};
    return benchsup::time_steps(steps, std::size(steps));
}
