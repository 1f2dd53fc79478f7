// A command-loop fixture with the estimation and statistics commands bound
// and the estimation results cleared around each test.
#pragma once
#include <cstdint>

#include "engine/core/base/memory.h"
#include "engine/core/register.h"
#include "engine/core/base/results.h"
#include "engine/core/startup.h"
#include "tests/unit/test_support.h"

namespace talvo::testsup {

class EstCommandTest : public CommandLoopTest {
protected:
    explicit EstCommandTest(std::int64_t bytes) : CommandLoopTest(bytes, no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_est(b);
        register_stats(b);
        estval_clear();
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
};

}  // namespace talvo::testsup
