// The manova twins of the anova model code (one code over both records),
// the multivariate statistics and the kernels of the manova tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/results.h"
#include "engine/core/register.h"
#include "engine/core/startup.h"
#include "engine/data/dataset.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_rec.h"
#include "engine/stats/anova/manova_stat.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class ManovaTwins : public testsup::CommandLoopTest {
protected:
    ManovaTwins() : CommandLoopTest(16 << 20, testsup::no_input_readcons) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CommandLoopTest::SetUp());
        builtin_binder b;
        register_est(b);
        register_stats(b);
        estval_clear();
        // 36 observations: a 2 levels, b 3 (every cell six times), c 2
        // levels nested in a, x continuous, y1 and y2 unrelated to them.
        for (const char* n : {"y1", "y2", "a", "b", "c", "x"}) ASSERT_EQ(addvar(n, kTypeDouble), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::set_obs(36));
        for (std::int32_t j = 1; j <= 36; ++j) {
            const int i = j - 1;
            const double vals[] = {std::sin(j) * 3 + j % 5, std::cos(1.7 * j) * 2 + j % 3, static_cast<double>(i % 2 + 1),
                                   static_cast<double>(i / 2 % 3 + 1), static_cast<double>(i / 6 % 2 + 1),
                                   std::cos(j) + 0.1 * j};
            for (int v = 0; v < 6; ++v) store(v + 1, j, vals[v]);
        }
    }
    void TearDown() override {
        estval_clear();
        CommandLoopTest::TearDown();
    }
};

// The anova and the manova forms of one statement make the same term list:
// the same entries, term numbers, error terms, cells and levels, with every
// column moved by the further dependent variable; and the same hypothesis
// rows for every term.
TEST_F(ManovaTwins, ManovaRecordIsTheAnovaRecordOfTheSameStatement) {
    for (const char* stmt : {"a b a*b", "a*b a b", "a / b|a", "a x, continuous(x)", "a b, noconstant", "b*a x*a, continuous(x)"}) {
        ASSERT_EQ(line(std::string("anova y1 ") + stmt), 0) << stmt;
        const auto ar = malloc_and_load_anova_struct();
        std::vector<std::vector<double>> ah;
        for (int o = termnext(ar->termlist, -1); o >= 0; o = termnext(ar->termlist, o)) {
            anotdf set;
            anosett(*ar, o, set);
            std::vector<double> H;
            int p = 0;
            ASSERT_EQ(anohypo(*ar, set, H, &p), 0);
            ah.push_back(H);
        }
        ASSERT_EQ(line(std::string("manova y1 y2 = ") + stmt), 0) << stmt;
        const auto mr = malloc_and_load_manova_struct();
        ASSERT_TRUE(ar && mr) << stmt;
        EXPECT_EQ(mr->ndeps, 2);
        EXPECT_EQ(mr->nterms, ar->nterms);
        EXPECT_EQ(mr->ncols, ar->ncols);
        EXPECT_EQ(mr->constant, ar->constant);
        EXPECT_EQ(termstotallength(mr->termlist), termstotallength(ar->termlist)) << stmt;
        int oa = termnext(ar->termlist, -1), om = termnext(mr->termlist, -1);
        std::size_t t = 0;
        for (; oa >= 0 && om >= 0; oa = termnext(ar->termlist, oa), om = termnext(mr->termlist, om), ++t) {
            const termview a{ar->termlist.data() + oa}, m{mr->termlist.data() + om};
            EXPECT_EQ(m.termno(), a.termno());
            EXPECT_EQ(ano_errterm(*mr, om), ano_errterm(*ar, oa));
            ASSERT_EQ(m.ncell(), a.ncell()) << stmt;
            for (int c = 0; c < a.ncell(); ++c) {
                EXPECT_EQ(m.col(c), a.col(c) + 1) << stmt;
                for (int i = 0; i < a.nvar(); ++i) EXPECT_EQ(m.level(c, i), a.level(c, i));
            }
            anotdf set;
            manosett(*mr, om, set);
            std::vector<double> H;
            int p = 0;
            ASSERT_EQ(manohypo(*mr, set, H, &p), 0);
            ASSERT_EQ(H.size(), ah[t].size()) << stmt;
            for (std::size_t i = 0; i < H.size(); ++i) EXPECT_NEAR(H[i], ah[t][i], 1e-9) << stmt;
        }
        EXPECT_EQ(oa, om);
        EXPECT_EQ(mr->nobs, 36.0);
    }
}

