// Summaries benchmark (a driver, not a test): N observations built by formula,
//   x1..x10: mod(_n*p_k, 10000019)/10000019 (doubles), p_k distinct primes,
//   t10 = mod(_n*104729, 10) + 1, t10k = mod(_n*104729, 10000) + 1 (longs),
// then `summarize x1-x10`, `summarize x1-x10, detail`, `tabulate t10`,
// `tabulate t10k` and `count if x1 > .5`, on one processor and on all
// processors, output suppressed. Prints one line per step:
// "<step> <procs> <seconds>".   usage: summaries [N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "bench/bench_support.h"
#include "engine/stats/describe/count_ktau.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabulate.h"

using namespace talvo;

namespace {

int tab() { return tabulate(0); }

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 112);
    if (!benchsup::open_engine(bytes)) return 1;
    const std::int64_t primes[10] = {7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011};
    for (int k = 1; k <= 10; ++k)
        if (addvar(("x" + std::to_string(k)).c_str(), kTypeDouble) != 0) return 1;
    if (addvar("t10", kTypeLong) || addvar("t10k", kTypeLong)) return 1;
    if (!benchsup::room_for_obs(n)) return 1;
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j) {
        for (int k = 0; k < 10; ++k)
            store(k + 1, j, static_cast<double>((j * primes[k]) % 10000019) / 10000019.0);
        store(11, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 10 + 1));
        store(12, j, static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 10000 + 1));
    }
    std::printf("N = %d, processors = %d\n", n, machine_processors());
    const benchsup::benchstepdf steps[] = {{"summarize", summariz, "x1-x10", "N"},
                                           {"summarize_detail", summariz, "x1-x10, detail", "N"},
                                           {"tabulate_10", tab, "t10", "N"},
                                           {"tabulate_10000", tab, "t10k", "N"},
                                           {"count", countcmd, "if x1 > .5", "N"}};
    return benchsup::time_steps(steps, std::size(steps));
}
