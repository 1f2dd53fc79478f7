* oneway against the values of tests/oracles/anova1.R: unweighted,
* frequency weights (the rows repeated) and analytic weights.
quietly insheet using fixtures/anova1.csv, clear double
foreach c in plain fw aw {
  if "`c'" == "plain" {
    quietly oneway y g
  }
  if "`c'" == "fw" {
    quietly oneway y g [fw=wi]
  }
  if "`c'" == "aw" {
    quietly oneway y g [aw=wn]
  }
  foreach s in mss df_m rss df_r F chi2bart df_bart {
    scalar `c'_`s' = r(`s')
  }
}
quietly insheet using fixtures/anova1_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local nm = case[`k'] + "_" + stat[`k']
  if abs(scalar(`nm') - value[`k']) > tol[`k'] * abs(value[`k']) {
    display "`nm' " %20.0g scalar(`nm') " " %20.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
