// Expression evaluation benchmark (Google Benchmark): 10^7 observations of a
// double x in [0, 1) with 1% missing, three expressions compiled once and
// evaluated over every observation through xeq (numbers) and the selection
// test (the condition), on one thread and on all processors. A counting
// allocator (operator new and the engine's malloc, wrapped at link time)
// shows the allocations of one whole pass, which must not grow with the
// number of observations. Writes x as raw doubles (NaN for missing) to
// DATAFILE for expr_eval_numpy.py.
//   usage: expr_eval_bench DATAFILE [N] [google-benchmark flags]
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

// --- the counting allocator ----------------------------------------------------------
namespace {
// Counts allocation calls, not bytes, from the malloc family and operator new alike. BM_expr reads
// it before and after one pass, so only the difference means anything. Relaxed order is enough
// because the count guards no other data.
std::atomic<long> g_allocs{0};
}

extern "C" {
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
// With the linker's --wrap option, calls to malloc land here and __real_malloc reaches the C
// library's own. Calling plain malloc in this body would come back to the wrapper and recurse.
void* __wrap_malloc(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(n);
}
void* __wrap_calloc(std::size_t n, std::size_t m) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __real_calloc(n, m);
}
void* __wrap_realloc(void* p, std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __real_realloc(p, n);
}
}

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    // Goes straight to __real_malloc so that one new is counted once, not again in the malloc
    // wrapper. A zero size becomes 1 because new must return a non-null pointer, which leaves null
    // to mean failure alone.
    if (void* p = __real_malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace talvo;

std::int32_t g_n = 10000000;
int g_procs = 1;
std::vector<double> g_out;
std::vector<unsigned char> g_sel;

// BM_expr picks an entry by index and treats index 2 as the condition, so reordering this list
// means changing that test too.
const char* const kExprs[] = {"ln(x) + 2*x^2", "cond(x>.5, sqrt(x), -x)", "x > .2 & x < .4"};

// Returns 0 on success. The text is copied because settok is given a writable buffer, and the copy
// is static so that it outlives the call; the next compile overwrites it.
int compile(exppgmdf* pgm, const char* text) {
    static std::string line;
    line = text;
    settok(line.data());
    initialize_compexp_xeq();
    return compexp(pgm, 0, 0, 0);
}

void BM_expr(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    static exppgmdf pgm;
    if (compile(&pgm, kExprs[which]) != 0) {
        state.SkipWithError("does not compile");
        return;
    }
    smpprocs.smpprocs_avail = threads;
    const bool condition = which == 2;
    auto pass = [&] {
        if (condition)
            selobs_column(&pgm, 1, g_n, g_sel.data());
        else
            xeq_column(&pgm, 1, g_n, g_out.data());
    };
    pass();  // warm-up: threads started, pages touched
    // The counted pass runs after the warm-up and outside the timed loop, so neither first-use
    // allocations nor the benchmark library's own enter the figure.
    const long before = g_allocs.load();
    pass();
    const long allocs = g_allocs.load() - before;
    for (auto _ : state) {
        pass();
        benchmark::ClobberMemory();
    }
    double check = 0;
    if (condition) {
        for (std::int32_t j = 0; j < g_n; ++j) check += g_sel[j];
    } else {
        // Results at or above 2^1023 are missing and are left out: two of them would already
        // overflow the sum to infinity. The loop is serial, so the thread count cannot change the
        // rounding of the check.
        for (std::int32_t j = 0; j < g_n; ++j)
            if (g_out[j] < 0x1p1023) check += g_out[j];
    }
    state.counters["allocs_per_pass"] = static_cast<double>(allocs);
    // The rate is observations times 1e-9 per second, and inverting it gives nanoseconds. For 10^7
    // observations in a 20 ms pass: 0.01 / 0.02 s = 0.5, inverted 2 ns.
    state.counters["ns_per_obs"] = benchmark::Counter(static_cast<double>(g_n) * 1e-9,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.counters["check"] = check;
    state.SetLabel(kExprs[which]);
    smpprocs.smpprocs_avail = 1;
}

int setup(const char* datafile) {
    dminit();
    memlimits.maxmaxvar = 5000;
    if (alloc_vararrays(memlimits.maxmaxvar) != 0) return 1;
    // Widened to 64 bits before multiplying, since 24 bytes each passes the 32-bit range near 89
    // million observations. The default N asks for 240,000,000 + 16,777,216 bytes.
    const std::int64_t bytes = static_cast<std::int64_t>(g_n) * 24 + (16 << 20);
    if (alloc_data_area(bytes) != 0) return 1;
    if (addvar("x", kTypeDouble) != 0) return 1;
    dataset.i_nvar = dataset.nvar;
    if (dataset.maxobs < g_n && repartobs(g_n - dataset.maxobs) != 0) return 1;
    dataset.nobs = g_n;
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = g_n;
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> unif(0.0, 1.0);
    std::vector<double> raw(static_cast<std::size_t>(g_n));
    for (std::int32_t j = 1; j <= g_n; ++j) {
        // The value is drawn even when the observation turns out missing, so each one takes its
        // draws in the same order and the fixed seed repeats the data.
        const double u = unif(rng);
        const bool missing = (rng() % 100) == 0;
        store(1, j, missing ? 0x1p1023 : u);
        raw[static_cast<std::size_t>(j - 1)] = missing ? std::nan("") : u;
    }
    if (FILE* f = std::fopen(datafile, "wb")) {
        std::fwrite(raw.data(), sizeof(double), raw.size(), f);
        std::fclose(f);
    } else {
        return 1;
    }
    // Sized once here so that the passes write into existing storage.
    g_out.resize(static_cast<std::size_t>(g_n));
    g_sel.resize(static_cast<std::size_t>(g_n));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: expr_eval_bench DATAFILE [N] [benchmark flags]\n");
        return 2;
    }
    const char* datafile = argv[1];
    int first_flag = 2;
    // A second argument that starts with a dash is a benchmark flag, not N, and g_n then keeps its
    // default.
    if (argc > 2 && argv[2][0] != '-') {
        g_n = std::atoi(argv[2]);
        first_flag = 3;
    }
    g_procs = machine_processors();
    if (setup(datafile) != 0) {
        std::fprintf(stderr, "could not set up %d observations\n", g_n);
        return 1;
    }
    // Wall time is used because the main thread's CPU time would leave out work done on other
    // threads.
    for (int e = 0; e < 3; ++e)
        for (int t : {1, g_procs})
            benchmark::RegisterBenchmark("expr", BM_expr)
                ->Args({e, t})
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5)
                ->UseRealTime();
    // The data file and N are dropped, so the library parses only the program name and its flags.
    std::vector<char*> bargs = {argv[0]};
    for (int k = first_flag; k < argc; ++k) bargs.push_back(argv[k]);
    int bargc = static_cast<int>(bargs.size());
    benchmark::Initialize(&bargc, bargs.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    free_data_area();
    dmshutdown();
    return 0;
}
