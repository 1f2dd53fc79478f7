// Linear-regression benchmark (a driver, not a test): _regress with 10
// regressors on N observations (default 10^7), unweighted, [aw=w], robust
// and cluster(g), on one processor and on all of them. The data:
//   x_k = mod(_n * p_k, 1009) / 1009 + k / 10   (p_k the k-th prime from 7919)
//   w   = 1 + mod(_n, 7),  g = mod(_n * 31, 1000)
//   y   = sum_k k * x_k + (mod(_n * 104729, 2003) - 1001) / 1001
// Prints one line per fit: "<case> <procs> <seconds>", and whether the
// coefficients on more processors differ from those on one (relative to
// max(|b|, 1): the constant of these data is near 0).
//   usage: regress_bench [N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"
#include "engine/output/tpl.h"

using namespace talvo;

namespace {

// Answers a request for more with a space, so that a long listing does not wait for a key. Other
// requests return 0 and nothing is drawn.
int render(void*, unsigned char*, int code) { return code == tmlrq_more ? ' ' : 0; }

// Backing store of curcmd.console, which points into it. Resizing the string after main has set
// that pointer could leave it dangling.
std::string g_console;

// Runs one command line as if typed: the text goes into the console buffer, cut to conslen - 1
// characters if longer, and doreq executes it. The flush falls inside the caller's timing.
int run(const std::string& text) {
    std::snprintf(curcmd.console, static_cast<std::size_t>(curcmd.conslen), "%s", text.c_str());
    doreq();
    tmlflush(tmlstreams.tml_cur);
    return static_cast<int>(cmdloop.globalrc);
}

// Sets the engine's processor counts and the OpenMP thread count together so that they agree.
// bVarProcs is false for 1 and 2 processors and true from 3 up.
void procs(int n) {
    smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = n;
    smpprocs.bVarProcs = n > 2;
    ompc_set_num_threads(n);
}

// Copies the first row of _b, or returns an empty vector if the lookup fails. The comparison in
// main counts an empty result as a difference.
std::vector<double> coefs() {
    matdf h;
    std::vector<double> b;
    if (matset_f("_b", 5, &h))
        for (int i = 0; i < h.cols; ++i) b.push_back(matel(h, 0, i));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    dminit();
    memlimits.maxmaxvar = 5000;
    memlimits.matsize = 400;
    curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
    curcmd.conslen = 33 * memlimits.maxmaxvar + 216;
    g_console.assign(static_cast<std::size_t>(curcmd.conslen), '\0');
    curcmd.console = g_console.data();
    if (alloc_vararrays(memlimits.maxmaxvar) != 0) return 1;
    // Reserves 150 bytes per observation but at least 2^30. The 13 doubles of a row need 104
    // bytes. With n = 10^7 the request is 1.5e9 bytes, above the minimum.
    const std::int64_t bytes = std::max<std::int64_t>(std::int64_t{1} << 30, static_cast<std::int64_t>(n) * 150);
    if (alloc_data_area(bytes) != 0) {
        std::printf("cannot allocate %lld bytes\n", static_cast<long long>(bytes));
        return 1;
    }
    tmlstreams.tml_cur = tmlopen();
    tmlset_user(tmlstreams.tml_cur, render, nullptr);
    outlevs.s_outlev = 0;
    cmdloop.procflg = 1;
    setvernum(1010);
    install_builtins();
    const int all = machine_processors();

    // The order of the addvar calls fixes the variable numbers used by store below: y is 1, x1 to
    // x10 are 2 to 11, w is 12 and g is 13.
    if (addvar("y", kTypeDouble)) return 1;
    for (int k = 1; k <= 10; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "x%d", k);
        if (addvar(name, kTypeDouble)) return 1;
    }
    if (addvar("w", kTypeDouble) || addvar("g", kTypeDouble)) return 1;
    // Grows the data area until maxobs exceeds n. With maxobs = n, one more observation is
    // requested. This has to come before nobs is set and values are stored.
    if (dataset.maxobs <= n && repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1) != 0) return 1;
    dataset.nobs = n;
    const std::int64_t primes[10] = {7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011};
    for (std::int32_t j = 1; j <= n; ++j) {
        // The product needs 64 bits, since 10^7 * 104729 is about 10^12. The noise lies in [-1,
        // 1]: j = 1 gives 573 - 1001 = -428, or about -0.43.
        double y = static_cast<double>((static_cast<std::int64_t>(j) * 104729) % 2003 - 1001) / 1001.0;
        for (int k = 1; k <= 10; ++k) {
            const double x = static_cast<double>((j * primes[k - 1]) % 1009) / 1009.0 + k / 10.0;
            store(k + 1, j, x);
            y += k * x;
        }
        store(1, j, y);
        store(12, j, 1 + j % 7);
        store(13, j, static_cast<double>((static_cast<std::int64_t>(j) * 31) % 1000));
    }
    std::printf("N = %d, processors = %d\n", n, all);
    const char* cases[] = {"_regress y x1-x10", "_regress y x1-x10 [aw=w]", "_regress y x1-x10, robust",
                           "_regress y x1-x10, cluster(g)"};
    for (const char* c : cases) {
        std::vector<double> b1;
        // One processor must come first, because its coefficients are the reference for the later
        // counts. If the machine has 1, 2 or 4 processors, that count simply runs twice.
        for (int p : {1, 2, 4, all}) {
            procs(p);
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = run(c);
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (rc != 0) {
                std::printf("%s: r(%d)\n", c, rc);
                return 1;
            }
            std::printf("%-34s %2d %8.3f\n", c, p, t);
            const std::vector<double> b = coefs();
            if (p == 1) {
                b1 = b;
            } else {
                // Starts at 1 when the vectors differ in length or are empty, so a missing result
                // cannot show up as perfect agreement.
                double worst = b.size() == b1.size() && !b.empty() ? 0 : 1;
                for (std::size_t i = 0; i < b.size() && i < b1.size(); ++i)
                    worst = std::max(worst, std::fabs(b[i] - b1[i]) / std::max(std::fabs(b1[i]), 1.0));
                // The divisor is never below 1: 4 against 4.000004 gives 1e-6 relative, while
                // 0.001 against 0.001001 gives 1e-6 absolute.
                std::printf("check %d processors: largest difference of the coefficients (relative, at least absolute) %.2g\n", p, worst);
            }
            // Shows each line at once even when the output goes to a file or pipe, as one fit can
            // take long.
            std::fflush(stdout);
        }
    }
    return 0;
}
