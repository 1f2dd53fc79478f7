* A perfect fit shows every coefficient the sweep kept, 0 as it may be, with
* standard errors of 0 and a note; only a regressor the sweep dropped shows
* as dropped. A constant outcome: b = 0 for both regressors, e(df_m) = 2.
set obs 10
generate x1 = _n
generate x2 = mod(_n, 3)
generate y = 5
regress y x1 x2
assert e(df_m) == 2 & _b[x1] == 0 & _b[x2] == 0 & _b[_cons] == 5
* an exact linear outcome with a collinear regressor (x3 = 2 x1, dropped)
generate x3 = 2 * x1
generate z = 1 + 2 * x1 - x2
regress z x1 x2 x3
assert e(df_m) == 2 & e(r2) == 1 & e(rss) == 0
* with mse1 the standard errors are not 0 and there is no note
quietly regress z x1 x2, mse1
assert _se[x1] > 0
