// The store into a numeric cell at the edges of each storage type: what the
// cell reads back and whether it counts as a missing value, which generate
// reports. The edges are those of the types' documented ranges (byte
// -127..100, int -32767..32740, long -2147483647..2147483620, float up to
// about 1.7e38), independent of the encoder.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/core/base/dataset_rec.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {
namespace {

TEST(CellStore, EdgesOfEachStorageType) {
    const double dot = misval_code(0), dota = misval_code(1), dotz = misval_code(26);
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        unsigned char type;
        double x;
        double back;   // what the cell reads back
        bool missing;  // counted as a missing value
    };
    const row rows[] = {
        {kTypeByte, 100, 100, false},
        {kTypeByte, 101, dot, true},
        {kTypeByte, -127, -127, false},
        {kTypeByte, -128, dot, true},
        {kTypeByte, 2.9, 2, false},  // toward zero
        {kTypeByte, dota, dota, true},
        {kTypeInt, 32740, 32740, false},
        {kTypeInt, 32741, dot, true},
        {kTypeInt, -32767, -32767, false},
        {kTypeInt, dotz, dotz, true},
        {kTypeLong, 2147483620, 2147483620, false},
        {kTypeLong, 2147483621, dot, true},
        {kTypeLong, -2147483647, -2147483647, false},
        {kTypeLong, 1e300, dot, true},
        {kTypeFloat, 1.5, 1.5, false},
        {kTypeFloat, 1e38, static_cast<float>(1e38), false},
        {kTypeFloat, 1e39, dot, true},
        {kTypeFloat, -1e39, dot, true},
        {kTypeFloat, dota, dota, true},
        {kTypeFloat, inf, dot, true},
        {kTypeDouble, 1e300, 1e300, false},
        {kTypeDouble, -dot, -dot, false},  // below every missing value
        {kTypeDouble, dot, dot, true},
        {kTypeDouble, dotz, dotz, true},
    };
    for (const row& r : rows) {
        unsigned char cell[8] = {};
        const bool missing = storecell(r.type, cell, r.x);
        const double back = decode_cell(r.type, cell);
        EXPECT_EQ(missing, r.missing) << "type " << int(r.type) << " x " << r.x;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(r.back))
            << "type " << int(r.type) << " x " << r.x << " read " << back;
    }
}

}  // namespace
}  // namespace talvo
