* graph7 histogram: bars of 0..10 in five bins (2 2 2 2 3 of 11), the map
* of the plot region (rows 1055-19771, columns 5425-30945), a constant
* variable's range, frequencies and percentages, by-groups and errors
clear
set obs 11
gen v = _n - 1
graph7 v, bin(5)
assert r(ymin) == 0 & reldif(r(ymax), 3/11) < 1e-15 & r(xmin) == 0 & r(xmax) == 10
assert reldif(r(ay), -18716 * 11 / 3) < 1e-15 & r(by) == 19771 & r(ax) == 2552 & r(bx) == 5425
assert "$S_G2" == "1055,5425,19771,30945,923,444,0"
* the same through the histogram option and a one-variable list
graph7 v, histogram bin(5) freq
assert r(ymax) == 3
graph7 v, bin(5) percent
assert reldif(r(ymax), 300/11) < 1e-14
* ten bins: the value 10 joins the last bar (9 and 10)
graph7 v, bin(10) freq
assert r(ymax) == 2
* weights: frequencies are sums of weights
gen w = cond(v == 10, 5, 1)
graph7 v [fw=w], bin(5) freq
assert r(ymax) == 7
* a constant variable: range 3..4, one full bar
gen c = 3
graph7 c
assert r(xmin) == 3 & r(xmax) == 4 & r(ymax) == 1
* by-groups share the horizontal scale; the tallest bar of all groups
* sets the vertical one; a by variable with one value is one histogram
gen g = v >= 8
sort g
graph7 v, by(g) bin(2) freq
assert r(xmin) == 0 & r(xmax) == 10 & r(ymax) == 5
graph7 v, by(c) bin(5)
assert reldif(r(ymax), 3/11) < 1e-15
graph7 v, by(g) rescale totals accumulate normal percent
* labels widen the range; no usable observation draws nothing
graph7 v, xlabel(-5,20) bin(5)
assert r(xmin) == -5 & r(xmax) == 20
graph7 v if v > 100
* errors
capture noisily graph7 v, log
assert _rc == 411
capture noisily graph7 v, bin(51)
assert _rc == 198
capture noisily graph7 v, bin(1)
assert _rc == 198
foreach o in "normal(5)" "normal(5,0)" "normal(5,1,2)" "log normal(-1,1)" {
    capture noisily graph7 v if v > 0, `o'
    assert _rc == 198
}
capture noisily graph7 v, xreverse
assert _rc == 198
capture noisily graph7 v, histogram density(20)
assert _rc == 198
capture noisily graph7 v c, histogram
assert _rc == 103
gen h = mod(_n, 3)
sort h
capture noisily graph7 v, by(h) xscale(1)
assert _rc == 198
