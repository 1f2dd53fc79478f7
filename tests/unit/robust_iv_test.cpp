// The robust variance of two-stage least squares: the sandwich built from
// the first-stage projections of the regressors, against reference values
// (statsmodels IV2SLS coefficients; HC1 by statsmodels' heteroskedasticity
// covariance on the projected regressors with the structural residuals, and
// the clustered form by numpy), plus the checks of the first-stage matrix.
//
// Fixture (12 observations): y on x1 (endogenous), x2 (exogenous) and a
// constant, instruments x2, z1 and the constant; clusters g.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/est/est_sample.h"
#include "engine/est/robust.h"
#include "engine/lang/parser.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using V = std::vector<double>;

const V kY = {3, 5, 4, 8, 7, 9, 12, 10, 11, 15, 14, 18};
const V kX1 = {1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 9};
const V kX2 = {2, 1, 4, 3, 5, 2, 6, 4, 7, 5, 3, 8};
const V kZ1 = {1, 3, 2, 2, 5, 3, 4, 7, 5, 6, 9, 8};
const V kG = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4};

// IV2SLS coefficients (x1, x2, _cons).
const V kB = {1.481790767803293, 0.2741823242867091, 1.4857341684064043};
// First-stage coefficients P (rows x1, x2, _cons; columns x2, z1, _cons).
const V kP = {0.3101269742954477, 0.8010529575720038, -0.21368844843604995, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
// (Xh'Xh)^-1 with Xh = Z P'.
const V kA = {0.02876442906454662,  -0.022297258771510987, -0.04372579317530066,
              -0.022297258771510984, 0.03741834488664109,  -0.0499977911963274,
              -0.04372579317530066, -0.0499977911963274,   0.499354980900709};
// HC1 (statsmodels) and clustered, G/(G-1) (N-1)/(N-k).
const V kHC1 = {0.03455861042105598,  -0.026898261604216368, -0.0673712685709423,
                -0.026898261604216368, 0.04722558669787845,  -0.03055577666168517,
                -0.06737126857094229, -0.03055577666168517,  0.5325473752959003};
const V kCluster = {0.07188085387122745,  -0.0523059470771577,   -0.14132356611342758,
                    -0.0523059470771577,  0.06357715569206596,   -0.0060154745527470944,
                    -0.14132356611342767, -0.006015474552747061, 0.7955275633245106};

class RobustIv : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        outlevs.c_outlev = 0;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        bystate.byvar = 0;
        bystate.lastby = 1;
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
        smpprocs.bVarProcs = false;
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble},
                                                   {"x1", kTypeDouble},
                                                   {"x2", kTypeDouble},
                                                   {"z1", kTypeDouble},
                                                   {"g", kTypeDouble},
                                                   {"sc", kTypeDouble}}));
        dataset.nobs = 12;
        const V* cols[] = {&kY, &kX1, &kX2, &kZ1, &kG};
        for (int v = 0; v < 5; ++v)
            for (std::int32_t j = 1; j <= dataset.nobs; ++j) store(v + 1, j, (*cols[v])[static_cast<std::size_t>(j - 1)]);
        // Structural residuals: y minus the fit on the regressors themselves.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            const auto k = static_cast<std::size_t>(j - 1);
            store(6, j, kY[k] - kB[0] * kX1[k] - kB[1] * kX2[k] - kB[2]);
        }
        // The reordered list: y, x1 (endogenous), x2 (exogenous), z1.
        vlist.lnvar = 4;
        vlist.varlist_vr = {1, 2, 3, 4};
        vlist.varlist_rcp.assign(4, rcpslotdf{nullptr, 0});
        for (int i = 0; i < 4; ++i) vlist.varlist_rcp[static_cast<std::size_t>(i)].varno = i + 1;
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
        estsample.fastaccess0 = estsample.fastaccess1 = estsample.fastaccess2 = 0;
        saved_family_ = curcmd.dynmattype;
        curcmd.dynmattype = kDmMatrix;
        ASSERT_NE(matstorx("z'z", kMatFull, kP.data(), 3, 0, 2, 0, 2), nullptr);
        estval_clear();
    }
    void TearDown() override {
        umaterase("z'z", kDmMatrix);
        curcmd.dynmattype = saved_family_;
        estval_clear();
        vlist.lnvar = 0;
        dataset.nobs = 0;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    robdf request() {
        robdf r;
        resetrobust(&r);
        r.scorevar = 6;
        r.robust = 1;
        r.k = 2;
        r.hascons = 1;
        r.rank = 3;
        r.N = 12;
        r.regfactor = 1;
        r.firststageflag = 1;
        r.firststage = "z'z";
        r.ivfirst = 2;
        r.ivlast = 3;
        return r;
    }
    V variance() {
        const auto ms = static_cast<std::size_t>(memlimits.matsize);
        V v(ms * ms, 0.0);
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b) v[a * ms + b] = kA[a * 3 + b];
        return v;
    }
    static void expect_v(const V& v, const V& ref) {
        const auto ms = static_cast<std::size_t>(memlimits.matsize);
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b)
                EXPECT_NEAR(v[a * ms + b], ref[a * 3 + b], 1e-10 * std::fabs(ref[a * 3 + b])) << a << "," << b;
    }
    int saved_family_ = 0;
};

TEST_F(RobustIv, ProjectedSandwichMatchesReference) {
    V work(static_cast<std::size_t>(memlimits.matsize));
    struct {
        const char* what;
        bool cluster;
        const V* ref;
    } cases[] = {{"HC1", false, &kHC1}, {"cluster", true, &kCluster}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        estval_clear();
        robdf r = request();
        if (c.cluster) r.clustvar = 5;
        V v = variance();
        ASSERT_EQ(robust(&r, v.data(), work.data()), 0) << printed();
        expect_v(v, *c.ref);
        EXPECT_EQ(estval_get_double("df_r"), c.cluster ? 3 : 9);
        char buf[245];
        estval_use_vcetype(buf);
        EXPECT_STREQ(buf, "Robust");
    }
    // Without the projection the regressors themselves enter the middle
    // matrix, which gives another variance: the flag matters.
    robdf r = request();
    r.firststageflag = 0;
    V v = variance();
    ASSERT_EQ(robust(&r, v.data(), work.data()), 0);
    EXPECT_GT(std::fabs(v[0] - kHC1[0]), 1e-3);
}

// The first-stage matrix must exist and fit the regressors and instruments;
// V is left alone when it does not.
TEST_F(RobustIv, FirstStageMatrixChecks) {
    V work(static_cast<std::size_t>(memlimits.matsize));
    struct {
        const char* what;
        const char* name;
        std::int32_t ivfirst, ivlast;
        unsigned char hascons;
        int rc;
    } cases[] = {
        {"absent", "nosuch", 2, 3, 1, 111},
        {"one instrument too few", "z'z", 3, 3, 1, 503},
        {"past the list", "z'z", 3, 4, 1, 503},
        {"no constant column", "z'z", 2, 3, 0, 503},
        {"reversed range", "z'z", 3, 2, 1, 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        robdf r = request();
        r.firststage = c.name;
        r.ivfirst = c.ivfirst;
        r.ivlast = c.ivlast;
        r.hascons = c.hascons;
        if (!c.hascons) r.k = 3;  // three regressors: P must then be 3 x 2
        V v = variance();
        EXPECT_EQ(robust(&r, v.data(), work.data()), c.rc);
        EXPECT_EQ(v, variance());
        printed();
    }
}

}  // namespace
}  // namespace talvo
