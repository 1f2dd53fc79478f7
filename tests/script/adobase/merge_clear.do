* merge of two saved datasets, clear, and where the plain words come from
set obs 3
generate id = _n
generate a = 10*_n
label define al 10 "ten"
label values a al
sort id
save master
clear
set obs 3
generate id = _n + 1
generate b = 100*_n
sort id
save using1
use master, clear
merge id using using1
list
capture noisily merge id using using1
display _rc
drop _merge
merge using using1, _merge(m2) update
list id m2
quietly regress a b
clear
describe
label dir
display "[`e(cmd)'] " _N
capture noisily clear now
display _rc
unabcmd reg
display "`r(cmd)'"
unabcmd describe
display "`r(cmd)'"
discard
global S_ADO "PERSONAL"
capture noisily label dir
display _rc
global S_ADO "BASE"
label dir
