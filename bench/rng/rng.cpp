// The variate generators in their bulk form: 10^7 draws each (stride 1)
// from a fixed seed, in nanoseconds per draw. Draws belong to one thread,
// so there is no parallel variant; rng.sh times generate at 1 and all
// processors and runs the numpy and R peers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/statfn/urand.h"

namespace {

constexpr long n = 10000000;

struct gen {
    const char* name;
    std::function<void(double*)> fill;
};

const gen gens[] = {
    {"uniform", [](double* o) { for (long i = 0; i < n; ++i) o[i] = talvo::urnuni(); }},
    {"normal", [](double* o) { talvo::rnormal_(n, o, 1, 0, 1); }},
    {"rgamma(2.5,1)", [](double* o) { talvo::rgamma_(n, o, 1, 2.5, 1); }},
    {"rbinomial(1e6,.4)", [](double* o) { talvo::rbinomial_(n, o, 1, 1e6, .4); }},
    {"rpoisson(200)", [](double* o) { talvo::rpoisson_(n, o, 1, 200); }},
    {"rbeta(2,3)", [](double* o) { talvo::rbeta_(n, o, 1, 2, 3); }},
};

void run(benchmark::State& state, const gen& g) {
    std::vector<double> out(n);
    double ns = 0;
    for (auto _ : state) {
        talvo::seturnseed_i4(12345);
        const auto t0 = std::chrono::steady_clock::now();
        g.fill(out.data());
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_draw"] = ns / (static_cast<double>(n) * static_cast<double>(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    for (const gen& g : gens) {
        auto* b = benchmark::RegisterBenchmark(g.name, [&g](benchmark::State& s) { run(s, g); });
        b->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
