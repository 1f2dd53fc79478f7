* datatimer reads one cell, stores into it, or runs the empty loop, rep()
* million times; observation 1 unless an in range names another.
set obs 3
generate double x = _n
generate str5 s = "a"
datatimer x, rep(2)
datatimer x = 7, store
datatimer x = 9 in 3, store rep(2)
datatimer s = "zz", store
datatimer s in 2
datatimer x, null
assert x[1] == 7 & x[2] == 2 & x[3] == 9 & s[1] == "zz" & s[2] == "a"
capture noisily datatimer x s
capture noisily datatimer x, rep(0)
capture noisily datatimer x = 1, null
capture noisily datatimer x, store
capture noisily datatimer x = 1
capture noisily datatimer s = 1, store
drop in 1/3
capture noisily datatimer x
display _rc
