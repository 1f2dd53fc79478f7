// Number-formatting throughput: sreforms on 10^7 doubles under "%9.0g",
// "%12.2fc" and "%10.3e". The values are drawn with a fixed seed and written
// to a file (raw little-endian doubles) so that R and numpy format the very
// same numbers. Prints one line per format: the format, the seconds, and the
// nanoseconds per value.
// usage: format_bench [n] [values file]
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/output/numfmt.h"

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 10000000L;
    const char* path = argc > 2 ? argv[2] : nullptr;

    // Magnitudes from 1e-4 to 1e9, both signs, a few exact integers.
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> mant(0.0, 1.0);
    std::uniform_int_distribution<int> mag(-4, 9);
    std::vector<double> xs(static_cast<std::size_t>(n));
    for (auto& x : xs) {
        x = mant(gen) * std::pow(10.0, mag(gen));
        if (gen() % 8 == 0) x = std::round(x);
        if (gen() & 1) x = -x;
    }
    if (path) {
        std::FILE* f = std::fopen(path, "wb");
        if (!f || std::fwrite(xs.data(), sizeof(double), xs.size(), f) != xs.size()) {
            std::perror(path);
            return 1;
        }
        std::fclose(f);
    }

    unsigned long check = 0;
    for (const char* fmt : {"%9.0g", "%12.2fc", "%10.3e"}) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const double x : xs) {
            const char* t = talvo::sreforms(fmt, x);
            check += static_cast<unsigned char>(t[1]) + static_cast<unsigned char>(t[5]);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s %.3f %.1f\n", fmt, s, s * 1e9 / static_cast<double>(n));
    }
    std::fprintf(stderr, "checksum %lu\n", check);
    return 0;
}
