// _regress against statsmodels on a generated fixture: OLS, aweights (WLS
// with the weights normalised to mean 1), fweights (OLS on the expanded
// rows), and without weights HC1, HC2, HC3 and cluster-robust variances.
// The table below comes from regress_statsmodels_ref.py (python3-statsmodels,
// the same fixture formulas); e(ll) and e(ll_0) are the normal log
// likelihood at statsmodels' residual and total sums of squares.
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
#include "engine/est/est_state.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/output.h"
#include "engine/stats/regress/regress_cmd.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Fits one linear model to a generated 60-row dataset once per row of a reference table and
// compares the estimates with stored numbers. Each smref pairs the text that ends the command with
// the results expected from it. The fixture data are built once, before the loop, because the fits
// only read them. Every pass then runs the command and takes its results from the "_b" and "VCE"
// matrices and the named estimation values, before the next command puts its own there.
struct smref {
    // Appended unchanged to "y x1 x2 x3 ", so a weight starts with its bracket and an option with
    // its comma.
    const char* opts;
    std::vector<double> b;  // regressors, then the constant
    // Holds k * k entries of the finished variance, already scaled by the residual variance. With
    // k = 4, entry 1 * 4 + 2 = 6 is the covariance of the x2 and x3 coefficients.
    std::vector<double> V;  // row-major, the same order
    // Among the unweighted rows only V and F change with the variance estimator; the coefficients
    // and the other five values are repeated.
    double r2, r2_a, F, rmse, ll, ll_0;
};

const smref kRefs[] = {
    {"",
     {0.50424597160414031, -1.4048549402396715, 0.41443321399735439, -0.33197004421941673},
     {0.015151167788865246, -7.8420107524441212e-05, -0.00056219468156033672, -0.0087115552700709128, -7.8420107524441212e-05, 0.027367855990517984, 0.0014704930532681581, -0.056260182198129359, -0.00056219468156033672, 0.0014704930532681581, 0.061052422354347775, -0.10496148747066265, -0.0087115552700709128, -0.056260182198129359, -0.10496148747066265, 0.35924374757548694},
     0.62383059069902713, 0.60367865805790355, 30.956365417081205, 2.002221849284727, -124.72197516260172, -154.05344557492842},
    {"[aw=w]",
     {0.51146463782794782, -1.4611744870425214, 0.13373496806944077, 0.14230173756556497},
     {0.015375579757719698, -0.00034228404638229182, 0.00013214311752341061, -0.0092012364617994093, -0.00034228404638229182, 0.025815839686060459, 0.00057538044937697412, -0.052115724071344023, 0.00013214311752341061, 0.00057538044937697412, 0.059092614526615593, -0.10003590916690722, -0.0092012364617994093, -0.052115724071344023, -0.10003590916690722, 0.34265887584544419},
     0.63847536001403427, 0.61910796858621464, 32.966512934566879, 1.9885859989739723, -124.31195582133354, -154.83470820040418},
    {"[fw=w]",
     {0.51146463782794915, -1.4611744870425216, 0.13373496806944013, 0.14230173756556841},
     {0.0035579853984805858, -7.9206225609127422e-05, 3.0578572650042631e-05, -0.0021292117432262976, -7.9206225609127422e-05, 0.0059739133157826084, 0.00013314588911203266, -0.012059836975187088, 3.0578572650042631e-05, 0.00013314588911203266, 0.013674324022687855, -0.023148805427052818, -0.0021292117432262976, -0.012059836975187088, -0.023148805427052818, 0.079292963005557146},
     0.63847536001403415, 0.63399364960098503, 142.46243089580679, 1.9369688486685523, -509.67901886746756, -634.82230362165706},
    {", robust",
     {0.50424597160414031, -1.4048549402396715, 0.41443321399735439, -0.33197004421941673},
     {0.0158580962014238, -0.00069436695495899065, -0.0027739351220158258, -0.0028071033634023243, -0.00069436695495899109, 0.016988246912286988, 0.004464722639726095, -0.039249516290766985, -0.0027739351220158249, 0.004464722639726095, 0.058982520964591015, -0.10808884923329319, -0.0028071033634023252, -0.039249516290766985, -0.10808884923329319, 0.32747213182791873},
     0.62383059069902713, 0.60367865805790355, 47.193500010470302, 2.002221849284727, -124.72197516260172, -154.05344557492842},
    {", hc2",
     {0.50424597160414031, -1.4048549402396715, 0.41443321399735439, -0.33197004421941673},
     {0.015916610935327445, -0.00061463587057844894, -0.0027955260677968853, -0.0028650197157102926, -0.00061463587057844862, 0.017127323807665865, 0.0045225963353384066, -0.039636665350661987, -0.0027955260677968862, 0.0045225963353384066, 0.059329801789778251, -0.10874193996634587, -0.0028650197157102921, -0.039636665350661987, -0.10874193996634587, 0.32877486995214872},
     0.62383059069902713, 0.60367865805790355, 47.008550191355106, 2.002221849284727, -124.72197516260172, -154.05344557492842},
    {", hc3",
     {0.50424597160414031, -1.4048549402396715, 0.41443321399735439, -0.33197004421941673},
     {0.01712383534120801, -0.00057296810232496651, -0.0030179034446403351, -0.0031347221788532195, -0.00057296810232496673, 0.018512258951472953, 0.004906199422928091, -0.042911918422607429, -0.0030179034446403351, 0.004906199422928091, 0.063963385698995595, -0.11724029858737489, -0.0031347221788532191, -0.042911918422607429, -0.11724029858737489, 0.35381009115958528},
     0.62383059069902713, 0.60367865805790355, 43.675308737569161, 2.002221849284727, -124.72197516260172, -154.05344557492842},
    {", cluster(g)",
     {0.50424597160414031, -1.4048549402396715, 0.41443321399735439, -0.33197004421941673},
     {0.019572003603141801, -0.0044234830654914375, 0.0015744463874711155, -0.014976960148364707, -0.0044234830654914384, 0.0067521660082751726, 0.01137071803399674, -0.035057657161525292, 0.0015744463874711159, 0.011370718033996757, 0.06359376644826141, -0.14801267132258539, -0.014976960148364707, -0.035057657161525278, -0.1480126713225853, 0.42933898025730954},
     0.62383059069902713, 0.60367865805790355, 176.99672918725813, 2.002221849284727, -124.72197516260172, -154.05344557492842},
};

