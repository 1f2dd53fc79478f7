set obs 3
generate double x = _n / 7
generate str8 s = "a{b}c"
replace s = "plain" in 2
list x s, clean
list x s in 1/2, divider
quietly log using m1
list x s, clean noobs
list s in 2, clean
list x s in 1/2, divider noobs
quietly log close
type m1.tmcl, asis
