* A variable compared with a constant: the counts follow the language's
* rules (missing values above every number, . < .a < ... < .z; before
* version 8 every missing value is .), whichever side the constant is on,
* in every storage type, and the same from count, from an if qualifier
* and from generate, at any processor count.
quietly set obs 10
quietly generate double y = .
quietly generate float f = .
quietly generate byte b = .
quietly generate int i = .
quietly generate str3 s = "abc"
local yv 29 30 30.5 -1 . .a .b .z 1e300 .1
local fv 29 30 30.5 -1 . .a .b .z 1e30 .1
local bv 29 30 100 -127 . .a .b .z 0 1
local iv 32740 -32767 30 -1 . .a .b .z 0 1
forvalues k = 1/10 {
    quietly replace y = `: word `k' of `yv'' in `k'
    quietly replace f = `: word `k' of `fv'' in `k'
    quietly replace b = `: word `k' of `bv'' in `k'
    quietly replace i = `: word `k' of `iv'' in `k'
}
* expression and the number of the ten observations it selects
local cases y>30 6 y>=30 7 y<30 3 y<=30 4 y==30 1 y!=30 9
local cases `cases' y==. 1 y>. 3 y>=.a 3 y<.b 8 y==.z 1 y!=. 9
local cases `cases' 30<y 6 30>=y 4 .<=y 4 .z>y 9 y<.1 1 y<=.1 2
local cases `cases' y>-1 9 y>1e300 4 y>=1e300 5
* (a float holds 0.1 and 1e30 rounded up: above the double constants)
local cases `cases' f>.1 9 f==.1 0 f<.1 1 f<=30.5 5 f>.a 2 f==.a 1
local cases `cases' f>1e30 5 b>30 5 b>=-127 10 b<-126 1 b==.b 1
local cases `cases' b>100 4 100<b 4 i>30 5 i>=32740 5 i==-32767 1
local cases `cases' i<.a 7 i!=.a 9
program define check
    args cond want
    quietly count if `cond'
    assert r(N) == `want'
    * the general evaluator and the marker of another command agree
    quietly count if (`cond') + 0
    assert r(N) == `want'
    quietly generate byte _m = `cond'
    quietly count if _m
    assert r(N) == `want'
    quietly summarize _m if `cond'
    assert r(N) == `want'
    drop _m
end
local n : word count `cases'
forvalues k = 1(2)`n' {
    local c : word `k' of `cases'
    local w : word `=`k'+1' of `cases'
    check `c' `w'
}
* within in
quietly count if y > 30 in 3/8
assert r(N) == 5
quietly count if 30 >= y in 2/4
assert r(N) == 2
* before version 8, every missing value compares as .
version 7: quietly count if y == .
assert r(N) == 4
version 7: quietly count if y > .
assert r(N) == 0
version 7: quietly count if y >= .a
assert r(N) == 4
version 7: quietly count if f < .b
assert r(N) == 6
* a string variable is not compared with a number
capture count if s > 30
assert _rc == 109
capture count if 30 < s
assert _rc == 109
quietly count if s == "abc"
assert r(N) == 10
* many observations, split over threads: the same counts
quietly expand 30001
foreach p in 1 `=min(4, c(processors_max))' {
    quietly set processors `p'
    quietly count if y > 30
    assert r(N) == 6 * 30001
    quietly count if .a <= b
    assert r(N) == 3 * 30001
    quietly count if f <= 30.5 in 7/250000
    local m = r(N)
    quietly count if (f <= 30.5) + 0 in 7/250000
    assert r(N) == `m'
}
