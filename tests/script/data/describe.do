_describe, numbers fullnames
quietly _describe
display r(N) " " r(k) " " r(width) " " r(changed)
set obs 2
generate x = 1
generate byte y = 2
_describe x, short varlist
display "`r(varlist)'"
quietly _describe, varlist
display r(N) " " r(k) " " r(width) " " r(changed) " `r(varlist)'"
_describe y x
_describe y, numbers
