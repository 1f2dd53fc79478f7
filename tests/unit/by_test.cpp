// The by prefix: generate and replace under by give the serial values on one,
// two and four threads (and 129 observations on four threads stay serial);
// the thread split's starting points around groups that straddle chunks;
// the state put back after a recall loop fails or cannot get its group
// table; and the legacy by() grouping.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/core/programs.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/generate.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/lang/macro/macro_cmds.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::deque<std::string> queued;

// The console for program definitions: hands out the queued lines.
int queued_readcons(int, int, int, int) {
    if (queued.empty()) {
        curcmd.console[0] = '\0';
        pgmrun.doeof = 1;
        return 0;
    }
    std::strcpy(curcmd.console, queued.front().c_str());
    queued.pop_front();
    return static_cast<int>(std::strlen(curcmd.console));
}

class ByPrefix : public testsup::CommandLoopTest {
protected:
    ByPrefix() : CommandLoopTest(64 << 20, queued_readcons) {}
    void SetUp() override {
        queued.clear();
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        testsup::set_procs(1);
    }
    void TearDown() override {
        testsup::set_procs(1);
        bystate.table_limit = -1;
        queued.clear();
        CommandLoopTest::TearDown();
    }
    // Runs one command line as the command loop does, with the following
    // lines queued for the console; its return code.
    int line(const std::string& text, const std::vector<std::string>& following = {}) {
        queued.assign(following.begin(), following.end());
        return testsup::run_line(text);
    }
    // n observations in groups g of sizes 1, 2, ..., 37, 1, 2, ... (sorted),
    // and x with some values repeated.
    void groups(std::int32_t n) {
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(n));
        ASSERT_EQ(line("generate long g = 0"), 0);
        ASSERT_EQ(line("generate double x = mod(_n*7919, 1009)/1009"), 0);
        const std::int32_t gv = sysfindvar("g");
        std::int32_t j = 1, size = 1, id = 1;
        while (j <= n) {
            for (std::int32_t k = 0; k < size && j <= n; ++k) store(gv, j++, id);
            ++id;
            size = size % 37 + 1;
        }
        ASSERT_EQ(line("sort g"), 0);
    }
};

// The running sum restarts in every group; replace reads each group's values
// before writing them.
TEST_F(ByPrefix, ThreadsGiveTheSerialValues) {
    for (const std::int32_t n : {129, 1000, 5000}) {
        for (const int p : {1, 2, 4}) {
            SCOPED_TRACE("N " + std::to_string(n) + ", processors " + std::to_string(p));
            ASSERT_NO_FATAL_FAILURE(groups(n));
            testsup::set_procs(p);
            ASSERT_EQ(line("by g: generate double s = sum(x)"), 0);
            ASSERT_EQ(line("by g: generate double c = sum(x) if x > .3"), 0);
            ASSERT_EQ(line("generate double r = x"), 0);
            ASSERT_EQ(line("by g: replace r = r + sum(r) if x < .7"), 0);
            ASSERT_EQ(line("generate double q = x"), 0);
            ASSERT_EQ(line("by g: replace q = q + sum(q)"), 0);
            // A subscript reads the value already replaced before it.
            ASSERT_EQ(line("generate double k = 0"), 0);
            ASSERT_EQ(line("by g: replace k = cond(_n == 1, 1, k[_n-1] + 1)"), 0);
            ASSERT_EQ(line("by g: replace g = g * 2"), 0);
            double s = 0, c = 0, r = 0, q = 0, k = 0;
            std::int32_t lastg = -1;
            for (std::int32_t j = 1; j <= n; ++j) {
                const double g = at("g", j) / 2, x = at("x", j);
                if (g != lastg) s = c = r = q = k = 0;
                lastg = static_cast<std::int32_t>(g);
                s += x;
                if (x > .3) c += x;
                double want_r = x;
                if (x < .7) {
                    r += x;
                    want_r = x + r;
                }
                ASSERT_EQ(at("s", j), s) << j;
                ASSERT_EQ(at("c", j), x > .3 ? c : misval_code(0)) << j;
                ASSERT_EQ(at("r", j), want_r) << j;
                q += x;
                ASSERT_EQ(at("q", j), x + q) << j;
                ASSERT_EQ(at("k", j), ++k) << j;
            }
            EXPECT_EQ(dataset.nvar, 7);
            EXPECT_EQ(bystate.byvar, 0);
            drop_all(0);
            testsup::set_procs(1);
        }
    }
}

