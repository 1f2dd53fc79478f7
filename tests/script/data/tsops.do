quietly set obs 4
quietly generate t = _n
quietly replace t = 5 in 4
quietly generate x = 10*_n
sort t
tsrevar L.x
char _dta[_TStvar] t
generate lx = L.x
display lx[1] " " lx[2] " " lx[3] " " lx[4]
tsrevar D21.x
tsrevar L.x
display "`r(varlist)'"
tsrevar L.x
display "`r(varlist)'"
tsrevar L.x, list
display "`r(varlist)'"
quietly generate p = 1
char _dta[_TSpanel] p
tsrevar L.x
char _dta[_TSpanel]
char _dta[_TSdelta] 0
tsrevar L.x
char _dta[_TSdelta] 1
tsrevar L2000000000L2000000000.x
tsrevar Q.x
tsrevar SSSSSSSSS.x
tsrevar L(1/100).x F.x
tsrevar L.x, list substitute
