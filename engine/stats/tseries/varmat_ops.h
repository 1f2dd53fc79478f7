// Dense operations on named user matrices for the VAR standard-error
// commands (_varfstd, _fevdstd, _sfevdstd): products, sums, Kronecker
// products, inner products and quadratic forms. Every operation checks the
// shapes of its operands and of the output the caller made beforehand, and
// only then computes; it never creates, resizes or deletes a matrix. A
// shape failure prints a message naming the operand and returns 503 (498
// for a storage kind the caller refuses with notgmat_error).
#pragma once

#include "engine/matrix/store/matrix_store.h"

namespace talvo {

// C = A B.
int mprod(const matdf& a, const matdf& b, const matdf& c);
// C = A B'.
int mprodt(const matdf& a, const matdf& b, const matdf& c);
// C = A + B.
int madd(const matdf& a, const matdf& b, const matdf& c);
// A = A + B (in place; a symmetric A takes B's lower triangle once).
int madd2(const matdf& a, const matdf& b);
// C = A - B.
int msub(const matdf& a, const matdf& b, const matdf& c);
// A = c A; always 0.
int smprod(const matdf& a, double c);
// B = c A.
int smprod2(const matdf& a, const matdf& b, double c);
// C = A (x) B: element (i r + k, j s + l) is A(i, j) B(k, l).
int kron(const matdf& a, const matdf& b, const matdf& c);
// Every element of A set to c; always 0.
int initm(const matdf& a, double c);
// *x = a b' for two row vectors.
int iprod(const matdf& a, const matdf& b, double* x);
// *x = row r (1-based) of A times the column vector v.
int miprod(const matdf& a, const matdf& v, int r, double* x);
// out = A times the transpose of row r (1-based) of B, a column vector.
int miprod2(const matdf& a, const matdf& b, int r, const matdf& out);
// out = A W C' through work = W C'.
int oprods(const matdf& a, const matdf& w, const matdf& c, const matdf& out, const matdf& work);
// *x = a W c' through work = W c', for row vectors a and c.
int oprods2(const matdf& a, const matdf& w, const matdf& c, double* x, const matdf& work);

// The report printers: "<what>" and "does not have the correct
// dimensions" (503 after the conformability message); "<what> improperly
// allocated" with the expected and received sizes when both differ (503);
// "<what> is not a vector" (503, no conformability message); "<what> is
// not a GMAT" (498).
int dim_error(const char* what);
int misalloc_error(const char* what, int er, int ec, int rr, int rc);
int notvec_error(const char* what);
int notgmat_error(const char* what);

}  // namespace talvo
