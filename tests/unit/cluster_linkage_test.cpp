// The merge loop of hierarchical linkage, which keeps the smallest entry of
// each row, against a plain search of the whole matrix for every merge
// (the first smallest entry in row order, then column order), on matrices
// full of ties; and single linkage by the pointer representation against
// the general engine's single method.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/worksplit.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/cluster/cluster_linkage.h"
#include "engine/stats/cluster/cluster_measures.h"
#include "engine/stats/cluster/cluster_slink.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// The merges as the plain algorithm makes them.
linkresultdf plain_linkage(int method, std::int64_t N, std::vector<double> D) {
    linkresultdf r;
    r.ord.resize(N);
    r.hgt.assign(N, stmissing);
    r.pht.assign(N, stmissing);
    for (std::int64_t q = 0; q < N; ++q) r.ord[q] = static_cast<std::int32_t>(q);
    std::vector<double> n(N, 1);
    auto at = [&](std::int64_t a, std::int64_t b) -> double& {
        return D[a > b ? clusmat_at(a, b) : clusmat_at(b, a)];
    };
    double prev = -stmissing;
    bool rev = false;
    for (std::int64_t s = 1; s < N; ++s) {
        double h = stmissing;
        std::int64_t i = -1, j = -1;
        for (std::int64_t a = 1; a < N; ++a)
            for (std::int64_t b = 0; b < a; ++b)
                if (n[a] && n[b] && at(a, b) < h) {
                    h = at(a, b);
                    i = a;
                    j = b;
                }
        if (h < prev) rev = true;
        prev = h;
        const auto Pi = std::find(r.ord.begin(), r.ord.end(), i) - r.ord.begin();
        const auto Pj = std::find(r.ord.begin(), r.ord.end(), j) - r.ord.begin();
        r.hgt[Pi] = h;
        r.pht[Pi] = static_cast<double>(s);
        const std::int64_t ni = static_cast<std::int64_t>(n[i]), nj = static_cast<std::int64_t>(n[j]);
        std::rotate(r.ord.begin() + Pj + nj, r.ord.begin() + Pi, r.ord.begin() + Pi + ni);
        std::rotate(r.hgt.begin() + Pj + nj, r.hgt.begin() + Pi, r.hgt.begin() + Pi + ni);
        std::rotate(r.pht.begin() + Pj + nj, r.pht.begin() + Pi, r.pht.begin() + Pi + ni);
        for (std::int64_t k = 0; k < N; ++k) {
            if (k == i || k == j || !n[k]) continue;
            const double dkj = at(k, j), dki = at(k, i), a = n[j], b = n[i], c = n[k];
            double v = 0;
            switch (method) {
            case kLinkAverage: v = a / (a + b) * dkj + b / (a + b) * dki; break;
            case kLinkComplete: v = std::max(dkj, dki); break;
            case kLinkSingle: v = std::min(dkj, dki); break;
            case kLinkMedian: v = dkj / 2 + dki / 2 - h / 4; break;
            case kLinkWaverage: v = dkj / 2 + dki / 2; break;
            case kLinkCentroid: v = a / (a + b) * dkj + b / (a + b) * dki - a / (a + b) * (b / (a + b)) * h; break;
            default: v = ((a + c) * dkj + (b + c) * dki - c * h) / (c + a + b);
            }
            at(k, j) = v;
        }
        n[j] += n[i];
        n[i] = 0;
    }
    for (std::int64_t q = 0; q + 1 < N; ++q) {
        r.hgt[q] = r.hgt[q + 1];
        r.pht[q] = r.pht[q + 1];
    }
    if (N > 0) r.hgt[N - 1] = r.pht[N - 1] = stmissing;
    if (!rev) std::fill(r.pht.begin(), r.pht.end(), stmissing);
    return r;
}

TEST(ClusterLinkage, RowMinimaMakeThePlainMerges) {
    std::mt19937 gen(7);
    for (int method = kLinkAverage; method <= kLinkWards; ++method) {
        for (std::int64_t N : {1, 2, 3, 5, 9, 17, 40}) {
            for (int levels : {2, 5, 1000}) {
                std::uniform_int_distribution<int> pick(1, levels);
                std::vector<double> D(static_cast<std::size_t>(N * (N - 1) / 2 + 1));
                for (double& d : D) d = pick(gen);
                const linkresultdf want = plain_linkage(method, N, D);
                linkresultdf got;
                ASSERT_EQ(dotheclus(method, N, D.data(), &got), 0);
                EXPECT_EQ(got.ord, want.ord) << method << " " << N << " " << levels;
                EXPECT_EQ(got.hgt, want.hgt) << method << " " << N << " " << levels;
                EXPECT_EQ(got.pht, want.pht) << method << " " << N << " " << levels;
            }
        }
    }
}

