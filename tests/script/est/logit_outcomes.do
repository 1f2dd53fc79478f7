* _logit and _probit: titles, odds ratios, e(sample), completely
* determined observations, the table of outcomes (its counts from R's
* fitted probabilities, tests/oracles/predict.R) and score().
quietly insheet using fixtures/estfixture.csv, clear double
_logit y x1 x2, nolog tabulate
assert "`e(cmd)'" == "logit" & "`e(predict)'" == "logit_p" & "`e(estat_cmd)'" == "logit_estat"
assert "`e(properties)'" == "b V" & "`e(chi2type)'" == "LR" & "`e(crittype)'" == "log likelihood"
count if e(sample)
display e(N)
_logit, or
_logit, alttitle
_logit, alttitle nocoef tabulate
quietly _probit y x1 x2, grouped
_probit, grouped
_logit y x1 x2 [fw=g], nolog nocoef tabulate
_logit y x1 x2 [iw=g], nolog nocoef tabulate
capture noisily _logit y x1 x2 [aw=g]
display _rc
* completely determined: d nonzero only at three successes (the
* notes are checked in tests/unit/predict_kernel_test.cpp)
generate d = 0
replace d = 1 if inlist(id, 14, 17, 23)
list id y if d
_logit y x1 d, asis nolog nocoef
display e(N_cds) " " e(N_cdf)
_logit y x1 d [fw=g], asis nolog nocoef
display e(N_cds) " " e(N_cdf)
generate f = y == 0 & id == 1
_logit y x1 f, asis nolog nocoef
display e(N_cds) " " e(N_cdf)
_logit y x1 d, nolog nocoef
display e(N)
matrix list e(rules)
_logit
* score(): the variable is kept, with the scores of the fit
_logit y x1 x2, nolog nocoef score(sc)
display "`e(scorevars)'"
predict double p
assert reldif(sc, y - p) < 1e-12
capture noisily _logit y x1 x2 if 0, score(sc2)
confirm new variable sc2
* the completely determined successes have an index of 18 or more: their
* probability is exactly 1
quietly _logit y x1 d, asis
_predict double pd
assert pd == 1 if d
assert pd < 1 if !d
* complete separation: above 3 successes, below it failures, both named
* in the note of the 5 observations not used; the one left at 3 is a
* failure, so nothing varies
clear
input y x
0 1
0 2
0 3
1 4
1 5
1 6
end
capture noisily logit y x
assert _rc == 2000
capture noisily probit y x
assert _rc == 2000
replace y = 1 - y
capture noisily logit y x
assert _rc == 2000
