* correlate against the values of tests/oracles/correlate.R: correlations
* and covariances unweighted, with frequency weights (the rows repeated) and
* with analytic weights, and the coefficient matrices after regress.
quietly insheet using fixtures/corr1.csv, clear double
quietly correlate y x1 x2 x3 x4
matrix cor = r(C)
quietly correlate y x1 x2 x3 x4, covariance
matrix cov = r(C)
quietly correlate y x1 x2 x3 x4 [fw=wi]
matrix fwcor = r(C)
quietly correlate y x1 x2 x3 x4 [fw=wi], cov
matrix fwcov = r(C)
quietly correlate y x1 x2 x3 x4 [aw=wn]
matrix awcor = r(C)
quietly correlate y x1 x2 x3 x4 [aw=wn], cov
matrix awcov = r(C)
quietly regress y x1 x2 x3
quietly correlate, _coef
matrix coefcor = r(C)
quietly correlate, _coef covariance
matrix coefcov = r(C)
quietly insheet using fixtures/corr1_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local m = case[`k']
  local i = i[`k']
  local j = j[`k']
  scalar got = `m'[`i',`j']
  if abs(got - value[`k']) > tol[`k'] * abs(value[`k']) {
    display "`m'[`i',`j'] " %21.0g got " " %21.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
