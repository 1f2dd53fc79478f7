// Sweep-inverse benchmark: SPD cross-product blocks X'X + 50 I (X of small
// integers, T = n + 100 rows) of order 500 and 2000, matsize set to the
// order, on one thread and on all processors; reports the best of three
// runs and whether the results are bit-identical across thread counts.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <omp.h>

#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/matrix/sweep.h"

namespace {

std::vector<double> spd(int n) {
    const int T = n + 100;
    std::vector<double> x(static_cast<std::size_t>(T) * n);
    for (int t = 0; t < T; ++t)
        for (int j = 0; j < n; ++j) x[static_cast<std::size_t>(t) * n + j] = ((t * 7 + j * 13 + (t * j) % 11) % 17) - 8;
    std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i)
        for (int t = 0; t < T; ++t) {
            const double xi = x[static_cast<std::size_t>(t) * n + i];
            for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(i) * n + j] += xi * x[static_cast<std::size_t>(t) * n + j];
        }
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i) * n + i] += 50;
    return a;
}

double run(const std::vector<double>& in, int n, int procs, std::vector<double>* out) {
    talvo::smpprocs.smpprocs_avail = talvo::smpprocs.smpprocs_inuse = procs;
    talvo::smpprocs.bVarProcs = false;
    talvo::ompc_set_num_threads(procs);
    double best = 1e300;
    for (int r = 0; r < 3; ++r) {
        *out = in;
        const auto t0 = std::chrono::steady_clock::now();
        if (talvo::matrin(out->data(), 0, n - 1, -1) != 0) std::fprintf(stderr, "matrin failed\n");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    return best;
}

}  // namespace

int main() {
    const int all = talvo::machine_processors();
    for (int n : {500, 2000}) {
        talvo::memlimits.matsize = n;
        const std::vector<double> a = spd(n);
        std::vector<double> r1, rp;
        const double t1 = run(a, n, 1, &r1);
        const double tp = run(a, n, all, &rp);
        const bool same = std::memcmp(r1.data(), rp.data(), r1.size() * sizeof(double)) == 0;
        std::printf("order %5d  1 thread %8.3f s  %d threads %8.3f s  speed-up %5.2f  bit-identical %s\n", n, t1, all,
                    tp, t1 / tp, same ? "yes" : "no");
    }
    return 0;
}
