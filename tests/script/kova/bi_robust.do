* _robust: the robust variance of coefficients from equation scores under a
* design; the two-stage design of tests/oracles/svy.R, whose values (R's
* survey package) the results are compared with
local out V, Vs, Vsub, info, psz, pw, ns, n1, nc
kova: E0 = J(0,1,.); E2 = J(0,2,.); sc = (1::10) :- 5.5; one = J(10,1,1); Vs = J(0,0,.)
* no design: minus 1 scales by N/(N - 1), minus 0 not at all; minus 3 with
* nfreq 100 multiplies by 99/97
kova: V = 1; _robust(`out', sc, one, 1, E0, one, one, 0, 1, E0, E0, E0, E2, 0, 1); reldif(V, 82.5 * 10/9) < 1e-15, info == (10, 1, 10, 10, 10, 10, 0, 0, 0)
kova: _robust(`out', sc, one, 1, E0, one, one, 0, 1, E0, E0, E0, E2, 0, 0); V == 82.5
kova: s100 = (1::100) :- 50.5; o100 = J(100,1,1); _robust(`out', s100, o100, 1, E0, o100, o100, 0, 1, E0, E0, E0, E2, 0, 1); V1 = V
kova: _robust(`out', s100, o100, 1, E0, o100, o100, 0, 1, E0, E0, E0, E2, 0, 3); reldif(V, V1 * 99/97) < 1e-15
* equation ends (2, 2), (0) and above k; weight type 3; an end below k
* leaves the coefficients after it a zero score
local rcs
capture kova: _robust(`out', (sc, sc), one, (2, 2), E0, one, one, 0, 1, E0, E0, E0, E2, 0, 1)
local rcs `rcs' `=_rc'
capture kova: _robust(`out', sc, one, 0, E0, one, one, 0, 1, E0, E0, E0, E2, 0, 1)
local rcs `rcs' `=_rc'
capture kova: _robust(`out', sc, one, 2, E0, one, one, 0, 1, E0, E0, E0, E2, 0, 1)
local rcs `rcs' `=_rc'
capture kova: _robust(`out', sc, one, 1, E0, one, one, 3, 1, E0, E0, E0, E2, 0, 1)
local rcs `rcs' `=_rc'
display "`rcs'"
kova: _robust(`out', sc, (one, (1::10)), 1, E0, one, one, 0, 1, E0, E0, E0, E2, 0, 1); reldif(V[1,1], 82.5 * 10/9) < 1e-15, V[2,.]
* the two-stage design with the residuals of the weighted least-squares fit
* of y on x as scores: the design variance of the score matrix
clear
quietly set obs 36
generate i = _n - 1
generate s = floor(i/12) + 1
generate psu = mod(floor(i/4), 3) + 1
generate ssu = mod(floor(i/2), 2) + 1
generate y = mod(7*i + 3, 23) + 1
generate w = 1 + mod(i, 5)
generate double f1 = .1
generate double f2 = .2
generate x = mod(3*i, 7)
kova: W = tv_data(., "w"); F = tv_data(., ("f1", "f2")); S = tv_data(., "s"); U = tv_data(., ("psu", "ssu")); X = tv_data(., "x"), J(36,1,1); o36 = J(36,1,1)
kova: e = tv_data(., "y") - X * (0.17376003519190639 \ 11.993071593533479)
kova: _robust(`out', e, X, 2, E0, o36, W, 0, 2, F, S, U, E2, 0, 1)
kova: mreldif(V, (103127.12461124877, 31575.05468138897 \ 31575.05468138897, 13731.498280099617)) < 1e-10, info, ns
