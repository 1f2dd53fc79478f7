* ktau over _ktau: tau-a, tau-b and the tie-corrected test
set obs 11
generate x = mod(_n*7, 10)
generate y = x + mod(_n, 3)
replace x = 3 in 10
replace y = . in 11
ktau x y
display %12.10f r(tau_b) " " %12.10f r(p) " " r(N) " " r(score)
ktau x y if _n > 2
capture noisily ktau x y in 1
display _rc
capture noisily ktau x
display _rc
