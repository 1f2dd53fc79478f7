* Gauss-Hermite rules: exact small rules, the default's largest node, the
* largest rule allowed, observations above n left alone, and the refusals
clear
set obs 20
generate double a = -9
generate double w = -9
_GetQuad, quad(3) avar(a) wvar(w)
assert reldif(a[1], 1.224744871391589) < 1e-15 & a[2] == 0 & reldif(a[3], -1.224744871391589) < 1e-15
assert reldif(w[1], .29540897515091946) < 1e-15 & reldif(w[2], 1.1816359006036772) < 1e-15 & w[3] == w[1]
assert a[4] == -9 & w[4] == -9
_GetQuad, quad(1) avar(a) wvar(w)
assert a[1] == 0 & reldif(w[1], 1.7724538509055159) < 1e-15
_GetQuad, quad(2) avar(a) wvar(w)
assert reldif(a[1], .7071067811865476) < 1e-15 & a[2] == -a[1] & reldif(w[1], .886226925452758) < 1e-15 & w[2] == w[1]
_GetQuad, avar(a) wvar(w)
assert reldif(a[1], 3.889724897869782) < 1e-14 & a[12] == -a[1]
replace a = -9
_GetQuad, quad(0) avar(a) wvar(w)
assert a[1] == -9
_GetQuad, quad(21) avar(a) wvar(w)
_GetQuad, quad(3) wvar(w)
_GetQuad, quad(3) avar(a)
_GetQuad, quad(3) avar(a w) wvar(w)
* 195 points: every node converges, the nodes are mirrored, the weights
* sum to sqrt(pi)
set obs 300
replace a = -9
_GetQuad, quad(195) avar(a) wvar(w)
summarize w in 1/195, meanonly
assert reldif(r(sum), sqrt(_pi)) < 1e-13
assert abs(a[98]) < 1e-15 & a[1] == -a[195] & a[1] > a[2] & a[196] == -9
_GetQuad, quad(196) avar(a) wvar(w)
