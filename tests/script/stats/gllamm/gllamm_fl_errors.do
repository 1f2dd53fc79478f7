* _gllamm_fl refusals, in the order they are checked; a link word that is
* not known ends the link pass after the words before it have written mu
clear
set obs 2
generate double y = 3
generate double d = 5
generate double xb = .5
generate double zu = -.3
generate double s = 1.5
generate double lnf = .
generate double mu = .
generate str3 t = "a"
local opts y(y) xb(xb) zu(zu)
_gllamm_fl lnf, `opts' family(poiss) link(log)
_gllamm_fl lnf mu y, `opts' family(poiss) link(log)
_gllamm_fl lnf mu, xb(xb) zu(zu) family(poiss) link(log)
_gllamm_fl lnf mu, y(t) xb(xb) zu(zu) family(poiss) link(log)
_gllamm_fl lnf mu, y(y) xb(xb) family(poiss) link(log)
_gllamm_fl lnf mu, `opts' link(log)
_gllamm_fl lnf mu, `opts' family(poiss)
_gllamm_fl lnf mu, `opts' family(poiss) link(log) bogus
_gllamm_fl lnf mu, `opts' family(poiss) link(log) lv(y)
_gllamm_fl lnf mu, `opts' family(poiss) link(sprobit)
_gllamm_fl lnf mu, `opts' family(binom) link(logit)
_gllamm_fl lnf mu, `opts' family(gauss) link(logit)
_gllamm_fl lnf mu, `opts' family(poiss gamma) link(logit)
_gllamm_fl lnf mu, `opts' family(poiss) link(logit) oth(nosuch)
matrix O = (1,2)
_gllamm_fl lnf mu, `opts' family(poiss) link(logit probit ll) oth(O)
_gllamm_fl lnf mu, `opts' family(poiss) link(logit foo)
assert mu == 1/(1+exp(-.2))
_gllamm_fl lnf mu, `opts' family(poiss bar) link(log)
assert lnf == 3*.2 - exp(.2) - lnfactorial(3)
