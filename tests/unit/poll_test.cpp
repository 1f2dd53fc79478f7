// The event-polling hooks (counters, modal state, time limit) and the
// program choice of the built-in table.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/base/poll.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"

namespace talvo {
namespace {

int pumps = 0;

// A clean hook record with a counting pump; put back afterwards.
struct PollFixture : ::testing::Test {
    polldf saved;
    void SetUp() override {
        saved = polling;
        polling = polldf{};
        polling.pump = [] { ++pumps; };
        pumps = 0;
    }
    void TearDown() override { polling = saved; }
};

TEST_F(PollFixture, WithoutAFrontEndNothingPumps) {
    polling.pump = nullptr;
    std::int32_t c = 0;
    search_event();
    smp_search_event_now();
    for (int i = 0; i < 1000; ++i) smp_search_event(10);
    smp_search_event_new(c, 0);
    EXPECT_EQ(polling.poll_counter, 0);
    EXPECT_EQ(c, 0);
}

TEST_F(PollFixture, CountedHookPumpsAfterNCallsAndReadsTheClockThen) {
    polling.poll_time = 0;
    for (int i = 0; i < 100; ++i) smp_search_event(100);
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(polling.poll_counter, 100);
    smp_search_event(100);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(polling.poll_counter, 0);
    // A caller's negative counter counts as 0.
    std::int32_t c = -5;
    smp_search_event_new(c, 2);
    EXPECT_EQ(c, 1);
}

TEST_F(PollFixture, ModalStateAndDisableAndTimeLimit) {
    polling.sstate = 1;
    std::int32_t c = 5;
    search_event();
    smp_search_event(0);
    smp_search_event_new(c, 0);
    EXPECT_EQ(pumps, 0);
    smp_search_event_now();  // no modal test
    EXPECT_EQ(pumps, 1);
    polling.sstate = 3;  // the graph editor's state still pumps
    polling.poll_time = 100000000;
    search_event();
    EXPECT_EQ(pumps, 2);
    search_event();  // within the same second and poll_time: no pump
    EXPECT_EQ(pumps, 2);
    polling.disable_poll = 1;
    smp_search_event_now();
    EXPECT_EQ(pumps, 2);
}

// An event handled inside a pump queues its command as a typed line; a
// command run from there would run inside the command being computed.
// Debug builds stop at it.
TEST_F(PollFixture, ACommandRunInsideThePumpStopsDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check exists in debug builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    polling.pump = [] { selreq(); };
    polling.poll_time = 0;
    EXPECT_DEATH(smp_search_event_now(), "inside_pump == 0");
#endif
}

TEST(BuiltinProgram, RowsFollowTheChosenProgram) {
    const builtin_build was = builtin_program();
    EXPECT_EQ(find_builtin("doedit", 1800), nullptr);
    const builtin_entry* v = find_builtin("view", 1800);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->handler, "noviewcmd");
    select_builtin_program(bb_app);
    const builtin_entry* d = find_builtin("doedit", 1800);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->build, bb_app);
    EXPECT_STREQ(find_builtin("view", 1800)->handler, "whelp");
    EXPECT_EQ(find_builtin("printer", 1800), nullptr);
    select_builtin_program(was);
}

}  // namespace
}  // namespace talvo
