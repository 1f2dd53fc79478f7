* The solution of factor and rotate is reachable through get(): the
* correlations Co, the loadings Ld, the uniquenesses Psi, the eigenvalues
* Ev and the rotated loadings L; checked by the identities they satisfy
exuse orchards, clear
quietly correlate area trees workers harvest rain age
matrix R = r(C)
quietly factor area trees workers harvest rain age, factors(2)
matrix C = get(Co)
assert mreldif(C, R) < 1e-12
matrix Ld = get(Ld)
matrix Psi = get(Psi)
matrix Ev = get(Ev)
assert rowsof(Ld) == 6 & colsof(Ld) == 2 & colsof(Psi) == 6 & colsof(Ev) == 6
* principal factors: psi_i = 1 - sum_j L_ij^2
matrix H = vecdiag(Ld * Ld')
matrix U = J(1, 6, 1) - H
assert mreldif(Psi, U) < 1e-12
* the loadings are eigenvectors of the correlations with the starting
* communalities 1 - Psibest on the diagonal, scaled by the root of their
* eigenvalues
matrix P0 = get(Psibest)
matrix Rr = C
forvalues i = 1/6 {
	matrix Rr[`i', `i'] = 1 - P0[1, `i']
}
matrix A = Rr * Ld
matrix D = diag(Ev[1, 1..2])
matrix B = Ld * D
assert mreldif(A, B) < 1e-10
* a rotation keeps L L'
quietly rotate
matrix L = get(L)
matrix A = L * L'
matrix B = Ld * Ld'
assert mreldif(A, B) < 1e-10
* principal components: Co times the eigenvectors is the eigenvectors times
* the eigenvalues
quietly factor area trees workers harvest rain age, pc
matrix V = get(Ld)
matrix D = diag(get(Ev))
matrix A = get(Co) * V
matrix B = V * D
assert mreldif(A, B) < 1e-10
* a matrix that is not among the estimation objects
matrix X = get(nosuch)
quietly regress harvest area
matrix X = get(Ld)