TEST(ClusterLinkage, NoPairBelowMissing) {
    std::vector<double> D = {0, stmissing, stmissing, stmissing};
    linkresultdf r;
    EXPECT_EQ(dotheclus(kLinkAverage, 3, D.data(), &r), 504);
    EXPECT_EQ(dotheclus(9, 3, D.data(), &r), 9400);
}

// The merge loop walks no observations, yet a Break chosen from a window
// menu must reach it: the loop handles the window events now and then, and
// the pump here stands for the user's Break.
TEST(ClusterLinkage, MergeLoopHandlesEventsAndStopsAtABreak) {
    const polldf saved = polling;
    polling = polldf{};
    polling.poll_time = 0;
    polling.poll_rate_rarely = 5;
    static int pumps;
    pumps = 0;
    polling.pump = [] {
        if (++pumps == 3) breakflags.stopflag = 1;
    };
    const std::int64_t N = 60;
    std::vector<double> D(static_cast<std::size_t>(N * (N - 1) / 2), 0.0);
    for (std::size_t k = 0; k < D.size(); ++k) D[k] = static_cast<double>((k * 7919) % 1009);
    linkresultdf r;
    const int rc = dotheclus(kLinkAverage, N, D.data(), &r);
    breakflags.stopflag = 0;
    polling = saved;
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(rc, 1);
}

// Single linkage both ways: the same heights, and in the pointer
// representation's order the distance of two objects is the largest height
// between their ranks, which is their single-linkage (cophenetic) distance.
TEST(ClusterSlink, AgreesWithTheGeneralEngine) {
    std::mt19937 gen(11);
    for (int levels : {3, 100000}) {
        const std::int64_t N = 60;
        const int p = 2;
        std::uniform_int_distribution<int> pick(0, levels);
        std::vector<double> X(N * p);
        for (double& x : X) x = pick(gen);
        std::vector<std::int32_t> pi;
        std::vector<double> lam;
        ASSERT_EQ(slink(kMeasL1, X.data(), N, p, 0, &pi, &lam), 0);
        const std::vector<std::int32_t> ord = slink_order(pi, lam);
        std::vector<double> D(static_cast<std::size_t>(N * (N - 1) / 2 + 1));
        ASSERT_EQ(compdistmat_smp(kMeasL1, X.data(), N, p, 0, D.data()), 0);
        const std::vector<double> D0 = D;
        linkresultdf g;
        ASSERT_EQ(dotheclus(kLinkSingle, N, D.data(), &g), 0);
        std::vector<double> h1(lam.begin(), lam.end() - 1), h2(g.hgt.begin(), g.hgt.end() - 1);
        std::sort(h1.begin(), h1.end());
        std::sort(h2.begin(), h2.end());
        EXPECT_EQ(h1, h2);
        // cophenetic distances from the order, against the minimax path
        // distances of the plain matrix (Floyd-Warshall on max)
        std::vector<double> M(N * N, 0);
        for (std::int64_t a = 0; a < N; ++a)
            for (std::int64_t b = 0; b < a; ++b) M[a * N + b] = M[b * N + a] = D0[clusmat_at(a, b)];
        for (std::int64_t k = 0; k < N; ++k)
            for (std::int64_t a = 0; a < N; ++a)
                for (std::int64_t b = 0; b < N; ++b) M[a * N + b] = std::min(M[a * N + b], std::max(M[a * N + k], M[k * N + b]));
        std::vector<std::int64_t> rank(N);
        for (std::int64_t r = 0; r < N; ++r) rank[ord[r]] = r;
        for (std::int64_t a = 0; a < N; ++a)
            for (std::int64_t b = 0; b < a; ++b) {
                const std::int64_t lo = std::min(rank[a], rank[b]), hi = std::max(rank[a], rank[b]);
                double m = 0;
                for (std::int64_t r = lo; r < hi; ++r) m = std::max(m, lam[ord[r]]);
                EXPECT_EQ(m, M[a * N + b]) << a << " " << b;
            }
    }
}

// The shares of the comparison measures and of k-means (threshold 50): 200
// observations on 4 processors run in three blocks, 1-67, 68-134 and
// 135-200; 100 stay on one thread.
TEST(ClusterSplit, SharesOfTwoHundredObservations) {
    testsup::set_procs(4);
    const smpsplitdf s = smp_split(200, 50);
    EXPECT_EQ(s.T, 3);
    const std::int64_t want[3][2] = {{1, 68}, {68, 135}, {135, 201}};
    for (int t = 0; t < 3; ++t) {
        const smpsharedf sh = smp_share(s, t, 200, 1);
        EXPECT_EQ(sh.lo, want[t][0]);
        EXPECT_EQ(sh.hi, want[t][1]);
    }
    EXPECT_EQ(smp_split(100, 50).T, 1);
    testsup::set_procs(1);
}

}  // namespace
}  // namespace talvo
