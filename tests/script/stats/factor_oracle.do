* factor_cmd8 against the values of tests/oracles/factor.R: the eigenvalues
* of pc (correlation and covariance), pcf, pf and ipf with citerate(5), and
* the number of factors retained.
quietly insheet using fixtures/factor1.csv, clear double
local opts_pc pc
local opts_pccov pc covariance
local opts_pcf pcf
local opts_pf pf
local opts_ipf5 ipf citerate(5) factors(2)
foreach c in pc pccov pcf pf ipf5 {
  quietly factor_cmd8 v1-v6, `opts_`c''
  forvalues j = 1/6 {
    scalar `c'_lambda`j' = r(lambda`j')
  }
  scalar `c'_k_f = r(k_f)
}
quietly insheet using fixtures/factor1_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local nm = case[`k'] + "_" + stat[`k']
  if abs(scalar(`nm') - value[`k']) > tol[`k'] * abs(value[`k']) {
    display "`nm' " %21.0g scalar(`nm') " " %21.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
