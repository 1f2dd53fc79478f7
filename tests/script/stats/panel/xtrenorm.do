* _XTRENORM on fixture F against tests/oracles/re_gee.R: the linear model
* against lmer(REML = FALSE) (standard errors from the Hessian of the
* closed-form likelihood), the probit model against the maximum of the
* same 8-node sum; the e() items, the LR form with ll_0(), and the
* refusals (too few observations, no i(), a b() of the wrong width)
run fixtures/fixture_f.do
matrix b = (.9, .4, 1, 1)
quietly _XTRENORM yn x in 1/400, i(id) w(one) b(b) regress
assert reldif(e(ll), -391.30593999371189) < 1e-8
assert abs(_b[x] - 1.0120998058571069) < 1e-6
assert abs(_b[_cons] - 0.48600573024042759) < 1e-6
assert abs(_b[_lnsigu] - 1.2731625038007746) < 1e-6
assert abs(_b[_lnsige] - 0.5025616260397463) < 1e-6
assert reldif(_se[_lnsigu], 0.12979947746127848) < 1e-5 & reldif(_se[_lnsige], 0.018995046192878336) < 1e-5
assert "`e(cmd)'" == "xtreg" & "`e(depvar)'" == "yn" & "`e(chi2type)'" == "Wald"
assert e(ll_0) == . & e(N) == 400 & e(df_m) == 1
assert abs(e(chi2) - _b[x]^2/_se[x]^2) < 1e-8
count if e(sample)
* the standard deviations come out positive from negative starts
matrix b = (.9, .4, -1, -1)
quietly _XTRENORM yn x in 1/400, i(id) w(one) b(b) regress ll_0(-400)
assert abs(_b[_lnsigu] - 1.2731625038007746) < 1e-6 & abs(_b[_lnsige] - 0.5025616260397463) < 1e-6
assert "`e(chi2type)'" == "LR" & e(ll_0) == -400
assert reldif(e(chi2), 2*(e(ll) + 400)) < 1e-12
matrix b = (.45, .34, 0)
quietly _XTRENORM y x in 1/400, i(id) w(one) b(b) probit
assert reldif(e(ll), -253.28675944372088) < 1e-9
assert abs(_b[x] - 0.4490100800218903) < 1e-6 & abs(_b[_cons] - 0.3408140942005165) < 1e-6
assert abs(_b[_atanrho] - (-1.1363666950908373)) < 1e-6
assert "`e(cmd)'" == "xtprobit" & "`: colnames e(b)'" == "x _cons _atanrho"
* refusals: nothing is left posted
matrix b = (0, 0, 0, 0, 1, 1)
generate double x2 = x^2
generate double x3 = x^3
_XTRENORM yn x x2 x3 in 1/3, i(id) w(one) b(b) regress
_XTRENORM yn x in 1/400, w(one) b(b) regress
matrix b = (.9, .4, 1, 1, 0)
_XTRENORM yn x in 1/400, i(id) w(one) b(b) regress
assert "`e(cmd)'" == ""
_XTRENORM yn x in 1/400, i(id) w(one) b(b) regress probit
matrix b = (.45, .34, 0)
_XTRENORM y x in 1/400, i(id) w(one) b(b) probit quad(401)
_XTRENORM yn x in 1/400, i(id) w(one) b(b)
* a panel whose quadrature sum underflows is evaluated at 1e-307 and counted
generate double yf = yn + 1000*(id == 1)
matrix b = (.9, .4, 1, 1)
quietly _XTRENORM yf yf x in 1/400, i(id) w(one) b(b) intreg cvar(c1) iterate(0)
assert e(N_cd) == 1 & "`e(cmd)'" == "xtintreg"
quietly _XTRENORM yn yn x in 1/400, i(id) w(one) b(b) intreg cvar(c1) iterate(0)
assert e(N_cd) == .
