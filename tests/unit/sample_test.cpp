// The sample module's kernels: the shares of a split cover the items once, in
// order, and the list built by shares (with the weights that move with it)
// is the list of the serial scan.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/data/sample.h"

namespace talvo {
namespace {

struct splitcase {
    std::int64_t n;
    int T;
    std::int64_t B;
    std::int64_t origin;
};

// (n, T, B) as the split rule gives them and as the list builders make them
// (T shares of ceil(n/T)), including a last share cut short and shares left
// empty past the end.
const splitcase kSplits[] = {{1000, 4, 250, 0}, {1001, 4, 251, 1}, {997, 7, 143, 5},
                             {10, 4, 4, 1},     {9, 4, 3, 100},   {50, 1, 50, 1}};

TEST(SampleShares, CoverEveryItemOnceInShareOrder) {
    for (const splitcase& c : kSplits) {
        const smpsplitdf s{c.T, c.B};
        std::vector<int> hits(static_cast<std::size_t>(c.n), 0);
        std::vector<std::int64_t> lo(static_cast<std::size_t>(c.T), -1), hi(static_cast<std::size_t>(c.T), -1);
        for_each_share(s, c.n, c.origin, [&](int t, std::int64_t a, std::int64_t b) {
            lo[static_cast<std::size_t>(t)] = a;
            hi[static_cast<std::size_t>(t)] = b;
            for (std::int64_t k = a; k < b; ++k) ++hits[static_cast<std::size_t>(k - c.origin)];
        });
        for (std::int64_t k = 0; k < c.n; ++k) ASSERT_EQ(hits[static_cast<std::size_t>(k)], 1) << c.n << " item " << k;
        EXPECT_EQ(lo[0], c.origin) << c.n;
        EXPECT_EQ(hi[static_cast<std::size_t>(c.T) - 1], c.origin + c.n) << c.n;
        for (int t = 1; t < c.T; ++t)
            EXPECT_EQ(lo[static_cast<std::size_t>(t)], hi[static_cast<std::size_t>(t) - 1]) << c.n << " share " << t;
    }
}

// Blocks taken by whichever share is free: each block done once, by a
// share in range, for block counts below, at and above the share count.
TEST(SampleShares, TakenBlocksEachDoneOnce) {
    for (const std::int64_t nb : {0, 1, 3, 8, 65, 1000})
        for (const int T : {1, 2, 8}) {
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(nb));
            std::atomic<bool> badshare{false};
            for_each_block_taken(nb, T, [&](int t, std::int64_t b) {
                if (t < 0 || t >= T) badshare = true;
                hits[static_cast<std::size_t>(b)].fetch_add(1);
            });
            EXPECT_FALSE(badshare.load()) << nb << " T " << T;
            for (std::int64_t b = 0; b < nb; ++b)
                ASSERT_EQ(hits[static_cast<std::size_t>(b)].load(), 1) << nb << " T " << T << " block " << b;
        }
}

TEST(SampleLists, SharedBuildEqualsSerialScan) {
    // Selection patterns over observations 1..n: all, none, a sparse and an
    // uneven one (a dense first block, then nothing), each with weights that
    // must stay beside their observations.
    const std::int32_t n = 997;
    auto pattern = [](int p, std::int32_t j) {
        switch (p) {
            case 0: return true;
            case 1: return false;
            case 2: return j % 7 == 3;
            default: return j < 300 || j == 997;
        }
    };
    for (int p = 0; p < 4; ++p) {
        auto keep = [&](std::int32_t j) { return pattern(p, j); };
        std::vector<std::int32_t> serial(n), par(n);
        const std::int32_t m = collect_obs(serial.data(), 1, n, keep);
        for (const smpsplitdf s : {smpsplitdf{4, 250}, smpsplitdf{7, 143}}) {
            std::vector<double> w(n, -1.0);
            const std::int32_t mp = collect_obs_shares(s, par.data(), w.data(), 1, n, keep,
                                                       [&](std::int32_t j, std::int64_t k) { w[k] = 0.5 * j; });
            ASSERT_EQ(mp, m) << "pattern " << p;
            for (std::int32_t k = 0; k < m; ++k) {
                ASSERT_EQ(par[k], serial[k]) << "pattern " << p << " position " << k;
                ASSERT_EQ(w[k], 0.5 * serial[k]) << "pattern " << p << " position " << k;
            }
        }
    }
}

// The data area's size, the cap of the kept blocks, set for a test and put
// back after it, with no block left kept.
struct keptcap {
    std::int64_t saved = memlimits.totalmemory;
    explicit keptcap(std::int64_t bytes) {
        keptclear();
        memlimits.totalmemory = bytes;
    }
    ~keptcap() {
        keptclear();
        memlimits.totalmemory = saved;
    }
};
constexpr std::int64_t MB = std::int64_t{1} << 20;

// A large block given back is kept for the next request it serves, the
// smallest that serves and at most twice the size asked; small ones and
// ones beyond the cap are not, and the kept ones never take more than the
// cap (the data area's size), the oldest going first.
TEST(KeptBlocks, KeptForTheNextRequestWithinTheCap) {
    const keptcap cap(64 * MB);
    ASSERT_EQ(keptbytes(), 0u);
    void* big = nullptr;
    void* small = nullptr;
    {
        kept_ptr<std::uint32_t> a = kept_array<std::uint32_t>(4 * MB);  // 16 MB
        kept_ptr<std::uint32_t> b = kept_array<std::uint32_t>(2 * MB);  // 8 MB
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        a[0] = 1;
        a[4 * MB - 1] = 2;
        big = a.get();
        small = b.get();
    }
    EXPECT_EQ(keptbytes(), 24 * MB);
    {
        // (6 MB: the 8 MB block serves, and is smaller than the 16 MB one)
        kept_ptr<std::uint32_t> c = kept_array<std::uint32_t>(3 * MB / 2);
        EXPECT_EQ(static_cast<void*>(c.get()), small);
        // (4 MB: the 16 MB block is more than twice that)
        kept_ptr<char> e = kept_array<char>(4 * MB);
        EXPECT_NE(static_cast<void*>(e.get()), big);
        EXPECT_EQ(keptbytes(), 16 * MB);
        kept_ptr<std::uint32_t> d = kept_array<std::uint32_t>(4 * MB);
        EXPECT_EQ(static_cast<void*>(d.get()), big);
        // a block taken again holds whatever it held: it is written before use
        for (std::int64_t k = 0; k < 4 * MB; k += 4096) d[k] = static_cast<std::uint32_t>(k);
        for (std::int64_t k = 0; k < 4 * MB; k += 4096) ASSERT_EQ(d[k], static_cast<std::uint32_t>(k));
    }
    EXPECT_EQ(keptbytes(), 28 * MB);  // the 16, 8 and 4 MB blocks
    {
        kept_ptr<char> tiny = kept_array<char>(MB);
        kept_ptr<char> huge = kept_array<char>(128 * MB);
        ASSERT_NE(tiny, nullptr);
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(keptbytes(), 28 * MB);  // the 1 MB one not served from those kept
    }
    EXPECT_EQ(keptbytes(), 28 * MB);  // neither the 1 MB nor the 128 MB block kept
    void* newest = nullptr;
    {
        std::vector<kept_ptr<char>> many;
        for (int k = 0; k < 10; ++k) many.push_back(kept_array<char>(10 * MB));
        newest = many.back().get();
    }
    EXPECT_LE(keptbytes(), static_cast<std::size_t>(memlimits.totalmemory));
    // the newest stayed: it serves one of the next requests of its size
    std::vector<kept_ptr<char>> again;
    bool found = false;
    for (int k = 0; k < 10 && !found; ++k) {
        const std::size_t kept = keptbytes();
        again.push_back(kept_array<char>(10 * MB));
        if (keptbytes() == kept) break;  // (fresh memory: those kept that serve are used up)
        found = again.back().get() == newest;
    }
    EXPECT_TRUE(found);
}

// Threads that take and give back blocks at once (a parallel read's shares)
// leave the list whole and within the cap.
TEST(KeptBlocks, ThreadsTakeAndGiveBackAtOnce) {
    const keptcap cap(96 * MB);
    const int T = std::min(4, machine_processors());
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int t = 0; t < T; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) {
                kept_ptr<unsigned char> p = kept_array<unsigned char>((4 + (k + t) % 5) * MB);
                if (p == nullptr) {
                    ++failed;
                    return;
                }
                p[0] = static_cast<unsigned char>(k);
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_LE(keptbytes(), static_cast<std::size_t>(memlimits.totalmemory));
    EXPECT_GT(keptbytes(), 0u);
}

}  // namespace
}  // namespace talvo
