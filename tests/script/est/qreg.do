* Quantile regression against R's rq (method br) (tests/data/censored/ref.csv,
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
* fits against R at three quantiles, plain and with frequency weights: the
* coefficients of the exact fit and the objective 2 sum w rho_q
program define chkq
  args p q wt
  quietly _qreg y x1 x2 `wt', quantile(`q')
  near _b[x1] r_`p'_b1 1e-9
  near _b[x2] r_`p'_b2 1e-9
  near _b[_cons] r_`p'_b3 1e-9
  near r(sum_adev) r_`p'_adev 1e-12
  assert r(convcode) == 1 & r(q) == `q'
end
chkq q25 .25
chkq q50 .5
chkq q90 .9
chkq q25w .25 [fw=w]
chkq q50w .5 [fw=w]
chkq q90w .9 [fw=w]
assert r(N) == 625 & r(sum_w) == 625 & r(df_m) == 2
* the raw quantile is the order statistic at floor((n + 1) q)
quietly _qreg y x1 x2, quantile(.25)
sort y
assert r(q_v) == y[75]
* residuals after the fit; the same fit on several processors
quietly _qreg y x1 x2, quantile(.9)
quietly _predict double e1, residuals
assert reldif(e1, y - (_b[x1]*x1 + _b[x2]*x2 + _b[_cons])) < 1e-12
matrix b1 = e(b)
scalar a1 = r(sum_adev)
quietly set processors `=min(4, c(processors_max))'
quietly _qreg y x1 x2, quantile(.9)
matrix b4 = e(b)
assert mreldif(b1, b4) < 1e-10
near r(sum_adev) a1 1e-10
quietly set processors 1
* a regressor that is a multiple of another is dropped before the basis;
* without a constant there is no _cons
gen double x3 = 2*x1
quietly _qreg y x1 x3 x2, quantile(.25)
near _b[x1] r_q25_b1 1e-9
matrix b = e(b)
assert colsof(b) == 3
quietly _qreg y x1 x2, noconstant
matrix b = e(b)
assert colsof(b) == 2
local names : colnames b
assert "`names'" == "x1 x2"
* 1, 2, 3, 4, 100 about the median: 3 with objective 101; the trace rows
* are the basis solutions (1, then 3); no iteration leaves the first basis
clear
input y
1
2
3
4
100
end
_qreg y, trace
assert _b[_cons] == 3 & r(sum_adev) == 101 & r(q_v) == 3 & r(N) == 5
* the legacy numbered results beside r(): the residuals -2 -1 0 1 97 about
* position 3 with the bandwidth sqrt(5) reach j1 = 5 and j2 = 1
assert _result(1) == 5 & _result(2) == 5 & _result(3) == 0 & _result(7) == r(ic)
assert _result(9) == 101 & _result(11) == .5 & _result(12) == 3 & _result(13) == 101 & _result(14) == 1
assert _result(15) == 5 & _result(16) == 1 & r(j1_r) == 5 & r(j2_r) == 1
assert reldif(_result(10), ((2*sqrt(5) - 1)/5)/99) < 1e-15 & _result(10) == r(f_r)
_qreg y, iterate(0)
assert r(convcode) == 3 & r(ic) == 1 & r(sum_adev) == 105
* seven coefficients trace in rows of five and two
clear
input y x1 x2 x3 x4 x5 x6
1 1 2 3 4 5 6
2 3 1 2 2 1 2
3 2 5 1 3 3 1
4 5 3 2 1 2 2
100 1 1 1 1 1 1
7 2 2 2 3 9 1
8 4 1 3 1 2 5
12 1 1 1 7 1 1
5 3 4 5 2 1 3
end
_qreg y x1-x6, trace iterate(1)
* raw quantiles of ten values
clear
set obs 10
gen y = _n*_n
quietly _qreg y, quantile(.25)
assert r(q_v) == 4
quietly _qreg y, quantile(.01)
assert r(q_v) == 1
* without a varlist nothing happens; refusals
_qreg
di _rc
capture noisily _qreg y [pw=y]
di _rc
capture noisily _qreg y, bogus
di _rc
