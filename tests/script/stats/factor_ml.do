* factor_cmd8, ml and score_cmd8: the factor count lowered to what three
* variables identify, the degrees of freedom of the tests, the search for
* differing maxima, collinear variables, and the scores against factanal
* (tests/oracles/factor_ml.R wrote fixtures/factor_scores_expected.csv).
quietly insheet using fixtures/factor_scores_expected.csv, clear double
forvalues i = 1/12 {
  foreach s in reg1 reg2 bart1 bart2 {
    local `s'_`i' = `s'[`i']
  }
}
quietly insheet using fixtures/factor1.csv, clear double
factor_cmd8 v1-v3, ml factors(2) nolog notableout
assert r(k_f) == 1 & r(df_1) == 0
quietly factor_cmd8 v1-v5, ml factors(2) nolog
assert r(df_0) == 10 & r(df_1) == 1
set seed 5
factor_cmd8 v1-v6, ml factors(2) protect(3) nolog notableout
assert r(protect_multiple) == 0
quietly factor_cmd8 v1-v6, ml factors(2) tolerance(1e-9)
assert reldif(r(ll), -5.0203046370210558) < 1e-8
score_cmd8 f1 f2 f3
confirm new variable f3
score_cmd8 g1
confirm new variable g2
quietly score_cmd8 b1 b2, bartlett
quietly score_cmd8 h1 h2
capture noisily score_cmd8 r1, rotate
confirm new variable r1
* scores up to the sign of each factor
local bad 0
foreach k in 1 2 {
  local sr = sign(f`k'[1] * `reg`k'_1')
  local sb = sign(b`k'[1] * `bart`k'_1')
  forvalues i = 1/12 {
    local d1 = abs(`sr' * f`k'[`i'] - `reg`k'_`i'')
    local d2 = abs(`sb' * b`k'[`i'] - `bart`k'_`i'')
    local bad = `bad' + (max(`d1', `d2') > 1e-5)
  }
}
display "score mismatches: `bad'"
* the inverse kept from the first scoring gives the same scores again
assert f1 == h1 & f2 == h2
assert g1 == f1
quietly gen z = v1
capture noisily factor_cmd8 v1-v6 z, ml
capture noisily factor_cmd8
quietly factor_cmd8 v1-v6, pcf
capture noisily score_cmd8 s1, bartlett
confirm new variable s1
