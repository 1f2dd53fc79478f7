* sersets: omit modes, refusals, loading back, operated names, sort, summarize
set linesize 200
clear
set obs 6
gen y = _n
gen x = 10*_n
replace y = . in 3/5
replace x = . in 3/5
* default omitdupmiss keeps observation 3 only of the missing run
serset create y x
display r(N) " " r(k) " " r(id)
serset cr y x, omitanymiss
display r(N) " " r(k) " " r(id)
serset create y x, omitallmiss
display r(N) " " r(id)
serset create y x, omitnothing
display r(N) " " r(id)
cap noi serset c
display _rc
cap noi serset create y x, omitanymiss omitallmiss
display _rc
cap noi serset set 7
display _rc
cap noi serset reset 3
display _rc
cap noi serset reset_id 2000
display _rc
serset reset 7
serset
display r(N) " " r(k) " " r(id)
serset 0
display r(N) " " r(id)
serset use, clear
list, noobs
display "`r(varnames)'"
cap noi serset use
display _rc
serset drop 1 5 9
serset dir
* sort() judges missing runs in dataset order
serset clear
clear
set obs 5
gen a = 5 - _n
gen b = 1
replace b = . in 2/3
replace a = . in 2/3
serset create a b, sort(a)
serset use, clear
list, noobs
* operated names: L.x and L_x become L_x and L_x1
clear
set obs 3
gen t = _n
gen x = _n^2
gen L_x = 0
char _dta[_TStvar] t
sort t
serset create L.x L_x
serset use, clear
display "`r(varnames)'"
list, noobs
* sort and summarize
clear
set obs 3
gen x = 4 - _n
replace x = 2 in 3
replace x = 1 in 2
gen s = "c"
replace s = "a" in 2
replace s = "b" in 3
serset create x s
serset sort x
serset use, clear
list, noobs
serset su 1
display r(N) " " r(mean) " " r(min) " " r(max)
serset su x, d
display r(N) " " r(p50)
cap noi serset su z
display _rc
cap noi serset sort 1 1 1 1 1 1 1 1 1 1 1
display _rc
cap noi serset drop _all x
display _rc
serset drop _all
cap noi serset drop
display _rc
cap noi serset sort x
display _rc
serset
display r(id)
