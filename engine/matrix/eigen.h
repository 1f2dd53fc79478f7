// Eigen decomposition of symmetric matrices on LAPACK's dsyevr (the 64-bit
// integer library): eigenvalues in descending order and the eigenvectors in
// columns. Sign convention: in every eigenvector the element of largest
// magnitude (the first such, on a tie) is positive.
#pragma once
#include <cstdint>

namespace talvo {

// The eigenvalues of the symmetric n x n block of a (rows of matsize
// doubles; only the lower triangle is read) into values, descending; a is
// overwritten by the eigenvectors, column j belonging to values[j]. 0; 909
// with its message when the work memory is refused; 3930 (nothing printed)
// when the routine fails; 1 when a break ended the call.
int eigenrs(std::int32_t n, double* a, double* values);
// The same with a leading dimension of ld.
int eigenrs_ld(std::int32_t n, double* a, std::int32_t ld, double* values);
// The named symmetric matrix of the current family replaced by its
// eigenvectors (columns, its row names kept for the rows) and its
// eigenvalues stored as the 1 x n matrix values. 0, 111 when the matrix does
// not exist, 505 when it is not square and symmetric, 909, 950 or 3930.
int mateigen(const char* matrix, const char* values);

}  // namespace talvo
