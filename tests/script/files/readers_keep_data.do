* A reader that fails, on a missing file or on a broken one, leaves the
* data in memory as they were (values, labels, sort order, file name and
* the changed flag) and returns its own code, also when it has read part
* of the file or was told to clear; a reader that succeeds replaces them.
program kept
    local f = "`c(filename)'" == "$fn"
    local d "`: value label x' `: sortedby' `c(changed)' `f'"
    display "`1' " _N " " c(k) " " x[3] " " s[2] " `d'"
end
set obs 3
generate x = _n
generate str3 s = "a" + string(_n)
label define yn 1 "yes"
label values x yn
sort s
save keep
global fn `c(filename)'
replace x = 10 in 3
capture insheet using nosuch.raw, clear
kept `=_rc'
capture insheet using fixtures/empty.raw, clear
kept `=_rc'
capture infile a b using nosuch.raw, clear
kept `=_rc'
capture infile using fixtures/open.dct, clear
kept `=_rc'
capture infix a 1 b 3 using nosuch.raw, clear
kept `=_rc'
capture infix a 3-1 using fixtures/empty.raw, clear
kept `=_rc'
capture xmluse nosuch, clear
kept `=_rc'
capture xmluse fixtures/midway, clear
kept `=_rc'
capture fdause nosuch, clear
kept `=_rc'
capture fdause fixtures/cut, clear
kept `=_rc'
capture odbc load, table(t) dsn(nosuch) clear
kept `=_rc != 0'
* use checks a variable list, if and in against the file's variables
* after the data in memory are dropped: a refusal puts them back.
capture use nosuch using keep, clear
kept `=_rc'
capture use x in 1/9 using keep, clear
kept `=_rc'
capture use s x if s using keep, clear
kept `=_rc'
capture use in 4 using keep, clear
kept `=_rc'
* xmluse without clear, as the other readers, refuses a dataset that has
* variables but no observations, and keeps it.
preserve
xmlsave kx
drop in 1/3
capture xmluse kx
display _rc " " _N " " c(k)
restore
* Data not changed since they were saved are replaced by fdause without
* clear, and kept when it fails.
use keep, clear
capture fdause fixtures/cut
kept `=_rc'
capture use x if nosuch using keep
kept `=_rc'
infile a using fixtures/two.raw, clear
display _N " " c(k) " " a[2] " `c(filename)'"
