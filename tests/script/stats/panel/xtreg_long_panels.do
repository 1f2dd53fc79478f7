* xtreg, mle on long panels (8, 11, 9 and 14 observations in turn, 12,000
* panels, whose cross products the fit forms once): the same bits at 1, 2
* and 8 processors, with and without the constant; and at the fitted
* sigma_u and sigma_e the coefficients are those of regress on the
* quasi-demeaned data, y - theta ybar on x - theta xbar and 1 - theta,
* theta = 1 - sigma_e / sqrt(sigma_e^2 + T sigma_u^2) for a panel of T
quietly set memory 200m
clear
quietly set obs 126000
generate long p = mod(_n - 1, 42)
generate long id = floor((_n - 1) / 42) * 4 + (p >= 8) + (p >= 19) + (p >= 28) + 1
generate double x1 = mod(_n * 7919, 1009) / 1009 - .5
generate double x2 = mod(_n * 7927, 1013) / 1013 - .5
generate double yn = .3 + x1 - .5 * x2 + (mod(id * 37, 11) - 5) / 5 + (mod(_n * 7907, 2003) / 2003 - .5) * 2
foreach c in "" noconstant {
    quietly set processors 1
    quietly xtreg yn x1 x2, i(id) mle `c'
    assert e(N_g) == 12000 & e(N) == 126000
    matrix b1 = e(b)
    matrix V1 = e(V)
    scalar ll1 = e(ll)
    foreach n in 2 8 {
        quietly set processors `=min(`n', c(processors_max))'
        quietly xtreg yn x1 x2, i(id) mle `c'
        matrix b = e(b)
        matrix V = e(V)
        assert mreldif(b, b1) == 0 & mreldif(V, V1) == 0 & e(ll) == ll1
    }
}
quietly xtreg yn x1 x2, i(id) mle
sort id
quietly by id: generate double T = _N
generate double th = 1 - e(sigma_e) / sqrt(e(sigma_e)^2 + T * e(sigma_u)^2)
foreach v in yn x1 x2 {
    quietly by id: generate double m = sum(`v') / _N
    quietly by id: generate double s_`v' = `v' - th * m[_N]
    drop m
}
generate double s_c = 1 - th
matrix b = e(b)
quietly regress s_yn s_x1 s_x2 s_c, noconstant
assert reldif(_b[s_x1], b[1,1]) < 1e-9 & reldif(_b[s_x2], b[1,2]) < 1e-9 & reldif(_b[s_c], b[1,3]) < 1e-9
