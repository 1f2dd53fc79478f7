* The adaptive step's recovery on its own: a panel whose normaliser puts
* every node out of range fails twice, drops the normaliser and finds its
* posterior moments without it; it drops it for itself only, so a later
* panel that needs its own keeps it and gets its posterior moments, as it
* does without the failing panel (a panel's points do not depend on which
* panels went before it on its thread). Reference moments:
* tests/oracles/re_adapt_recovery.py.
global hA = -0.079651561615859359
global sA = 0.45735507221978844
global hB = 0.0099974500229980234
global sB = 0.0022360652382450693
clear
quietly set processors 1
set obs 204
generate id = cond(_n <= 4, 1, 2)
generate yc = cond(id == 1, 0, 1000)
replace yc = cond(_n == 3, 2, 1) in 2/4
generate double xb = cond(id == 1, 0, ln(1000) - .01)
generate one = 1
generate double ll = .
generate double s = .
generate double h = .
* panel B's log likelihood at the effect 0: its normaliser
generate double lp = yc*xb - exp(xb) - lngamma(yc+1)
summarize lp if id == 2, meanonly
generate double lf = cond(id == 1, 1000, r(sum))
matrix b = (1, 0)
local com yc, xbeta(xb) w(one) lnf(ll) b(b) g(g) negH(H) ivar(id) poisson madapt shat(s) hh(h) logF(lf)
_XTLLCalc `com'
assert reldif(s[1], $sA) < 1e-5 & abs(h[1] - $hA) < 1e-5 * $sA
assert s == s[1] & h == h[1] in 1/4
assert reldif(s[204], $sB) < 1e-5 & abs(h[204] - $hB) < 1e-5 * $sB
assert s == s[5] & h == h[5] in 5/204
* a normaliser the failing panel can use: no recovery, panel B adapts
replace lf = 0 if id == 1
_XTLLCalc `com'
assert reldif(s[1], $sA) < 1e-5 & abs(h[1] - $hA) < 1e-5 * $sA
assert reldif(s[204], $sB) < 1e-5 & abs(h[204] - $hB) < 1e-5 * $sB
assert s == s[5] & h == h[5] in 5/204
assert ll[204] < .
