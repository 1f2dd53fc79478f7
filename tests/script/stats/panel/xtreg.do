* xtreg, mle on fixture F against lmer(REML = FALSE) (tests/oracles/re_gee.R);
* the sample of if and in; replay; the forms that are not built
run fixtures/fixture_f.do
sort x
xtreg yn x, i(id) mle nolog
assert reldif(e(ll), -391.30593999371189) < 1e-8
assert abs(_b[x] - 1.0120998058571069) < 1e-6 & abs(_b[_cons] - 0.48600573024042759) < 1e-6
assert abs(e(sigma_u) - 1.2731625038007746) < 1e-6 & abs(e(sigma_e) - 0.5025616260397463) < 1e-6
assert reldif(_se[x], 0.089043748706377351) < 1e-5 & reldif(_se[_cons], 0.18179744641845677) < 1e-5
assert "`e(cmd)'" == "xtreg" & e(N_g) == 50 & e(N) == 400
* the standard deviations under their own names
assert "`: colnames e(b)'" == "x _cons _cons _cons" & "`: coleq e(b)'" == "yn yn sigma_u sigma_e"
assert e(sigma_u) == _b[sigma_u:_cons] & e(sigma_e) == _b[sigma_e:_cons] & "`e(chi2type)'" == "Wald"
* the data keep their order
assert x[_n] <= x[_n+1] in 1/399
quietly xtreg, level(90)
assert "`e(cmd)'" == "xtreg"
quietly xtreg yn x if id != 3 in 1/300, i(id) mle
count if e(sample)
assert e(N) == r(N)
xtreg yn x, i(id)
xtreg yn x, i(id) fe
xtreg yn x, mle