class RegStatsmodels : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        // Saved before the assignment below replaces it, so that TearDown can put it back for
        // later tests.
        saved_macrolen_ = curcmd.macrolen;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        curcmd.macrolen = 33 * memlimits.maxmaxvar + 200;
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        bystate.byvar = 0;
        pgmrun.runprog = 0;
        // With one processor the cross products are accumulated serially, which keeps the parallel
        // paths out of this comparison.
        smpprocs.smpprocs_avail = smpprocs.smpprocs_inuse = 1;
        smpprocs.bVarProcs = false;
    }
    // Undoes SetUp in reverse: the rows and the macro length go first, then the dataset is closed,
    // and the base class is torn down last.
    void TearDown() override {
        dataset.nobs = 0;
        curcmd.macrolen = saved_macrolen_;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    int run(const std::string& args) {
        // The command is copied into a member because settok() is given a writable pointer to its
        // characters, which must stay valid while regress() parses them.
        line_ = args;
        cmdinit();
        outlevs.c_outlev = 0;
        curcmd.dynmattype = 5;
        dataset.i_nvar = dataset.nvar;
        settok(line_.data());
        const int rc = regress();
        // Sets the variable count back to i_nvar, which was taken from nvar before the command, so
        // variables counted only in nvar do not carry over to the next run.
        dataset.nvar = dataset.i_nvar;
        printed();
        return rc;
    }
    void fixture() {
        // The order here fixes the column numbers used by the store() calls below: y is 1 and g is
        // 6.
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"y", kTypeDouble}, {"x1", kTypeDouble}, {"x2", kTypeDouble},
                                                  {"x3", kTypeDouble}, {"w", kTypeDouble}, {"g", kTypeDouble}}));
        const std::int32_t n = 60;
        // Capacity must exceed n, not just equal it. If maxobs were 50, the request would be for
        // 60 - 50 + 1 = 11 more.
        if (n >= dataset.maxobs) { ASSERT_EQ(repartobs(static_cast<std::int64_t>(n) - dataset.maxobs + 1), 0); }
        dataset.nobs = n;
        for (std::int32_t j = 1; j <= n; ++j) {
            const double x1 = std::sin(0.3 * j) * 3 + j / 50.0;
            const double x2 = std::cos(0.7 * j) + (j % 5);
            const double x3 = ((j * 37) % 11) / 3.0;
            // The factor 1 + (j % 4) / 2.0 runs through 1, 1.5, 2 and 2.5, so the error spread
            // varies by row and the robust variances differ from the plain one. For j = 1 the
            // remainder is 41, giving -9 / 25 * 1.5 = -0.54.
            const double e = (((j * 7919) % 101) - 50) / 25.0 * (1 + (j % 4) / 2.0);
            store(1, j, 1 + 0.5 * x1 - 2 * x2 + 0.3 * x3 + e);
            store(2, j, x1);
            store(3, j, x2);
            store(4, j, x3);
            // Whole numbers from 1 to 7, so the same column can serve as frequency weights.
            store(5, j, 1 + (j * 13) % 7);
            // Nine clusters of unequal size: groups 1 to 6 have seven rows, groups 0, 7 and 8 have
            // six.
            store(6, j, j % 9);
        }
    }
    std::string line_;
    int saved_macrolen_ = 0;
};

