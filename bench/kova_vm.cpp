// The Kova machine on hand-assembled code, n = 10^7 iterations each:
// B1 the countdown the compiler makes of `while (n) n--` in a function,
// B2 calls of a two-argument function returning its first argument,
// B3 calls of the built-in opcount(). Peers: kova_vm.sh.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/cmdloop.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/compiler/kova_opcodes.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/kova/vm/kova_xeq.h"

using namespace talvo;

namespace {

constexpr double kN = 1e7;

mobjdf* fcn(const char* name, std::vector<std::int32_t> body) {
    std::vector<std::int32_t> code = {kKovaRelease, 1010};
    code.insert(code.end(), body.begin(), body.end());
    mobjdf* f = mo_allocfcn(name, code.size() * 4);
    std::memcpy(f->data, code.data(), code.size() * 4);
    f->rows = static_cast<std::int32_t>(code.size());
    return f;
}

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    curcmd.macrolen = 33 * 5000 + 200;
    mo_init();
    kovastakinit(1);
    kova_xeq_install();
}

// Runs f with one argument n (a 1x1 real) at statement level.
void run(mobjdf* f, mobjdf* extra = nullptr) {
    m_rt = m_rtdf{};
    m_rt.level = 0;
    xrcstate.m_xrc = xrcstate.m_xrc_first = 0;
    mobjdf* n = m_mktsmatsto(kN);
    m_push(n);
    if (extra) m_push(extra);
    m_xeq(f, extra ? 2 : 1);
    if (xrcstate.m_xrc) std::abort();
    m_popfree();
}

void B1_countdown(benchmark::State& st) {
    setup();
    // [7 n] [28 B] [9 n] [1 T], then return n.
    mobjdf* f = fcn("cd", {op_load, 0, op_tst0, 10, op_decr, 0, op_jump, 2, op_load, 0, op_return});
    for (auto _ : st) run(f);
    st.counters["ns/iter"] = benchmark::Counter(kN, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    mo_free(f);
}

void B2_calls(benchmark::State& st) {
    setup();
    mobjdf* id2 = fcn("id2", {op_nargs, 2, op_load, 0, op_return});
    // slot 0 n, slot 1 id2; loop: [7 0] [28 E] [7 0] [7 0] [25 1 2] [2] [9 0] [1 T]
    mobjdf* f = fcn("calls", {op_load, 0, op_tst0, 18, op_load, 0, op_load, 0, op_call, 1, 2, op_pop, op_decr, 0,
                              op_jump, 2, op_load, 0, op_return});
    for (auto _ : st) run(f, id2);
    st.counters["ns/iter"] = benchmark::Counter(kN, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    mo_free(f);
    mo_free(id2);
}

void B3_opcount(benchmark::State& st) {
    setup();
    mobjdf* f = fcn("oc", {op_load, 0, op_tst0, 14, op_biltin, 273, 0, op_pop, op_decr, 0, op_jump, 2,
                           op_load, 0, op_return});
    for (auto _ : st) run(f);
    st.counters["ns/iter"] = benchmark::Counter(kN, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    mo_free(f);
}

}  // namespace

BENCHMARK(B1_countdown)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(B2_calls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(B3_opcount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
