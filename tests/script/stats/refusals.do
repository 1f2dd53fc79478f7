quietly set obs 5
generate x = _n
generate y = mod(_n*3, 4)
generate g = mod(_n, 2)
generate w = _n
_regress y x, cluster(g) hc2
_regress y x, cluster(g) beta
_regress y x [iw=w], robust
_regress y x, dof(0)
_regress y x, dof(-3)
_regress y, noconstant
capture _regress y x [iw=w]
display _rc, e(N)
_regress (y x)
