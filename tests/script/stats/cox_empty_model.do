* cox without covariates fits the empty model: its partial log likelihood
* is that of b = 0, and nothing is estimated.
* No ties, every subject fails: the risk sets hold 30, 29, ..., 1.
clear
set obs 30
generate t = _n
quietly cox t
assert reldif(e(ll), -lnfactorial(30)) < 1e-12
assert e(ll_0) == e(ll) & e(df_m) == 0 & e(N) == 30 & e(chi2) == 0
matrix b = e(b)
assert colsof(b) == 0
* Breslow ties: two failures at each of 1..5, risk sets 10, 8, 6, 4, 2.
replace t = ceil(_n/2)
quietly cox t in 1/10
assert reldif(e(ll), -2*ln(10*8*6*4*2)) < 1e-12
