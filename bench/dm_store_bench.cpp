// Benchmarks of the named-object store: finding a macro in a store of 10000
// and re-saving a value whose small size changes from one save to the next.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"

namespace talvo {
namespace {

constexpr int kMacros = 10000;

std::vector<std::string> fill_macros() {
    std::vector<std::string> names;
    names.reserve(kMacros);
    for (int i = 0; i < kMacros; ++i) {
        char name[33];
        std::snprintf(name, sizeof name, "mac%d", i);
        names.emplace_back(name);
        const std::string value = "value of " + names.back();
        dmsave(name, kDmGlobalMacro, static_cast<int>(value.size()) + 1, value.c_str(),
               value.size() + 1);
    }
    return names;
}

void BM_DmFindHit(benchmark::State& state) {
    dminit();
    const std::vector<std::string> names = fill_macros();
    std::size_t i = 0;
    for (auto _ : state) {
        int len = 0;
        void* p = dmfind(names[i].c_str(), kDmGlobalMacro, &len);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(len);
        if (++i == names.size()) i = 0;
    }
    dmshutdown();
}
BENCHMARK(BM_DmFindHit);

void BM_DmReadd(benchmark::State& state) {
    dminit();
    fill_macros();
    char value[512];
    std::memset(value, 'v', sizeof value);
    std::uint64_t size = 1;
    for (auto _ : state) {
        void* p = dmreadd("loopvar", kDmGlobalMacro, static_cast<int>(size), -1, size);
        if (p) std::memcpy(p, value, size);
        benchmark::DoNotOptimize(p);
        // Sizes 1 to 400 in a scattered order: some saves keep the node,
        // others outgrow it or leave it too large and make a new one.
        size = (size * 37 + 11) % 400 + 1;
    }
    dmshutdown();
}
BENCHMARK(BM_DmReadd);

}  // namespace
}  // namespace talvo

BENCHMARK_MAIN();
