* matrix glsaccum against its formula, the sum over groups of X_g' W_g X_g,
* computed by numpy (tests/oracles/matrix_subcmds.py); W by name or named
* by a string variable; the errors.
set obs 10
generate x1 = mod(3*_n, 5)
generate x2 = _n/2
generate g = cond(_n <= 4, 1, cond(_n <= 7, 2, 3))
generate r = cond(g == 1, _n, cond(g == 2, _n - 4, _n - 7))
matrix input W = (2,.5,0,.25\.5,3,1,0\0,1,4,.5\.25,0,.5,1)
matrix input R_gls = (200.0,188.75,75.75\188.75,396.25,110.125\75.75,110.125,38.5)
matrix glsaccum A = x1 x2, group(g) glsmat(W) row(r)
assert mreldif(A, R_gls) < 1e-14 & r(N) == 10
local c : colnames A
display "`c'"
* the matrix named by a string variable, per group: zeros for group 3
* leave the sum over groups 1 and 2
generate str8 wn = cond(g == 3, "Z", "W")
matrix Z = J(4, 4, 0)
matrix glsaccum B = x1 x2, group(g) glsmat(wn) row(r)
matrix glsaccum C = x1 x2 if g < 3, group(g) glsmat(W) row(r)
assert mreldif(B, C) == 0 & B[1,1] < A[1,1]
* without the constant: the block of the variables
matrix glsaccum B = x1 x2, group(g) glsmat(W) row(r) noconstant
matrix C = A[1..2, 1..2]
assert mreldif(B, C) == 0
* an observation with a missing value is left out; W = I gives X'X
replace x2 = . in 10
matrix I4 = I(4)
matrix glsaccum B = x1 x2, group(g) glsmat(I4) row(r)
matrix accum C = x1 x2
assert mreldif(B, C) < 1e-14
* errors: options missing, groups not together, a row past W, no W
matrix glsaccum B = x1, group(g) row(r)
sort x1
matrix glsaccum B = x1, group(g) glsmat(W) row(r)
sort g r
replace r = 5 in 1
matrix glsaccum B = x1, group(g) glsmat(W) row(r)
matrix glsaccum B = x1, group(g) glsmat(nosuch) row(r)
