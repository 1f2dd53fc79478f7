char _dta[a] "hi"
char list _dta[a]
char _dta[a] "
char list _dta[]
display "`_dta[a]'"
char _dta[a]
char list _dta[a]
quietly set obs 2
quietly generate x = 1
quietly generate y = 2
char x[a] "xa"
char define y[a] ya
char rename x y
char list y[a]
char list x[a]
char rename x y, replace
char list y[a]
char list x[]
char rename x
char frobnicate
