// Benchmark (a driver, not a test): on N observations (default 5 * 10^6),
//   _regress y x1-x10                      least squares on the same columns
//   _regress y x1-x10 (x3-x10 z1-z5)       two-stage least squares
//   _huber psi dpsi                        after the least-squares fit
//   buildmtx and buildraw2                 over y x1-x10
// each on one processor and on all of them. The data (p_k the k-th prime from 7919):
//   v_k = mod(_n * p_k, 1009) / 1009 + k / 10, k = 1..15; u = (mod(_n * 104729, 2003) - 1001) / 1001
//   x_k = v_k (k = 1..10), z_k = v_{10+k}; x1 += .5 z1 + .3 u; x2 += .5 z2 - .2 u
//   y = u + sum_k k x_k; psi = the least-squares residual; dpsi = 1
// Prints "<case> <procs> <seconds>" and the largest relative difference of
// the results on more processors from those on one.
//   usage: iv_huber_bench [N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/base/version_state.h"
#include "engine/est/est_sample.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/stats/regress/buildraw2.h"
#include "engine/stats/regress/huber_cmd.h"
#include "engine/stats/regress/moment.h"
#include "engine/stats/regress/regress_cmd.h"

using namespace talvo;

namespace {

std::vector<double> g_M;
bool g_self = false;

std::vector<double> result(const char* name) {
    matdf h;
    std::vector<double> b;
    if (matset_f(name, 5, &h))
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) b.push_back(matel(h, i, j));
    return b;
}

// Parses the varlist and builds the moment matrix with one builder or the other.
int probe() {
    prsperm.vable = perm_allowed;
    if (const int rc = parse(); rc) return rc;
    if (const int rc = dclestcmd(); rc) return rc;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    g_M.assign(ms * ms, 0.0);
    std::vector<float> mn(ms), mx(ms);
    const unsigned char dev = 1;
    return g_self ? buildraw2(g_M.data(), mn.data(), mx.data(), dev, 1, 0, 1)
                  : bmwrk(1, g_M.data(), 0, 0, 0, &dev, 0, mn.data(), mx.data());
}

double worst(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    double w = 0;
    for (std::size_t i = 0; i < a.size(); ++i) w = std::max(w, std::fabs(a[i] - b[i]) / std::max(std::fabs(b[i]), 1.0));
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 5000000;
    if (!benchsup::open_engine(std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 260))) {
        std::printf("cannot allocate the data area\n");
        return 1;
    }
    memlimits.matsize = 400;
    benchsup::results_to_stdout();
    outlevs.s_outlev = 5;
    setvernum(1010);
    const int all = machine_processors();
    const char* names[] = {"y", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10",
                           "z1", "z2", "z3", "z4", "z5", "psi", "dpsi"};
    for (const char* nm : names)
        if (addvar(nm, kTypeDouble)) return 1;
    if (!benchsup::room_for_obs(n)) return 1;
    dataset.nobs = n;
    const std::int64_t primes[15] = {7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011, 8017, 8039, 8053, 8059, 8069};
    for (std::int32_t j = 1; j <= n; ++j) {
        const double u = static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 2003 - 1001) / 1001.0;
        double v[15];
        for (int k = 0; k < 15; ++k) v[k] = static_cast<double>((j * primes[k]) % 1009) / 1009.0 + (k + 1) / 10.0;
        v[0] += 0.5 * v[10] + 0.3 * u;
        v[1] += 0.5 * v[11] - 0.2 * u;
        double y = u;
        for (int k = 0; k < 10; ++k) y += (k + 1) * v[k];
        store(1, j, y);
        for (int k = 0; k < 15; ++k) store(k + 2, j, v[k]);
        store(18, j, 1.0);
    }
    std::printf("N = %d, processors = %d\n", n, all);
    // psi: the least-squares residual.
    benchsup::set_procs(all);
    if (benchsup::run_line(regress, "y x1-x10")) return 1;
    {
        const std::vector<double> b = result("_b");
        for (std::int32_t j = 1; j <= n; ++j) {
            double e = talvo_data(1, j) - b[10];
            for (int k = 0; k < 10; ++k) e -= b[static_cast<std::size_t>(k)] * talvo_data(k + 2, j);
            store(17, j, e);
        }
    }
    struct bcase {
        const char* label;
        bool refit;         // _regress y x1-x10 untimed first
        int (*handler)();
        const char* args;
        bool self;          // the probe: buildraw2 rather than buildmtx
    } cases[] = {
        {"_regress y x1-x10", false, regress, "y x1-x10", false},
        {"_regress y x1-x10 (x3-x10 z1-z5)", false, regress, "y x1-x10 (x3-x10 z1-z5)", false},
        {"_huber psi dpsi", true, huber, "psi dpsi", false},
        {"buildmtx y x1-x10", false, probe, "y x1-x10", false},
        {"buildraw2 y x1-x10", false, probe, "y x1-x10", true},
    };
    for (const bcase& c : cases) {
        std::vector<double> r1;
        for (int p : {1, all}) {
            benchsup::set_procs(p);
            if (c.refit && benchsup::run_line(regress, "y x1-x10")) return 1;
            g_self = c.self;
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = benchsup::run_line(c.handler, c.args);
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (rc != 0) {
                std::printf("%s: r(%d)\n", c.label, rc);
                return 1;
            }
            const bool fit = c.handler != probe;
            std::vector<double> r = fit ? result("VCE") : g_M;
            if (fit)
                for (double b : result("_b")) r.push_back(b);
            std::printf("%-34s %2d %8.3f\n", c.label, p, t);
            if (p == 1)
                r1 = r;
            else
                std::printf("check %d processors: largest relative difference %.2g\n", p, worst(r, r1));
            std::fflush(stdout);
        }
    }
    return 0;
}
