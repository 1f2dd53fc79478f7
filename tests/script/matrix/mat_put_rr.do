* mat_put_rr copies a matrix, names and all, among the r() results beside
* those already there; the matrix stays; errors leave r() as it was.
matrix A = (1,2\3,4)
matrix rownames A = a b
matrix colnames A = x y
mat_put_rr A
mat_put_rr A B
assert mreldif(r(A), A) == 0 & mreldif(r(B), A) == 0
local r : rownames r(B)
local c : colnames r(B)
assert "`r' `c'" == "a b x y"
assert A[2,1] == 3
mat_put_rr nosuch
mat_put_rr
mat_put_rr A B C
mat_put_rr A 1b
assert mreldif(r(B), A) == 0
