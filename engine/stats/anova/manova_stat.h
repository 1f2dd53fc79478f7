// The arithmetic of the multivariate tests: the four statistics of a set
// of eigenvalues of E^-1 H with their F approximations, and the dense
// kernels the tests are built from (symmetric products, a Cholesky factor,
// the inverse of a lower-triangular factor).
//
// Arrays are row-major with a leading dimension (ld); a symmetric result is
// the packed lower triangle: element (i, j), j <= i, at i(i+1)/2 + j.
#pragma once
#include <cstdint>

namespace talvo {

// Stores the statistics (4 x 6: rows Wilks, Pillai, Lawley, Roy; columns
// statistic, F, df1, df2, pvalue, exact) as statname and the parameters
// s, m, n (3 x 1) as auxname, both in the matrix family kind (27 e(), 22
// r()), from the first count eigenvalues (descending) with vh hypothesis
// and ve error degrees of freedom and p dependent variables. 0, the break
// value, 950, or 9327 (nothing made) when eig[0] is not positive.
int compmstat(const char* statname, const char* auxname, int kind, const double* eig, int count, double vh,
              double p, double ve);

// The statistics themselves: st row-major 4 x 6, aux s, m, n.
int compmstat_vals(const double* eig, int count, double vh, double p, double ve, double st[24], double aux[3]);

// out (packed n x n) = A B A', A n x m, B m x m (read in full).
int matabamult(double* out, const double* a, int lda, const double* b, int ldb, int n, int m);
// out (packed p x p) = B' A B, B n x p, A n x n.
int matbabmult(double* out, const double* b, int ldb, const double* a, int lda, int p, int n);
// out (packed v x v) = A Z A', A v x m, Z m x m.
int matzazmult(double* out, const double* a, int lda, const double* z, int ldz, int v, int m);
// out (packed v x v) = A H A', A v x m, H packed m x m.
int matahamult(double* out, const double* a, int lda, const double* h, int v, int m);
// K (lower-triangular n x n in k, leading dimension ldk) replaced by the
// full symmetric K H K', H packed n x n.
int matkhkmult(double* k, int ldk, const double* h, int n);

namespace mano {
// In-place lower Cholesky factor of the leading (last + 1) block (first is
// not used: the factor starts at row 0). A zero diagonal leaves its row and
// column as they are. 0, the break value, or 506 with its message.
int cholesky(double* a, int ld, int first, int last);
// In-place inverse of the lower-triangular n x n leading block. 0, 1 after a
// break, or 506 with its message on a zero diagonal.
int ltriaginv(double* a, int ld, int n);
}  // namespace mano

}  // namespace talvo
