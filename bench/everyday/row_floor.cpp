// The floor that observation records set for the everyday passes: the bare
// loops of summarize (sum and count of one double), count (one double
// against a constant), tabulate (counts of a 2-byte key) and generate (one
// double from two) over N records of W bytes, at 1 thread and at all,
// beside the same loops over contiguous columns as a column store keeps
// them. Nothing of the engine is used: this is what memory allows.
//   usage: row_floor [N [W]]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using clk = std::chrono::steady_clock;

template <class F>
double best(F f) {
    double b = 1e300;
    for (int r = 0; r < 3; ++r) {
        const auto t0 = clk::now();
        f();
        b = std::min(b, std::chrono::duration<double>(clk::now() - t0).count());
    }
    return b;
}

template <class T>
T at(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t n = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::int64_t W = argc > 2 ? std::atoll(argv[2]) : 114;
    // Fields as in the everyday data: x1 at 8, x2 at 16, y at 88, g at 96, z at 106.
    const std::int64_t ox1 = 8, ox2 = 16, oy = 88, og = 96, oz = 106;
    std::vector<unsigned char> rec(static_cast<std::size_t>(n * W));
    std::vector<double> cx1(n), cx2(n), cy(n), cz(n);
    std::vector<std::int16_t> cg(n);
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        unsigned char* p = rec.data() + i * W;
        const double x1 = static_cast<double>((i * 7927) % 10000019) / 10000019 + .1;
        const double x2 = static_cast<double>((i * 7935) % 10000019) / 10000019 + .2;
        const double y = (i + 1) % 997 == 0 ? 8.98846567431158e307 : static_cast<double>((i * 104729) % 2003) / 20.03;
        const auto g = static_cast<std::int16_t>((i * 104729) % 1000 + 1);
        std::memcpy(p + ox1, &x1, 8);
        std::memcpy(p + ox2, &x2, 8);
        std::memcpy(p + oy, &y, 8);
        std::memcpy(p + og, &g, 2);
        cx1[i] = x1;
        cx2[i] = x2;
        cy[i] = y;
        cg[i] = g;
    }
    const int all = omp_get_max_threads();
    std::printf("N = %lld, records of %lld bytes, %d processors\n", static_cast<long long>(n),
                static_cast<long long>(W), all);
    std::printf("%-22s %10s %10s %10s %10s\n", "pass", "rows_1", "rows_all", "cols_1", "cols_all");
    auto row = [&](const char* name, auto rows, auto cols) {
        double t[4];
        for (int k = 0; k < 4; ++k) {
            omp_set_num_threads(k % 2 ? all : 1);
            t[k] = k < 2 ? best(rows) : best(cols);
        }
        std::printf("%-22s %10.4f %10.4f %10.4f %10.4f\n", name, t[0], t[1], t[2], t[3]);
    };
    volatile double sink = 0;
    row(
        "sum,count of y",
        [&] {
            double s = 0;
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : s, c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                const double v = at<double>(rec.data() + i * W + oy);
                if (v < 8.98846567431158e307) {
                    s += v;
                    ++c;
                }
            }
            sink = s + static_cast<double>(c);
        },
        [&] {
            double s = 0;
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : s, c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i)
                if (cy[i] < 8.98846567431158e307) {
                    s += cy[i];
                    ++c;
                }
            sink = s + static_cast<double>(c);
        });
    row(
        "count y > 30",
        [&] {
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) c += at<double>(rec.data() + i * W + oy) > 30;
            sink = static_cast<double>(c);
        },
        [&] {
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) c += cy[i] > 30;
            sink = static_cast<double>(c);
        });
    auto histo = [&](auto key) {
        std::vector<std::int64_t> tot(1001, 0);
#pragma omp parallel
        {
            std::vector<std::int64_t> h(1001, 0);
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < n; ++i) ++h[static_cast<std::size_t>(key(i))];
#pragma omp critical
            for (std::size_t k = 0; k < h.size(); ++k) tot[k] += h[k];
        }
        sink = static_cast<double>(tot[1]);
    };
    row(
        "counts of g",
        [&] { histo([&](std::int64_t i) { return at<std::int16_t>(rec.data() + i * W + og); }); },
        [&] { histo([&](std::int64_t i) { return cg[i]; }); });
    row(
        "z = 2*x1 + x2",
        [&] {
#pragma omp parallel for schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                unsigned char* p = rec.data() + i * W;
                const double z = 2 * at<double>(p + ox1) + at<double>(p + ox2);
                std::memcpy(p + oz, &z, 8);
            }
        },
        [&] {
#pragma omp parallel for schedule(static)
            for (std::int64_t i = 0; i < n; ++i) cz[i] = 2 * cx1[i] + cx2[i];
        });
    return sink == 0.5 ? 1 : 0;
}
