* Multinomial logit against R (tests/data/mlogit/ref.csv, written by
* tests/oracles/mlogit.R from the fixture copied in fixtures/).
program define near
  args got want tol
  if abs((`got') - (`want')) > `tol' * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly insheet using fixtures/mlref.csv, clear double
forvalues i = 1/`=_N' {
  local nm = name[`i']
  scalar r_`nm' = value[`i']
}
quietly insheet using fixtures/mlfixture.csv, clear double
* coefficients equation by equation (the non-base outcomes ascending), each
* x1 x2 _cons; p the reference prefix, eqs the equations, k the names
program define chkml
  args p eqs names
  local i 0
  foreach e of local eqs {
    foreach v of local names {
      local ++i
      near [`e']_b[`v'] r_`p'_b`i' 1e-6
      near [`e']_se[`v'] r_`p'_se`i' 1e-6
    }
  }
  near e(ll) r_`p'_ll 1e-10
  near e(ll_0) r_`p'_ll0 1e-10
  near e(N) r_`p'_N 0
end
quietly _mlogit y x1 x2, tol(1e-10)
chkml pl "2 3 4" "x1 x2 _cons"
near e(chi2) 2*(r_pl_ll-r_pl_ll0) 1e-9
near e(r2_p) 1-r_pl_ll/r_pl_ll0 1e-9
assert e(df_m) == 6 & e(k_out) == 4 & e(baseout) == 1 & e(ibaseout) == 1
assert "`e(cmd)'" == "mlogit" & "`e(predict)'" == "mlogit_p" & "`e(properties)'" == "b V"
assert "`e(chi2type)'" == "LR" & "`e(crittype)'" == "log likelihood"
matrix O = e(out)
assert O[1,1] == 1 & O[1,4] == 4 & colsof(O) == 4
matrix b = e(b)
assert colsof(b) == 9 & b[1,4] == [3]_b[x1]
* predicted probabilities against R's fitted values
forvalues o = 1/4 {
  quietly _predict double p`o', outcome(`o')
  forvalues i = 1/5 {
    near p`o'[`i'] r_pl_p`i'_`o' 1e-8
  }
}
assert reldif(p1 + p2 + p3 + p4, 1) < 1e-12
* eq:name references, the base outcome's coefficients (0) and its index
assert _b[3:x2] == [3]_b[x2] & _se[4:_cons] == [4]_se[_cons]
assert _b[1:x1] == 0 & [1]_b[_cons] == 0
quietly _predict double xb1, xb outcome(1)
quietly _predict double xb3, xb outcome(3)
assert xb1 == 0 & reldif(xb3, [3]_b[x1]*x1 + [3]_b[x2]*x2 + [3]_b[_cons]) < 1e-12
* frequency weights, another base, no constant
quietly _mlogit y x1 x2 [fw=f], tol(1e-10)
chkml fw "2 3 4" "x1 x2 _cons"
quietly _mlogit y x1 x2, tol(1e-10) baseoutcome(3)
chkml b3 "1 2 4" "x1 x2 _cons"
assert e(baseout) == 3 & e(ibaseout) == 3
quietly _mlogit y x1 x2, tol(1e-10) noconstant
chkml nc "2 3 4" "x1 x2"
near e(ll_0) 600*ln(1/4) 1e-12
assert e(df_m) == 6
* pweights: a robust variance and a pseudolikelihood
quietly _mlogit y x1 x2 [pw=f]
assert "`e(vcetype)'" == "Robust" & "`e(crittype)'" == "log pseudolikelihood"
* robust and cluster variances; Wald test of the slopes
quietly _mlogit y x1 x2, tol(1e-10) robust
local i 0
foreach e in 2 3 4 {
  foreach v in x1 x2 _cons {
    local ++i
    near [`e']_se[`v'] r_rb_se`i' 1e-6
  }
}
assert "`e(chi2type)'" == "Wald" & "`e(vcetype)'" == "Robust"
assert "`e(crittype)'" == "log pseudolikelihood"
near e(chi2) r_rb_chi2 1e-6
quietly _mlogit y x1 x2, tol(1e-10) cluster(g)
local i 0
foreach e in 2 3 4 {
  foreach v in x1 x2 _cons {
    local ++i
    near [`e']_se[`v'] r_cl_se`i' 1e-6
  }
}
assert "`e(chi2type)'" == "Wald" & e(N_clust) == 20
* scores: the outcome indicator less the probability of each equation
quietly _mlogit y x1 x2, tol(1e-10) score(s*)
assert "`e(scorevars)'" == "s1 s2 s3"
forvalues o = 2/4 {
  local q = `o' - 1
  assert abs(s`q' - ((y == `o') - p`o')) < 1e-10
}
* the same bits at one, two and four processors (at most the machine's)
quietly set processors 1
quietly _mlogit y x1 x2 [fw=f], tol(1e-10) robust
matrix b1 = e(b)
matrix V1 = e(V)
scalar ll1 = e(ll)
foreach n in 2 4 {
  quietly set processors `=min(`n', c(processors_max))'
  quietly _mlogit y x1 x2 [fw=f], tol(1e-10) robust
  matrix bn = e(b)
  matrix Vn = e(V)
  assert mreldif(bn, b1) < 1e-12 & mreldif(Vn, V1) < 1e-12 & reldif(e(ll), ll1) < 1e-12
}
quietly set processors 1
* constraints, against the same likelihood maximised over the free parameters
constraint define 1 [2]_cons = 0
constraint define 2 [2]x1 = [3]x1
quietly _mlogit y x1 x2, tol(1e-10) constraints(1)
local i 0
foreach e in 2 3 4 {
  foreach v in x1 x2 _cons {
    local ++i
    near [`e']_b[`v'] r_c1_b`i' 1e-6
    if `i' != 3 near [`e']_se[`v'] r_c1_se`i' 1e-6
  }
}
assert [2]_b[_cons] == 0 & [2]_se[_cons] == 0
near e(ll) r_c1_ll 1e-10
assert e(df_m) == 9 - 1 - 3
quietly _mlogit y x1 x2, tol(1e-10) constraints(2)
local i 0
foreach e in 2 3 4 {
  foreach v in x1 x2 _cons {
    local ++i
    near [`e']_b[`v'] r_c2_b`i' 1e-6
    near [`e']_se[`v'] r_c2_se`i' 1e-6
  }
}
near e(ll) r_c2_ll 1e-10
assert [2]_b[x1] == [3]_b[x1]
* both, shown with the table
_mlogit y x1 x2, constraints(1 2) nolog
* a repeated constraint, and three of which one follows from the others
constraint define 3 [2]_cons = 1
constraint define 4 [3]x1 = [4]x1
constraint define 5 [2]x1 = [4]x1
capture noisily _mlogit y x1 x2, constraints(1 3)
di _rc
capture noisily _mlogit y x1 x2, constraints(2 4 5)
di _rc
* output: the base is the most frequent outcome, the lowest among equals
clear
input y x
1 .1
2 .5
2 .2
3 .9
3 .4
2 .3
1 .8
3 .6
1 .7
2 .15
3 .35
2 .45
end
_mlogit y x, nolog
_mlogit y x if y != 2 & _n != 11, nolog rrr
* before version 10 the category results are posted too
version 9: quietly _mlogit y x
assert e(basecat) == 2 & e(ibasecat) == 2 & e(k_cat) == 3
matrix C = e(cat)
assert C[1,3] == 3
* refusals
capture noisily _mlogit y x, baseoutcome(9)
di _rc
gen y51 = _n
set obs 60
replace y51 = _n
replace x = _n/7 if x == .
capture noisily _mlogit y51 x
di _rc
gen one = 1
capture noisily _mlogit one x
di _rc
quietly regress x y51
capture noisily _mlogit
di _rc
sort y
capture noisily by y: _mlogit y51 x, score(s*)
di _rc
* a small fit from a fresh sample: the moment matrix of the reduction reads
* the sample's observation list (reference: tests/oracles/mlogit_fresh.R)
clear
set obs 20
generate double x = _n
generate double g = 1 + mod(_n, 3)
quietly _mlogit g x, tol(1e-10)
near [1]_b[x] 0.01509202870331588 1e-6
near [1]_b[_cons] -0.30884111739497638 1e-6
near [3]_b[x] 0.030184057406631753 1e-6
near [3]_b[_cons] -0.31693260276963348 1e-6
near [1]_se[x] 0.096732937767113988 1e-6
near [3]_se[_cons] 1.1160510586827646 1e-6
near e(ll) -21.868619897944114 1e-10
near e(ll_0) -21.921346568937107 1e-10
assert e(N) == 20 & e(baseout) == 2