// The parallel path runs only when every thread gets more than 100
// observations: 129 observations on four threads (chunk 33) stay serial.
TEST_F(ByPrefix, SmallDataStaysSerial) {
    for (const auto& [n, want] : {std::pair{129, 0}, std::pair{1000, 1}}) {
        ASSERT_NO_FATAL_FAILURE(groups(n));
        testsup::set_procs(4);
        bystate.sysbylist = {static_cast<std::int16_t>(sysfindvar("g"))};
        bystate.nby = 1;
        std::string text = "double s = sum(x)";
        cmdinit();
        settok(text.data());
        int did = -1;
        ASSERT_EQ(byxeq_bi_gen(&did), 0);
        EXPECT_EQ(did, want) << n;
        EXPECT_EQ(dataset.nvar, want ? 3 : 2);
        bystate.byvar = 0;
        drop_all(0);
        testsup::set_procs(1);
    }
}

// A group that straddles a chunk boundary belongs to the thread in whose
// chunk it starts: the next thread starts after it.
TEST_F(ByPrefix, ThreadStartsSkipStraddlingGroups) {
    ASSERT_NO_FATAL_FAILURE(testsup::set_obs(500));
    // groups 1..150, 151..400, 401..450, 451..500
    ASSERT_EQ(line("generate g = 1 + (_n > 150) + (_n > 400) + (_n > 450)"), 0);
    bystate.sysbylist = {static_cast<std::int16_t>(sysfindvar("g"))};
    bystate.nby = 1;
    const std::int32_t want[] = {1, 151, 401, 401, 401};
    for (int t = 0; t < 5; ++t) EXPECT_EQ(by_thread_start(t, 100), want[t]) << t;
    EXPECT_EQ(by_thread_start(5, 100), 501);
    // A chunk that starts a group exactly.
    EXPECT_EQ(by_thread_start(1, 150), 151);
    EXPECT_EQ(by_thread_start(3, 150), 451);
}

// A recall loop that fails puts back the by state, the variable count, the
// hidden macros and the marker; so does one that cannot get its group table.
TEST_F(ByPrefix, FailedRecallLoopRestoresState) {
    ASSERT_NO_FATAL_FAILURE(groups(200));
    ASSERT_EQ(line("program define bad, byable(recall)", {"if _byindex() == 3 error 459", "generate tmp = 1", "end"}),
              0);
    const std::int32_t nv = dataset.nvar;
    struct row {
        std::int64_t limit;
        int rc;
    };
    for (const row c : {row{-1, 459}, row{0, 909}}) {
        bystate.table_limit = c.limit;
        EXPECT_EQ(line("by g: bad"), c.rc);
        EXPECT_EQ(dataset.nvar, nv);
        EXPECT_EQ(bystate.byvar, 0);
        EXPECT_EQ(bystate.talvo_adobycontext, 0);
        EXPECT_EQ(bystate.bylevel, 0);
        EXPECT_EQ(macptr("!BY1"), nullptr);
        EXPECT_EQ(macptr("!BYc1"), nullptr);
        EXPECT_EQ(levelstate.pbs_msg.mode, 0);
        EXPECT_EQ(curbsd.marker[0], '\0');
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) EXPECT_NE(std::strncmp(dataset.varlist[v - 1], "__", 2), 0) << dataset.varlist[v - 1];
    }
}

// The legacy by() groups: starts and ends within the selected range, missing
// values at the end cut off, out-of-order values and too many groups refused.
TEST_F(ByPrefix, LegacyGraphGroups) {
    const double m = misval_code(0);
    struct row {
        std::vector<double> values;
        int maxg;
        int want;
        std::vector<std::int32_t> starts, ends;
    };
    const row rows[] = {
        {{m, 1, 1, 2, 3, 3}, 10, 3, {2, 4, 5}, {3, 4, 6}},
        {{1, 1, 2, m, m}, 10, 2, {1, 3}, {2, 3}},
        {{1, 2, m, 3}, 10, -5, {}, {}},
        {{2, 1}, 10, -5, {}, {}},
        {{1, 2, 3}, 2, -134, {}, {}},
        {{m, m}, 10, 0, {}, {}},
    };
    ASSERT_EQ(addvar("v", kTypeDouble), 0);
    for (const row& r : rows) {
        const std::int32_t n = static_cast<std::int32_t>(r.values.size());
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(n));
        for (std::int32_t j = 1; j <= n; ++j) store(1, j, r.values[static_cast<std::size_t>(j - 1)]);
        ifin.ifclause = 0;
        std::int32_t starts[10] = {}, ends[10] = {};
        const int got = byoptc(1, 1, n, starts, ends, r.maxg);
        EXPECT_EQ(got, r.want);
        for (int k = 0; k < got; ++k) {
            EXPECT_EQ(starts[k], r.starts[static_cast<std::size_t>(k)]);
            EXPECT_EQ(ends[k], r.ends[static_cast<std::size_t>(k)]);
        }
        dataset.nobs = 0;
    }
    std::int32_t s[1], e[1];
    EXPECT_EQ(byoptc(0, 3, 9, s, e, 1), 1);
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(e[0], 9);
}

}  // namespace
}  // namespace talvo
