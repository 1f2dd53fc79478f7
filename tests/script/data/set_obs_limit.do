* set obs names the largest count the data area can hold and reaches it:
* with no variables, and with a record narrower than the narrowest layout.
capture noisily set obs -1
set obs `=c(max_N_current)'
assert _N == c(max_N_current)
drop _all
generate byte b = 1
capture noisily set obs -1
set obs `=c(max_N_current)'
assert _N == c(max_N_current) & missing(b)
