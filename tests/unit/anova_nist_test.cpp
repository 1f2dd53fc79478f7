// Accuracy of _regress and summarize on the certified one-way analysis-of-
// variance datasets (SmLs01-09, AtmWtAg, SiRstv), the response regressed on
// indicators of every group but the first. The files come from the Debian
// package python3-scipy, fetched at the first run with `apt-get download`
// and unpacked with `dpkg -x` into the build tree's test-data folder
// (nothing is installed); the test is skipped only when the package cannot
// be had.
//
// The model sum of squares, F and R-squared must agree to at least 9
// significant digits with the exact values of the stored doubles, and so
// must the variance of the response from summarize (the total sum of
// squares over N - 1). The exact values below were computed once in
// rational arithmetic (Python fractions) from the doubles the files' decimal
// numbers read into. Where those doubles are the certified decimal data to
// within 9 digits (all but SmLs07-09, whose responses near 1e12 carry only a
// few decimals in a double), the results must also meet the certified
// values to 9 digits.
//
// anova y g on the same data, read from a CSV file of the data block's
// own text by insheet with double storage: between and within sums of squares, F,
// R-squared and the residual standard deviation, to 9 digits against the
// exact values and, where the doubles hold the certified data, against the
// certified ones; on SmLs07-09 (13-digit responses that keep about 4 digits
// of each deviation in a double) to 3.5 digits against the certified values.
//
// oneway on the same data: r(mss), r(F) and r(rss) (= var (n - 1) - mss)
// to 9 digits; SmLs04-09 put a large common offset on small deviations,
// which sums of raw values and squares would cancel away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/insheet_cmd.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anova_cmd.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tabulate.h"
#include "engine/stats/regress/regress_cmd.h"
#include "tests/unit/nist_data.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

struct anovaref {
    const char* file;
    int n, groups;
    const char* mss;
    const char* F;
    const char* r2;
    const char* var;  // of the response
    bool certified;   // the doubles hold the certified data to 9 digits
};

const anovaref refs[] = {
    {"SmLs01", 189, 9, "1.680000000000001e+00", "2.100000000000000e+01", "4.827586206896552e-01", "1.851063829787235e-02", true},
    {"SmLs02", 1809, 9, "1.608000000000001e+01", "2.010000000000000e+02", "4.718309859154930e-01", "1.884955752212391e-02", true},
    {"SmLs03", 18009, 9, "1.600800000000001e+02", "2.001000000000000e+03", "4.707127734650671e-01", "1.888494002665483e-02", true},
    {"SmLs04", 189, 9, "1.680000000149012e+00", "2.100000000077610e+01", "4.827586206988835e-01", "1.851063829916034e-02", true},
    {"SmLs05", 1809, 9, "1.608000000182539e+01", "2.010000000124176e+02", "4.718309859308887e-01", "1.884955752364862e-02", true},
    {"SmLs06", 18009, 9, "1.600800000185892e+02", "2.001000000128833e+03", "4.707127734811079e-01", "1.888494002820426e-02", true},
    {"SmLs07", 189, 9, "1.680156269401470e+00", "2.100081188781877e+01", "4.827682743479894e-01", "1.851198992944711e-02", false},
    {"SmLs08", 1809, 9, "1.608191428420424e+01", "2.010130040959484e+02", "4.718471083353959e-01", "1.885115737304276e-02", false},
    {"SmLs09", 18009, 9, "1.600994944357251e+02", "2.001134926220951e+03", "4.707295724438135e-01", "1.888656579103284e-02", false},
    {"AtmWtAg", 48, 2, "3.638341874790713e-09", "1.594673356667693e+01", "2.574265445249428e-01", "3.007130806720890e-10", true},
    {"SiRstv", 25, 5, "5.114626159999952e-02", "1.180462374402447e+00", "1.909990390511161e-01", "1.115761756666733e-02", true},
};

double lre(double got, const char* exact) { return testsup::log_rel_error(got, std::strtod(exact, nullptr)); }

