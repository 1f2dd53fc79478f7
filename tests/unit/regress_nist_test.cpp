// Accuracy of _regress on the certified linear-regression datasets (Norris,
// Pontius, NoInt1, NoInt2, Filip, Longley, Wampler1-5). The files come from
// the Debian package gretl-data, fetched at the first run with `apt-get
// download` and unpacked with `dpkg -x` into the build tree's test-data
// folder (nothing is installed; the folder is shared with the summaries'
// accuracy test); the test is skipped only when the package cannot be had.
// The certified values are read from each file's header. Every coefficient,
// standard error, the residual standard deviation and R-squared must agree
// to at least 9 significant digits (log relative error >= 9), except on
// Filip: its regressors x^2 ... x^10 are stored as doubles, and rounding them
// differently (pow against repeated products, both within an ulp) moves the
// coefficients in the eighth digit, so no solver reaches 9 digits from these
// data; the fit must agree to 7.5 digits there (7.6 is reached).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/est/est_state.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/output.h"
#include "engine/stats/regress/regress_cmd.h"
#include "tests/unit/nist_data.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class RegNist : public testsup::DatasetTest {
protected:
    RegNist() : DatasetTest(16 << 20) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        saved_tol_ = matrind;
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
    }
    void TearDown() override {
        matrind = saved_tol_;
        DatasetTest::TearDown();
    }
    int run(const std::string& args) {
        curcmd.dynmattype = 5;
        const int rc = testsup::run_command(line_, regress, args.c_str());
        printed();
        return rc;
    }
    std::string line_;
    matrinddf saved_tol_{};
};

TEST_F(RegNist, NineDigitsOnEveryCertifiedDataset) {
    const std::string dir = testsup::nist_dir();
    if (dir.empty()) GTEST_SKIP() << "gretl-data could not be downloaded (apt-get download failed)";
    struct model {
        const char* file;
        int degree;  // polynomial degree in x; 0: the columns as they are
        bool nocons;
        double digits = 9;
    };
    const model models[] = {{"Norris", 1, false},   {"Pontius", 2, false},  {"NoInt1", 1, true},
                            {"NoInt2", 1, true},    {"Filip", 10, false, 7.5},   {"Longley", 0, false},
                            {"Wampler1", 5, false}, {"Wampler2", 5, false}, {"Wampler3", 5, false},
                            {"Wampler4", 5, false}, {"Wampler5", 5, false}};
    for (const model& m : models) {
        SCOPED_TRACE(m.file);
        const testsup::nist_file f = testsup::read_nist(dir + "/" + m.file + ".dat");
        ASSERT_FALSE(f.rows.empty());
        dataset.nvar = dataset.i_nvar = 0;
        dataset.nobs = 0;
        const int n = static_cast<int>(f.rows.size());
        const int ncol = m.degree > 0 ? m.degree + 1 : static_cast<int>(f.rows[0].size());
        for (int c = 0; c < ncol; ++c) ASSERT_EQ(addvar(("c" + std::to_string(c + 1)).c_str(), kTypeDouble), 0);
        if (n >= dataset.maxobs) { ASSERT_EQ(repartobs(n - dataset.maxobs + 1), 0); }
        dataset.nobs = n;
        for (int j = 1; j <= n; ++j) {
            const auto& row = f.rows[static_cast<std::size_t>(j - 1)];
            store(1, j, row[0]);
            for (int c = 1; c < ncol; ++c) store(c + 1, j, m.degree > 0 ? std::pow(row[1], c) : row[static_cast<std::size_t>(c)]);
        }
        // Filip keeps pivots far below the default relative tolerance.
        matrind = saved_tol_;
        if (std::string(m.file) == "Filip") matrind.tol_1 = 1e-30;
        std::string cmd = "c1";
        for (int c = 2; c <= ncol; ++c) cmd += " c" + std::to_string(c);
        if (m.nocons) cmd += ", noconstant";
        ASSERT_EQ(run(cmd), 0) << cmd;
        matdf hb, hv;
        ASSERT_TRUE(matset_f("_b", 5, &hb));
        ASSERT_TRUE(matset_f("VCE", 5, &hv));
        const double mse = est_regress()->mse;
        const int k = hb.cols;
        ASSERT_EQ(k, static_cast<int>(f.b.size()));
        // The certified B0 is the constant, which comes last here.
        double worst = 99;
        for (int i = 0; i < k; ++i) {
            const int c = m.nocons ? i : (i == k - 1 ? 0 : i + 1);
            const double b = matel(hb, 0, i), se = std::sqrt(matel(hv, i, i) * mse);
            EXPECT_GE(testsup::log_rel_error(b, f.b[static_cast<std::size_t>(c)]), m.digits) << "B" << c << " " << b;
            EXPECT_GE(testsup::log_rel_error(se, f.se[static_cast<std::size_t>(c)]), m.digits) << "se B" << c << " " << se;
            worst = std::min({worst, testsup::log_rel_error(b, f.b[static_cast<std::size_t>(c)]), testsup::log_rel_error(se, f.se[static_cast<std::size_t>(c)])});
        }
        EXPECT_GE(testsup::log_rel_error(estval_get_double("rmse"), f.rsd), m.digits);
        EXPECT_GE(testsup::log_rel_error(estval_get_double("r2"), f.r2), m.digits);
        worst = std::min({worst, testsup::log_rel_error(estval_get_double("rmse"), f.rsd), testsup::log_rel_error(estval_get_double("r2"), f.r2)});
        std::printf("[ digits ] %-9s %.1f\n", m.file, worst);
    }
}

}  // namespace
}  // namespace talvo
