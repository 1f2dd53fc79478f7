* Cholesky factors in place: only the lower triangle is read, zeros above
kova: A = 4; _cholesky(A); printf("%g\n", A)
kova: A = -1; _cholesky(A); A
kova: A = (4, 99 \ 2, 3); _cholesky(A); mreldif(A, (2, 0 \ 1, sqrt(2))) < 1e-15
kova: A = (4, 2 - 1i \ 2 + 1i, 3); L = A; L[1, 2] = 7; _cholesky(L); (mreldif(L * L', A) < 1e-15, L[1, 2] == 0)
kova: A = J(0, 0, .); _cholesky(A); (rows(A), cols(A))
* A missing value anywhere, or a matrix that is not positive definite: the failure pattern
kova: A = (4, . \ 2, 3); _cholesky(A); A
kova: A = (1, 2 \ 2, 1); _cholesky(A); A
kova: A = C((1, 0 \ 0, -1)); _cholesky(A); (Re(A), Im(A))
* Argument checks leave the operand alone
kova: A = (4, 2, 1 \ 2, 3, 1); _cholesky(A)
kova: A
kova: A = J(2, 2, "a"); _cholesky(A)
kova: _cholesky(A, A)