class AnovaNist : public testsup::DatasetTest {
protected:
    AnovaNist() : DatasetTest(16 << 20) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DatasetTest::SetUp());
        datastate.talvo_varabbrev = 1;
        setvernum(1010);
        pgmrun.runprog = 0;
    }
    int run(int (*handler)(), const std::string& args) {
        curcmd.dynmattype = 5;
        const int rc = testsup::run_command(line_, handler, args.c_str());
        printed();
        return rc;
    }
    static double r(const char* name) {
        double v = 0x1p+1023;
        return retval_get_scalar(name, &v) ? v : 0x1p+1023;
    }
    // Each dataset read, checked for its size and passed to body.
    template <class F>
    void each(F body) {
        const std::string dir = testsup::nist_anova_dir();
        if (dir.empty()) GTEST_SKIP() << "python3-scipy could not be downloaded (apt-get download failed)";
        for (const anovaref& ref : refs) {
            SCOPED_TRACE(ref.file);
            const testsup::nist_file f = testsup::read_nist(dir + "/" + ref.file + ".dat");
            ASSERT_EQ(static_cast<int>(f.rows.size()), ref.n);
            body(ref, f);
        }
    }
    // The data lines of a certified file (after the last line starting
    // "Data:"; group then response) as a CSV file with the header "y,g".
    static bool write_csv(const std::string& dat, const std::string& csv) {
        std::ifstream in(dat);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        std::size_t start = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("Data:", 0) == 0) start = i + 1;
        std::ofstream out(csv);
        out << "y,g\n";
        for (std::size_t i = start; i < lines.size(); ++i) {
            std::istringstream w(lines[i]);
            std::string g, y;
            if (w >> g >> y) out << y << ',' << g << '\n';
        }
        return static_cast<bool>(out);
    }
    std::string line_;
};

TEST_F(AnovaNist, NineDigitsOnEveryCertifiedDataset) {
    each([&](const anovaref& ref, const testsup::nist_file& f) {
        // The groups in order of appearance; y, then one indicator per group
        // after the first.
        std::vector<double> levels;
        for (const auto& row : f.rows)
            if (std::find(levels.begin(), levels.end(), row[0]) == levels.end()) levels.push_back(row[0]);
        ASSERT_EQ(static_cast<int>(levels.size()), ref.groups);
        dataset.nvar = dataset.i_nvar = 0;
        dataset.nobs = 0;
        ASSERT_EQ(addvar("y", kTypeDouble), 0);
        std::string cmd = "y";
        for (std::size_t g = 1; g < levels.size(); ++g) {
            const std::string name = "g" + std::to_string(g + 1);
            ASSERT_EQ(addvar(name.c_str(), kTypeByte), 0);
            cmd += " " + name;
        }
        if (ref.n >= dataset.maxobs) {
            ASSERT_EQ(repartobs(ref.n - dataset.maxobs + 1), 0);
        }
        dataset.nobs = ref.n;
        for (int j = 1; j <= ref.n; ++j) {
            const auto& row = f.rows[static_cast<std::size_t>(j - 1)];
            store(1, j, row[1]);
            for (std::size_t g = 1; g < levels.size(); ++g)
                store(static_cast<std::int32_t>(g + 1), j, row[0] == levels[g] ? 1.0 : 0.0);
        }
        ASSERT_EQ(run(regress, cmd), 0) << cmd;
        const double mss = estval_get_double("mss"), F = estval_get_double("F"), r2 = estval_get_double("r2");
        EXPECT_GE(lre(mss, ref.mss), 9) << "mss " << mss;
        EXPECT_GE(lre(F, ref.F), 9) << "F " << F;
        EXPECT_GE(lre(r2, ref.r2), 9) << "r2 " << r2;
        if (ref.certified) {
            EXPECT_GE(testsup::log_rel_error(mss, f.ss_b), 9) << "certified mss";
            EXPECT_GE(testsup::log_rel_error(F, f.F), 9) << "certified F";
            EXPECT_GE(testsup::log_rel_error(r2, f.r2), 9) << "certified r2";
        }
        ASSERT_EQ(run(summariz, "y"), 0);
        EXPECT_GE(lre(r("Var"), ref.var), 9) << "Var " << r("Var");
        std::printf("[ digits ] %-8s mss %.1f F %.1f r2 %.1f Var %.1f\n", ref.file, lre(mss, ref.mss), lre(F, ref.F),
                    lre(r2, ref.r2), lre(r("Var"), ref.var));
    });
}

int oneway_handler() { return tabulate(1); }

