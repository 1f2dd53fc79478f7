* describe and label: output, r() and errors are the internal words'
set obs 3
generate x = _n
generate byte g = mod(_n, 2)
describe
label variable x "Weight"
describe x g
quietly describe, varlist
display r(N) " " r(k) " " r(width) " " r(changed) " `r(varlist)'"
label define yn 0 "no" 1 "yes"
label values g yn
list
label dir
display "`r(names)'"
label list yn
display r(min) " " r(max) " " r(k)
capture noisily label define yn 0 "none"
display _rc
capture noisily label define yn 1 "si", add
display _rc
label define yn 1 "si", modify
list g in 1
label values g
list g in 1
capture noisily label nosuch
display _rc
capture noisily describe, numbers fullnames
display _rc
capture noisily describe nosuch
display _rc
sort g
capture noisily by g: describe
display _rc
