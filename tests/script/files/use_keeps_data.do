* A dataset file that use cannot load leaves the data in memory as they
* were (values, labels, sort order, file name and the changed flag): its
* records cut short, a characteristic of impossible length, or more
* observations than the data area holds are found before the data go, with
* and without a variable list, an in range or an if; the code is the
* reader's own.
program kept
    local f = "`c(filename)'" == "$fn"
    local d "`: value label z' `: sortedby' `c(changed)' `f'"
    display "`1' " _N " " c(k) " " z[3] " `d'"
end
set memory 8m
set obs 300000
generate double x = _n
save big
clear
set memory 1m
set obs 3
generate z = 4 - _n
label define yn 1 "yes"
label values z yn
sort z
save keep
global fn `c(filename)'
foreach f in cutrecords badchar {
    capture noisily use fixtures/`f'
    kept `=_rc'
    capture noisily use x using fixtures/`f'
    kept `=_rc'
    capture noisily use in 1/2 using fixtures/`f'
    kept `=_rc'
    capture noisily use if x < 3 using fixtures/`f'
    kept `=_rc'
}
capture use big
kept `=_rc'
capture use x using big
kept `=_rc'
capture use big in 1/299999
kept `=_rc'
* Data changed since they were saved: the same with clear.
replace z = 9 in 3
capture use fixtures/cutrecords, clear
kept `=_rc'
capture use big, clear
kept `=_rc'
* What fits is loaded.
use big in 1/10, clear
display _N " " c(k) " " x[10]
