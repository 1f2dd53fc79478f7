* pctile and xtile over _pctile; move over _move
set obs 10
generate x = _n
generate y = x*x
generate w = 1 + mod(x,3)
pctile p = y, nquantiles(4) genp(pc)
pctile a = y, nquantiles(4) altdef
pctile f = y, nquantiles(5)
pctile pw = y if y > 10 [fweight=w], percentiles(10 50 90)
list p pc a f pw in 1/5, noobs
xtile q = y, nquantiles(4)
xtile qc = y, cutpoints(pw)
xtile qi = y in 3/8, percentiles(50)
list y q qc qi, noobs
capture noisily pctile e1 = y if y > 1000
display _rc
capture noisily pctile e2 = y, nquantiles(20)
display _rc
capture noisily pctile e3 = y, percentiles(50 10)
display _rc
capture noisily xtile e4 = y, cutpoints(pw) nquantiles(3)
display _rc
capture noisily xtile q = y
display _rc
capture noisily pctile e5 = y, genp(p)
display _rc
capture noisily pctile e7 = y, genp(e7)
display _rc
sort x
capture noisily by x: xtile e6 = y
display _rc
quietly describe, varlist
display "`r(varlist)'"
move y x
quietly describe, varlist
display "`r(varlist)'"
capture noisily move y
display _rc
