// The fixture of tests that call Kova built-ins on the stack directly: the
// object table, the operand stack and the built-in tables set up, and torn
// down afterwards. Kept apart from kova_test_support.h so that tests which
// also include the expression compiler can use it.
#pragma once
#include <gtest/gtest.h>

#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/test_support.h"

namespace talvo::kovatest {

// Frees every Kova array a test left in the object table (the ones it made
// and never released), so that nothing leaks from one test to the next.
inline void free_kova_matrices() {
    while (mobjdf* m = mo_nextmat(nullptr)) mo_free_force(m);
}

// The object table, the operand stack, the built-in handlers and their
// name table, for tests that call built-ins on the stack directly.
class KovaBuiltinTest : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        start_kova();
    }
    void TearDown() override {
        end_kova();
        RoutedStreamTest::TearDown();
    }
    // The Kova part alone, for fixtures that set up more around it.
    void start_kova() {
        mo_init();
        ASSERT_EQ(kovastakinit(1), 0);
        kova_builtins_install();
        ASSERT_EQ(init_bis(), 0);
        xrcstate.m_xrc = 0;
    }
    void end_kova() {
        clearstack(mvm.m_stakbase);
        kovastakinit(0);
        free_kova_matrices();
        mo_reinit();
    }
};

}  // namespace talvo::kovatest
