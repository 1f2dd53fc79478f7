* rreg (reweighted _regress fits, then _huber) against R: MASS::rlm with
* Huber weights, then biweights from the Huber solution, and the sandwich
* of the biweight M-estimate (tests/oracles/userwords.R, fixtures/uwref.csv)
run fixtures/near.do
readref fixtures/uwref.csv
quietly insheet using fixtures/censfixture.csv, clear double
quietly rreg y x1 x2, tolerance(1e-13)
local i 0
foreach v in x1 x2 _cons {
  local ++i
  near _b[`v'] r_rr_b`i' 1e-9
}
matrix V = e(V)
forvalues i = 1/3 {
  forvalues j = 1/3 {
    near V[`i',`j'] r_rr_V`i'_`j' 1e-7
  }
}
near e(scale) r_rr_s 1e-9
assert "`e(cmd)'" == "rreg" & e(N) == 300 & e(df_r) == 297 & e(df_m) == 2
quietly count if e(sample)
assert r(N) == 300
* the table, and the replay shows it again
rreg y x1 x2, nolog
rreg
* refusals
capture noisily rreg y x1 x2, tune(0)
di _rc
capture noisily rreg y x1 x2 [fw=w]
di _rc
ereturn clear
capture noisily rreg
di _rc
