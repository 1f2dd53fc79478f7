* qreg over _qreg against R (quantreg::rq, method br, and the variance
* q(1-q)/f^2 (X'WX)^-1 from the density of the residuals;
* tests/oracles/userwords.R, fixtures/uwref.csv)
run fixtures/near.do
readref fixtures/uwref.csv
quietly insheet using fixtures/censfixture.csv, clear double
program define chkq
  args p qopt wt
  quietly qreg y x1 x2 `wt', `qopt'
  local i 0
  foreach v in x1 x2 _cons {
    local ++i
    near _b[`v'] r_`p'_b`i' 1e-9
  }
  * the density from the final residuals in double
  near e(f_r) r_`p'_f 1e-12
  matrix V = e(V)
  forvalues i = 1/3 {
    forvalues j = 1/3 {
      near V[`i',`j'] r_`p'_V`i'_`j' 1e-11
    }
  }
  assert "`e(cmd)'" == "qreg" & e(N) == cond("`wt'" == "", 300, 625)
end
chkq q25 quantile(.25)
chkq q50
chkq q90 quantile(90)
chkq q25w quantile(25) [fw=w]
chkq q90w quantile(.9) [fw=w]
* the sample of the fit
quietly qreg y x1 x2 if x1 > 0
quietly count if e(sample)
assert r(N) == e(N) & r(N) < 300
* the table, and the replay shows it again
qreg y x1 x2, quantile(.25) nolog
qreg
* a quantile outside (0, 1) and (1, 100): 198 before anything runs
ereturn clear
foreach q in 0 1 100 -.5 150 {
  capture noisily qreg y x1 x2, quantile(`q')
  assert _rc == 198 & "`e(cmd)'" == ""
}
capture noisily qreg
di _rc
