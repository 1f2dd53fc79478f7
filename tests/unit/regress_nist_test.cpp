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

#include "engine/core/interp.h"
#include "engine/core/processors.h"
#include "engine/core/results.h"
#include "engine/core/settings.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/version_standin.h"
#include "engine/matrix/matrix_store.h"
#include "engine/output/output.h"
#include "engine/stats/est_state.h"
#include "engine/stats/regress_cmd.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

std::string nistdir() {
    const char* sys = std::getenv("SYSDIR_TALVO");
    const std::string base = sys && *sys ? std::string(sys) + "/../test-data/gretl"
                                         : (std::filesystem::temp_directory_path() / "talvo-test-data/gretl").string();
    const std::string dir = base + "/x/usr/share/gretl/data/nist";
    if (std::ifstream(dir + "/Wampler5.dat").good()) return dir;
    const std::string cmd = "mkdir -p '" + base + "' && cd '" + base +
                            "' && apt-get download gretl-data >/dev/null 2>&1 && dpkg -x gretl-data_*.deb x";
    if (std::system(cmd.c_str()) != 0) return "";
    return std::ifstream(dir + "/Wampler5.dat").good() ? dir : "";
}

// A certified file: the data block, the parameters with their standard
// deviations, the residual standard deviation and R-squared.
struct nistfile {
    std::vector<std::vector<double>> rows;
    std::vector<double> b, se;
    double rsd = 0, r2 = 0;
};

double num(const std::string& w) { return std::strtod(w.c_str(), nullptr); }

nistfile readnist(const std::string& path) {
    nistfile f;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::size_t start = 0;
    bool inparams = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream s(lines[i]);
        std::vector<std::string> w;
        for (std::string t; s >> t;) w.push_back(t);
        if (lines[i].rfind("Data:", 0) == 0) start = i + 1;
        if (!w.empty() && w[0] == "Parameter") inparams = true;
        if (inparams && w.size() == 3 && w[0].size() >= 2 && w[0][0] == 'B') {
            f.b.push_back(num(w[1]));
            f.se.push_back(num(w[2]));
        }
        if (!w.empty() && w[0] == "Residual") inparams = false;
        if (w.size() == 3 && w[0] == "Standard" && w[1] == "Deviation") f.rsd = num(w[2]);
        if (w.size() == 2 && w[0] == "R-Squared") f.r2 = num(w[1]);
    }
    for (std::size_t i = start; i < lines.size(); ++i) {
        std::istringstream s(lines[i]);
        std::vector<double> row;
        for (std::string w; s >> w;) row.push_back(num(w));
        if (!row.empty()) f.rows.push_back(row);
    }
    return f;
}

double lre(double got, double exact) {
    if (got == exact) return 99;
    const double err = exact != 0 ? std::fabs(got - exact) / std::fabs(exact) : std::fabs(got);
    return -std::log10(err);
}

class RegNist : public testsup::RoutedStreamTest {
protected:
    void SetUp() override {
        RoutedStreamTest::SetUp();
        saved_macrolen_ = macrolen;
        saved_tol_ = matrind;
        ASSERT_NO_FATAL_FAILURE(testsup::open_dataset(16 << 20));
        macrolen = 33 * maxmaxvar + 200;
        talvo_varabbrev = 1;
        setvernum(1010);
        byvar = 0;
        runprog = 0;
        smpprocs_avail = smpprocs_inuse = 1;
        bVarProcs = false;
    }
    void TearDown() override {
        matrind = saved_tol_;
        nobs = 0;
        macrolen = saved_macrolen_;
        testsup::close_dataset();
        RoutedStreamTest::TearDown();
    }
    int run(const std::string& args) {
        line_ = args;
        cmdinit();
        c_outlev = 0;
        dynmattype = 5;
        i_nvar = nvar;
        settok(line_.data());
        const int rc = regress();
        nvar = i_nvar;
        printed();
        return rc;
    }
    std::string line_;
    int saved_macrolen_ = 0;
    matrinddf saved_tol_{};
};

TEST_F(RegNist, NineDigitsOnEveryCertifiedDataset) {
    const std::string dir = nistdir();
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
        const nistfile f = readnist(dir + "/" + m.file + ".dat");
        ASSERT_FALSE(f.rows.empty());
        nvar = i_nvar = 0;
        nobs = 0;
        const int n = static_cast<int>(f.rows.size());
        const int ncol = m.degree > 0 ? m.degree + 1 : static_cast<int>(f.rows[0].size());
        for (int c = 0; c < ncol; ++c) ASSERT_EQ(addvar(("c" + std::to_string(c + 1)).c_str(), kTypeDouble), 0);
        if (n >= maxobs) { ASSERT_EQ(repartobs(n - maxobs + 1), 0); }
        nobs = n;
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
            EXPECT_GE(lre(b, f.b[static_cast<std::size_t>(c)]), m.digits) << "B" << c << " " << b;
            EXPECT_GE(lre(se, f.se[static_cast<std::size_t>(c)]), m.digits) << "se B" << c << " " << se;
            worst = std::min({worst, lre(b, f.b[static_cast<std::size_t>(c)]), lre(se, f.se[static_cast<std::size_t>(c)])});
        }
        EXPECT_GE(lre(estval_get_double("rmse"), f.rsd), m.digits);
        EXPECT_GE(lre(estval_get_double("r2"), f.r2), m.digits);
        worst = std::min({worst, lre(estval_get_double("rmse"), f.rsd), lre(estval_get_double("r2"), f.r2)});
        std::printf("[ digits ] %-9s %.1f\n", m.file, worst);
    }
}

}  // namespace
}  // namespace talvo
