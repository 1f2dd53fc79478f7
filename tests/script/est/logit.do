* Probit and logit against R's glm (tests/data/estimation/logit.csv, written
* by tests/oracles/estimation.R from the fixture copied in fixtures/).
quietly insheet using fixtures/estfixture.csv, clear double
program define near
  args got want tol
  if abs((`got') - (`want')) > `tol' * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly _logit y x1 x2, tol(1e-10)
near _b[x1] 1.132422757303827 1e-9
near _b[x2] -1.0646925662140394 1e-9
near _b[_cons] 0.31796672418964161 1e-9
near e(ll) -21.857588056954643 1e-10
near e(ll_0) -27.525552548543541 1e-10
near _se[x1] sqrt(0.27631715181935229) 1e-7
near _se[_cons] sqrt(0.2163465500320311) 1e-7
near e(chi2) 2*(-21.857588056954643+27.525552548543541) 1e-9
near e(r2_p) 1-21.857588056954643/27.525552548543541 1e-9
assert e(N) == 40 & e(df_m) == 2 & "`e(cmd)'" == "logit" & "`e(chi2type)'" == "LR"
assert "`e(predict)'" == "logit_p" & "`e(crittype)'" == "log likelihood"
count if e(sample)
quietly _probit y x1 x2, tol(1e-10)
near _b[x1] 0.70774940410017018 1e-9
near _b[x2] -0.65336329683314576 1e-9
near _b[_cons] 0.20374141431422554 1e-9
near e(ll) -21.76078953476501 1e-10
assert "`e(cmd)'" == "probit"
quietly _logit y x1 x2, robust
assert "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
assert "`e(crittype)'" == "log pseudolikelihood"
* refusals
capture noisily _probit y x1 x2, or
di _rc
quietly _logit y x1 x2
capture noisily _probit
di _rc
capture noisily _probit y x1 x2 [iw=x3], robust
di _rc
sort g
capture noisily by g: _logit
di _rc
* refusals post nothing: no variables without a constant, no
* observations, an outcome that does not vary (from the start, or once
* the perfect-prediction rules have taken their observations)
capture noisily _logit y, noconstant
di _rc
assert "`e(cmd)'" == "" & e(N) == .
capture noisily _logit y x1 if x1 > 1000
di _rc
generate one = 1
capture noisily _logit one x1
di _rc
capture noisily _probit one x1, asis
di _rc
generate z = y
capture noisily _probit y x1 z
di _rc
assert "`e(cmd)'" == "" & e(N) == .
* by-groups: each group reads its options afresh; a group without
* observations or without both outcomes is skipped
clear
set obs 40
generate g = 1 + (_n > 20)
generate x = mod(_n * 7, 11) / 3
generate y = mod(_n * 3, 5) < 2
sort g
by g: _logit y x if g == 2, nolog nocoef
display e(N)
replace y = 1 if g == 2
by g: _probit y x, nolog nocoef
display e(N)
