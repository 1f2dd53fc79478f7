set obs 10
generate x = _n
expand 3
display _N " " x[11] " " x[12] " " x[13] " " x[30]
drop _all
set obs 4
generate c = 0 in 1
quietly replace c = -1 in 2
quietly replace c = 2.6 in 4
expand c
display _N " " c[5] " " c[6] " " float(c[6]) == float(2.6)
sort c
expand 1
display "`: sortedby'"
expand = c if c > 2 & c < ., clear replace
display _N
drop _all
set obs 2
generate y = _n
capture expand 2000000000
display _rc " " _N
expand y, bogus
