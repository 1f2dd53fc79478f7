// Distribution functions over 10^6 arguments each (u_i = (i + 0.5)/n mapped
// onto each function's range), on one thread and on all processors. The
// peers (distributions_scipy.py, distributions.R) use the same arguments.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <functional>
#include <vector>

#include "engine/statfn/statfn.h"

namespace {

// Each table entry becomes a benchmark case at two thread counts; main registers them all, then
// the library calls run, which fills an array in parallel and reports time per call.
constexpr int n = 1000000;

struct kernel {
    const char* name;
    std::function<double(double)> f;  // of u in (0, 1)
};

const kernel kernels[] = {
    {"normal", [](double u) { return talvo::stnormal(-8 + 16 * u); }},
    {"invnormal", [](double u) { return talvo::inormal(u); }},
    {"ttail", [](double u) { return talvo::ttail2(10, -8 + 16 * u); }},
    {"invttail", [](double u) { return talvo::invttail2(10, u); }},
    {"ibeta", [](double u) { return talvo::ibeta2(2.5, 3.5, u); }},
    {"chi2tail", [](double u) { return talvo::chi2tail2(5, 30 * u); }},
    {"nchi", [](double u) { return talvo::nchi(4, 2.5, 30 * u); }},
    {"binormal", [](double u) { return talvo::binorm(-4 + 8 * u, 4 - 8 * u, .5); }},
};

void run(benchmark::State& state, const kernel& k) {
    const int threads = static_cast<int>(state.range(0));
    // Allocated and zeroed before the clock starts, so that cost stays out of the timing.
    std::vector<double> out(n);
    double ns = 0;
    for (auto _ : state) {
        const double t0 = omp_get_wtime();
#pragma omp parallel for num_threads(threads) schedule(static)
        // Midpoints run from 0.0000005 to 0.9999995, so the inverse functions never get 0 or 1;
        // each i writes its own slot, so no locking is needed.
        for (int i = 0; i < n; ++i) out[i] = k.f((i + 0.5) / n);
        ns += (omp_get_wtime() - t0) * 1e9;
        benchmark::DoNotOptimize(out.data());
    }
    // Elapsed time, not summed over threads: a 20 ms pass gives 20 ns at any thread count.
    state.counters["ns_per_call"] = ns / (static_cast<double>(n) * state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    const int all = omp_get_num_procs();
    for (const kernel& k : kernels) {
        // The lambda runs later, inside RunSpecifiedBenchmarks; the reference to k stays valid
        // because kernels has static storage.
        auto* b = benchmark::RegisterBenchmark(k.name, [&k](benchmark::State& s) { run(s, k); });
        b->Arg(1)->Arg(all)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
