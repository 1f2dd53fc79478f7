* matrix accum and vecaccum against numpy (tests/oracles/matrix_subcmds.py):
* X'X with the constant last, without it, about the means, with frequency
* and analytic weights, and y'X; observations with a missing value are left out.
set obs 40
generate double x1 = mod(7*_n, 13)/4
generate double x2 = mod(5*_n, 11) - 3.5
replace x2 = . if mod(_n, 9) == 0
generate double y = mod(3*_n, 7) + x1/2
generate w = mod(_n, 3) + 1
matrix input R_acc = (107.6875,39.625,52.25\39.625,493.0,70.0\52.25,70.0,36.0)
matrix input R_nocons = (107.6875,39.625\39.625,493.0)
matrix input R_dev = (31.852430555555554,-61.97222222222223,1.7763568394002505e-15\-61.97222222222223,356.88888888888886,-7.105427357601002e-15\1.7763568394002505e-15,-7.105427357601002e-15,36.0)
matrix input R_means = (1.4513888888888888,1.9444444444444444,1.0)
matrix input R_fw = (232.625,64.5,112.5\64.5,1017.0,137.0\112.5,137.0,76.0)
matrix input R_aw = (110.19078947368423,30.55263157894737,53.28947368421051\30.55263157894737,481.7368421052632,64.89473684210526\53.28947368421051,64.89473684210526,35.999999999999986)
matrix input R_vec = (194.59375,249.8125,130.125)
matrix accum A = x1 x2
assert mreldif(A, R_acc) < 1e-14
assert r(N) == R_acc[3,3]
local c : colnames A
local r : rownames A
display "`r' | `c'"
matrix accum A = x1 x2, noconstant
assert mreldif(A, R_nocons) < 1e-14
matrix accum A = x1 x2, deviations means(m)
assert mreldif(A, R_dev) < 1e-14
assert mreldif(m, R_means) < 1e-14
matrix accum A = x1 x2 [fw=w]
assert mreldif(A, R_fw) < 1e-14
assert r(N) == R_fw[3,3]
matrix accum A = x1 x2 [aw=w]
assert mreldif(A, R_aw) < 1e-14
matrix vecaccum a = y x1 x2
assert mreldif(a, R_vec) < 1e-14
local c : colnames a
local r : rownames a
display "`r' | `c'"
* the if qualifier; the data are left as they were
matrix accum A = x1 if x1 > 1 & x2 < .
quietly summarize x1 if x1 > 1 & x2 < .
assert A[2,2] == r(N) & A[2,1] == r(sum)
assert x1 == mod(7*_n, 13)/4 & w == mod(_n, 3) + 1
* errors: no variables left, a string variable, a bad target, an option
matrix vecaccum a = y, noconstant
generate s = "a"
matrix accum A = x1 s
matrix accum 1A = x1
matrix accum A = x1, bogus
matrix accum A = nosuchvar
* an operated variable is accumulated as the variable holding its values,
* under its own name
clear
set obs 6
generate t = _n
char _dta[_TStvar] t
sort t
generate x = _n^2
generate lx = L.x
matrix accum A = x L.x
matrix accum B = x lx
assert mreldif(A, B) == 0
local c : colnames A
display "`c'"
