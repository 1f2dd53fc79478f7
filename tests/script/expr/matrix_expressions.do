matrix input A = (1,2\3,4)
display A[2,1]
display trace(A), det(A)
display A[1..2,1]
matrix B = (A+A)/0
local m : all matrices
display "`m'"
matrix B = A*A
display B[2,2]
matrix B = (A+1)*A
local m : all matrices
display "`m'"
* names follow the operands; joins, ranges and names as subscripts
matrix input M = (1,2,3\4,5,6\7,8,10)
matrix rownames M = a b c
matrix colnames M = x y z
matrix C = M[1..2,2] , M["b".."c","x"]
local r : rownames C
local c : colnames C
display "`r' | `c'"
assert C[1,1] == 2 & C[2,2] == 7
matrix D = (M*M)' \ J(1,3,0)
local r : rownames D
local c : colnames D
display "`r' | `c'"
assert D[1,2] == 66 & D[3,3] == 169 & D[4,1] == 0
* functions of matrices
assert reldif(det(M), -3) < 1e-14 & trace(M) == 16
assert rowsof(D) == 4 & colsof(C) == 2
matrix T = M + M'
assert issymmetric(M) == 0 & issymmetric(T) == 1 & matmissing(M) == 0
matrix Z = J(2,2,0)
assert el(M, 3, 3) == 10 & el(M, 4, 1) == . & diag0cnt(Z) == 2
assert rownumb(M, "c") == 3 & colnumb(M, "q") == . & M[3,2] == 8
matrix I3 = inv(M)*M
matrix Id = I(3)
assert mreldif(I3, Id) < 1e-12
matrix input P = (4,2\2,3)
matrix L = cholesky(P)
matrix W = (2,0\1,sqrt(2))
assert mreldif(L, W) < 1e-15
matrix S = syminv(P)
matrix W = (3,-2\-2,4)/8
assert mreldif(S, W) < 1e-15
matrix K = I(2) # P
assert rowsof(K) == 4 & K[4,4] == 3 & K[1,3] == 0
matrix H = hadamard(P, P) - vecdiag(P)' * J(1,2,1)
assert H[1,1] == 12 & H[1,2] == 0 & H[2,1] == 1 & H[2,2] == 6
matrix R = corr(P)
assert R[1,2] == 2/sqrt(12) & R[2,2] == 1
* errors leave no temporary and no destination
matrix X = (M + M) * A
matrix X = cholesky(M)
matrix X = M / .
local m : all matrices
display "`m'"
