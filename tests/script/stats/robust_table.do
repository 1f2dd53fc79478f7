quietly set obs 12
generate double x = sin(_n)*3
generate double y = 1 + 0.2*x + cos(_n*2.3)
generate g = ceil(_n/3)
generate w = 1 + mod(_n, 3)
_regress y x, robust
display %9.7f _se[x], %9.7f _se[_cons]
_regress y x, hc2 noheader
_regress y x, hc3 noheader
_regress y x, cluster(g)
_regress, level(90) noheader
_regress y x, level(90) noheader
set level 90
_regress y x, noheader
_regress y x, level(95) noheader
_regress y x [pw=w], noheader
