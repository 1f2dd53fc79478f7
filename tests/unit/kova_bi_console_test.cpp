// Kova's break-key built-ins on the operand stack, with a break raised the
// way the interrupt handler raises it: while break handling is off the
// request is parked, breakkey() reports it, breakkeyreset() drops it, and
// switching handling back on with a request parked fails with a break.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/cmdloop.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

class KovaBiConsole : public kovatest::KovaBuiltinTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(KovaBuiltinTest::SetUp());
        setbreak(1);
        breakflags.stopflag.store(0);
        breakflags.altstopflag.store(0);
    }
    void TearDown() override {
        setbreak(1);
        breakflags.stopflag.store(0);
        breakflags.altstopflag.store(0);
        KovaBuiltinTest::TearDown();
    }
    // What the interrupt handler does when the break key is pressed.
    static void press_break() {
        breakflags.stopflag.store(static_cast<std::uint32_t>(breakflags.stopflag_val.load()));
        breakflags.altstopflag.store(breakflags.altstopflag_val.load());
    }
    static mobjdf* real(double x) {
        mobjdf* m = m_mkmat(m_tname, kElReal, 1, 1);
        static_cast<double*>(m->data)[0] = x;
        return m;
    }
    // The built-in on args: its return code, and its 1x1 real result (or
    // -1 when it failed or gave none) in *value.
    static int call(const char* name, const std::vector<mobjdf*>& args, double* value = nullptr) {
        clearstack(mvm.m_stakbase);
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[m_findbuiltin(name)].id](static_cast<int>(args.size()));
        const int rc = xrcstate.m_xrc;
        if (value) {
            const mobjdf* r = *mvm.m_stak;
            *value = rc == 0 && r->eltype == kElReal && r->rows == 1 && r->cols == 1
                         ? static_cast<const double*>(r->data)[0]
                         : -1.0;
        }
        mvm.m_xeqerrid = nullptr;
        return rc;
    }
};

TEST_F(KovaBiConsole, AParkedBreakIsReportedDroppedOrRaisedWhenHandlingReturns) {
    double v = 0;
    ASSERT_EQ(call("setbreakintr", {real(0)}, &v), 0);
    EXPECT_EQ(v, 1.0);  // handling was on
    ASSERT_EQ(call("querybreakintr", {}, &v), 0);
    EXPECT_EQ(v, 0.0);
    ASSERT_EQ(call("breakkey", {}, &v), 0);
    EXPECT_EQ(v, 0.0);

    press_break();
    EXPECT_FALSE(breakpending());  // no break while handling is off
    ASSERT_EQ(call("breakkey", {}, &v), 0);
    EXPECT_EQ(v, 1.0);
    ASSERT_EQ(call("breakkey", {}, &v), 0);
    EXPECT_EQ(v, 1.0);  // reading it does not clear it
    ASSERT_EQ(call("breakkeyreset", {}), 0);
    ASSERT_EQ(call("breakkey", {}, &v), 0);
    EXPECT_EQ(v, 0.0);

    // Back on with nothing parked: the previous state, no break.
    ASSERT_EQ(call("setbreakintr", {real(1)}, &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(breakpending());

    // Back on with a request parked: the break takes effect at once.
    ASSERT_EQ(call("setbreakintr", {real(0)}), 0);
    press_break();
    EXPECT_EQ(call("setbreakintr", {real(1)}), 1);
    EXPECT_TRUE(breakpending());
    ASSERT_EQ(call("querybreakintr", {}, &v), 0);
    EXPECT_EQ(v, 1.0);
    ASSERT_EQ(call("breakkey", {}, &v), 0);
    EXPECT_EQ(v, 0.0);  // with handling on, breakkey() reports nothing
}

}  // namespace
}  // namespace talvo
