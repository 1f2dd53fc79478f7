* The random-intercept words on fixture F against R's maximum likelihood
* (tests/oracles/re_fits.R: per-panel integrate() and optim(); lme4 for the
* linear model): coefficients to 1e-5, the log likelihood to 1e-7; the same
* fit from shuffled observations; replay; missing values left out; refusals
run fixtures/fixture_f.do
program fitchk
  args ll b1 b2 b3 b4
  assert reldif(e(ll), `ll') < 1e-7
  matrix eb = e(b)
  assert reldif(eb[1,1], `b1') < 1e-5 & reldif(eb[1,2], `b2') < 1e-5 & reldif(eb[1,3], `b3') < 1e-5
  if "`b4'" != "" {
    assert reldif(eb[1,4], `b4') < 1e-5
  }
  assert e(N) == 400 & e(N_g) == 50
end
quietly xtlogit y x, i(id) quad(30)
assert "`e(cmd)'" == "xtlogit" & "`: colnames e(b)'" == "x _cons _cons"
assert "`: coleq e(b)'" == "y y lnsig2u" & reldif(e(sigma_u), exp(_b[lnsig2u:_cons]/2)) < 1e-15
fitchk -253.07273595390672 .74507869 .57073031 -.10500919
scalar l1 = e(ll)
quietly xtpoiss yc x, i(id) quad(30)
assert "`e(cmd)'" == "xtpoiss"
fitchk -547.52987354712616 .59969223 -.22104897 -.14588664
quietly xtintreg yn yn x, i(id)
assert "`e(cmd)'" == "xtintreg" & "`: coleq e(b)'" == "yn yn sigma_u sigma_e"
fitchk -391.30593999371217 1.0120998 .48600573 1.2731625 .50256163
quietly xtprobit y x, i(id) quad(30)
assert "`e(cmd)'" == "xtprobit"
fitchk -253.30861914863632 .44924309068156931 .34086908898152213 -1.1505238762592165
quietly xtclog y x, i(id) quad(30)
assert "`e(cmd)'" == "xtclog"
fitchk -254.15268323514192 .43878696890483621 -.043507544264335708 -1.1531673095586552
* shuffled: the panels are sorted back stably
sort r
quietly xtlogit y x, i(id) quad(30)
assert reldif(e(ll), scalar(l1)) < 1e-12
sort id, stable
* replay, predict
quietly xtlogit, level(90)
assert "`e(cmd)'" == "xtlogit" & reldif(e(ll), scalar(l1)) < 1e-12
predict double p
assert reldif(p, _b[x]*x + _b[_cons]) < 1e-15
* the panel variable from the time-series settings; observations with a
* missing panel, outcome or covariate are left out, as if dropped
char _dta[_TSpanel] id
generate double xm = cond(mod(_n, 9) == 0, ., x)
generate idm = cond(mod(_n, 13) == 0, ., id)
generate ym = cond(mod(_n, 11) == 0, ., y)
quietly xtlogit ym xm, i(idm) nolog
scalar l2 = e(ll)
scalar n2 = e(N)
assert e(sample) == (xm < . & idm < . & ym < .)
preserve
quietly keep if xm < . & idm < . & ym < .
quietly xtlogit ym xm
assert reldif(e(ll), scalar(l2)) < 1e-12 & e(N) == scalar(n2)
restore
* refusals: no panel left, no results, a likelihood that cannot be formed
* for the starting values or in the iterations (the results of an earlier
* fit cleared), an unknown integration method
xtlogit y x if id > 100, i(id)
ereturn clear
xtlogit
generate big = 800
quietly xtlogit y x, i(id)
xtpoiss yc x, i(id) offset(big) nolog
assert "`e(cmd)'" == ""
quietly xtlogit y x, i(id)
replace big = 1e10
xtintreg yn yn x, i(id) offset(big) nolog
assert "`e(cmd)'" == ""
xtlogit y x, i(id) intmethod(laplace)
