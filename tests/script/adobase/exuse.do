* exuse: the example dataset from the system folder, by name or by use of its path
exuse orchards
assert _N == 60 & c(k) == 12
assert id == _n & region < . & harvest > 0
exuse orchards.dta, clear
assert name[1] == "Willowvale"
replace area = 0 in 1
capture noisily exuse orchards
assert _rc == 4
exuse orchards, clear
assert area[1] == float(21.4)
use "`c(sysdir_base)'o/orchards.dta", clear
assert _N == 60
capture noisily exuse nosuch, clear
assert _rc == 601
exuse
exuse a-b
