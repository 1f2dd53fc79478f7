// Interactive Kova statements: exit codes, a break with the stack cleaned to
// its saved top, a nested run at depth 2 that leaves the suspended state
// alone, the more setting restored, and the missing system stack.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using kovatest::KovaTest;

class KovaIstmt : public KovaTest {
protected:
    // Compiles and runs one statement; its return code.
    int run(const char* src) {
        EXPECT_EQ(compile(src), 0) << printed();
        return ixeq();
    }
};

TEST_F(KovaIstmt, ExitCodes) {
    struct c {
        const char* src;
        int rc;
    };
    const c cases[] = {
        {"exit()", 0}, {"exit(0)", 0}, {"exit(5)", 5}, {"exit(-1)", 3300}, {"exit(\"a\")", 3253},
    };
    for (const c& k : cases) {
        EXPECT_EQ(run(k.src), k.rc) << k.src;
        EXPECT_EQ(find_istmt(), nullptr);  // run once and thrown away
        EXPECT_EQ(mvm.m_stak, mvm.m_stakbase);
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(KovaIstmt, BreakCleansTheStackToItsSavedTop) {
    mobjdf* held = m_mkglobalmat("held", kElReal, 1, 1);
    m_push(held);  // something below the statement's part of the stack
    mobjdf** top = mvm.m_stak;
    xeqhooks.m_xeq_hook = [](mobjdf*, int) {
        pushdbl(1);
        pushdbl(2);
        xrcstate.m_xrc = xrcstate.m_xrc_first = 1;
    };
    EXPECT_EQ(run("x"), 1);
    EXPECT_EQ(mvm.m_stak, top);
    EXPECT_EQ(*mvm.m_stak, held);
    EXPECT_EQ(held->refcount, 2u);
}

TEST_F(KovaIstmt, NestedRunKeepsTheSuspendedState) {
    // A suspended run at depth 1 with its own codes, line and versions.
    m_rt.line = 17;
    m_rt.version = 950;
    m_rt.callerversion = 940;
    xrcstate.m_xrc = 3300;
    xrcstate.m_xrc_first = 3200;
    kovarun.kova_xeq_depth = 2;
    static char seen[33];
    xeqhooks.m_xeq_hook = [](mobjdf* f, int) {
        std::snprintf(seen, sizeof seen, "%s", f->name);
        m_rt.line = 3;
        xrcstate.m_xrc = xrcstate.m_xrc_first = -4;
    };
    EXPECT_EQ(run("x"), 4);
    EXPECT_STREQ(seen, "<istmt2>");
    EXPECT_EQ(m_rt.line, 17);
    EXPECT_EQ(m_rt.version, 950);
    EXPECT_EQ(m_rt.callerversion, 940);
    EXPECT_EQ(xrcstate.m_xrc, 3300);
    EXPECT_EQ(xrcstate.m_xrc_first, 3200);
}

TEST_F(KovaIstmt, MoreSettingIsRestored) {
    const int saved = outpage.moretime;
    sysinitmore(0);
    xeqhooks.m_xeq_hook = [](mobjdf*, int) {
        syssetmore(1);
        kovarun.m_morechanged = 1;
    };
    EXPECT_EQ(run("x"), 0);
    EXPECT_EQ(outpage.moretime, 0);
    sysinitmore(saved);
}

TEST_F(KovaIstmt, WithoutSystemStack) {
    ASSERT_EQ(compile("x"), 0);
    kovastakinit(0);
    EXPECT_EQ(ixeq(), 9801);
    EXPECT_EQ(printed(), "insufficient memory for kova system stack\n");
    kovastakinit(1);
    cc_freeistmt();
}

}  // namespace
}  // namespace talvo
