// summarize, count and the weight list on one and on four processors, the
// bad-weight code reported in thread order, a break clearing r(), the
// compensated step, and the distinct-value index of the tables giving the
// same list as the linear search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/accum.h"
#include "engine/stats/describe/count_ktau.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabulate.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Runs summarize and count over the same generated data on one and on four processors and compares
// what they leave in r(). In the fixture, fill() builds the data, run() issues one command and
// drops its printout, and r() reads a result back. The order matters: procs() comes before the
// command it should affect, and r() reflects the last command run. Counts and extremes must agree
// exactly, sums only to rounding. The index test leaves the commands aside and feeds tbadd() the
// same rows with and without an index.
class SummThreads : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
    }
    void TearDown() override {
        // The stop flag is global, so a value left at 1 would carry over into the next test.
        breakflags.stopflag.store(0);
        DatasetTest::TearDown();
    }
    int run(int (*handler)(), const char* args) {
        const int rc = testsup::run_command(line_, handler, args);
        // Called only to empty the captured output, so text from one command does not pile up
        // behind the next.
        printed();
        return rc;
    }
    // An absent result and one stored as missing look the same here. Tests that expect r() to be
    // cleared therefore run a successful command first.
    static double r(const char* name) {
        double v = stmissing_;
        return retval_get_scalar(name, &v) ? v : stmissing_;
    }
    // x: a spread of values with missing ones, w: positive integer weights.
    void fill(std::int32_t n) {
        // The variables are used by number below: x is 1, w is 2, v is 3. A fatal failure returns
        // only from the function it occurs in, hence the wrapper here and around each call of
        // fill().
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}, {"w", kTypeDouble}, {"v", kTypeFloat}}));
        ASSERT_NO_FATAL_FAILURE(obs(n));
        for (std::int32_t j = 1; j <= n; ++j) {
            // Values lie between 999000 and 1001000, a large mean with a small spread, which costs
            // digits when a variance is computed carelessly. Every 97th row is missing instead,
            // and the weights cycle through 1 to 5.
            const double u = std::sin(j * 0.7) * 1e3 + 1e6;
            store(1, j, j % 97 == 0 ? stmissing_ : u);
            store(2, j, 1 + j % 5);
            store(3, j, std::cos(j * 0.3));
        }
    }

    static constexpr double stmissing_ = 0x1p+1023;
    std::string line_;
};

TEST(SummAccum, CompensatedStepKeepsTheLostOnes) {
    compsum s;
    // Doubles near 1e16 are 2 apart, so adding 1 leaves the sum at 1e16. Both lost ones collect in
    // e, the last term brings s to 0, and total() returns 0 + 2.
    for (double x : {1e16, 1.0, 1.0, -1e16}) s.add(x);
    EXPECT_EQ(s.s, 0.0);
    EXPECT_EQ(s.e, 2.0);
    EXPECT_EQ(s.total(), 2.0);
}

TEST_F(SummThreads, SameResultsOnOneAndFourProcessors) {
    ASSERT_NO_FATAL_FAILURE(fill(200000));
    struct result {
        double N, sum_w, mean, Var, min, max, sum;
    };
    const char* cases[] = {"x v", "x v if v > 0", "x [aw=w]", "x [fw=w] if v < .5", "x [iw=w] in 7/150000"};
    for (const char* c : cases) {
        std::vector<result> got;
        for (int p : {1, 4}) {
            procs(p);
            ASSERT_EQ(run(summariz, c), 0) << c;
            // After a command on several variables r() describes the last one, so the case "x v"
            // compares the results of v.
            got.push_back({r("N"), r("sum_w"), r("mean"), r("Var"), r("min"), r("max"), r("sum")});
        }
        EXPECT_EQ(got[0].N, got[1].N) << c;
        EXPECT_EQ(got[0].min, got[1].min) << c;
        EXPECT_EQ(got[0].max, got[1].max) << c;
        // Splitting the rows among threads changes the order of the additions and so their
        // rounding. Hence a relative tolerance here, but equality for N, min and max.
        EXPECT_NEAR(got[0].sum_w, got[1].sum_w, 1e-13 * std::fabs(got[0].sum_w)) << c;
        EXPECT_NEAR(got[0].mean, got[1].mean, 1e-13 * std::fabs(got[0].mean)) << c;
        EXPECT_NEAR(got[0].Var, got[1].Var, 1e-13 * std::fabs(got[0].Var)) << c;
        EXPECT_NEAR(got[0].sum, got[1].sum, 1e-13 * std::fabs(got[0].sum)) << c;
    }
    // Several variables are summarised together: the same sums as alone.
    for (int p : {1, 4}) {
        procs(p);
        ASSERT_EQ(run(summariz, "v [aw=w]"), 0);
        const double alone[3] = {r("mean"), r("Var"), r("sum")};
        ASSERT_EQ(run(summariz, "x v [aw=w]"), 0);
        // With the processor count unchanged, adding x to the list must not alter a single bit of
        // the results for v.
        EXPECT_EQ(r("mean"), alone[0]);
        EXPECT_EQ(r("Var"), alone[1]);
        EXPECT_EQ(r("sum"), alone[2]);
    }
    // The mean of x about 1e6 with a spread of 1e3: the two-pass variance
    // is that of the same values shifted, to rounding.
    procs(4);
    ASSERT_EQ(run(summariz, "x"), 0);
    const double v1 = r("Var");
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (talvo_data(1, j) < stmissing_) store(1, j, talvo_data(1, j) - 1e6);
    ASSERT_EQ(run(summariz, "x"), 0);
    EXPECT_NEAR(r("Var"), v1, 1e-9 * v1);
}

