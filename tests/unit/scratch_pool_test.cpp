// The scratch string pool: its size, stack discipline, scope marks, and
// exhaustion ending a command with 9710.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class ScratchPool : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = curcmd.macrolen;
        saved_conslen_ = curcmd.conslen;
        curcmd.macrolen = 33 * 5000 + 200;
        curcmd.conslen = 33 * 5000 + 216;
        qfree_allocchar();
        ASSERT_EQ(alloc_allocchar(&size_), 0);
    }
    void TearDown() override {
        qfree_allocchar();
        curcmd.macrolen = saved_macrolen_;
        curcmd.conslen = saved_conslen_;
        RoutedStreamTest::TearDown();
    }

    std::int64_t size_ = 0;
    int saved_macrolen_ = 0;
    int saved_conslen_ = 0;
};

TEST_F(ScratchPool, SizeFollowsTheLimits) {
    EXPECT_EQ(size_, 4 * (33 * 5000 + 216));
    EXPECT_EQ(acharpool.allocchar_t - acharpool.allocchar_pool, size_);
    curcmd.macrolen = 100;
    curcmd.conslen = 116;
    EXPECT_EQ(allocchar_size(), 271200u);  // the floor
    // An empty pool is made afresh when the limits grow.
    curcmd.macrolen = curcmd.conslen = 200000;
    ASSERT_NE(allocchar(1), nullptr);
    EXPECT_EQ(static_cast<std::size_t>(acharpool.allocchar_t - acharpool.allocchar_pool), 800000u);
    // A pool with buffers taken stays as it is.
    curcmd.macrolen = curcmd.conslen = 300000;
    EXPECT_EQ(alloc_allocchar(&size_), 0);
    EXPECT_EQ(size_, 800000);
    qfree_allocchar();
    EXPECT_EQ(acharpool.allocchar_pool, nullptr);
    EXPECT_EQ(acharpool.allocchar_s, nullptr);
    EXPECT_EQ(acharpool.allocchar_t, nullptr);
    EXPECT_EQ(allocchar_depth(), 0u);
}

TEST_F(ScratchPool, GivingBackABufferGivesBackThoseTakenAfterIt) {
    char* a = allocmacro();
    char* b = allocchar(10);
    char* c = allocchar(0);  // 0 counts as 1
    ASSERT_TRUE(a && b && c);
    EXPECT_GE(b - a, curcmd.macrolen);
    EXPECT_GT(c, b);
    freechar(b);  // c goes with it
    EXPECT_EQ(allocchar(5), b);
    freechar(nullptr);
    char outside[4];
    freechar(outside);  // not a buffer of the pool
    EXPECT_EQ(acharpool.allocchar_s - acharpool.allocchar_pool, b - a + 16);
    freechar(a);
    EXPECT_EQ(allocchar_depth(), 0u);
}

TEST_F(ScratchPool, MarksGiveBackOnScopeExit) {
    char* outer = allocchar(100);
    {
        charmark m;
        ASSERT_NE(allocmacro(), nullptr);
        {
            charmark inner;
            ASSERT_NE(allocmacro(), nullptr);
        }
        EXPECT_EQ(allocchar_depth(), static_cast<std::size_t>(112 + ((curcmd.macrolen + 15) / 16) * 16));
    }
    EXPECT_EQ(allocchar_depth(), 112u);
    freechar(outer);
    {
        // A mark made before buffers that were already given back does nothing.
        charmark m;
        char* p = allocchar(32);
        freechar(p);
    }
    EXPECT_EQ(allocchar_depth(), 0u);
}

TEST_F(ScratchPool, ExhaustionReportsAndCommandsReturn9710) {
    const std::size_t room = static_cast<std::size_t>(acharpool.allocchar_t - acharpool.allocchar_s);
    char* all = allocchar(room);  // exactly the room left fits
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(allocchar(1), nullptr);
    EXPECT_EQ(printed(), "unexpectedly out of memory\n");

    // A command that needs a buffer ends with 9710 and no further message.
    std::vector<char> line(static_cast<std::size_t>(curcmd.conslen), '\0');
    char* saved_console = curcmd.console;
    curcmd.console = line.data();
    std::strcpy(curcmd.console, "local a 1");
    settok(curcmd.console + 5);
    dminit();
    EXPECT_EQ(macgen(kMacLocal), 9710);
    EXPECT_EQ(printed(), "unexpectedly out of memory\n");
    EXPECT_EQ(macptr("_a"), nullptr);
    dmshutdown();
    curcmd.console = saved_console;
    freechar(all);
    EXPECT_EQ(allocchar_depth(), 0u);
}

}  // namespace
}  // namespace talvo
