// Compile time of a generated Kova function: 1,500 short statements
// (assignments and if blocks over 150 names), with the optimiser on and off.
// The expression compiler is the test double until the front end exists.
// usage: kova_compile [statements] [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/cmdloop.h"
#include "engine/core/base/settings.h"
#include "engine/output/output.h"
#include "tests/unit/kova_doubles.h"

using namespace talvo;

namespace {

std::string source(int n) {
    std::string s = "function f(a) {\n";
    for (int i = 0; i < n; ++i) {
        const int x = i % 150, y = (i * 7 + 3) % 150, z = (i * 13 + 5) % 150;
        char line[96];
        if (i % 3 == 2)
            std::snprintf(line, sizeof line, "if (v%d < v%d) v%d = v%d + 1\n", x, y, z, x);
        else
            std::snprintf(line, sizeof line, "v%d = v%d + v%d\n", x, y, z);
        s += line;
    }
    s += "return(v0)\n}";
    return s;
}

double seconds(const std::string& src, int reps, int optimise, int* words) {
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        kovaset.m_optimise = static_cast<unsigned char>(optimise);
        m_token0(src.c_str());
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = cc_compile();
        const auto t1 = std::chrono::steady_clock::now();
        mobjdf* f = mo_findfcn("f", nullptr);
        if (rc != 0 || !f) {
            std::fprintf(stderr, "compilation failed\n");
            std::exit(1);
        }
        *words = f->rows;
        mo_freefcn(f);
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1500;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    curcmd.macrolen = 33 * 5000 + 200;
    verstate.vernum = 1010;
    outlevs.s_outlev = 5;  // the compile notes are not part of the measurement
    mo_init();
    kovastakinit(1);
    cchooks.cc_exprtok_hook = kovatest::exprtok_double;
    const std::string src = source(n);
    int wopt = 0, wplain = 0;
    const double topt = seconds(src, reps, 1, &wopt);
    const double tplain = seconds(src, reps, 0, &wplain);
    std::printf("kova compile, %d statements: optimised %.4f s (%d words), not optimised %.4f s (%d words)\n",
                n, topt, wopt, tplain, wplain);
    return 0;
}
