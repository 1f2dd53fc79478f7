save e, emptyok
use e, clear
display _N
set obs 6
generate byte a = 7 - _n
generate int b = _n
generate c = _n * 10
generate str3 s = "x"
sort a b c
save k
save k
display "$S_FN"
use k in 3/5, clear
display _N " " a[1] " " b[3]
use k if 0, clear
display _N
set obs 1
display a[1] " " s[1] "|"
use k if b > 4, clear
display _N " " b[1]
use c a using k, clear
display _N " " a[1] " " c[1]
display "$S_FN"
save t, replace
use k, clear
replace a = 1
use k
use nosuchfile
use k, clear
display _N
