dumpfv
quietly set obs 3
quietly generate t = _n
quietly generate x = _n * 10
char _dta[_TStvar] t
sort t
quietly fvdescribe L.x
display "`r(term1_varname)'" " " r(term1_mean) " " r(N)
fvdescribe x x1
