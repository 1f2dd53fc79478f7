* _XTLLCalc guards: a log-scale offset changes nothing but rounding; a node
* value that overflows makes its panel's and every later running total
* missing; a missing outcome counts as a positive one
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
generate ym = y
generate double ll2 = .
replace ym = 1 in 1
quietly _XTLLCalc ym `com' lnf(ll) g(g0) negH(H0)
replace ym = . in 1
quietly _XTLLCalc ym `com' lnf(ll2) g(g1) negH(H1)
assert ll == ll2 & mreldif(g0, g1) == 0
