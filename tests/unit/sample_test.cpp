// The sample module's kernels: the shares of a split cover the items once, in
// order, and the list built by shares (with the weights that move with it)
// is the list of the serial scan.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/base/memory.h"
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

// A large block given back is kept for the next request it serves, the
// smallest that serves; small ones and ones beyond the cap are not, and the
// kept ones never take more than the cap (the data area's size).
TEST(KeptBlocks, KeptForTheNextRequestWithinTheCap) {
    constexpr std::int64_t MB = std::int64_t{1} << 20;
    const std::int64_t saved = memlimits.totalmemory;
    keptclear();
    const std::size_t before = keptbytes();
    EXPECT_EQ(before, 0u);
    memlimits.totalmemory = 64 * MB;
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
    EXPECT_EQ(keptbytes(), before + 24 * MB);
    {
        // (6 MB: the 8 MB block serves, and is smaller than the 16 MB one)
        kept_ptr<std::uint32_t> c = kept_array<std::uint32_t>(3 * MB / 2);
        EXPECT_EQ(static_cast<void*>(c.get()), small);
        kept_ptr<std::uint32_t> d = kept_array<std::uint32_t>(4 * MB);
        EXPECT_EQ(static_cast<void*>(d.get()), big);
        // a block taken again holds whatever it held: it is written before use
        for (std::int64_t k = 0; k < 4 * MB; k += 4096) d[k] = static_cast<std::uint32_t>(k);
        for (std::int64_t k = 0; k < 4 * MB; k += 4096) ASSERT_EQ(d[k], static_cast<std::uint32_t>(k));
        EXPECT_EQ(keptbytes(), before);
    }
    {
        kept_ptr<char> tiny = kept_array<char>(MB);  // (not served by the 8 MB block)
        EXPECT_NE(static_cast<void*>(tiny.get()), small);
        kept_ptr<char> huge = kept_array<char>(128 * MB);
        ASSERT_NE(tiny, nullptr);
        ASSERT_NE(huge, nullptr);
    }
    EXPECT_EQ(keptbytes(), before + 24 * MB);  // neither the 1 MB nor the 128 MB block
    {
        std::vector<kept_ptr<char>> many;
        for (int k = 0; k < 10; ++k) many.push_back(kept_array<char>(8 * MB));
    }
    EXPECT_LE(keptbytes(), static_cast<std::size_t>(memlimits.totalmemory));
    memlimits.totalmemory = saved;
}

}  // namespace
}  // namespace talvo
