set obs 2
generate x = _n
generate str3 s = "ab" in 1
replace s = "cd" in 2
clist
clist, noobs
clist, noheader doublespace
clist s in 2, display
clist x, display noheader
label define xl 1 "one"
label values x xl
clist x
clist x, nolabel noobs
clist x, bogus
generate str20 t = "abcdefghijklmnopqrst"
clist t x in 1, display nolabel
