* Two-way tabulate against the values of tests/oracles/tables.R: every
* statistic of every fixture within its relative tolerance.
foreach f in t22 t23 t33 t45 t68 tfw {
  quietly insheet using fixtures/tab_`f'.csv, clear
  capture confirm variable w
  if _rc == 0 {
    quietly tabulate a b [fw=w], all exact nolog
  }
  else {
    quietly tabulate a b, all exact nolog
  }
  foreach s in chi2 p chi2_lr p_lr CramersV gamma ase_gam taub ase_taub p_exact p1_exact {
    scalar `f'_`s' = r(`s')
  }
}
quietly insheet using fixtures/tab_expected.csv, clear double
local bad 0
forvalues k = 1/`=_N' {
  local nm = fixture[`k'] + "_" + stat[`k']
  if abs(scalar(`nm') - value[`k']) > tol[`k'] * abs(value[`k']) {
    display "`nm' " %20.0g scalar(`nm') " " %20.0g value[`k']
    local bad = `bad' + 1
  }
}
display "checked " _N ", mismatches `bad'"
