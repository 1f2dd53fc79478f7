set obs 5
generate x = _n
generate y = 10*_n
drop in 1/3
display _N " " x[1] " " x[2]
drop if 0
display _N " " x[1] " " x[2]
drop x in 1
display _N
drop
drop y in 1/1
keep _all
display _N
keep if x > 4
display _N " " x[1]
drop y
quietly _describe
display r(k)
