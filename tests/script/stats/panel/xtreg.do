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
* the panels counted are those with observations in the sample
quietly tabulate id if e(sample)
assert e(N_g) == r(r) & e(N_g) < 50
* panels of unequal sizes (1, 3, 5, 2, 9 and 4 observations in turn) and
* two covariates against lmer (tests/oracles/xtreg_unbalanced.R); lmer's
* standard errors hold the variances fixed, the full inverse Hessian's
* differ from them in the fifth digit
preserve
clear
quietly set obs 600
generate long p = mod(_n - 1, 24)
generate long idu = floor((_n - 1) / 24) * 6 + (p >= 1) + (p >= 4) + (p >= 9) + (p >= 11) + (p >= 20) + 1
generate double x1 = mod(_n * 7919, 1009) / 1009 - .5
generate double x2 = mod(_n * 7927, 1013) / 1013 - .5
generate double yn = .3 + x1 - .5 * x2 + (mod(idu * 37, 11) - 5) / 5 + (mod(_n * 7907, 2003) / 2003 - .5) * 2
quietly xtreg yn x1 x2, i(idu) mle
assert reldif(e(ll), -554.97194496011252) < 1e-8 & e(N_g) == 150 & e(N) == 600
assert abs(_b[x1] - 1.0421310478524406) < 1e-6 & abs(_b[x2] + 0.48257076954071432) < 1e-6
assert abs(_b[_cons] - 0.3001908698963518) < 1e-6
assert abs(e(sigma_u) - 0.75633056872757187) < 1e-6 & abs(e(sigma_e) - 0.45766648171393132) < 1e-6
assert reldif(_se[x1], 0.07190568769428618) < 1e-4 & reldif(_se[_cons], 0.065847441817836597) < 1e-4
restore
xtreg yn x, i(id)
xtreg yn x, i(id) fe
xtreg yn x, mle
