* Symmetric eigen system: ascending values, orthonormal vectors, A consumed
kova: A = (2,1\1,2); X = .; L = .; _symeigen_la(1, A, X, L)
kova: mreldif(L, (1,3)) < 1e-15 & mreldif(X'X, I(2)) < 1e-15 & rows(A) + cols(A) == 0
kova: A = (2,1\1,2); X = 5; _symeigen_la(0, A, X, L); X; L
kova: A = J(0,0,.); _symeigen_la(1, A, X, L); rows(X), cols(X), rows(L), cols(L)
kova: A = (1,.\.,1); _symeigen_la(1, A, X, L); X; L
kova: A = (1,2i\-2i,1); _symeigen_la(1, A, X, L); eltype(X); mreldif(L, (-1,3)) < 1e-15
kova: _symeigen_la(1, A, X, X)
kova: _symeigen_la((1,1), A, X, L)
kova: _symeigen_la(1, (1,2,3), X, L)
* General eigen system: the rotation has eigenvalues i and -i
kova: A = (0,-1\1,0); _eigen_la(1, A, X, L, 0, 0)
kova: abs(L[1] + L[2]) < 1e-15 & abs(L[1] * L[2] - 1) < 1e-15 & abs(Im(L[1])) == 1
kova: X[.,1] == conj(X[.,2])
kova: A = (0,-1\1,0); _eigen_la(1, A, X, L, 0, 0); mreldif((0,-1\1,0) * X, X :* L) < 1e-15
* Left vectors: L a column and X A = diag(L) X
kova: B = (2,1\0,3); A = B; _eigen_la(2, A, X, L, 0, 0); rows(L), cols(L)
kova: mreldif(X * B, L :* X) < 1e-15
kova: A = B; R = 1; _eigen_la(0, A, X, L, R, 1); rows(R), cols(R); all(R :> 0)
kova: A = (1,.\2,3); _eigen_la(1, A, X, L, 0, 0); L; X
kova: _eigen_la(1, B, X, X, 0, 0)
kova: _eigen_la(1, B, X, L, B, 0)
* Singular value decomposition
kova: A = (1,2,3\4,5,6); s = .; _svd_la(A, s); rows(s), cols(s); s[1] > s[2]; rows(A), cols(A)
kova: A = (1,2\3,4\5,6); U = .; Vt = .; _svd_la(A, U, s, Vt); rows(U), rows(Vt)
kova: mreldif(U[.,1::2] * (s :* Vt), (1,2\3,4\5,6)) < 1e-14
kova: A = (1,2\3,4\5,6); _svd_la(A, s, Vt); mreldif(A * (s :* Vt), (1,2\3,4\5,6)) < 1e-14
kova: A = (1,2,3\4,5,6); _svd_la(A, s, Vt)
kova: A = (1,.\3,4\5,6); _svd_la(A, U, s, Vt); s; Vt
kova: _svd_la(A)
kova: _svd_la(A, A)
* Pivoted QR
kova: A = (1,2\3,4\5,7); tau = .; p = .; _hqrdp_la(A, tau, p); cols(tau); p[1] + p[2] == 3 & p[1] * p[2] == 2
kova: A = (1,2\3,4\5,7); p = (1,0); _hqrdp_la(A, tau, p); p[1]
* A bad pivot mark leaves A as it was
kova: A = (1,2\3,4\5,7); p = (2,0); _hqrdp_la(A, tau, p)
kova: A; p
kova: A = (1,2,3\4,5,6); _hqrdp_la(A, tau, p)
kova: A = (1,2\.,4\5,7); p = .; _hqrdp_la(A, tau, p); A; tau; p
kova: A = (1,2\3,4\5,7); p = .; _hqrdp_la(A, tau, p); H = A; _hqrdq1(H, tau); mreldif(H'H, I(2)) < 1e-15
kova: Y = (1,2\3,4\5,6); _hqrdmult(A, tau, Y, 1); _hqrdmult(A, tau, Y, 0); mreldif(Y, (1,2\3,4\5,6)) < 1e-14
kova: _hqrdmult(A, tau, Y :+ 1i, 1)
kova: Y = (1,2\3,4\5,6); _hqrdmult(A, tau, Y[1::2,.], 1)
* tau shorter than the columns of H
kova: _hqrdq1(H, tau[1])
kova: _hqrdmult(A, tau[1], Y, 1)
* Operands written in place must be different matrices
kova: _hqrdp_la(A, A, p)
kova: _hqrdmult(A, tau, A, 1)