// The bound is relative, with a small absolute floor for values near zero: for -7.84e-05 it is
// about 8.8e-15. A NaN result fails, since the comparison is then false.
void expect_rel(double got, double want, const std::string& what) {
    EXPECT_LE(std::fabs(got - want), 1e-10 * std::fabs(want) + 1e-15) << what << ": " << got << " vs " << want;
}

TEST_F(RegStatsmodels, AgreesToTenDigits) {
    ASSERT_NO_FATAL_FAILURE(fixture());
    for (const smref& r : kRefs) {
        const std::string cmd = std::string("y x1 x2 x3 ") + r.opts;
        ASSERT_EQ(run(cmd), 0) << cmd;
        matdf hb, hv;
        ASSERT_TRUE(matset_f("_b", 5, &hb));
        ASSERT_TRUE(matset_f("VCE", 5, &hv));
        const int k = static_cast<int>(r.b.size());
        // Checked first, because the loops below index both the stored matrices and the reference
        // vectors by k.
        ASSERT_EQ(hb.cols, k) << cmd;
        // A plain fit keeps the unscaled inverse; its variance is that times the MSE.
        const double scale = estres.lastest == kEstRegress ? est_regress()->mse : 1.0;
        for (int i = 0; i < k; ++i) {
            expect_rel(matel(hb, 0, i), r.b[static_cast<std::size_t>(i)], cmd + " b" + std::to_string(i));
            for (int j = 0; j < k; ++j)
                expect_rel(matel(hv, i, j) * scale, r.V[static_cast<std::size_t>(i * k + j)],
                           cmd + " V" + std::to_string(i) + std::to_string(j));
        }
        expect_rel(estval_get_double("r2"), r.r2, cmd + " r2");
        expect_rel(estval_get_double("r2_a"), r.r2_a, cmd + " r2_a");
        expect_rel(estval_get_double("F"), r.F, cmd + " F");
        expect_rel(estval_get_double("rmse"), r.rmse, cmd + " rmse");
        // For the plain fit the residual sum of squares is 2.00222^2 * 56 = 224.50, and -30 *
        // (ln(2 pi) + ln(224.50 / 60) + 1) = -124.72.
        expect_rel(estval_get_double("ll"), r.ll, cmd + " ll");
        expect_rel(estval_get_double("ll_0"), r.ll_0, cmd + " ll_0");
    }
}

}  // namespace
}  // namespace talvo
