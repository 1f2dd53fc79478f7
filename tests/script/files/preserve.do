save fixtures/e, emptyok
set obs 3
generate x = 4 - _n
generate str2 s = "s" + string(_n)
sort x
save d
preserve
preserve
restore
restore
display _N " " x[1] " " s[3] " $S_FN"
replace x = 9 in 1
do fixtures/psv
display _N " " x[1] " " s[3] " $S_FN"
use d
preserve
use fixtures/e, clear
restore, preserve
display _N " " x[1]
use fixtures/e, clear
restore
display _N " " x[1]
preserve
use fixtures/e, clear
restore, not
display _N
restore
use d, clear
preserve, changed
set obs 5
restore
display _N
use d
