// The serset store: record-length and table limits, the window edge,
// values read back after switching sersets, string and missing cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/startup.h"
#include "engine/graph/serset.h"
#include "engine/statfn/numutil.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class SersetStore : public testing::Test {
protected:
    // Serset files in a folder of this test's own.
    void SetUp() override {
        ASSERT_TRUE(dir_.make("serset"));
        procenv.tmpdir = dir_.path();
        procenv.unix_pid = static_cast<std::int32_t>(getpid());
        serset_discard();
    }
    void TearDown() override {
        serset_discard();
        procenv.tmpdir = saved_;
    }
    std::string saved_ = procenv.tmpdir;
    testsup::scratch_dir dir_;
    // A new serset of variables of the given types.
    int make(std::initializer_list<unsigned char> types) {
        serinit_begin();
        int k = 0;
        for (const unsigned char t : types) serinit_addvar(("v" + std::to_string(k++)).c_str(), "%9.0g", t);
        return serinit_finish_addvar();
    }
};

TEST_F(SersetStore, RecordLengthLimit) {
    // 200 doubles are 1600 bytes (the limit); but only 100 variables fit,
    // so use wide strings: 6 x 244 + 136 = 1600, one byte more is refused.
    EXPECT_EQ(make({244, 244, 244, 244, 244, 244, 136}), 0);
    EXPECT_EQ(serset_nv(), 7);
    EXPECT_EQ(make({244, 244, 244, 244, 244, 244, 137}), 103);
    EXPECT_EQ(serset_nv(), -1);  // the half-built serset is gone
    // its id was freed: the next serset takes id 1 again
    ASSERT_EQ(make({kTypeByte}), 0);
    EXPECT_EQ(serstore.serstat, 1);
}

TEST_F(SersetStore, TableIsFullAt2000AndReusesLowestFreeId) {
    for (int k = 0; k < kMaxSersets; ++k) ASSERT_EQ(make({kTypeByte}), 0) << k;
    EXPECT_EQ(make({kTypeByte}), 1001);
    EXPECT_EQ(serset_drop(17), 0);
    EXPECT_EQ(serset_drop(17), 1);
    ASSERT_EQ(make({kTypeByte}), 0);
    EXPECT_EQ(serstore.serstat, 17);
}

TEST_F(SersetStore, WindowEdgeAndSwitching) {
    // a record of 8 bytes divides the window: observation 49999 ends at its
    // last byte and is still served from it; 50000 moves the window.
    ASSERT_EQ(make({kTypeDouble}), 0);
    const int n = kSerWindow / 8 + 10;
    for (int i = 0; i < n; ++i) ser_store(addobs(), 0, i * 0.5);
    serinit_finish();
    ASSERT_EQ(make({kTypeInt, 3}), 0);  // switches away: the first is written out
    unsigned char* r = addobs();
    ser_store(r, 0, 7);
    ser_sstore(r, 1, "abcdef");
    r = addobs();
    ser_store(r, 0, stmissing);
    ser_sstore(r, 1, "z");
    serinit_finish();
    ASSERT_EQ(serset_set(0), 0);
    EXPECT_EQ(serset_no(), n);
    EXPECT_EQ(serset_min(0), 0);
    EXPECT_EQ(serset_max(0), (n - 1) * 0.5);
    // backwards, across the window edge, then forwards again
    for (const int i : {n - 1, 0, kSerWindow / 8 - 1, kSerWindow / 8, 3, n - 2})
        EXPECT_EQ(serset_data(0, i), i * 0.5) << i;
    EXPECT_EQ(findobs(n), nullptr);
    EXPECT_EQ(serset_data(0, -1), stmissing);
    ASSERT_EQ(serset_set(1), 0);
    char buf[kStrMax + 1];
    EXPECT_EQ(std::string(serset_sdata(1, 0, buf)), "abc");
    EXPECT_EQ(std::string(serset_sdata(1, 1, buf)), "z");
    EXPECT_EQ(serset_data(1, 0), stmissing);          // a string variable
    EXPECT_EQ(std::string(serset_sdata(0, 0, buf)), "");  // a numeric one
    EXPECT_EQ(serset_data(0, 0), 7);
    EXPECT_EQ(serset_data(0, 1), stmissing);
    EXPECT_EQ(serset_min(1), stmissing);
}

TEST_F(SersetStore, AllMissingVariableHasMissingExtremes) {
    ASSERT_EQ(make({kTypeFloat, kTypeByte}), 0);
    unsigned char* r = addobs();
    ser_store(r, 0, stmissing);
    ser_store(r, 1, 101);  // beyond a byte: stored as missing
    serinit_finish();
    for (const int v : {0, 1}) {
        EXPECT_EQ(serset_min(v), stmissing);
        EXPECT_EQ(serset_max(v), stmissing);
    }
}

TEST_F(SersetStore, VariableReferences) {
    serinit_begin();
    serinit_addvar("x", "%9.0g", kTypeByte);
    serinit_addvar("L2D.gdp", "%9.0g", kTypeByte);
    ASSERT_EQ(serinit_finish_addvar(), 0);
    EXPECT_EQ(serset_varnum("1", 0), 0);
    EXPECT_EQ(serset_varnum("3", 0), -111);
    EXPECT_EQ(serset_varnum("x", 0), 0);
    EXPECT_EQ(serset_varnum("X", 0), -111);  // exact, case-sensitive
    EXPECT_EQ(serset_varnum("L2D.gdp", 0), 1);
    EXPECT_EQ(serset_varnum("DLL.gdp", 0), 1);  // another way of writing the operators
    EXPECT_EQ(serset_varnum("L.gdp", 0), -111);
    EXPECT_EQ(serset_varnum(("L." + std::string(33, 'a')).c_str(), 0), -198);
    abortcur();
    EXPECT_EQ(serset_varnum("x", 0), -198);
}

}  // namespace
}  // namespace talvo
