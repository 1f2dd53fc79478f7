// The symmetric eigen decomposition: the second-difference matrix, whose
// eigenpairs are known in closed form, inside a wider work array; the sign
// and order conventions; a repeated eigenvalue; named matrices and their
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/store/matrix_store.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class MatrixEigen : public testsup::MatrixFamilyTest {
protected:
    MatrixEigen() : MatrixFamilyTest(12) {}
};

TEST_F(MatrixEigen, SecondDifferenceMatrixInAWiderArray) {
    // tridiag(-1, 2, -1) of order n: lambda_k = 2 - 2 cos(k pi / (n + 1)),
    // vector_k(j) proportional to sin(j k pi / (n + 1)). Only the lower
    // triangle is filled: the upper one holds junk that must not be read.
    const int n = 9, ms = 12;
    std::vector<double> a(ms * ms, 99.0), v(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) a[i * ms + j] = i == j ? 2 : i == j + 1 ? -1 : 0;
    ASSERT_EQ(eigenrs(n, a.data(), v.data()), 0);
    const double pi = std::acos(-1.0);
    for (int c = 0; c < n; ++c) {
        const int k = n - c;  // descending values: the largest k first
        EXPECT_NEAR(v[c], 2 - 2 * std::cos(k * pi / (n + 1)), 1e-13);
        double norm = 0, big = 0;
        for (int j = 0; j < n; ++j) {
            const double s = std::sin((j + 1) * k * pi / (n + 1));
            norm += s * s;
            if (std::fabs(a[j * ms + c]) > std::fabs(big)) big = a[j * ms + c];
        }
        EXPECT_GT(big, 0) << "largest element of vector " << c << " is positive";
        for (int j = 0; j < n; ++j) {
            const double s = std::sin((j + 1) * k * pi / (n + 1)) / std::sqrt(norm);
            EXPECT_NEAR(std::fabs(a[j * ms + c]), std::fabs(s), 1e-12);
        }
        for (int j = 0; j < n; ++j) EXPECT_EQ(a[j * ms + n], 99.0) << "column past the block untouched";
    }
}

TEST_F(MatrixEigen, RepeatedValuesGiveAnOrthonormalBasis) {
    // 3 I + u u' with |u|^2 = 3: values 6, 3, 3.
    const int n = 3, ms = 12;
    std::vector<double> a(ms * ms, 0.0), v(n), A(ms * ms, 0.0);
    const double u[3] = {1, 1, 1};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) A[i * ms + j] = a[i * ms + j] = (i == j ? 3 : 0) + u[i] * u[j];
    ASSERT_EQ(eigenrs(n, a.data(), v.data()), 0);
    EXPECT_NEAR(v[0], 6, 1e-13);
    EXPECT_NEAR(v[1], 3, 1e-13);
    EXPECT_NEAR(v[2], 3, 1e-13);
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            double dot = 0, av = 0;
            for (int i = 0; i < n; ++i) dot += a[i * ms + p] * a[i * ms + q];
            EXPECT_NEAR(dot, p == q ? 1 : 0, 1e-13);
            for (int j = 0; j < n; ++j) av += A[p * ms + j] * a[j * ms + q];
            EXPECT_NEAR(av, v[q] * a[p * ms + q], 1e-12);  // A V = V diag(values)
        }
}

TEST_F(MatrixEigen, NamedMatrices) {
    const double s[4] = {2, 1, 1, 2};  // values 3 and 1, vectors (1, 1) and (1, -1) over sqrt 2
    ASSERT_NE(matstorx("A", kMatSym, s, 2, 0, 1, 0, 1), nullptr);
    ASSERT_EQ(mateigen("A", "L"), 0);
    matdf h, l;
    ASSERT_TRUE(matset("A", &h));
    ASSERT_TRUE(matset("L", &l));
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(l.cols, 2);
    EXPECT_NEAR(matij(l, 0, 0), 3, 1e-14);
    EXPECT_NEAR(matij(l, 0, 1), 1, 1e-14);
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(matij(h, 0, 0), r, 1e-14);
    EXPECT_NEAR(matij(h, 1, 0), r, 1e-14);
    // (1, -1) and (-1, 1) tie in magnitude: the first is made positive.
    EXPECT_NEAR(matij(h, 0, 1), r, 1e-14);
    EXPECT_NEAR(matij(h, 1, 1), -r, 1e-14);

    const double ns[4] = {1, 2, 3, 4};
    ASSERT_NE(matstorx("N", kMatFull, ns, 2, 0, 1, 0, 1), nullptr);
    EXPECT_EQ(mateigen("N", "L"), 505);
    ASSERT_NE(matstorx("R", kMatFull, ns, 2, 0, 0, 0, 1), nullptr);
    EXPECT_EQ(mateigen("R", "L"), 505);
    EXPECT_EQ(mateigen("nosuch", "L"), 111);
}

}  // namespace
}  // namespace talvo
