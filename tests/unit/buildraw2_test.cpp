// The self-selecting cross-product builder against the moment-matrix
// builder: for each kernel (raw or about the means, with or without
// weights), with an if qualifier, missing values and a string or numeric
// extra variable, the same matrix, minima, maxima, sample marker and
// normalised weights; its refusals; and one and four processors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/est/est_sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/buildraw2.h"
#include "engine/stats/regress/moment.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

struct b2result {
    std::vector<double> M;
    std::vector<float> mn, mx;
    std::vector<double> marker, wgt;
};

b2result g_res;
unsigned char g_dev = 0;
int g_extra = 0;
bool g_self = false;

// Parses "varlist [weight] [if]" and builds with one builder or the other,
// keeping the results while the work variables exist.
int probe() {
    prsperm.vable = perm_allowed;
    prsperm.wgtable = perm_allowed;
    prsperm.wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight;
    if (const int rc = parse(); rc) return rc;
    findscal(wgt_aweight, 1);
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = dclestcmd(); rc) return rc;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    g_res.M.assign(ms * ms, -7.0);
    g_res.mn.assign(ms, 0.0f);
    g_res.mx.assign(ms, 0.0f);
    int rc;
    if (g_self) {
        rc = buildraw2(g_res.M.data(), g_res.mn.data(), g_res.mx.data(), g_dev, 1, g_extra, 1);
    } else {
        const unsigned char dev = g_dev;
        // With the summary table the builder keeps minima and maxima.
        rc = bmwrk(1, g_res.M.data(), 0, 1, 0, &dev, g_extra, g_res.mn.data(), g_res.mx.data());
    }
    g_res.marker.clear();
    g_res.wgt.clear();
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        const bool in = talvo_data(estsample.fastaccess0, j) == 1;
        g_res.marker.push_back(in);
        g_res.wgt.push_back(in && wgt.weclause ? talvo_data(estsample.fastaccess2, j) : 0.0);
    }
    return rc;
}

class Buildraw2 : public testsup::DatasetTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
        curcmd.dynmattype = 5;
        testsup::set_procs(1);
        // y, x1, x2 with missing values, a string s (empty in places), a
        // numeric extra e (missing in places), weights w (integer) and a
        // non-integer weight f.
        const char* names[] = {"y", "x1", "x2", "e", "w", "f"};
        for (const char* n : names) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_EQ(addvar("s", 4), 0);
        ASSERT_NO_FATAL_FAILURE(obs(400));
        for (std::int32_t j = 1; j <= 400; ++j) {
            store(1, j, j % 9 == 0 ? 0.0 : 3 + std::sin(0.7 * j) * 2);
            store(2, j, j % 13 == 0 ? stmissing : 1e4 + std::cos(0.3 * j));
            store(3, j, j % 17 == 0 ? stmissing : (j % 5) * 0.25);
            store(4, j, j % 11 == 0 ? stmissing : j);
            store(5, j, 1 + j % 4);
            store(6, j, 0.5 + j % 3);
            sstore(7, j, j % 7 == 0 ? "" : "ab");
        }
    }
    void TearDown() override {
        testsup::set_procs(1);
        DatasetTest::TearDown();
    }
    int build(bool self, const char* args, unsigned char dev, int extra) {
        g_self = self;
        g_dev = dev;
        g_extra = extra;
        const int rc = testsup::run_command(line_, probe, args);
        printed_ = printed();
        return rc;
    }
    std::string line_, printed_;
};

bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

TEST_F(Buildraw2, SameAsMomentMatrix) {
    const int V = 3;
    const std::size_t ms = static_cast<std::size_t>(memlimits.matsize);
    struct {
        const char* args;
        int extra;
    } cases[] = {
        {"y x1 x2", 0},
        {"y x1 x2 if y > 2", 4},
        {"y x1 x2 [fw=w]", 7},
        {"y x1 x2 [aw=w] if x2 > 0", 4},
        {"y x1 x2 [iw=w]", 0},
        {"y x1 x2 [aw=w] in 5/50", 7},
    };
    for (const auto& c : cases)
        for (unsigned char dev : {0, 1}) {
            SCOPED_TRACE(std::string(c.args) + (dev ? " about the means" : " raw") + " extra " + std::to_string(c.extra));
            ASSERT_EQ(build(false, c.args, dev, c.extra), 0);
            const b2result ref = g_res;
            const std::string refout = printed_;
            ASSERT_EQ(build(true, c.args, dev, c.extra), 0);
            // The sum of aweights printed is that of the kept sample (the
            // moment-matrix builder goes on with its table).
            EXPECT_EQ(refout.rfind(printed_, 0), 0u) << printed_ << refout;
            for (int i = 0; i <= V; ++i) {
                for (int j = 0; j <= V; ++j)
                    EXPECT_PRED2(close, g_res.M[i * ms + j], ref.M[i * ms + j]) << i << "," << j;
                if (i > 0) {
                    EXPECT_EQ(g_res.mn[i], ref.mn[i]) << i;
                    EXPECT_EQ(g_res.mx[i], ref.mx[i]) << i;
                }
            }
            EXPECT_EQ(g_res.marker, ref.marker);
            for (std::size_t j = 0; j < ref.wgt.size(); ++j) EXPECT_PRED2(close, g_res.wgt[j], ref.wgt[j]) << j;
        }
}

TEST_F(Buildraw2, Refusals) {
    struct {
        const char* args;
        int rc;
    } cases[] = {
        {"y x1 x2 [fw=f]", 401},
        {"y x1 x2 in 1", 2001},
        {"y x1 x2 if y > 100", 2000},
        {"y x1 x2 in 13", 2000},  // x1 missing there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(build(true, c.args, 0, 0), c.rc);
    }
}

TEST_F(Buildraw2, ProcessorsAgree) {
    for (unsigned char dev : {0, 1}) {
        testsup::set_procs(1);
        ASSERT_EQ(build(true, "y x1 x2 [aw=w] if x2 > 0", dev, 7), 0);
        const b2result one = g_res;
        testsup::set_procs(4);
        ASSERT_EQ(build(true, "y x1 x2 [aw=w] if x2 > 0", dev, 7), 0);
        for (std::size_t i = 0; i < one.M.size(); ++i)
            if (one.M[i] != -7.0) {
                EXPECT_PRED2(close, g_res.M[i], one.M[i]) << i;
            }
        EXPECT_EQ(g_res.marker, one.marker);
    }
}

}  // namespace
}  // namespace talvo
