// The evaluator sums of the command language on logit terms at R's
// estimates (tests/data/estimation/logit.csv): mlsum gives the log
// likelihood, mlvecsum a zero gradient, mlmatsum the Hessian whose inverse
// is R's variance; mleval the index; mlmatbysum the by-group sums; a
// missing term makes the result missing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/data/dataset.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/statfn/storage_conv.h"
#include "tests/unit/est_ref_tables.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Loads the 40 fixture observations and puts R's coefficients into a matrix b, so that the tests
// can run the commands as typed lines and compare with sums computed in plain loops. ref keeps R's
// table for the expected values.
class MlSums : public testsup::CommandLoopTest {
protected:
    MlSums() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        // The commands have to be registered before a line can use them; the matrix lines below
        // already depend on this.
        builtin_binder b;
        register_est(b);
        register_matrix(b);
        const auto d = estref::fixture();
        const char* names[] = {"y", "x1", "x2", "g"};
        for (const char* n : names) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(40));
        for (std::int32_t j = 1; j <= 40; ++j)
            for (int v = 0; v < 4; ++v) store(v + 1, j, d.at(names[v])[static_cast<std::size_t>(j - 1)]);
        ref = estref::table("logit.csv");
        char cmd[300];
        // Seventeen significant digits carry a double through text unchanged, so b equals the
        // reference exactly and the gradient is taken at the maximum itself.
        std::snprintf(cmd, sizeof cmd, "matrix input b = (%.17g, %.17g, %.17g)", ref.at("b_x1"), ref.at("b_x2"),
                      ref.at("b_cons"));
        ASSERT_EQ(line(cmd), 0) << printed();
        // The column names tie each coefficient to its variable, with _cons for the constant.
        ASSERT_EQ(line("matrix colnames b = x1 x2 _cons"), 0) << printed();
    }
    static matdf mat(const char* name) {
        matdf h;
        matset_f(name, kDmMatrix, &h);
        return h;
    }
    std::map<std::string, double> ref;
};

TEST_F(MlSums, LogitTermsAtTheEstimates) {
    ASSERT_EQ(line("mleval xb = b"), 0) << printed();
    for (std::int32_t j = 1; j <= 40; ++j)
        EXPECT_NEAR(at("xb", j), ref.at("b_x1") * at("x1", j) + ref.at("b_x2") * at("x2", j) + ref.at("b_cons"), 1e-13);
    ASSERT_EQ(line("generate double p = invlogit(xb)"), 0);
    ASSERT_EQ(line("mlsum lnf = cond(y, ln(p), ln(1 - p))"), 0) << printed();
    double lnf = 0;
    ASSERT_EQ(sclrld("lnf", &lnf, 0), 0);
    EXPECT_NEAR(lnf, ref.at("ll"), 1e-10 * std::fabs(ref.at("ll")));
    // The term y - p is the derivative of the logit log likelihood with respect to the index.
    // Summed against each regressor it vanishes at the maximum, so the check below uses an
    // absolute tolerance.
    ASSERT_EQ(line("mlvecsum b g = y - p"), 0) << printed();
    const matdf g = mat("g");
    ASSERT_EQ(g.rows, 1);
    ASSERT_EQ(g.cols, 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(matel(g, 0, k), 0, 1e-8);
    // A zero gradient alone would also pass if the command returned nothing but zeros, so a term
    // with nonzero sums follows.
    ASSERT_EQ(line("mlvecsum b g = y"), 0);
    double sy[3] = {0, 0, 0};
    for (std::int32_t j = 1; j <= 40; ++j) {
        sy[0] += at("y", j) * at("x1", j);
        sy[1] += at("y", j) * at("x2", j);
        sy[2] += at("y", j);
    }
    // The matrix is looked up again because the command has replaced g since the handle above was
    // taken.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(matel(mat("g"), 0, k), sy[k], 1e-12);
    // p*(1 - p) is minus the second derivative of the log likelihood in the index, so H is the
    // information matrix and R's variance is its inverse.
    ASSERT_EQ(line("mlmatsum b H = p*(1 - p)"), 0) << printed();
    const matdf H = mat("H");
    ASSERT_EQ(H.rows, 3);
    // H times R's variance is the identity.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += matel(H, i, k) * ref.at("V_" + std::to_string(k + 1) + "_" + std::to_string(j + 1));
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-7) << i << "," << j;
        }
    // A missing term: the result is missing.
    ASSERT_EQ(line("replace p = . in 7"), 0);
    // One missing p among 40 must make the whole sum missing; the observation is not skipped.
    ASSERT_EQ(line("mlsum lnf = cond(y, ln(p), ln(1 - p))"), 0);
    ASSERT_EQ(sclrld("lnf", &lnf, 0), 0);
    EXPECT_GE(lnf, misval_code(0));
    ASSERT_EQ(line("mlvecsum b g = y - p"), 0);
    EXPECT_GE(matel(mat("g"), 0, 0), misval_code(0));
    // if and weights.
    ASSERT_EQ(line("mlsum s = x1 if y"), 0);
    double s = 0, want = 0;
    for (std::int32_t j = 1; j <= 40; ++j)
        if (at("y", j) != 0) want += at("x1", j);
    ASSERT_EQ(sclrld("s", &s, 0), 0);
    EXPECT_NEAR(s, want, 1e-12);
    // The weights enter as they are, without rescaling, so the expected value is the plain sum of
    // x1 * x2.
    ASSERT_EQ(line("mlsum s = x1 [iw=x2]"), 0) << printed();
    want = 0;
    for (std::int32_t j = 1; j <= 40; ++j) want += at("x1", j) * at("x2", j);
    ASSERT_EQ(sclrld("s", &s, 0), 0);
    EXPECT_NEAR(s, want, 1e-12);
}

TEST_F(MlSums, BySumsAndRefusals) {
    ASSERT_EQ(line("generate double a = x1 - x2"), 0);
    ASSERT_EQ(line("mlmatbysum b B a, by(g)"), 0) << printed();
    // sum over groups of (sum a x)(sum a x)'.
    std::map<double, std::vector<double>> z;
    // Collects one vector of three sums per value of g; the third element belongs to the constant.
    for (std::int32_t j = 1; j <= 40; ++j) {
        auto& v = z[at("g", j)];
        // Fills with zeros when a group is first met and changes nothing afterwards.
        v.resize(3, 0.0);
        const double x[3] = {at("x1", j), at("x2", j), 1.0};
        for (int k = 0; k < 3; ++k) v[static_cast<std::size_t>(k)] += at("a", j) * x[k];
    }
    const matdf B = mat("B");
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double want = 0;
            // The products are formed after summing within a group, so cross terms between
            // observations of the same group count.
            for (const auto& [gv, v] : z) want += v[static_cast<std::size_t>(i)] * v[static_cast<std::size_t>(j)];
            // The added 1 keeps the tolerance usable for elements near zero.
            EXPECT_NEAR(matel(B, i, j), want, 1e-10 * (1 + std::fabs(want)));
        }
    // Return codes for an unknown matrix, an equation that b lacks, a new variable whose name
    // exists, a missing by() and an unknown option.
    struct {
        const char* cmd;
        int rc;
    } cases[] = {
        {"mleval xb = nosuch", 111}, {"mleval xb = b, eq(2)", 303}, {"mleval x1 = b", 110},
        {"mlmatbysum b B a", 100},   {"mlvecsum b g = y, bogus", 198},
    };
    for (const auto& c : cases) EXPECT_EQ(line(c.cmd), c.rc) << c.cmd;
    printed();
}

}  // namespace
}  // namespace talvo
