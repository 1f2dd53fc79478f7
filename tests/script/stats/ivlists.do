quietly set obs 8
generate x1 = mod(_n * 5, 7)
generate x2 = _n
generate z1 = mod(_n * 3, 5)
generate z2 = _n * _n
generate y = x1 + 2 * x2 + mod(_n, 3)
_regress y x1 x2 (z1)
capture _regress y x1 x2 (z1), nocheckorder
display _rc, e(N), e(model)
_regress y x1 (z1) (z2)
_regress y (z1 z2)
_regress y x1 (z1 z2), hc2
* the refusals keep the earlier results
display e(N)
