* matrix score: equal bits to predict's linear prediction, one equation of
* a vector with equations, missval(), replace, and the observations left out.
set obs 25
generate double x1 = mod(7*_n, 11)/3
generate double x2 = mod(5*_n, 7) - 2.5
generate double y = 1 + x1/2 - x2 + mod(_n, 4)/7
replace x1 = . in 3
quietly regress y x1 x2
predict double xb2, xb
matrix score double xb = e(b)
assert xb == xb2
predict xbf, xb
matrix score xbf2 = e(b)
assert xbf == xbf2
* if and in leave the others missing
matrix score double s = e(b) in 5/10 if x2 > 0
assert s == xb2 if inrange(_n, 5, 10) & x2 > 0
assert s == . if !(inrange(_n, 5, 10) & x2 > 0)
* a vector with two equations: the first by default, or the one named
matrix b = (1, 2, 10, 100)
matrix colnames b = first:x1 first:_cons second:x2 second:_cons
matrix score double f = b
assert f == x1 + 2 if x1 < .
matrix score double g = b, equation(second)
assert g == 10*x2 + 100
matrix score double h = b, equation(#2)
assert h == g
* missval() stands in for a missing variable
matrix score double m = b, missval(0)
assert m[3] == 2
* replace
matrix score f = b
matrix score f = b, equation(second) replace
assert f == g
* after a model of several equations: the first, or the one named
generate yc = mod(_n*_n + floor(_n/4), 3)
quietly _mlogit yc x2
predict double p1, xb outcome(#1)
predict double p2, xb outcome(#2)
matrix score double s1 = e(b)
matrix score double s2 = e(b), equation(#2)
assert s1 == p1 & s2 == p2
* errors: no such equation, a column naming no variable, not a vector
matrix score double k = b, equation(third)
matrix c = (1, 2)
matrix colnames c = x1 nosuch
matrix score double k = c
matrix d = (1 \ 2)
matrix score double k = d
matrix score double k = nomatrix
capture confirm variable k
assert _rc == 111
* a column with a time-series operator
clear
set obs 6
generate t = _n
char _dta[_TStvar] t
sort t
generate x = _n^2
matrix b = (1, 2, 3)
matrix colnames b = x L.x _cons
matrix score double s = b
assert s == x + 2*x[_n-1] + 3 if _n > 1
assert s == . in 1
