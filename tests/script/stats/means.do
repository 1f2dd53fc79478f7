quietly set obs 3
generate x = _n
generate y = 1 in 1
quietly replace y = 3 in 2
quietly replace y = 2 in 3
_regress y x, means
_regress y x, noheader
