// _svy and _robust called on the stack: a stack with no room for their
// temporaries, and a break raised inside a stage pass.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_opsupport.h"
#include "tests/unit/kova_builtin_fixture.h"

namespace talvo {
namespace {

using kovatest::KovaBuiltinTest;

class KovaSvy : public KovaBuiltinTest {
protected:
    // The name table goes too: tests after these expect none.
    void TearDown() override {
        KovaBuiltinTest::TearDown();
        free_bis();
    }
    // A real rows x cols array holding v (row order), or zeros.
    static mobjdf* mat(int rows, int cols, const std::vector<double>& v = {}) {
        mobjdf* m = m_mkmat(m_tname, kElReal, rows, cols);
        for (std::size_t k = 0; k < v.size(); ++k) kovaop::dbl(m)[k] = v[k];
        return m;
    }
    static std::vector<double> seq(int n, double (*f)(int)) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) v.push_back(f(i));
        return v;
    }
    // The 29 arguments of a mean of y in one group of n rows in strata of
    // ten rows, each row its own unit; the variance wanted.
    static void push_svy_args(int n) {
        const std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
        std::vector<mobjdf*> a;
        for (int j = 1; j <= 15; ++j) a.push_back(mat(1, 1));
        a.push_back(mat(1, 1, {2}));
        a.push_back(mat(n, 1, seq(n, [](int i) { return static_cast<double>(i % 7); })));
        a.push_back(mat(0, 1));
        a.push_back(mat(n, 1, ones));
        a.push_back(mat(0, 2));
        a.push_back(mat(1, 1));
        a.push_back(mat(n, 1, ones));
        a.push_back(mat(1, 1, {1}));
        a.push_back(mat(0, 1));
        a.push_back(mat(n, 1, seq(n, [](int i) { return static_cast<double>(i / 10); })));
        a.push_back(mat(0, 1));
        a.push_back(mat(0, 2));
        a.push_back(mat(1, 1));
        a.push_back(mat(1, 1));
        for (mobjdf* m : a) ASSERT_TRUE(m_push(m));
    }
};

TEST_F(KovaSvy, StackWithoutRoomForTheTemporariesIsAnOverflow) {
    // Room for the arguments and one of the two temporaries the call makes.
    mobjdf* filler = m_mkmat(m_tname, kElReal, 0, 0);
    filler->refcount = 1;
    while (mvm.m_stak + 1 + 29 + 1 < mvm.m_staktop) m_push(filler);
    push_svy_args(30);
    mobjdf** args_top = mvm.m_stak;
    cbilist[318](29);
    EXPECT_EQ(xrcstate.m_xrc, 3998);
    // Everything the call pushed is on the stack, below its end.
    EXPECT_GE(mvm.m_stak, args_top);
    EXPECT_LT(mvm.m_stak, mvm.m_staktop);
    clearstack(mvm.m_stakbase);
    mo_release(filler);
}

int polls = 0;
void break_on_third_poll() {
    if (++polls == 3) breakflags.stopflag.store(1);
}

TEST_F(KovaSvy, BreakInsideTheStagePassEndsWithOne) {
    // Polls: on entry, after pass 1, then in the stage pass after the first
    // stratum, where the break is raised.
    polls = 0;
    testsup::value_guard hook(frontend().poll_events);
    frontend().poll_events = &break_on_third_poll;
    push_svy_args(400);
    cbilist[318](29);
    EXPECT_EQ(xrcstate.m_xrc, 1);
    EXPECT_GE(polls, 3);
    breakflags.stopflag.store(0);
    clearstack(mvm.m_stakbase);
}

}  // namespace
}  // namespace talvo
