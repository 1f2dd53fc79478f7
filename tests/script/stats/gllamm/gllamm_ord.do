* _gllamm_ord: the probability of the observed category under each
* cumulative link against reference values (tests/oracles/gllamm.txt),
* groups chosen by lv(), and the -100 of the last pass
clear
set obs 3
generate double y = _n
generate double xb = .4
generate double k1 = -.5
generate double k2 = 1
generate double zu = 0
generate double s = 2
generate double lnf = .
matrix O = (1)
matrix N = (3)
matrix R = (1\2\3)
local o y(y) xb(xb k1 k2) zu(zu) nlog(1) olog(O) nresp(N) resp(R) st(s)
_gllamm_ord lnf, `o' link(ologit)
assert abs(lnf[1] - (-1.2411538747320876)) < 1e-13
assert abs(lnf[2] - (-1.0311242841434276)) < 1e-13
assert abs(lnf[3] - (-1.0374879504858856)) < 1e-13
_gllamm_ord lnf, `o' link(oprobit)
assert abs(lnf[2] - (-0.61306738390682847)) < 1e-13
_gllamm_ord lnf, `o' link(ocll)
assert abs(lnf[3] - (-0.86188740875828596)) < 1e-13
_gllamm_ord lnf, `o' link(soprobit)
assert abs(lnf[1] - (-1.1197688580493135)) < 1e-13
* a response that is no category keeps its lnf; thresholds out of order
* give a negative probability, then -100
replace y = 7 in 3
replace lnf = -9
_gllamm_ord lnf, `o' link(ologit)
assert lnf[3] == -9
replace k1 = 2
replace y = 2
replace lnf = .
_gllamm_ord lnf, `o' link(ologit)
assert lnf == -100
* two categories 0 and 1 with eta at the threshold: log .5 for both
replace y = _n - 1
replace k1 = .4
matrix N = (2)
matrix R = (0\1)
_gllamm_ord lnf in 1/2, y(y) xb(xb k1) zu(zu) nlog(1) olog(O) nresp(N) resp(R) link(ologit)
assert lnf == log(.5) in 1/2
* two groups by lv(): the second group's thresholds follow the first's;
* only observations of the last group's code get -100
generate g = cond(_n == 3, 7, 5)
replace y = cond(_n == 1, 0, cond(_n == 2, 3, 1))
replace k1 = .4
replace k2 = .6
matrix O = (5,7)
matrix N = (2,2)
matrix R = (0,1\1,2)
replace lnf = .
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(2) lv(g) olog(O) nresp(N) resp(R) link(ologit oprobit)
assert lnf[1] == log(.5) & mi(lnf[2]) & abs(lnf[3] - log(1 - normal(-.2))) < 1e-13
* nlog(0): no group; missing lnf becomes -100 (with lv(), where lv is 0)
replace lnf = .
replace g = 0 in 1
matrix N = (1)
_gllamm_ord lnf, y(y) xb(xb) zu(zu) nlog(0) lv(g) olog(O) nresp(N) resp(R) link(ologit)
assert (lnf == -100) == (_n == 1)
* _gllamm_nom takes anything and does nothing
_gllamm_nom anything, at all
display _rc
