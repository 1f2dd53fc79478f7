// The floor that observation records set for the everyday passes: the bare
// loops of summarize (sum and count of one double), count (one double
// against a constant), tabulate (counts of a 2-byte key) and generate (one
// double from two; once bare and once with the work the command must do
// for each record: missing operands give missing, a result that is not
// finite is missing, and the missing values stored are counted) over N
// records of W bytes, at 1 thread and at all,
// beside the same loops over contiguous columns as a column store keeps
// them. Nothing of the engine is used: this is what memory allows.
// The records are laid out three ways: in ordinary 4 KiB pages; in 2 MiB
// pages (an area aligned to 2 MiB and advised MADV_HUGEPAGE, as the data
// area is); and in 2 MiB pages with the fields of the record D records
// ahead asked for by software prefetch (as the block loads do).
//   usage: row_floor [N [W [D]]]
#include <omp.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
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

constexpr std::size_t kHuge = std::size_t{2} << 20;
constexpr double kMiss = 8.98846567431158e307;  // the missing value .

// An anonymous mapping of at least `bytes`, its start aligned to 2 MiB, in
// large pages or (huge false) kept in small ones.
struct area {
    unsigned char* map = nullptr;
    std::size_t len = 0;
    unsigned char* p = nullptr;
    area(std::size_t bytes, bool huge) : len(bytes + kHuge) {
        void* m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            std::perror("mmap");
            std::exit(2);
        }
        map = static_cast<unsigned char*>(m);
        p = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(map) + kHuge - 1) & ~(kHuge - 1));
        madvise(map, len, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    }
    ~area() { munmap(map, len); }
    area(const area&) = delete;
    area& operator=(const area&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t n = argc > 1 ? std::atoll(argv[1]) : 10000000;
    const std::int64_t W = argc > 2 ? std::atoll(argv[2]) : 114;
    const std::int64_t D = argc > 3 ? std::atoll(argv[3]) : 16;
    // Fields as in the everyday data: x1 at 8, x2 at 16, y at 88, g at 96, z at 106.
    const std::int64_t ox1 = 8, ox2 = 16, oy = 88, og = 96, oz = 106;
    std::vector<double> cx1(n), cx2(n), cy(n), cz(n);
    std::vector<std::int16_t> cg(n);
    auto fill = [&](unsigned char* rec, bool cols) {
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < n; ++i) {
            unsigned char* p = rec + i * W;
            std::memset(p, 0, static_cast<std::size_t>(W));
            const double x1 = static_cast<double>((i * 7927) % 10000019) / 10000019 + .1;
            const double x2 = static_cast<double>((i * 7935) % 10000019) / 10000019 + .2;
            const double y =
                (i + 1) % 997 == 0 ? kMiss : static_cast<double>((i * 104729) % 2003) / 20.03;
            const auto g = static_cast<std::int16_t>((i * 104729) % 1000 + 1);
            std::memcpy(p + ox1, &x1, 8);
            std::memcpy(p + ox2, &x2, 8);
            std::memcpy(p + oy, &y, 8);
            std::memcpy(p + og, &g, 2);
            if (cols) {
                cx1[i] = x1;
                cx2[i] = x2;
                cy[i] = y;
                cg[i] = g;
            }
        }
    };
    const int all = omp_get_max_threads();
    volatile double sink = 0;

    // The passes over records at rec; PF: the record D ahead is asked for.
    struct passes {
        double t[5][6];  // pass x (4k_1, 4k_all, 2m_1, 2m_all, 2mpf_1, 2mpf_all)
    } res{};
    auto run_rows = [&](unsigned char* rec, int col, auto pf) {
        constexpr bool PF = decltype(pf)::value;
        const std::int64_t ahead = D * W;
        auto timed = [&](int k, auto body) {
            for (int a = 0; a < 2; ++a) {
                omp_set_num_threads(a ? all : 1);
                res.t[k][col + a] = best(body);
            }
        };
        timed(0, [&] {
            double s = 0;
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : s, c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                const unsigned char* p = rec + i * W;
                if (PF) __builtin_prefetch(p + ahead + oy);
                const double v = at<double>(p + oy);
                if (v < kMiss) {
                    s += v;
                    ++c;
                }
            }
            sink = s + static_cast<double>(c);
        });
        timed(1, [&] {
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                const unsigned char* p = rec + i * W;
                if (PF) __builtin_prefetch(p + ahead + oy);
                c += at<double>(p + oy) > 30;
            }
            sink = static_cast<double>(c);
        });
        timed(2, [&] {
            std::vector<std::int64_t> tot(1001, 0);
#pragma omp parallel
            {
                std::vector<std::int64_t> h(1001, 0);
#pragma omp for schedule(static)
                for (std::int64_t i = 0; i < n; ++i) {
                    const unsigned char* p = rec + i * W;
                    if (PF) __builtin_prefetch(p + ahead + og);
                    ++h[static_cast<std::size_t>(at<std::int16_t>(p + og))];
                }
#pragma omp critical
                for (std::size_t k = 0; k < h.size(); ++k) tot[k] += h[k];
            }
            sink = static_cast<double>(tot[1]);
        });
        timed(3, [&] {
#pragma omp parallel for schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                unsigned char* p = rec + i * W;
                if (PF) {
                    __builtin_prefetch(p + ahead + ox1);
                    __builtin_prefetch(p + ahead + oz, 1);
                }
                const double z = 2 * at<double>(p + ox1) + at<double>(p + ox2);
                std::memcpy(p + oz, &z, 8);
            }
        });
        timed(4, [&] {
            std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
            for (std::int64_t i = 0; i < n; ++i) {
                unsigned char* p = rec + i * W;
                if (PF) {
                    __builtin_prefetch(p + ahead + ox1);
                    __builtin_prefetch(p + ahead + oz, 1);
                }
                const double a = at<double>(p + ox1), b = at<double>(p + ox2);
                const double m = a >= kMiss ? kMiss : 2 * a;
                double z = m >= kMiss || b >= kMiss ? kMiss : m + b;
                if (!std::isfinite(z)) z = kMiss;
                std::memcpy(p + oz, &z, 8);
                c += z >= kMiss;
            }
            sink = static_cast<double>(c);
        });
    };
    {
        area small(static_cast<std::size_t>(n * W), false);
        fill(small.p, true);
        run_rows(small.p, 0, std::false_type{});
    }
    {
        area huge(static_cast<std::size_t>(n * W), true);
        fill(huge.p, false);
        run_rows(huge.p, 2, std::false_type{});
        run_rows(huge.p, 4, std::true_type{});
    }
    double ct[5][2];
    auto timed_cols = [&](int k, auto body) {
        for (int a = 0; a < 2; ++a) {
            omp_set_num_threads(a ? all : 1);
            ct[k][a] = best(body);
        }
    };
    timed_cols(0, [&] {
        double s = 0;
        std::int64_t c = 0;
#pragma omp parallel for reduction(+ : s, c) schedule(static)
        for (std::int64_t i = 0; i < n; ++i)
            if (cy[i] < kMiss) {
                s += cy[i];
                ++c;
            }
        sink = s + static_cast<double>(c);
    });
    timed_cols(1, [&] {
        std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
        for (std::int64_t i = 0; i < n; ++i) c += cy[i] > 30;
        sink = static_cast<double>(c);
    });
    timed_cols(2, [&] {
        std::vector<std::int64_t> tot(1001, 0);
#pragma omp parallel
        {
            std::vector<std::int64_t> h(1001, 0);
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < n; ++i) ++h[static_cast<std::size_t>(cg[i])];
#pragma omp critical
            for (std::size_t k = 0; k < h.size(); ++k) tot[k] += h[k];
        }
        sink = static_cast<double>(tot[1]);
    });
    timed_cols(3, [&] {
#pragma omp parallel for schedule(static)
        for (std::int64_t i = 0; i < n; ++i) cz[i] = 2 * cx1[i] + cx2[i];
    });
    timed_cols(4, [&] {
        std::int64_t c = 0;
#pragma omp parallel for reduction(+ : c) schedule(static)
        for (std::int64_t i = 0; i < n; ++i) {
            const double a = cx1[i], b = cx2[i];
            const double m = a >= kMiss ? kMiss : 2 * a;
            double z = m >= kMiss || b >= kMiss ? kMiss : m + b;
            if (!std::isfinite(z)) z = kMiss;
            cz[i] = z;
            c += z >= kMiss;
        }
        sink = static_cast<double>(c);
    });

    std::printf("N = %lld, records of %lld bytes, %d processors, prefetch %lld records ahead\n",
                static_cast<long long>(n), static_cast<long long>(W), all, static_cast<long long>(D));
    std::printf("%-16s %8s %8s %8s %8s %8s %8s %8s %8s\n", "pass", "4k_1", "4k_all", "2m_1", "2m_all", "2mpf_1",
                "2mpf_all", "cols_1", "cols_all");
    const char* names[5] = {"sum,count of y", "count y > 30", "counts of g", "z = 2*x1 + x2", "z, checked"};
    for (int k = 0; k < 5; ++k) {
        std::printf("%-16s", names[k]);
        for (int c = 0; c < 6; ++c) std::printf(" %8.4f", res.t[k][c]);
        std::printf(" %8.4f %8.4f\n", ct[k][0], ct[k][1]);
    }
    return sink == 0.5 ? 1 : 0;
}