TEST_F(AnovaNist, OnewayNineDigitsOnEveryCertifiedDataset) {
    each([&](const anovaref& ref, const testsup::nist_file& f) {
        dataset.nvar = dataset.i_nvar = 0;
        dataset.nobs = 0;
        ASSERT_EQ(addvar("y", kTypeDouble), 0);
        ASSERT_EQ(addvar("g", kTypeDouble), 0);
        if (ref.n >= dataset.maxobs) {
            ASSERT_EQ(repartobs(ref.n - dataset.maxobs + 1), 0);
        }
        dataset.nobs = ref.n;
        for (int j = 1; j <= ref.n; ++j) {
            store(1, j, f.rows[static_cast<std::size_t>(j - 1)][1]);
            store(2, j, f.rows[static_cast<std::size_t>(j - 1)][0]);
        }
        ASSERT_EQ(run(oneway_handler, "y g"), 0);
        const double mss_x = std::strtod(ref.mss, nullptr);
        const double rss_x = std::strtod(ref.var, nullptr) * (ref.n - 1) - mss_x;
        const double dm = lre(r("mss"), ref.mss), dF = lre(r("F"), ref.F);
        const double dr = testsup::log_rel_error(r("rss"), rss_x);
        EXPECT_GE(dm, 9) << "mss " << r("mss");
        EXPECT_GE(dF, 9) << "F " << r("F");
        EXPECT_GE(dr, 9) << "rss " << r("rss");
        EXPECT_EQ(r("df_m"), ref.groups - 1);
        EXPECT_EQ(r("df_r"), ref.n - ref.groups);
        std::printf("[ digits ] oneway %-8s mss %.1f F %.1f rss %.1f\n", ref.file, dm, dF, dr);
    });
}

TEST_F(AnovaNist, AnovaCommandOnEveryCertifiedDataset) {
    const std::string csv = (std::filesystem::temp_directory_path() /
                             ("talvo-anova-nist-" + std::to_string(::getpid()) + ".csv")).string();
    each([&](const anovaref& ref, const testsup::nist_file& f) {
        // The data block's own decimal text goes through a CSV file and
        // insheet with double storage.
        ASSERT_TRUE(write_csv(testsup::nist_anova_dir() + "/" + ref.file + ".dat", csv));
        ASSERT_EQ(run(insheet, "using " + csv + ", clear double"), 0);
        ASSERT_EQ(dataset.nobs, ref.n);
        ASSERT_EQ(run(anova, "y g"), 0);
        const double mss = estval_get_double("mss"), rss = estval_get_double("rss"), F = estval_get_double("F"),
                     r2 = estval_get_double("r2"), rmse = estval_get_double("rmse");
        const double mss_x = std::strtod(ref.mss, nullptr);
        const double rss_x = std::strtod(ref.var, nullptr) * (ref.n - 1) - mss_x;
        EXPECT_GE(lre(mss, ref.mss), 9) << "mss " << mss;
        EXPECT_GE(testsup::log_rel_error(rss, rss_x), 9) << "rss " << rss;
        EXPECT_GE(lre(F, ref.F), 9) << "F " << F;
        EXPECT_GE(lre(r2, ref.r2), 9) << "r2 " << r2;
        // The one term's row is the model's.
        EXPECT_GE(lre(estval_get_double("ss_1"), ref.mss), 9) << "ss_1";
        EXPECT_GE(lre(estval_get_double("F_1"), ref.F), 9) << "F_1";
        const double want = ref.certified ? 9 : 3.5;
        const double d[] = {testsup::log_rel_error(mss, f.ss_b), testsup::log_rel_error(rss, f.ss_w),
                            testsup::log_rel_error(F, f.F), testsup::log_rel_error(r2, f.r2),
                            testsup::log_rel_error(rmse, f.rsd)};
        const char* what[] = {"between SS", "within SS", "F", "R-squared", "residual SD"};
        for (int i = 0; i < 5; ++i) EXPECT_GE(d[i], want) << "certified " << what[i];
        std::printf("[ digits ] anova %-8s between %.1f within %.1f F %.1f r2 %.1f rsd %.1f\n", ref.file, d[0], d[1],
                    d[2], d[3], d[4]);
    });
    std::filesystem::remove(csv);
}

}  // namespace
}  // namespace talvo
