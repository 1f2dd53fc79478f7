* ivreg over _regress against the textbook two-stage least-squares formulas
* (tests/oracles/userwords.R, fixtures/uwref.csv): x1 x2 instrumented by
* z1-z3, x3 exogenous before or after the parentheses
run fixtures/near.do
readref fixtures/uwref.csv
quietly insheet using fixtures/ivfixture.csv, clear double
program define chkiv
  args p cmd
  quietly `cmd'
  local i 0
  foreach v in x1 x2 x3 _cons {
    local ++i
    near _b[`v'] r_`p'_b`i' 1e-10
  }
  matrix V = e(V)
  forvalues i = 1/4 {
    forvalues j = 1/4 {
      near V[`i',`j'] r_`p'_V`i'_`j' 1e-10
    }
  }
end
chkiv iv "ivreg y (x1 x2 = z1 z2 z3) x3"
chkiv iv "ivreg y x3 (x1 x2 = z1-z3)"
chkiv ivr "ivreg y (x1 x2 = z1 z2 z3) x3, robust"
chkiv ivw "ivreg y (x1 x2 = z1 z2 z3) x3 [fw=w]"
chkiv iv "ivreg y (x1 x2=z1 z2 z3) x3 if w < ., level(90)"
* the instrumented variables and the instruments as the results name them,
* ranges expanded
quietly ivreg y x3 (x1 x2 = z1-z3)
assert "`e(instd)'" == "x1 x2" & "`e(insts)'" == "x3 z1 z2 z3" & "`e(cmd)'" == "ivreg"
* the table under a header naming the method, the lists below it; the
* replay shows it again
ivreg y (x1 x2 = z1 z2 z3) x3
ivreg
* an instrument list without "=" or without instrumented variables
capture noisily ivreg y (x1 x2) x3
di _rc
capture noisily ivreg y (= z1) x3
di _rc
capture noisily ivreg y x1 x3
di _rc
