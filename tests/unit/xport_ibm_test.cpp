// IBM System/370 floating point of the transport format: known byte
// patterns both ways, missing codes, short values, and exact round trips
// over the whole writable range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/files/xport_format.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {
namespace {

TEST(XportIbm, KnownPatterns) {
    const struct {
        double x;
        unsigned char b[8];
    } cases[] = {
        {1.0, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
        {-1.0, {0xC1, 0x10, 0, 0, 0, 0, 0, 0}},
        {0.1, {0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
        {100.0, {0x42, 0x64, 0, 0, 0, 0, 0, 0}},
        {std::ldexp(1.0, -260), {0x00, 0x10, 0, 0, 0, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {misval_code(0), {'.', 0, 0, 0, 0, 0, 0, 0}},
        {misval_code(1), {'A', 0, 0, 0, 0, 0, 0, 0}},
        {misval_code(26), {'Z', 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        unsigned char b[8];
        ieee2xpt(c.x, b);
        EXPECT_EQ(std::memcmp(b, c.b, 8), 0) << c.x;
        EXPECT_EQ(xpt2ieee(c.b, 8), c.x) << c.x;
    }
}

TEST(XportIbm, MissingCodesAndShortValues) {
    const unsigned char u[8] = {'_'}, bb[8] = {'B'}, other[8] = {0x7f};
    EXPECT_EQ(xpt2ieee(u, 8), misval_code(21));      // .u
    EXPECT_EQ(xpt2ieee(bb, 8), misval_code(2));      // .b
    EXPECT_EQ(xpt2ieee(other, 8), misval_code(0));   // a lone byte is never a NaN
    const unsigned char three[3] = {0x41, 0x10, 0x00};
    EXPECT_EQ(xpt2ieee(three, 3), 1.0);
    const unsigned char dot3[3] = {'.', 0, 0};
    EXPECT_EQ(xpt2ieee(dot3, 3), misval_code(0));
    // An unnormalised fraction (leading hexadecimal digit 0) keeps its value.
    const unsigned char unnorm[8] = {0x42, 0x01, 0, 0, 0, 0, 0, 0};  // 0x0.01 * 16^2 = 1
    EXPECT_EQ(xpt2ieee(unnorm, 8), 1.0);
}

TEST(XportIbm, ExactRoundTripsOverTheRange) {
    double grid[] = {1.0 / 3, 1e70, -1e-70, std::ldexp(1.999, 248), -std::ldexp(1.0, -260),
                     std::nextafter(xpt_greatest(), 0.0), 123456789.123456789, -0.5};
    for (const double x : grid) {
        unsigned char b[8];
        ieee2xpt(x, b);
        EXPECT_EQ(xpt2ieee(b, 8), x) << x;
    }
    std::mt19937_64 gen(20261217);
    std::uniform_real_distribution<double> expo(-259.0, 248.0), mant(1.0, 2.0);
    for (int k = 0; k < 100000; ++k) {
        const double x = std::ldexp(mant(gen), static_cast<int>(std::floor(expo(gen)))) * (k % 2 ? -1 : 1);
        unsigned char b[8];
        ieee2xpt(x, b);
        ASSERT_EQ(xpt2ieee(b, 8), x) << x;
    }
}

}  // namespace
}  // namespace talvo