// Manova's statement: the dependent variables end at ":" or "="; after
// "y1 :" the terms run up to the "=", so a is the only term.
TEST_F(ManovaTwins, DependentVariablesEndAtColonOrEquals) {
    ASSERT_EQ(line("manova y1 : a = b"), 0);
    auto r = malloc_and_load_manova_struct();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ndeps, 1);
    EXPECT_EQ(r->nterms, 1);
    ASSERT_EQ(line("manova y1 y2 = a, noconstant"), 0);
    r = malloc_and_load_manova_struct();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ndeps, 2);
    EXPECT_EQ(r->constant, 0);
    // Two columns of a, no constant: both used; the means stay 0.
    EXPECT_EQ(r->ncolsused, 2);
    EXPECT_EQ(r->ymean[0], 0.0);
}

// --- statistics -----------------------------------------------------------------

TEST(ManovaStat, ExactnessAndDegreesOfFreedom) {
    double st[24], aux[3];
    auto at = [&](int r, int c) { return st[r * 6 + c]; };
    // One eigenvalue, vh = p = 1: all four F are ve * lambda on (1, ve), exact.
    const double lam = 0.37;
    ASSERT_EQ(compmstat_vals(&lam, 1, 1, 1, 10, st, aux), 0);
    EXPECT_DOUBLE_EQ(at(0, 0), 1 / (1 + lam));
    EXPECT_DOUBLE_EQ(at(1, 0), lam / (1 + lam));
    EXPECT_DOUBLE_EQ(at(2, 0), lam);
    EXPECT_DOUBLE_EQ(at(3, 0), lam);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(at(r, 1), 10 * lam, 1e-13) << r;
        EXPECT_EQ(at(r, 2), 1) << r;
        EXPECT_EQ(at(r, 3), 10) << r;
        EXPECT_EQ(at(r, 5), 1.0) << r;
    }
    EXPECT_EQ(aux[0], 1);
    EXPECT_EQ(aux[1], -0.5);
    EXPECT_EQ(aux[2], 4);
    // p = 3, vh = 3: t = sqrt(77/13); Wilks approximate; Roy (3, ve) an upper bound.
    const double e3[] = {2.0, 0.5, 0.1};
    const double ve = 20;
    ASSERT_EQ(compmstat_vals(e3, 3, 3, 3, ve, st, aux), 0);
    const double t = std::sqrt(77.0 / 13.0);
    EXPECT_DOUBLE_EQ(at(0, 3), (ve - 0.5) * t - 2 * (9 - 2) / 4.0);
    const double L = std::pow(at(0, 0), 1 / t);
    EXPECT_NEAR(at(0, 1), (1 - L) * at(0, 3) / (L * 9), 1e-12);
    EXPECT_EQ(at(0, 5), 0.0);
    EXPECT_EQ(at(3, 2), 3);
    EXPECT_EQ(at(3, 3), ve);
    EXPECT_EQ(at(3, 5), 0.0);
    // p = 2, vh = 4: Wilks exact on (8, 2ve - 2); Pillai (8, 2ve) and
    // Lawley (8, 2ve - 4) approximate.
    ASSERT_EQ(compmstat_vals(e3, 2, 4, 2, ve, st, aux), 0);
    EXPECT_EQ(at(0, 2), 8);
    EXPECT_EQ(at(0, 3), 2 * ve - 2);
    EXPECT_EQ(at(0, 5), 1.0);
    EXPECT_EQ(at(1, 2), 8);
    EXPECT_EQ(at(1, 3), 2 * ve);
    EXPECT_EQ(at(1, 5), 0.0);
    EXPECT_EQ(at(2, 3), 2 * ve - 4);
    EXPECT_EQ(at(2, 5), 0.0);
}

