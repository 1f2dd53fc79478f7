* nullmat() in the loop that builds a matrix row by row, get(), and the
* errors of matrix expressions and subcommands by return code.
forvalues i = 1/3 {
    matrix C = nullmat(C) \ (`i', `i'^2)
    matrix R = (nullmat(R), `i')
}
matrix list C
matrix list R
* the null matrix joins and nothing else
matrix F = nullmat(nosuch) * 2
matrix F = nullmat(nosuch)
* get(_b) and get(VCE) are e(b) and e(V)
set obs 20
generate double x = mod(7*_n, 11)
generate double y = x/3 + mod(_n, 4)
quietly regress y x
matrix b = get(_b)
matrix V = get(VCE)
matrix eb = e(b)
matrix eV = e(V)
assert mreldif(b, eb) == 0 & mreldif(V, eV) == 0
* errors: conformability, missing values, not symmetric, not positive
* definite, unknown matrix, matsize
matrix A = (1,2\3,4)
matrix N = A * (1,2,3)
matrix N = cholesky((1,.\.,1))
matrix N = invsym(A)
matrix N = cholesky((1,2\2,1))
matrix N = nosuch'
matrix N = J(401, 1, 0)
matrix list N
