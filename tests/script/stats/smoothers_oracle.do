* _KDE, _KDE2 and _LOWESS against the values of tests/oracles/smoothers.R:
* every kernel and the squared-kernel sums with frequency weights, R's
* density() for the kernels it has, R's lowess at the interior positions
* and a weighted fit on every rank window.
quietly insheet using fixtures/smooth1.csv, clear double
local kernels epanechnikov epan2 biweight cosine gaussian parzen rectangle triangle
foreach k of local kernels {
  quietly gen double f_`k' = .
  _KDE x [fw=w], at(a) kde(f_`k') width(.6) `k'
}
quietly gen double kde2 = .
_KDE2 x [fw=w], at(a) kde(kde2) width(.6)
quietly gen double lowess = .
_LOWESS y xs, lowess(lowess) bwidth(.1)
forvalues i = 1/101 {
  foreach k of local kernels {
    scalar `k'_`i' = f_`k'[`i']
  }
  scalar kde2_`i' = kde2[`i']
}
forvalues i = 1/500 {
  scalar lowess_`i' = lowess[`i']
}
quietly insheet using fixtures/smooth1_expected.csv, clear double
local bad 0
forvalues r = 1/`=_N' {
  local nm = subinstr(case[`r'], "R_", "", 1) + "_" + string(obs[`r'])
  if !(abs(scalar(`nm') - value[`r']) <= tol[`r']) {
    display case[`r'] " " obs[`r'] " " %21.0g scalar(`nm') " " %21.0g value[`r']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
