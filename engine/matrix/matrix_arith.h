// Matrix arithmetic for estimators: products, inverses by the sweep,
// identity and diagonal matrices, copies, extraction, trace and elementwise
// functions of named matrices of the current family (dynmattype).
#pragma once
#include <cstdint>

namespace talvo {

struct matdf;

double dabs(double x);
// sqrt(a*a + b*b) without overflow.
double pythag(double a, double b);

// Flags of matmult: bit 0 transposes b, bit 1 transposes a; 4 a*diag(b), 8 diag(a)*b.
inline constexpr int kMatTransB = 1;
inline constexpr int kMatTransA = 2;
inline constexpr int kMatDiagB = 4;
inline constexpr int kMatDiagA = 8;
// c = op(a) * op(b) into the handle c, declared as cname; the inner dimension
// is the lesser of the two. 0, 908 when a result dimension exceeds matsize, 950.
int matmult(const char* cname, const matdf& a, const matdf& b, int flags);
int matmulta(const char* cname, const char* aname, const char* bname, int flags);
// The inverse of a square named matrix by the sweep, into a full matrix
// (matinvra: named result; matinvrs: in place). 0 or a return code.
int matinvra(const char* out, const char* in);
int matinvrs(const char* name);
int mat01(const char* name, std::int32_t n, double v);
int matdiag(const char* name, const double* v, std::int32_t n);
int matcpy(const char* out, const char* in, int diagonly);
int matexta(const char* out, std::int32_t rows, std::int32_t cols, const char* in, std::int32_t r0, std::int32_t c0);
int matext(const char* out, const char* in, std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1);
double mattrace(const char* name);
int matfel(const char* out, const char* in, double (*f)(double));
int matf2el(const char* out, const char* a, const char* b, double (*f)(double, double));

// Gram-Schmidt on the r rows of a (ca columns, row stride lda), in order:
// each row loses its projections on the rows before it and is scaled to
// unit length; the same row operations are applied to the rows of b (cb
// columns, row stride ldb; b may be null when cb is 0). A row whose norm
// after the projections is below 1e-12 of its norm before them (or 0) stops
// the walk. 0, the break flag, or the row's number + 2 for a zero row.
int orthrows(double* a, int r, int ca, int lda, double* b, int cb, int ldb);
// orthrows on the named matrices a and b of the current family, stored back
// as full matrices. 0, the break flag, row + 2 for a zero row, 9999 when the
// row counts differ, or a code of the store.
int matorth(const char* a, const char* b);

}  // namespace talvo
