* The collinearity step of cox reads the sample of if as it reads that of
* in: x2 = 2*x1 in the first 40 of 60 observations only, so both drop x2.
* Reference values: tests/oracles/cox_sample.R (coxph on the first 40).
clear
set obs 60
generate double x1 = mod(_n*7, 11)/3
generate double x2 = cond(_n<=40, 2*x1, mod(_n*5, 13))
generate double x3 = mod(_n*3, 7)
generate double t = mod(_n*13, 17) + _n/100
generate d = mod(_n, 4) != 0
program define near
    args a b tol
    if abs(`a' - `b') > `tol' {
        display as error "`a' differs from `b'"
        exit 9
    }
end
program define check
    near _b[x1] .14828736322934416 1e-8
    near _b[x3] -.093310263347909456 1e-8
    near _se[x1] .18764808199908567 1e-8
    near _se[x3] .092252557830186016 1e-8
    near e(ll) -77.029747643456247 1e-9
    near e(ll_0) -77.867691779895623 1e-9
    near e(chi2) 1.6758882728787512 1e-8
    assert e(N) == 40 & e(df_m) == 2
    matrix b = e(b)
    assert colsof(b) == 2
    assert "`: colnames e(b)'" == "x1 x3"
end
cox t x1 x2 x3 if _n<=40, dead(d) nolog
check
quietly cox t x1 x2 x3 in 1/40, dead(d)
check
* An earlier command's work variables are not read as the sample.
quietly _regress x3 x1 x2
quietly cox t x1 x2 x3 if _n<=40, dead(d)
check
