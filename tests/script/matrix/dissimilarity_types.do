* matrix dissimilarity measures numbers: a string variable is refused and
* the matrix already there is kept
clear
set obs 3
gen x = _n
gen y = x^2
gen str2 s = "a" + string(_n)
matrix dissimilarity D = x y, L1
assert D[1,2] == 4 & D[1,3] == 10 & D[2,3] == 6 & D[3,1] == 10 & D[2,2] == 0
capture noisily matrix dissimilarity D = x s
assert _rc == 109
capture noisily matrix dissimilarity D = s, L1
assert _rc == 109
assert D[1,3] == 10 & rowsof(D) == 3
