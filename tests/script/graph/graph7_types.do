* graph7 oneway, pie and star: scales, results and the limits on strips,
* stars and options
clear
set obs 63
gen a = _n
gen b = mod(_n, 5)
gen c = 7
gen g = mod(_n, 21)
gen w = b + 1
sort g
* oneway: a common scale over every variable, or the strip's own; a
* constant variable's scale runs to the value + 1
graph7 a b, oneway
assert r(xmin) == 0 & r(xmax) == 63
graph7 c, oneway
assert r(xmin) == 7 & r(xmax) == 8
graph7 a b, oneway rescale box
assert r(xmin) == 0 & r(xmax) == 4
graph7 a [fw=w], oneway by(g) totals accumulate
assert r(xmin) == 1 & r(xmax) == 63
* 3 variables x 21 groups = 63 strips: refused before drawing
capture noisily graph7 a b c, oneway by(g)
assert _rc == 134
capture noisily graph7 a, oneway jitter(21)
assert _rc == 198
capture noisily graph7 a a a a a a a a a a a a a a a a a a a a a, oneway
assert _rc == 103
* pie: shares of the sums; without a positive total nothing is drawn
graph7 a b, pie by(g) totals
graph7 a b if a < 0, pie
capture noisily graph7 a, pie
assert _rc == 102
capture noisily graph7 a b, pie shading(15)
assert _rc == 198
* star: at most 81 stars (82 valid observations refused); select() within
* the range
set obs 83
replace a = _n
replace b = mod(_n, 4)
gen d = cond(_n == 83, ., -a)
capture noisily graph7 a b d, star
assert _rc == 134
graph7 a b d in 2/83, star
graph7 a b d, star select(3,3) label(b)
graph7 a b d, star select(.,81)
foreach s in "10,5" "0" "0,3" {
    capture noisily graph7 a b d, star select(`s')
    assert _rc == 198
}
capture noisily graph7 a b d, star label(nosuch)
assert _rc == 111
graph7 a b d, star select(100,200)
capture noisily graph7 a b d, star label(abcdefghi)
assert _rc == 198
* matrix: two to thirty variables, one connect style of . l m s L
clear
set obs 20
gen a = _n
gen b = mod(_n, 5)
gen c = .
graph7 a b c, matrix label connect(L) half border
graph7 a b, matrix nolabel connect(s) jitter(3) symbol(p)
capture noisily graph7 a, matrix
assert _rc == 102
foreach o in "connect(J)" "connect(ll)" "jitter(31)" "psize(4)" "bands(2)" {
    capture noisily graph7 a b, matrix `o'
    assert _rc == 198
}
* no value in any observation: nothing drawn
graph7 c c, matrix
