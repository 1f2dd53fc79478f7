* The factor, rotate and score ado-files give what the engine words give.
quietly insheet using fixtures/factor1.csv, clear double
quietly factor_cmd8 v1-v6, pcf
quietly rotate_cmd8, promax
quietly score_cmd8 e1 e2
quietly factor v1-v6, pcf
assert r(k_f) == 2
quietly rotate, promax
quietly score a1 a2
assert a1 == e1 & a2 == e2
capture noisily score, bartlett