TEST_F(SummThreads, CountSameOnOneAndFourProcessors) {
    ASSERT_NO_FATAL_FAILURE(fill(200000));
    for (const char* c : {"", "if v > .5", "if x > 1000500 in 10/190000", "if x >= ."}) {
        std::vector<double> got;
        for (int p : {1, 4}) {
            procs(p);
            ASSERT_EQ(run(countcmd, c), 0) << c;
            got.push_back(r("N"));
        }
        EXPECT_EQ(got[0], got[1]) << c;
    }
    procs(4);
    ASSERT_EQ(run(countcmd, "if x >= ."), 0);
    // Row numbers divisible by 97 hold the missing values: 200000 / 97 is 2061 in integer
    // division, the last being row 199917.
    EXPECT_EQ(r("N"), 200000 / 97);
}

TEST_F(SummThreads, FirstBadWeightInThreadOrder) {
    ASSERT_NO_FATAL_FAILURE(fill(200000));
    struct badcase {
        std::int32_t first, second;
        double wfirst, wsecond;
        int rc;
    };
    // One bad weight early (thread 0's share) and one late (thread 3's).
    const badcase cases[] = {{10, 190000, 2.5, -1, 401}, {10, 190000, -1, 2.5, 402}};
    for (const badcase& b : cases) {
        store(2, b.first, b.wfirst);
        store(2, b.second, b.wsecond);
        for (int p : {1, 4}) {
            procs(p);
            // Sets r(N) with an unweighted run, so that finding it missing afterwards shows the
            // failing command cleared it.
            ASSERT_EQ(run(summariz, "x"), 0);
            EXPECT_EQ(run(summariz, "x [fw=w]"), b.rc) << p;
            EXPECT_EQ(r("N"), stmissing_) << "r() cleared";
        }
        // Puts back what fill() stored: both row numbers are multiples of 5, so their weight was 1
        // + 0.
        store(2, b.first, 1);
        store(2, b.second, 1);
    }
}

TEST_F(SummThreads, BreakStopsAndClearsResults) {
    ASSERT_NO_FATAL_FAILURE(fill(200000));
    for (int p : {1, 4}) {
        procs(p);
        for (const auto& [handler, args] : std::vector<std::pair<int (*)(), const char*>>{
                 {summariz, "x v"}, {summariz, "x [aw=w]"}, {summariz, "x if v > 0"}, {countcmd, "if v > 0"}}) {
            ASSERT_EQ(run(summariz, "x"), 0);
            // The flag is raised before the handler starts, and the command must end with return
            // code 1 and leave no r(N) from the run above.
            breakflags.stopflag.store(1);
            EXPECT_EQ(run(handler, args), 1) << args;
            breakflags.stopflag.store(0);
            EXPECT_EQ(r("N"), stmissing_) << args;
        }
    }
}

TEST_F(SummThreads, IndexGivesTheSameListAsTheLinearSearch) {
    ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"d", kTypeDouble}, {"s", 4}}));
    ASSERT_NO_FATAL_FAILURE(obs(600));
    const double specials[] = {0.0, -0.0, stmissing_, misval_code(1), 1e-300, -1e300};
    const char* strs[] = {"", "a", "ab", "b", "abc", "\xff", "A"};
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        // The ordinary values are multiples of 0.25 from -10 to 9.75, so duplicates are frequent.
        // Rows divisible by 11 bring in the specials, among them 0.0 and -0.0, which compare equal
        // although their bits differ.
        store(1, j, j % 11 == 0 ? specials[j % 6] : std::floor(std::sin(j) * 40) / 4);
        sstore(2, j, strs[(j * 7) % 7 == 0 ? j % 7 : (j * 3) % 7]);
    }
    for (int var : {1, 2}) {
        const int isstr = var == 2;
        std::vector<std::int32_t> a(1000), b(1000);
        // ca and cb hold the position of the last entry, so -1 is the empty list and the
        // comparison below runs up to and including ca.
        int ca = -1, cb = -1;
        tbindex_ptr idx = tbindex_make();
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            const int ka = tbadd(var, j, isstr, a.data(), ca, 1000, nullptr);
            // Same call as above except for the index, so the returned position must match row by
            // row, not just the final list.
            const int kb = tbadd(var, j, isstr, b.data(), cb, 1000, idx.get());
            ASSERT_EQ(ka, kb) << j;
        }
        ASSERT_EQ(ca, cb);
        for (int k = 0; k <= ca; ++k) EXPECT_EQ(a[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(k)]);
    }
}

}  // namespace
}  // namespace talvo
