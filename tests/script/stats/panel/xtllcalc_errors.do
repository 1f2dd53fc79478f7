* _XTLLCalc refusals: the family words, the required options, b() that is
* not one row, more points than observations, and a failed call that
* stores nothing
run fixtures/fixture_f.do
matrix b = (.7,.5,0)
capture matrix drop g
local base y x, xbeta(xb) w(one) lnf(ll) ivar(id) noadapt
_XTLLCalc `base' b(b) g(g) negH(H)
_XTLLCalc `base' b(b) g(g) negH(H) logit probit
_XTLLCalc `base' g(g) negH(H) logit
_XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) noadapt logit
_XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) logit
_XTLLCalc y x, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) shat(s) logit
_XTLLCalc y x, w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) noadapt logit
_XTLLCalc `base' b(b) negH(H) logit
_XTLLCalc `base' b(b) g(g) logit
_XTLLCalc yn yn x, xbeta(xb) w(one) lnf(ll) ivar(id) noadapt b(b) g(g) negH(H) intreg
_XTLLCalc `base' b(nosuch) g(g) negH(H) logit
matrix b2 = (.7,.5,0 \ 1,1,1)
_XTLLCalc `base' b(b2) g(g) negH(H) logit
_XTLLCalc y x if x > 0, xbeta(xb) w(one) lnf(ll) ivar(id) noadapt b(b) g(g) negH(H) logit
* more points than observations or than 195, refused before anything is
* stored, also with avar() and wvar()
replace ll = -9
_XTLLCalc `base' b(b) g(g) negH(H) logit quad(401)
_XTLLCalc `base' b(b) g(g) negH(H) logit quad(200) avar(s) wvar(h)
assert ll == -9
capture matrix list g
display _rc
