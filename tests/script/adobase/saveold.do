set obs 2
gen x = _n
saveold "a b", replace
quietly describe using "a b"
assert r(N) == 2 & r(k) == 1
saveold "a b"
use "a b", clear
assert x == _n
