* The conditional-logit likelihood evaluator against R (tests/data/clogit_lf,
* written by tests/oracles/clogit_lf.R: subset enumeration and clogit).
program define near
  args got want tol
  if abs((`got') - (`want')) > `tol' * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly insheet using fixtures/clref.csv, clear double
forvalues i = 1/`=_N' {
  local nm = name[`i']
  scalar r_`nm' = value[`i']
}
quietly insheet using fixtures/clscores.csv, clear double
sort id
quietly save clscores, replace
quietly insheet using fixtures/clfixture.csv, clear double
sort id
quietly merge id using clscores
drop _merge
* lnf, gradient, negative Hessian: p the reference prefix
program define chklf
  args p
  near scalar(ll) r_`p'_ll 1e-10
  forvalues i = 1/3 {
    near G[1,`i'] r_`p'_g`i' 1e-10
    forvalues j = 1/3 {
      near H[`i',`j'] r_`p'_H`i'`j' 1e-10
    }
  }
end
matrix b = (0.5, -0.3, 0.2)
_clogit_lf y x1 x2 x3, group(g) beta(b) lnf(ll) grad(G) h(H) score(s)
chklf pl
near scalar(ll) r_pl_cl 1e-10
assert abs(s - s_pl) < 1e-10
quietly _clogit_lf y x1 x2 x3, group(g) beta(b) lnf(ll) grad(G) h(H) offset(o)
chklf of
near scalar(ll) r_of_cl 1e-10
quietly _clogit_lf y x1 x2 x3 [fw=w], group(g) beta(b) lnf(ll) grad(G) h(H) offset(o) score(sw)
chklf wt
assert abs(sw - s_wt) < 1e-10
* the scores of a group sum to 0
sort g
by g: gen double ssum = sum(s)
by g: assert abs(ssum[_N]) < 1e-12
* at clogit's estimate the gradient vanishes and h() inverts to its variance
matrix b = (r_est_b1, r_est_b2, r_est_b3)
quietly _clogit_lf y x1 x2 x3, group(g) beta(b) lnf(ll) grad(G) h(H) offset(o)
forvalues i = 1/3 {
  assert abs(G[1,`i']) < 1e-6
}
matrix V = syminv(H)
forvalues i = 1/3 {
  forvalues j = 1/3 {
    near V[`i',`j'] r_est_V`i'`j' 1e-6
  }
}
* without covariates: -sum w ln C(d, k)
quietly _clogit_lf y [fw=w], group(g) lnf(ll)
near scalar(ll) r_nocov_wll 1e-12
* the same bits at one, two and four processors (at most the machine's), and
* a string group variable
matrix b = (0.5, -0.3, 0.2)
gen str6 gs = "g" + string(g)
quietly set processors 1
quietly _clogit_lf y x1 x2 x3 [fw=w], group(gs) beta(b) lnf(ll1) offset(o)
near scalar(ll1) r_wt_ll 1e-10
quietly _clogit_lf y x1 x2 x3 [fw=w], group(g) beta(b) lnf(ll1) grad(G1) h(H1) offset(o) score(s1)
foreach n in 2 4 {
  quietly set processors `=min(`n', c(processors_max))'
  quietly _clogit_lf y x1 x2 x3 [fw=w], group(g) beta(b) lnf(lln) grad(Gn) h(Hn) offset(o) score(s`n')
  assert scalar(lln) == scalar(ll1) & mreldif(Gn, G1) == 0 & mreldif(Hn, H1) == 0
  assert s`n' == s1
}
quietly set processors 1
* notes: groups without variation are dropped
clear
input g y double x
1 1 .5
1 0 .1
2 1 .3
2 0 .9
2 1 .2
3 1 .4
3 1 .6
3 1 .8
4 0 .7
4 0 .3
end
matrix b = (1)
_clogit_lf y x, group(g) beta(b) lnf(ll)
* group 1: ln(e^.5/(e^.5 + e^.1)); group 2 (two positives of three): ln(e^.5/(e^.5 + e^1.2 + e^1.1))
scalar want = ln(exp(.5)/(exp(.5)+exp(.1))) + ln(exp(.5)/(exp(.5)+exp(1.2)+exp(1.1)))
near scalar(ll) scalar(want) 1e-12
_clogit_lf y x if g != 4, group(g) beta(b) lnf(ll)
_clogit_lf y [fw=g], group(g) lnf(ll)
scalar want = -ln(2) - 2*ln(3)
near scalar(ll) scalar(want) 1e-12
* refusals
capture noisily _clogit_lf y x, group(g)
di _rc
matrix b2 = (1, 2)
capture noisily _clogit_lf y x, group(g) beta(b2)
di _rc
gen w = cond(_n == 2, 2, 1)
capture noisily _clogit_lf y x [fw=w], group(g) beta(b)
di _rc
capture noisily _clogit_lf y x if g > 2, group(g) beta(b)
di _rc
capture noisily _clogit_lf y, group(g) beta(b)
di _rc
capture noisily _clogit_lf y x, beta(b)
di _rc
