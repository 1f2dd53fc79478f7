* _predict: refusals, the perfect-prediction rules after _logit,
* equations of posted results, and the word predict by version.
clear
set obs 20
generate x = mod(_n * 7, 11) / 3
generate y = mod(_n, 2)
replace y = 1 - y in 1/4
generate d = inlist(_n, 5, 7, 9)
list y d if d
ereturn clear
capture noisily _predict a
display _rc
quietly _regress y x
capture noisily _predict a, xb stdp
display _rc
capture noisily _predict a b
display _rc
capture noisily _predict a, equation(#1)
display _rc
confirm new variable a b
* d != 0 only at three successes: the rule takes them out
_logit y x d, nolog
_predict p
_predict double pr, rules
_predict double pa, asif
_predict double xa, xb asif
list p pr pa if d
assert reldif(pa, 1 / (1 + exp(-(_b[x] * x + _b[_cons])))) < 1e-14
assert reldif(xa, _b[x] * x + _b[_cons]) < 1e-14
assert p == float(pa) if !d
capture noisily _predict s, stdp rules
display _rc
* a rule whose variable is gone is assumed to hold and not used
drop d
_predict double p4
assert p4 == pa
* results posted with equation names
clear
set obs 5
generate x = _n
matrix b = (1, 2, 3, 4)
matrix colnames b = e1:x e1:_cons e2:x e2:_cons
matrix V = (4, 1, .5, .2 \ 1, 3, .1, .3 \ .5, .1, 2, .4 \ .2, .3, .4, 1)
matrix colnames V = e1:x e1:_cons e2:x e2:_cons
matrix rownames V = e1:x e1:_cons e2:x e2:_cons
program define posteq, eclass
  ereturn post b V
end
posteq
_predict double x1
_predict double x2, equation(#2)
_predict double x3, outcome(e2)
_predict double s1, stdp equation(#1)
_predict double dd, stddp equation(#1, #2)
_predict double d2, stddp equation(#2, #1)
_predict double d0, stddp equation(e2, e2)
assert x1 == x + 2 & x2 == 3 * x + 4 & x3 == x2
assert reldif(s1, sqrt(4 * x^2 + 2 * x + 3)) < 1e-14
assert reldif(dd, sqrt(5 * x^2 + 2.2 * x + 3.4)) < 1e-14 & dd == d2
assert d0 == 0
local l : variable label dd
display "`l'"
capture noisily _predict e, stddp
display _rc
capture noisily _predict e, stddp equation(#1)
display _rc
capture noisily _predict e, equation(#1, #2)
display _rc
capture noisily _predict e, equation(#3)
display _rc
capture noisily _predict e, equation(nosuch)
display _rc
* the word predict: the built-in before version 6, the ado-file after
version 5
predict v5
version 10
predict v10
assert v5 == x1 & v10 == x1
* a rule on a time-series-operated variable stops _predict without a
* message (9777) unless asif ignores the rules
clear
set obs 20
generate t = _n
char _dta[_TStvar] t
sort t
generate x = mod(_n * 7, 11) / 3
generate y = mod(_n, 2)
replace y = 1 - y in 1/4
generate d = inlist(_n, 6, 8, 10)
quietly _logit y x L.d
capture noisily _predict p
display _rc
confirm new variable p
_predict double pa, asif
assert reldif(pa, 1 / (1 + exp(-(_b[x] * x + _b[_cons])))) < 1e-14
* offsets: a variable, the log of an exposure ("ln(name)", blanks allowed;
* a value <= 0 or missing gives missing, whatever the statistic), nooffset;
* constant() in place of the constant's 1, nolabel
clear
set obs 6
generate x = _n
generate o = _n / 10
replace o = . in 2
generate e = _n - 2
program define postoff, eclass
  matrix b = (2, 1)
  matrix colnames b = x _cons
  matrix V = (1, .5 \ .5, 2)
  matrix colnames V = x _cons
  matrix rownames V = x _cons
  ereturn post b V
  ereturn local offset `"`1'"'
end
postoff o
_predict double a
_predict double a0, nooffset
postoff "ln( e )"
_predict double c
generate k = 3
_predict double d, constant(k) nooffset
_predict double s, stdp constant(k) nolabel
local l : variable label a
local m : variable label s
display "`l'|`m'"
assert reldif(a, 2 * x + 1 + o) < 1e-15 if _n != 2
assert a0 == 2 * x + 1 & d == 2 * x + 3
assert reldif(c, 2 * x + 1 + ln(e)) < 1e-15 if _n > 2
assert missing(c) == (_n <= 2) & missing(s) == (_n <= 2)
assert reldif(s, sqrt(x^2 + 3 * x + 18)) < 1e-15 if _n > 2
