* by with regress fits each group as by with _regress does
set obs 9
generate x = _n
generate y = 2*x + mod(_n,3)
generate g = (_n > 1) + (_n > 5)
replace y = . if g == 0
sort g
by g: regress y x
display _rc
assert e(N) == 4
scalar r2 = e(r2)
quietly regress y x if g == 2
assert e(r2) == r2
bysort g: regress y x if g != 1, noheader
capture noisily by g: regress
display _rc
clear
capture noisily regress
display _rc