TEST_F(ManovaTwins, NoPositiveEigenvalueMakesNothing) {
    const double eig[] = {0.0, 0.0};
    EXPECT_EQ(compmstat("stat", "aux", kDmRMatrix, eig, 2, 1, 2, 10), 9327);
    matdf h;
    matset_f("stat", kDmRMatrix, &h);
    EXPECT_EQ(h.obj, nullptr);
    const double one[] = {0.5};
    ASSERT_EQ(compmstat("stat", "aux", kDmRMatrix, one, 1, 1, 1, 10), 0);
    matset_f("stat", kDmRMatrix, &h);
    ASSERT_NE(h.obj, nullptr);
    EXPECT_EQ(h.rows, 4);
    EXPECT_EQ(h.cols, 6);
}

// --- kernels ------------------------------------------------------------------------

TEST_F(ManovaTwins, CholeskyKeepsAZeroRowAndRefusesASingularPivot) {
    // [4 0 2; 0 0 0; 2 0 5]: row 1 stays zero, the rest is the factor of
    // [4 2; 2 5] = [2 0; 1 2][2 1; 0 2].
    std::vector<double> a{4, 0, 2, 0, 0, 0, 2, 0, 5};
    ASSERT_EQ(mano::cholesky(a.data(), 3, 0, 2), 0);
    const std::vector<double> want{2, 0, 0, 0, 0, 0, 1, 0, 2};
    EXPECT_EQ(a, want);
    // Nearly singular: the second pivot falls below its relative threshold.
    std::vector<double> s{1, 1, 1, 1 + 1e-17};
    EXPECT_EQ(mano::cholesky(s.data(), 2, 0, 1), 506);
    // The inverse of [2 0; 1 2] is [0.5 0; -0.25 0.5]; a zero diagonal is refused.
    std::vector<double> l{2, 0, 1, 2};
    ASSERT_EQ(mano::ltriaginv(l.data(), 2, 2), 0);
    EXPECT_EQ(l, (std::vector<double>{0.5, 0, -0.25, 0.5}));
    std::vector<double> z{2, 0, 1, 0};
    EXPECT_EQ(mano::ltriaginv(z.data(), 2, 2), 506);
}

TEST_F(ManovaTwins, ProductsAreTheSameOnOneAndFourProcessors) {
    const int n = 61, m = 13;
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> A(static_cast<std::size_t>(n) * m), S(static_cast<std::size_t>(m) * m), N(static_cast<std::size_t>(n) * n);
    for (auto& x : A) x = u(g);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j <= i; ++j) S[static_cast<std::size_t>(i) * m + j] = S[static_cast<std::size_t>(j) * m + i] = u(g);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) N[static_cast<std::size_t>(i) * n + j] = N[static_cast<std::size_t>(j) * n + i] = u(g);
    auto run = [&](int procs) {
        smpprocs.smpprocs_avail = procs;
        std::vector<double> o1(static_cast<std::size_t>(n) * (n + 1) / 2), o2(static_cast<std::size_t>(m) * (m + 1) / 2),
            o3(static_cast<std::size_t>(n) * (n + 1) / 2);
        EXPECT_EQ(matabamult(o1.data(), A.data(), m, S.data(), m, n, m), 0);
        EXPECT_EQ(matbabmult(o2.data(), A.data(), m, N.data(), n, m, n), 0);
        EXPECT_EQ(matzazmult(o3.data(), A.data(), m, S.data(), m, n, m), 0);
        return std::vector<std::vector<double>>{o1, o2, o3};
    };
    const int saved = smpprocs.smpprocs_avail;
    const auto one = run(1), four = run(4);
    smpprocs.smpprocs_avail = saved;
    EXPECT_EQ(one, four);
    // And they are the products: A S A' at (5, 3) by hand.
    double want = 0;
    for (int k = 0; k < m; ++k)
        for (int l = 0; l < m; ++l) want += A[5 * m + k] * S[static_cast<std::size_t>(k) * m + l] * A[3 * m + l];
    EXPECT_NEAR(one[0][5 * 6 / 2 + 3], want, 1e-12);
}

}  // namespace
}  // namespace talvo
