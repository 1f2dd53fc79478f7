* The base library's decompositions and solvers against numpy (fixtures from
* tests/oracles/kova_baselib.py); each line prints 1 for every check passed
quietly do fixtures/baselib
* Cholesky, real and complex: the factor, arguments untouched, and the
* missing-value pattern for an indefinite matrix
kova: A = Spd; L = cholesky(A); (mreldif(L, SpdL) < 1e-12, A == Spd)
kova: mreldif(cholesky(Hpd), HpdL) < 1e-12
kova: cholesky((1, 2 \ 2, 1))
kova: mreldif(cholsolve(Spd, GB[1::6, .]), lusolve(Spd, GB[1::6, .])) < 1e-12, mreldif(cholinv(Spd) * Spd, I(6)) < 1e-12
* LU: solution, inverse and determinant; complex system; the system and its
* right-hand side unchanged
kova: A = G; b = GB; X = lusolve(A, b); (mreldif(X, GX) < 1e-12, A == G, b == GB)
kova: (mreldif(luinv(G), Ginv) < 1e-12, reldif(det(G), Gdet) < 1e-12, mreldif(lusolve(Gc, Gcb), GcX) < 1e-12)
kova: lud(G, L, U, p); (mreldif(L * U, G[p, .]) < 1e-14, L == lowertriangle(L, 1), U == uppertriangle(U))
* Ill conditioned (Hilbert, order 8): small residual, forward error within
* the condition number's bound
kova: X = lusolve(Hilb, Hilbb); (max(abs(Hilb * X - Hilbb)) / (max(abs(Hilb)) * max(abs(X))) < 1e-14, mreldif(X, HilbX) < Hilbcond * 1e-15, reldif(det(Hilb), Hilbdet) < 1e-6)
* Singular systems give missing values, not an error
kova: lusolve((1, 2 \ 2, 4), (1 \ 1))'
kova: luinv((1, 2 \ 2, 4))
* QR: least squares, rank-deficient least squares, the factors
kova: A = T; y = Ty; X = qrsolve(A, y); (mreldif(X, TX) < 1e-12, A == T, y == Ty)
kova: X = qrsolve(Rd, Rd[., 1], r); r, mreldif(Rd * X, Rd[., 1]) < 1e-12
kova: qrd(T, Q, R); (mreldif(Q * R, T) < 1e-14, mreldif(Q'Q, I(9)) < 1e-14, R == uppertriangle(R))
kova: qrdp(T, Q, R, p); mreldif(Q * R, T[., p]) < 1e-14
kova: mreldif(qrinv(G), Ginv) < 1e-12
* Singular values, tall and wide: values, vectors up to sign, the product;
* the argument unchanged
kova: A = T; svd(A, U, s, Vt); (mreldif(s, Ts) < 1e-12, mreldif(abs(colsum(U :* TU)), J(1, 4, 1)) < 1e-12, mreldif(abs(rowsum(Vt :* TVt)), J(4, 1, 1)) < 1e-12, A == T)
kova: svd(W, U, s, Vt); (rows(U), cols(U), rows(s), rows(Vt), cols(Vt)); (mreldif(s, Ws) < 1e-12, mreldif(U * (s :* Vt), W) < 1e-14, mreldif(abs(rowsum(Vt :* WVt)), J(3, 1, 1)) < 1e-12)
kova: (mreldif(svdsv(T), Ts) < 1e-12, mreldif(pinv(T), Tpinv) < 1e-12, mreldif(pinv(W), Wpinv) < 1e-12, mreldif(svsolve(T, Ty), TX) < 1e-12)
* Rank and the generalised inverse of a rank-deficient matrix
kova: (rank(Rd) == Rdrank, rank(T) == Rdrankfull, mreldif(pinv(Rd, r), Rdpinv) < 1e-10, r == Rdrank)
kova: rank(J(3, 3, 0)), rank(J(0, 3, 0)), rank(I(4))
* Eigen systems: symmetric values descending, vectors up to sign; general
* values as a set and the defining product
kova: A = Spd; symeigensystem(A, X, L); (mreldif(L, SpdL_eig) < 1e-12, mreldif(abs(colsum(X :* SpdX_eig)), J(1, 6, 1)) < 1e-12, A == Spd, mreldif(symeigenvalues(Spd), SpdL_eig) < 1e-12)
kova: eigensystem(E, X, L); D = abs(L' * J(1, 5, 1) - J(5, 1, 1) * Evals); (max(colmin(D)) < 1e-12, max(rowmin(D)) < 1e-12, mreldif(E * X, X :* L) < 1e-12, all(abs(L[1::4]) :>= abs(L[2::5])))
kova: mreldif(eigenvalues(E), L) == 0
* Functions of a symmetric matrix
kova: (mreldif(matpowersym(Spd, 2), Spd * Spd) < 1e-12, mreldif(matpowersym(Spd, -1), luinv(Spd)) < 1e-12, mreldif(matexpsym(matlogsym(Spd)), Spd) < 1e-12)
* invsym of a singular matrix drops the same columns as _invsym
kova: A = (4, 2, 6, 1 \ 2, 3, 5, 0 \ 6, 5, 11, 1 \ 1, 0, 1, 2); B = A; _invsym(B); (invsym(A) == B, sum(diagonal(B) :== 0) == 1)
* Shape errors stop with the function's name in the traceback; the
* arguments stay as they were
kova: lusolve(I(3), J(2, 1, 1))
kova: cholesky((1, 2, 3))
kova: qrsolve(J(2, 3, 1), (1 \ 2))
kova: det(J(2, 3, 1))
kova: symeigensystem(J(2, 3, 1), X, L)
kova: A = J(3, 2, 1); svd(A, U, s, Vt); A == J(3, 2, 1)
