save e, emptyok
set obs 3
generate id = _n + 1
generate y = 100 * _n
sort id
save u
use u, clear
generate str5 w = "x"
rename id sid
rename w id
sort id
save s
use u, clear
replace id = _n
replace y = .
sort id
generate x = 10 * _n
save m
_merge id using u
display _N " " _merge[1] " " _merge[2] " " _merge[3] " " _merge[4]
display id[4] " " x[4] " " y[4] " " y[2]
use m, clear
_merge id using u, nokeep
display _N
use m, clear
_merge id using u, update
display _merge[1] " " _merge[2] " " y[2] " " y[3]
use m, clear
_merge id using s
use m, clear
replace id = 4 - id
sort id
replace id = 4 - id
_merge id using u
use m, clear
_merge using u
display _N " " _merge[3] " " y[1]
use u, clear
use e, clear
set obs 1
generate b = 5
generate c = 6
save bc
use e, clear
set obs 2
generate a = 1
generate b = 2
save ab
use bc, clear
append using ab
display _N " " b[1] " " c[1] " " a[1] " " b[2] " " c[2] " " a[2]
_merge using ab, keep(z*)
use e, clear
append using ab
