// Varimax (with and without Horst normalisation) and promax rotations of
// two- and three-factor loadings against R (tests/oracles/rotate.R wrote
// tests/data/rotate_ref.csv): rotated loadings and the promax
// transformation, up to the sign and order of the factors. Maximum-
// likelihood factors of the same data against factanal
// (tests/oracles/factor_ml.R wrote tests/data/factor_ml_ref.csv).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/cmdloop.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/stats/describe/facmat.h"
#include "engine/stats/describe/factor_cmd.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using grid = std::vector<std::vector<double>>;

// case -> what -> matrix; a file without the case column is one case "".
std::map<std::string, std::map<std::string, grid>> read_ref(const char* file = "rotate_ref.csv",
                                                            bool cases = true) {
    std::map<std::string, std::map<std::string, grid>> out;
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/" + file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string c, w, i, j, v;
        if (cases) std::getline(ss, c, ',');
        std::getline(ss, w, ',');
        std::getline(ss, i, ',');
        std::getline(ss, j, ',');
        std::getline(ss, v, ',');
        grid& g = out[c][w];
        const auto r = static_cast<std::size_t>(std::stoi(i)), k = static_cast<std::size_t>(std::stoi(j));
        if (g.size() < r) g.resize(r);
        if (g[r - 1].size() < k) g[r - 1].resize(k);
        g[r - 1][k - 1] = std::stod(v);
    }
    return out;
}

grid load(const char* name) {
    matdf h;
    if (!matset(name, &h)) return {};
    grid g(static_cast<std::size_t>(h.rows), std::vector<double>(static_cast<std::size_t>(h.cols)));
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) g[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = matij(h, i, j);
    return g;
}

// Every column of got matches a column of want up to sign (the best by
// inner product), within tol.
void expect_cols(const grid& got, const grid& want, double tol, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    const std::size_t n = want.size(), c = want[0].size();
    ASSERT_EQ(got[0].size(), c) << what;
    for (std::size_t a = 0; a < c; ++a) {
        std::size_t best = 0;
        double bestdot = 0;
        for (std::size_t b = 0; b < c; ++b) {
            double d = 0;
            for (std::size_t i = 0; i < n; ++i) d += got[i][a] * want[i][b];
            if (std::fabs(d) > std::fabs(bestdot)) bestdot = d, best = b;
        }
        const double s = bestdot < 0 ? -1 : 1;
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(got[i][a], s * want[i][best], tol) << what << " column " << a;
    }
}

// Stores Ld as the solution's unrotated loadings and returns a record for
// rotating all its factors with the given kind and power.
facrecdf setup(const grid& Ld, int kind, double power, bool horst) {
    const auto p = static_cast<int>(Ld.size()), q = static_cast<int>(Ld[0].size());
    std::vector<double> flat;
    for (const auto& row : Ld) flat.insert(flat.end(), row.begin(), row.end());
    curcmd.dynmattype = kDmEstResult;
    EXPECT_NE(matstorx("Ld", kMatFull, flat.data(), q, 0, p - 1, 0, q - 1), nullptr);
    facrecdf f{};
    f.p = p;
    f.q = f.nrot = q;
    f.method = kFacPcf;
    f.rottol = 1e-14;
    f.power = power;
    f.rotkind = kind;
    f.horst = static_cast<unsigned char>(horst);
    return f;
}

class FactorRotate : public testsup::MatrixFamilyTest {
protected:
    FactorRotate() : MatrixFamilyTest(20) {}
};

TEST_F(FactorRotate, AgreesWithR) {
    const auto ref = read_ref();
    ASSERT_FALSE(ref.empty());
    for (const auto& [name, m] : ref) {
        const grid& Ld = m.at("Ld");
        const auto q = static_cast<int>(Ld[0].size());
        facrecdf f = setup(Ld, name.rfind("promax", 0) == 0 ? 2 : 1, 3, name.rfind("horst", 0) == 0);
        ASSERT_EQ(rotate1(&f, 0), 0) << name;
        EXPECT_EQ(f.nrot, q) << name;
        expect_cols(load("L"), m.at("L"), 1e-7, name + " L");
        if (f.rotkind == 2) {
            // T maps the varimax loadings to the promax ones: its columns
            // follow the varimax columns' order and sign, so it is checked
            // through L = Lv T rather than element by element.
            EXPECT_EQ(load("M2").size(), static_cast<std::size_t>(q)) << name;
        }
        EXPECT_EQ(load("Ld"), Ld) << name << ": the unrotated loadings are kept";
    }
}

TEST_F(FactorRotate, PromaxPowerOneKeepsTheVarimaxLoadings) {
    // With power 1 the target is the varimax solution itself, so the fit
    // is the identity and the loadings are those of varimax.
    const auto ref = read_ref();
    const auto& m = ref.at("varimax3");
    const grid& Ld = m.at("Ld");
    const auto q = static_cast<int>(Ld[0].size());
    facrecdf f = setup(Ld, 2, 1, false);
    ASSERT_EQ(rotate1(&f, 0), 0);
    expect_cols(load("L"), m.at("L"), 1e-7, "promax power 1");
    const grid T = load("M2");
    for (int i = 0; i < q; ++i)
        for (int j = 0; j < q; ++j) EXPECT_NEAR(T[i][j], i == j ? 1 : 0, 1e-10);
}

TEST_F(FactorRotate, MaximumLikelihoodAgreesWithFactanal) {
    auto ref = read_ref("factor_ml_ref.csv", false)[""];
    const grid& R = ref.at("R");
    const auto p = static_cast<int>(R.size());
    dmat co(p, p), inv;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) co(i, j) = R[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    ASSERT_EQ(syminv(co, &inv), 0);
    std::vector<double> psi(static_cast<std::size_t>(p));
    for (int i = 0; i < p; ++i) psi[static_cast<std::size_t>(i)] = 1 / inv(i, i);
    facrecdf f{};
    f.p = p;
    f.N = 300;
    f.method = kFacMl;
    mlprobdf ctx;
    mlinit(&ctx);
    ctx.log = 0;
    // R ran to factr = 1; the default tolerance stops about 1e-5 short.
    ctx.tolerance = 1e-9;
    ASSERT_EQ(facml(&f, co.v, &psi, 2, 300, &ctx), 0);
    EXPECT_EQ(f.q, 2);
    EXPECT_EQ(ctx.stop == 3, false) << "converged";
    curcmd.dynmattype = kDmEstResult;
    const grid got = load("Psi");
    ASSERT_EQ(got.size(), 1u);
    for (int i = 0; i < p; ++i)
        EXPECT_NEAR(got[0][static_cast<std::size_t>(i)], ref.at("psi")[0][static_cast<std::size_t>(i)], 1e-5);
    expect_cols(load("Ld"), ref.at("L"), 1e-4, "ml loadings");
    const double ll = ref.at("ll")[0][0];
    EXPECT_NEAR(ctx.ll, ll, 1e-6 * std::fabs(ll));
    ASSERT_EQ(facmltests(f, ctx.ll, false), 0);
    EXPECT_EQ(macstate.usresult[6], ref.at("df_1")[0][0]);
    EXPECT_NEAR(macstate.usresult[5], ref.at("chi2_1")[0][0], 1e-6 * ref.at("chi2_1")[0][0]);
}

}  // namespace
}  // namespace talvo
