* _predict after _regress against R's lm (tests/oracles/predict.R
* writes the expected columns into fixtures/reg30.csv): every
* statistic by its full name and its shortest abbreviation, plain
* and under frequency weights (lm on the rows repeated); the
* labels; if/in; the refusals under analytic weights.
quietly insheet using fixtures/reg30.csv, clear double
program define chk
  args v want
  tempvar d
  quietly gen double `d' = reldif(`v', `want')
  quietly summarize `d'
  if r(max) > 1e-10 | r(N) != _N {
    display as error "`v' differs from `want' by " r(max)
    exit 9
  }
end
quietly _regress y x1 x2
local i 0
foreach s in xb residuals hat stdp stdf stdr rstandard rstudent cooksd r h rst rstu c {
  local i = `i' + 1
  quietly _predict double v`i', `s'
  local l : variable label v`i'
  display "`s': `l'"
}
local i 0
foreach e in xb res hat stdp stdf stdr rsta rstu cook res hat rsta rstu cook {
  local i = `i' + 1
  chk v`i' e_`e'
}
drop v*
quietly _regress y x1 x2 [fw=w]
local i 0
foreach s in xb residuals hat stdp stdf stdr rstandard rstudent cooksd {
  local i = `i' + 1
  quietly _predict double v`i', `s'
}
local i 0
foreach e in xb res hat stdp stdf stdr rsta rstu cook {
  local i = `i' + 1
  chk v`i' f_`e'
}
drop v*
* the default is the linear prediction; outside if and in, missing
quietly _regress y x1 x2
_predict p in 3/10 if x1 > 2
count if !(inrange(_n, 3, 10) & x1 > 2)
count if missing(p)
assert abs(p - e_xb) < 1e-5 if !missing(p)
* analytic weights: only stdp and hat
quietly _regress y x1 x2 [aw=w]
_predict double a1, stdp
_predict double a2, hat
foreach s in stdf stdr rstandard rstudent cooksd {
  capture noisily _predict double a3, `s'
  display _rc
}
confirm new variable a3
