// Kova operator handlers on large operands, each run on operands pushed on
// the operand stack as a statement would: the real product of two
// 2000x2000 matrices under 1, 2 and 4 processors, the complex product of
// two 1000x1000 matrices, and X :* Y, X + Y, X :/ 2 and X' on 10^7
// elements. Peers: kova_ops.sh.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/core/cmdloop.h"
#include "engine/core/base/processors.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_unary.h"
#include "engine/kova/vm/kova_values.h"

using namespace talvo;

namespace {

// Each benchmark calls this first, and the static flag makes later calls do nothing, so the
// matrices kept in statics outlive the first initialisation.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    curcmd.macrolen = 33 * 5000 + 200;
    mo_init();
    kovastakinit(1);
    m_rt = m_rtdf{};
    m_rt.level = 0;
}

// A named matrix (so the handlers never reuse it) of pseudo-random values.
mobjdf* named(const char* name, int eltype, std::int32_t r, std::int32_t c) {
    mobjdf* m = m_mkglobalmat(name, eltype, r, c);
    // A complex element takes two doubles, so a 1000x1000 complex matrix fills 2,000,000 of them.
    // The cast comes first to keep the product in 64 bits.
    const std::int64_t n = static_cast<std::int64_t>(r) * c * (eltype == kElComplex ? 2 : 1);
    auto* d = static_cast<double*>(m->data);
    // The seed must not be zero, because the shifts and xors would then give zero forever. It
    // restarts on each call, so matrices of equal size and type hold equal values.
    std::uint64_t s = 88172645463325252ull;
    for (std::int64_t k = 0; k < n; ++k) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        // The shift leaves 53 bits, as many as a double holds exactly, so values lie in [-0.5,
        // 0.5). For s = 2^63 the result is 0.5 - 0.5 = 0.
        d[k] = static_cast<double>(s >> 11) * 0x1p-53 - 0.5;
    }
    return m;
}

// Pushes a first, making it the left operand, which matters for division. The single result is
// popped in each pass so that the stack does not grow.
void binary(benchmark::State& st, void (*h)(), mobjdf* a, mobjdf* b) {
    for (auto _ : st) {
        xrcstate.m_xrc = 0;
        m_push(a);
        m_push(b);
        h();
        // A failed handler would otherwise be timed as if it had done the work.
        if (xrcstate.m_xrc) std::abort();
        m_popfree();
    }
}

void Product_real_2000(benchmark::State& st) {
    setup();
    // Built on the first call, before the timed loop, and reused for each processor count.
    static mobjdf* A = named("A", kElReal, 2000, 2000);
    static mobjdf* B = named("B", kElReal, 2000, 2000);
    smpprocs.smpprocs_avail = static_cast<std::int32_t>(st.range(0));
    binary(st, opmult, A, B);
}

void Product_complex_1000(benchmark::State& st) {
    setup();
    static mobjdf* A = named("Ac", kElComplex, 1000, 1000);
    static mobjdf* B = named("Bc", kElComplex, 1000, 1000);
    smpprocs.smpprocs_avail = static_cast<std::int32_t>(st.range(0));
    binary(st, opmult, A, B);
}

mobjdf* X() {
    static mobjdf* x = named("X", kElReal, 10000, 1000);
    return x;
}
mobjdf* Y() {
    static mobjdf* y = named("Y", kElReal, 10000, 1000);
    return y;
}

void Colon_mult_1e7(benchmark::State& st) {
    setup();
    binary(st, opcmult, X(), Y());
}
void Plus_1e7(benchmark::State& st) {
    setup();
    binary(st, opplus, X(), Y());
}
void Colon_div_scalar_1e7(benchmark::State& st) {
    setup();
    static mobjdf* two = [] {
        mobjdf* t = m_mkglobalmat("two", kElReal, 1, 1);
        *static_cast<double*>(t->data) = 2;
        return t;
    }();
    binary(st, opcdiv, X(), two);
}
void Transpose_1e7(benchmark::State& st) {
    setup();
    for (auto _ : st) {
        xrcstate.m_xrc = 0;
        m_push(X());
        optrans();
        if (xrcstate.m_xrc) std::abort();
        m_popfree();
    }
}

}  // namespace

// Wall-clock time is used because the work may be spread over several threads.
BENCHMARK(Product_real_2000)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Product_complex_1000)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(Colon_mult_1e7)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Plus_1e7)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Colon_div_scalar_1e7)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Transpose_1e7)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
