* _XTLLCalc guards: a log-scale offset changes nothing but rounding; a node
* value that overflows, or a sum that underflows, makes its panel's and
* every later running total missing; a missing outcome counts as a positive
* one; the options that change which inputs are read
run fixtures/fixture_f.do
matrix b = (.7,.5,.3)
local com x, xbeta(xb) w(one) b(b) ivar(id) logit noadapt
quietly _XTLLCalc y `com' lnf(ll) g(g0) negH(H0)
generate double ll0 = ll
generate double lf = -3 - mod(id, 4)
quietly _XTLLCalc y `com' lnf(ll) g(g1) negH(H1) logF(lf)
assert reldif(ll, ll0) < 1e-12
assert mreldif(g0, g1) < 1e-12 & mreldif(H0, H1) < 1e-12
replace lf = cond(id == 2, -800, 0)
quietly _XTLLCalc y `com' lnf(ll) g(g1) negH(H1) logF(lf)
assert ll[8] == ll0[8] & ll[16] >= . & ll[400] >= .
replace lf = cond(id == 2, 800, 0)
quietly _XTLLCalc y `com' lnf(ll) g(g1) negH(H1) logF(lf)
assert ll[8] == ll0[8] & ll[16] >= . & ll[400] >= .
generate ym = y
generate double ll2 = .
replace ym = 1 in 1
quietly _XTLLCalc ym `com' lnf(ll) g(g0) negH(H0)
replace ym = . in 1
quietly _XTLLCalc ym `com' lnf(ll2) g(g1) negH(H1)
assert ll == ll2 & mreldif(g0, g1) == 0
* without the constant the last coefficient's covariate comes from the
* varlist (here 2, doubling its derivatives)
generate two = 2
quietly _XTLLCalc y `com' lnf(ll) g(g0) negH(H0)
quietly _XTLLCalc y x two, xbeta(xb) w(one) b(b) ivar(id) logit noadapt noconstant lnf(ll2) g(g1) negH(H1)
matrix D = diag((1, 2, 1))
matrix gd = g0*D
matrix HD = D*H0*D
assert ll == ll2 & mreldif(gd, g1) == 0 & mreldif(HD, H1) == 0
* noadapt with madapt: the ordinary rule, no adaptive points made
replace s = -1
replace h = -1
quietly _XTLLCalc y `com' lnf(ll2) g(g1) negH(H1) madapt shat(s) hh(h)
assert ll == ll2 & s == -1 & h == -1
* nodes from avar() and wvar() together; either alone is ignored
generate double a = .
generate double wq = .
_GetQuad, avar(a) wvar(wq)
quietly _XTLLCalc y `com' lnf(ll2) g(g1) negH(H1) avar(a) wvar(wq)
assert ll == ll2 & mreldif(g0, g1) == 0 & mreldif(H0, H1) == 0
replace a = 0 in 1/12
quietly _XTLLCalc y `com' lnf(ll2) g(g1) negH(H1) avar(a)
assert ll == ll2 & mreldif(g0, g1) == 0
quietly _XTLLCalc y `com' lnf(ll2) g(g1) negH(H1) avar(a) wvar(wq)
assert ll[400] != ll2[400]
