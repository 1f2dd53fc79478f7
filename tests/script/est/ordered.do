* Ordered logit and probit against R's polr (tests/data/censored/ref.csv,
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
* fits against R: slopes, cut points, standard errors, log likelihoods;
* plain and with frequency weights
program define chkord
  args p cmd wt
  quietly `cmd' yo x1 x2 `wt'
  near _b[x1] r_`p'_b1 1e-6
  near _b[x2] r_`p'_b2 1e-6
  forvalues m = 1/3 {
    near _b[_cut`m'] r_`p'_cut`m' 1e-6
  }
  near _se[x1] r_`p'_se1 1e-4
  near _se[x2] r_`p'_se2 1e-4
  forvalues m = 1/3 {
    near _se[_cut`m'] r_`p'_se`=`m'+2' 1e-4
  }
  near e(ll) r_`p'_ll 1e-8
  near e(ll_0) r_`p'_ll0 1e-8
end
chkord ol _ologit
assert e(N) == 300 & e(df_m) == 2 & e(k_cat) == 4 & "`e(chi2type)'" == "LR"
assert "`e(cmd)'" == "ologit" & "`e(predict)'" == "ologit_p" & "`e(crittype)'" == "log likelihood"
matrix c = e(cat)
assert c[1,1] == 1 & c[1,4] == 4 & colsof(c) == 4
chkord op _oprobit
assert "`e(cmd)'" == "oprobit" & "`e(predict)'" == "oprobi_p"
chkord olw _ologit [fw=w]
assert e(N) == 625
chkord opw _oprobit [fw=w]
* robust and cluster standard errors (sandwich of the scores)
quietly _ologit yo x1 x2, robust
near _se[x1] r_olr_se1 1e-6
near _se[x2] r_olr_se2 1e-6
near _se[_cut1] r_olr_se3 1e-6
near _se[_cut3] r_olr_se5 1e-6
assert "`e(vcetype)'" == "Robust" & "`e(chi2type)'" == "Wald"
quietly _ologit yo x1 x2, cluster(g)
near _se[x1] r_olc_se1 1e-6
near _se[_cut2] r_olc_se4 1e-6
assert e(N_clust) == 60
* pweights: robust, the pseudolikelihood and a Wald test
quietly _oprobit yo x1 x2 [pw=aw]
assert "`e(crittype)'" == "log pseudolikelihood" & "`e(chi2type)'" == "Wald" & "`e(vcetype)'" == "Robust"
* the scores sum to zero at the maximum, one variable per equation
quietly _ologit yo x1 x2, score(sx s1 s2 s3)
assert "`e(scorevars)'" == "sx s1 s2 s3"
gen double zx1 = sx*x1
foreach v in zx1 s1 s2 s3 {
  quietly summarize `v'
  assert abs(r(sum)) < 1e-6
}
* the same answers on several processors; the index omits the cut points
quietly _ologit yo x1 x2
scalar ll1 = e(ll)
matrix b1 = e(b)
quietly _predict double p1
quietly set processors `=min(4, c(processors_max))'
quietly _ologit yo x1 x2
near e(ll) ll1 1e-10
matrix b4 = e(b)
assert mreldif(b4, b1) < 1e-10
quietly _predict double p4
assert reldif(p1, p4) < 1e-10
quietly set processors 1
assert reldif(p1, _b[x1]*x1 + _b[x2]*x2) < 1e-12
* the output: header, slopes, cut points, the table of proportions, odds ratios
_ologit yo x1 x2, table or nolog
_oprobit yo x1 x2 if yo > 1, nolog
* replays and refusals
_oprobit, nocoef
capture noisily _ologit
di _rc
capture noisily _oprobit yo x1 x2, or
di _rc
capture noisily _oprobit yo x1 x2, bogus
di _rc
sort g
capture noisily by g: _oprobit
di _rc
* starting values: proportions .2 .5 .3 give the cut points logit(.2) and
* logit(.7), and ll_0 = 10 * sum p log p
clear
input y x
1 0.3
1 -1
2 0.5
2 0.1
2 2
2 -0.4
2 1.1
3 0.9
3 2.2
3 1.7
end
capture _ologit y x, iterate(0)
assert _rc == 430
near _b[_cut1] ln(.2/.8) 1e-12
near _b[_cut2] ln(.7/.3) 1e-12
assert _b[x] == 0
near e(ll_0) 10*(.2*ln(.2)+.5*ln(.5)+.3*ln(.3)) 1e-12
near e(ll_0) -10.296530 1e-7
* one observation completely determined
set obs 11
replace y = 3 in 11
replace x = 60 in 11
_ologit y x, nolog
assert e(N_cd) == 1
* a 51st outcome value is refused
clear
set obs 60
gen y = _n
gen x = mod(_n, 7)
capture noisily _oprobit y x
di _rc
* one outcome value leaves no cut point: refused before the fit, and the
* earlier results go; under by the group is skipped
replace y = 1 + mod(_n, 3)
quietly _ologit y x
replace y = 5 if x < 3
capture noisily _ologit y x if x < 3
assert _rc == 2000 & "`e(cmd)'" == ""
capture noisily oprobit y x if x < 3
assert _rc == 2000
generate g = x >= 3
sort g
quietly by g: ologit y x
assert e(N) == 34 & "`e(cmd)'" == "ologit"
