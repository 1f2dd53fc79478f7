* Censored normal regression against R's survreg (tests/data/censored/ref.csv,
* written by tests/oracles/censored_ordered.R from fixtures/censfixture.csv).
program define near
  args got want tol
  if abs((`got') - (`want')) > `tol' * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly insheet using fixtures/censref.csv, clear double
forvalues i = 1/`=_N' {
  local nm = name[`i']
  scalar r_`nm' = value[`i']
}
quietly insheet using fixtures/censfixture.csv, clear double
* fits against R: b and sigma, standard errors, a covariance with sigma,
* log likelihoods; left only, both limits, frequency weights, censoring variable
program define chkfit
  args p
  near _b[x1] r_`p'_b1 1e-6
  near _b[x2] r_`p'_b2 1e-6
  near _b[_cons] r_`p'_b3 1e-6
  near _b[_se] r_`p'_b4 1e-6
  near _se[x1] r_`p'_se1 1e-5
  near _se[x2] r_`p'_se2 1e-5
  near _se[_cons] r_`p'_se3 1e-5
  near _se[_se] r_`p'_se4 1e-5
  matrix V = e(V)
  near el(V,1,4) r_`p'_V14 1e-4
  near e(ll) r_`p'_ll 1e-8
  near e(ll_0) r_`p'_ll0 1e-8
  near e(chi2) 2*(r_`p'_ll-r_`p'_ll0) 1e-7
end
_tobit y x1 x2, ll(0)
chkfit tl
assert e(df_m) == 2 & e(df_r) == 298 & e(N) == 300 & e(llopt) == 0 & e(ulopt) == .
assert "`e(cmd)'" == "tobit" & "`e(depvar)'" == "y" & "`e(predict)'" == "tobit_p"
quietly _tobit y x1 x2, ll(0) ul(10)
chkfit tlu
assert e(llopt) == 0 & e(ulopt) == 10
_tobit y x1 x2 [fw=w], ll(0) ul(10)
chkfit tlw
_cnreg y x1 x2, censored(c)
chkfit cn
assert "`e(censored)'" == "c" & "`e(cmd)'" == "cnreg"
* analytic weights with nothing censored are weighted least squares
quietly _tobit y x1 x2 [aw=aw] if y > 0 & y < 10, ul(100)
assert e(N) == 220
near _b[x1] r_ta_b1 1e-6
near _b[_cons] r_ta_b3 1e-6
near _b[_se] r_ta_sig 1e-6
* the same answers on several processors
quietly _tobit y x1 x2 [fw=w], ll(0) ul(10)
scalar ll1 = e(ll)
matrix b1 = e(b)
quietly _predict double p1
quietly _predict double s1, stdp
quietly set processors `=min(4, c(processors_max))'
quietly _tobit y x1 x2 [fw=w], ll(0) ul(10)
near e(ll) ll1 1e-10
matrix b4 = e(b)
assert mreldif(b4, b1) < 1e-10
quietly _predict double p4
quietly _predict double s4, stdp
assert reldif(p1, p4) < 1e-10 & reldif(s1, s4) < 1e-10
quietly set processors 1
* prediction is the index without sigma; stdp from the index rows of e(V)
gen double xb = _b[x1]*x1 + _b[x2]*x2 + _b[_cons]
assert reldif(p1, xb) < 1e-12
matrix V = e(V)
gen double sd = sqrt(V[1,1]*x1^2 + V[2,2]*x2^2 + V[3,3] + 2*(V[1,2]*x1*x2 + V[1,3]*x1 + V[2,3]*x2))
assert reldif(s1, sd) < 1e-10
* bare ll takes the smallest outcome; one censored observation has no "s"
_tobit y x1 x2 if y > 0, ll nocoef
_tobit, nocoef
_tobit
assert e(llopt) == .056
* without a constant ll_0 is missing and df_m is one less than the regressors
quietly tobit y x1 x2, ll(0) noconstant
assert e(ll_0) == . & e(chi2) == . & e(p) == . & e(df_m) == 1
near _b[x1] r_tn_b1 1e-6
near _b[x2] r_tn_b2 1e-6
near _b[_se] r_tn_b3 1e-6
near e(ll) r_tn_ll 1e-8
* refusals leave nothing behind
capture noisily _tobit y x1 x2
di _rc
capture noisily _tobit y x1 x2, ll(0) ul(0)
di _rc
capture noisily _tobit y x1 x2, ll(0) iterate(0)
di _rc
capture noisily _tobit
di _rc
capture noisily _tobit y, ll(0) noconstant
di _rc
capture noisily _cnreg y x1 x2
di _rc
capture noisily _tobit y x1 x2 [pw=w], ll(0)
di _rc
quietly _cnreg y x1 x2, censored(c)
capture noisily _tobit
di _rc
sort g
capture noisily by g: _tobit
di _rc
keep if g <= 3
capture noisily by g: _tobit y x1, ll(0) noconstant iterate(1)
di _rc
