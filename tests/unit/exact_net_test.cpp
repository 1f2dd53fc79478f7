// The node tables of the exact sample spaces: the prime sizes, the hashing
// of vectors equal within the tolerance, and the memory limit of the blocks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/stats/ml/exact_net.h"

namespace talvo {
namespace {

TEST(ExactNet, PrimeTableAndHashsizeIndex) {
    EXPECT_EQ(exprime(0), 0);
    EXPECT_EQ(exprime(1), 5003);
    EXPECT_EQ(exprime(2), 6007);
    EXPECT_EQ(exprime(3), 7001);
    EXPECT_EQ(exprime(75), 55000013);
    EXPECT_EQ(exprime(76), 60000011);
    for (int i = 2; i < kExPrimes; ++i) EXPECT_GT(exprime(i), exprime(i - 1));
    const std::pair<double, int> idx[] = {{0, 0}, {3, 3}, {76, 76}, {77, 76}, {100, 76}, {-1, 76}};
    for (const auto& [v, want] : idx) EXPECT_EQ(exhashindex(v), want) << v;
}

TEST(ExactNet, VectorsEqualWithinEpsShareANode) {
    exnetdf net;
    net.nv = 3;
    ASSERT_EQ(exInit(&net), 0);
    const double pair[2] = {0, 0};
    const std::vector<double> a = {3.0, 0.1 + 0.2, 1e6 / 3}, b = {3.0 + 1e-12, 0.3, 1e6 / 3 * (1 + 1e-12)};
    EXPECT_EQ(exHash(net, a.data(), pair, 0), exHash(net, b.data(), pair, 0));
    exnode* n1 = exUpdate(&net, a.data(), pair, 0, 3.3 + 1e6 / 3);
    exnode* n2 = exUpdate(&net, b.data(), pair, 0, 3.3 + 1e6 / 3 * (1 + 1e-12) + 1e-12);
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1, n2);
    const std::vector<double> c = {3.0, 0.3, 1e6 / 3 * (1 + 1e-6)};
    exnode* n3 = exUpdate(&net, c.data(), pair, 0, 3.3 + 1e6 / 3 * (1 + 1e-6));
    ASSERT_NE(n3, nullptr);
    EXPECT_NE(n3, n1);
    EXPECT_EQ(net.nnodes(0), 2);
}

TEST(ExactNet, MemoryLimitAllowsOneBlockPastIt) {
    // 10 covariates: 136-byte nodes, blocks of 8192 nodes = 1114112 bytes.
    exnetdf net;
    net.nv = 10;
    ASSERT_EQ(exInit(&net), 0);  // block 0 of each table
    ASSERT_EQ(net.szNode, 136);
    EXPECT_EQ(net.t[0].bytes, 1114112u);
    // Blocks 1 ... 8 of table 0 bring the total to ten blocks.
    for (int b = 1; b <= 8; ++b) ASSERT_EQ(exAllocBlock(&net, 0, b), 0) << b;
    EXPECT_EQ(net.t[0].bytes + net.t[1].bytes, 11141120u);
    EXPECT_EQ(exAllocBlock(&net, 0, 9), 499);
}

}  // namespace
}  // namespace talvo
