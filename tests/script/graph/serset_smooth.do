* serset create_cspline and create_xmedians
set linesize 200
clear
set obs 4
generate y = mod(_n + 1, 2)
generate x = _n
serset create y x
serset create_cspline y x, n(5)
display r(N) " " r(k) " " r(id)
local n : serset varnames
local f : serset format 1
local t : serset type 2
display "`n' `f' `t'"
* the natural spline through the knots (tests/oracles/serset_cspline.R)
preserve
infile double (xs ys) using fixtures/serset_cspline.raw, clear
forvalues i = 1/19 {
    assert reldif(serset(2,`i'), float(xs[`i'])) < 1e-6
    assert abs(serset(1,`i') - float(ys[`i'])) < 1e-6
}
restore
* a knot with a missing value is skipped; two knots are written unchanged
clear
set obs 5
generate y = cond(_n == 3, ., mod(_n, 2))
generate x = _n
serset create y x, omitnothing
serset create_cspline y x, n(1)
display r(N) " " serset(1,1) " " serset(2,2) " " serset(1,7)
clear
set obs 2
generate y = _n
generate x = _n
serset create y x
serset create_cspline y x, n(3)
display r(N) " " serset(1,2) " " serset(2,2)
* refusals leave the current serset current
local before : serset id
capture noisily serset create_cspline y x, n(0)
display _rc
capture noisily serset create_cspline y x, n(301)
display _rc
capture noisily serset create_cspline y nosuch
display _rc
capture noisily serset create_cspline y x if x > 1
display _rc
clear
set obs 3
generate x = 4 - _n
generate y = _n
serset create y x
local before : serset id
capture noisily serset create_cspline y x
display _rc
local after : serset id
display "`before' `after'"
serset sort x
serset create_cspline y x, n(1)
display r(N) " " serset(2,1) " " serset(2,5)
clear
set obs 201
generate x = _n
generate y = cond(_n > 5, ., _n)
serset create y x, omitnothing
capture noisily serset create_cspline y x
display _rc
* median bands
clear
set obs 2
generate y = 10*_n
generate x = _n
generate w = cond(_n == 1, 1, 3)
serset create y x w
local s : serset id
serset create_xmedians y x w, bands(1)
display r(N) " " r(k) " " serset(1,1) " " serset(2,1)
local n : serset varnames
local t : serset type 1
display "`n' `t'"
serset `s'
serset create_xmedians y x, bands(1)
display r(N) " " serset(1,1) " " serset(2,1)
* extremes are written with a period whatever the decimal mark
set dp comma
local m : serset max 2
set dp period
display "`m'"
serset `s'
serset create_xmedians y x, logx xmin(0)
display r(N) " " r(k)
* ten observations in two bands of x: 1-5 and 6-10; a missing y and a zero
* weight leave an observation out
clear
set obs 12
generate x = _n
generate y = 2*_n
generate w = 1
replace y = . in 11
replace w = 0 in 12
replace x = 1 in 11/12
serset create y x w
local s : serset id
serset create_xmedians y x w, bands(2)
display r(N) " " serset(1,1) " " serset(2,1) " " serset(1,2) " " serset(2,2)
serset `s'
serset create_xmedians y x w, bands(2) xmin(1) xmax(3)
display r(N) " " serset(1,1) " " serset(2,1) " " serset(1,2) " " serset(2,2)
serset `s'
serset create_xmedians y 2, logx logy bands(1)
display r(N) " " %9.6f serset(1,1) " " %9.6f serset(2,1)
* a failed create_xmedians changes neither the dataset nor the serset
serset `s'
local k = c(k)
capture noisily serset create_xmedians y x, bands(201)
display _rc
capture noisily serset create_xmedians y x w nosuch
display _rc
local i : serset id
display c(k) - `k' " `i'"
