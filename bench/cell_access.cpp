// Cell-access benchmark: 10^7 observations (or N from the command line) of
// 30 mixed numeric variables in 240-byte records, filled from a fixed seed.
// Times, single-threaded, a double-column sum through talvo_data, the same
// through the identity-map fast path, the sum through a shuffled map, storing
// a float column from doubles, and sortmapj after a random permutation.
// Writes the record area (DUMPFILE) and a layout description (DUMPFILE.layout)
// so that cell_access_numpy.py can run the same steps on the same bytes;
// cell_access.sh runs both and compares.
//   usage: cell_access [N [DUMPFILE]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"

namespace {

using clk = std::chrono::steady_clock;
using namespace talvo;

double seconds_since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

void report(const char* step, double secs, std::int64_t cells, std::int64_t bytes_per_cell, double check) {
    std::printf("%-34s %8.3f ns/cell %8.2f GB/s   (%.6g)\n", step, secs * 1e9 / static_cast<double>(cells),
                static_cast<double>(cells * bytes_per_cell) / secs / 1e9, check);
}

template <class F>
double best_of(int reps, F f, double* result) {
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = clk::now();
        *result = f();
        best = std::min(best, seconds_since(t0));
    }
    return best;
}

void shuffle_map(std::mt19937_64& rng) {
    for (std::int32_t j = dataset.nobs; j > 1; --j) exch(j, static_cast<std::int32_t>(rng() % static_cast<std::uint64_t>(j)) + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t n = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::string dump = argc > 2 ? argv[2] : "/tmp/talvo_cell_access.bin";
    constexpr int kWidth = 240;
    constexpr int kReps = 5;  // best of: the machine may be shared

    dminit();
    memlimits.maxmaxvar = 5000;
    if (alloc_vararrays(memlimits.maxmaxvar) != 0) return 1;
    // Room for n records of 240 bytes (plus 8 bytes of maps each) and a little.
    if (alloc_data_area(n * (kWidth + 8) + 65536) != 0) {
        std::fprintf(stderr, "data area of %lld bytes refused\n", static_cast<long long>(n * (kWidth + 8) + 65536));
        return 1;
    }
    // 30 variables: x (double), f (float), then 18 doubles, 4 floats, 2 longs,
    // 2 ints and 2 bytes.
    std::vector<unsigned char> types = {kTypeDouble, kTypeFloat};
    for (int k = 0; k < 18; ++k) types.push_back(kTypeDouble);
    for (int k = 0; k < 4; ++k) types.push_back(kTypeFloat);
    for (unsigned char t : {kTypeLong, kTypeLong, kTypeInt, kTypeInt, kTypeByte, kTypeByte}) types.push_back(t);
    char name[24];
    for (std::size_t v = 0; v < types.size(); ++v) {
        if (v == 0) std::strcpy(name, "x");
        else if (v == 1) std::strcpy(name, "f");
        else std::snprintf(name, sizeof name, "v%zu", v + 1);
        if (addvar(name, types[v]) != 0) return 1;
    }
    const int rrc = repart(kWidth - dataset.syslrecl, 0);
    if (rrc != 0 || dataset.syslrecl != kWidth || dataset.maxobs < n) {
        std::fprintf(stderr, "repart %d: width %d, maxobs %d\n", rrc, dataset.syslrecl, dataset.maxobs);
        std::fprintf(stderr, "could not lay out %lld records of %d bytes\n", static_cast<long long>(n), kWidth);
        return 1;
    }
    dataset.nobs = static_cast<std::int32_t>(n);

    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> unif(0.0, 1000.0);
    auto t0 = clk::now();
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) store(v, j, unif(rng));
    std::printf("filled %lld x %d cells in %.2f s; record width %d, used %d bytes\n", static_cast<long long>(n), dataset.nvar,
                seconds_since(t0), dataset.syslrecl, usedwidth());

    // The layout for the numpy side, then the records.
    if (FILE* f = std::fopen((dump + ".layout").c_str(), "w")) {
        std::fprintf(f, "%lld %d\n", static_cast<long long>(n), dataset.syslrecl);
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) std::fprintf(f, "%s %d %s\n", dataset.varlist[v - 1], dataset.mapi[v - 1], exvtype(dataset.typlist[v - 1]));
        std::fclose(f);
    }
    if (FILE* f = std::fopen(dump.c_str(), "wb")) {
        std::fwrite(dataset.xtraptr, static_cast<std::size_t>(dataset.syslrecl), static_cast<std::size_t>(n), f);
        std::fclose(f);
    }

    double r = 0;
    // Sums keep four partial sums, as a reduction loop would.
    auto sum_by_accessor = [] {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        std::int32_t j = 1;
        for (; j + 3 <= dataset.nobs; j += 4) {
            s0 += talvo_data(1, j);
            s1 += talvo_data(1, j + 1);
            s2 += talvo_data(1, j + 2);
            s3 += talvo_data(1, j + 3);
        }
        for (; j <= dataset.nobs; ++j) s0 += talvo_data(1, j);
        return (s0 + s1) + (s2 + s3);
    };
    double s = best_of(kReps, sum_by_accessor, &r);
    report("double sum, talvo_data", s, n, 8, r);

    s = best_of(kReps, [] {
        // One (offset, type) per variable, records in order at stride syslrecl.
        const datacolumn col = data_column(1);
        if (col.type != kTypeDouble) {
            double sum = 0;
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) sum += col.get(j);
            return sum;
        }
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        const unsigned char* p = col.first;
        const std::int64_t st = col.stride;
        std::int32_t j = 0;
        auto ld = [](const unsigned char* q) {
            double x;
            std::memcpy(&x, q, sizeof x);
            return x;
        };
        for (; j + 4 <= dataset.nobs; j += 4, p += 4 * st) {
            col.prefetch(j + 64);
            s0 += ld(p);
            s1 += ld(p + st);
            s2 += ld(p + 2 * st);
            s3 += ld(p + 3 * st);
        }
        for (; j < dataset.nobs; ++j, p += st) s0 += ld(p);
        return (s0 + s1) + (s2 + s3);
    }, &r);
    report("double sum, fast path", s, n, 8, r);

    std::vector<double> src(static_cast<std::size_t>(n));
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) src[static_cast<std::size_t>(j - 1)] = talvo_data(1, j);
    s = best_of(kReps, [&] {
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(2, j, src[static_cast<std::size_t>(j - 1)]);
        return talvo_data(2, dataset.nobs);
    }, &r);
    report("float column from doubles, store", s, n, 12, r);
    s = best_of(kReps, [&] {
        const datacolumn col = data_column(2);
        unsigned char* p = col.first;
        for (std::int32_t j = 0; j < dataset.nobs; ++j, p += col.stride) {
            if (j % 4 == 0) col.prefetch(j + 64);
            float f;
            stfloat(&f, src[static_cast<std::size_t>(j)]);
            std::memcpy(p, &f, sizeof f);
        }
        return talvo_data(2, dataset.nobs);
    }, &r);
    report("float column, fast path", s, n, 12, r);

    shuffle_map(rng);
    s = best_of(kReps, sum_by_accessor, &r);
    report("double sum, shuffled map", s, n, 8, r);

    double best = 1e300;
    for (int rep = 0; rep < kReps; ++rep) {
        if (rep > 0) shuffle_map(rng);
        t0 = clk::now();
        if (sortmapj() != 0) return 1;
        best = std::min(best, seconds_since(t0));
    }
    report("sortmapj after a permutation", best, n, usedwidth(), static_cast<double>(usedwidth()));
    free_data_area();
    return 0;
}
