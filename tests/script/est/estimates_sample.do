* A held estimates set keeps its own sample: every listing, export and saved
* file leaves the held marker out as it does e(sample), and a restore brings
* that sample back.
quietly set obs 8
generate x = _n
generate y = mod(_n*3, 7) + x
quietly _regress y x in 1/5
_estimates hold a
count if e(sample)
quietly _regress y x in 3/8
_estimates hold b, copy
count if e(sample)
_describe
display r(k)
list in 1/2
generate z = 1
keep y x
save held
outsheet using held.csv
type held.csv
quietly describe using held
display r(N) " " r(k)
_estimates restore a
count if e(sample)
count if e(sample) & _n <= 5
_estimates restore b, hold
count if e(sample)
_estimates drop b
quietly _describe, all
display r(k)
quietly _regress y x in 2/4
version 7: estimates hold c
preserve
drop in 1/8
restore
_estimates restore c
count if e(sample)
_estimates hold c
drop x y
quietly _describe, all
display r(k)
_estimates restore c
use held, clear
quietly _describe, all
display r(k)
