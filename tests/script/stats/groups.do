quietly set obs 6
generate x = _n
generate g = 1 + mod(_n, 2)
generate y = x*x
quietly replace y = . if g == 2
by g, sort: _regress y x, noheader
display _rc
_regress y x if g == 2
display "[`e(cmd)']"
