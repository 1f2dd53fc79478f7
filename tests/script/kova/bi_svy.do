* _svy: estimates, linearized and simple-random-sampling variances and the
* design counts; the two-stage design is built from the row number by the
* formulas of tests/oracles/svy.R, whose values (R's survey package) the
* results are compared with
local out b, V, Vs, Vsub, info, st, nob, sw, psz, pw, sdw, sds, ns, n1, nc
kova: E0 = J(0,1,.); E2 = J(0,2,.); y10 = (1::10); one = J(10,1,1)
* one group without a design: the mean of 1..10 with s^2/n as both variances
kova: b = .; V = J(1,1,0); Vs = J(1,1,0); _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
kova: b == 5.5, reldif(V, 82.5/90) < 1e-15, reldif(Vs, 82.5/90) < 1e-15, info == (10, 1, 1, 10, 10, 10, 10, 0, 0, 0)
* no variance wanted: arguments 2 to 4 and 13 to 15 stay as passed
kova: V = J(0,0,.); Vs = J(0,0,.); Vsub = 7; ns = 8; n1 = 9; nc = 10
kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
kova: rows(V), rows(Vs), Vsub, ns, n1, nc, info[(1, 3, 4, 9, 10)]
* argument errors: N = 0 (nothing re-made), k = 0, t = 4, multiplier with t =
* 2, singlemode 1.5, two weight columns, a marker of N + 1 rows, no group
* above 0, a missing group
kova: b = 7
kova: _svy(`out', 2, J(0,1,.), E0, E0, E2, 0, E0, 1, E0, E0, E0, E2, 0, 0)
kova: b
local rcs
capture kova: _svy(`out', 2, J(10,0,.), E0, one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 4, y10, E0, one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, E2, 0, 1)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, E2, 1.5, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, (one, one), 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, J(11,1,1), one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, -one, E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, (J(9,1,1) \ .), E2, 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
* a poststratum or standard stratum numbered 0, a negative stage count
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, ((0 \ J(9,1,1)), J(10,1,50)), 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, ((0 \ J(9,1,1)), one), 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, -1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
display "`rcs'"
* poststratum sizes 1000 and 1001 (in one block of 10 rows, across the
* blocks of 100 rows), 1000 and 1000.00005 across blocks, a negative size;
* a negative standardization weight in a group, and outside every group
kova: y100 = (1::100); o100 = J(100,1,1); p2 = J(100,1,1), (J(99,1,1000) \ 1001); p3 = J(100,1,1), (J(99,1,1000) \ 1000.00005)
local rcs
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, (one, (J(9,1,1000) \ 1001)), 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y100, E0, o100, E2, 0, o100, 1, E0, E0, E0, p2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y100, E0, o100, E2, 0, o100, 1, E0, E0, E0, p3, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, E2, 0, one, 1, E0, E0, E0, (one, (J(9,1,1000) \ -1)), 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, one, (one, (J(9,1,1) \ -1)), 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
capture kova: _svy(`out', 2, y10, E0, (J(9,1,1) \ 0), (one, (J(9,1,1) \ -1)), 0, one, 1, E0, E0, E0, E2, 0, 0)
local rcs `rcs' `=_rc'
display "`rcs'"
* fpc: a count of 10 for 4 units gives the factor 4/3 (1 - .4); a count of
* 3 is below the units (462); a rate of 1 makes a certainty stratum
kova: y4 = (1::4); o4 = J(4,1,1); V = J(1,1,0)
kova: _svy(`out', 1, y4, E0, o4, E2, 0, o4, 1, J(4,1,10), o4, y4, E2, 0, 0); reldif(V, 4/3 * .6 * 5) < 1e-15
capture kova: _svy(`out', 1, y4, E0, o4, E2, 0, o4, 1, J(4,1,3), o4, y4, E2, 0, 0)
display _rc
kova: _svy(`out', 1, y4, E0, o4, E2, 0, o4, 1, o4, o4, y4, E2, 0, 0); V, ns, nc
* singlemode 2: ten strata, two of them certainty and two of a single unit,
* scale the stage by 8/6 against singlemode 1
kova: hs = (1::6) # (1 \ 1) \ (7 \ 7 \ 8 \ 8 \ 9 \ 10); us = (1::18); ys = mod(7 :* us, 11); os = J(18,1,1); fs = J(12,1,0) \ J(4,1,1) \ 0 \ 0
kova: _svy(`out', 1, ys, E0, os, E2, 0, os, 1, fs, hs, us, E2, 1, 0); V1 = V; _svy(`out', 1, ys, E0, os, E2, 0, os, 1, fs, hs, us, E2, 2, 0)
kova: reldif(V, V1 * 8/6) < 1e-14, ns, nc, n1
* the two-stage design
clear
quietly set obs 40
generate i = _n - 1
generate s = floor(i/12) + 1
generate psu = mod(floor(i/4), 3) + 1
generate ssu = mod(floor(i/2), 2) + 1
generate y = mod(7*i + 3, 23) + 1
generate w = 1 + mod(i, 5)
generate g = mod(i, 3) + 1
generate double f1 = .1
generate double f2 = .2
generate x = mod(3*i, 7)
generate ps = mod(i, 2) + 1
kova: Y = tv_data(., "y"); W = tv_data(., "w"); G = tv_data(., "g"); F = tv_data(., ("f1", "f2")); S = tv_data(., "s"); U = tv_data(., ("psu", "ssu")); X = tv_data(., "x")
kova: P = tv_data(., "ps"); P = P, 600 :* (P :== 1) + 900 :* (P :== 2); o36 = J(36,1,1); r = 1::36
kova: V = J(1,1,0); Vs = J(1,1,0); _svy(`out', 2, Y[r], E0, G[r], E2, 0, W[r], 2, F[r,.], S[r], U[r,.], E2, 0, 0)
kova: mreldif(b, (12.342857142857143, 12.081081081081081, 13.147058823529411)) < 1e-10
kova: mreldif(V, (6.1347662207413594, -1.1892762838955886, -0.21689451309935734 \ -1.1892762838955886, 3.6131675773852945, -0.016972823847881999 \ -0.21689451309935734, -0.016972823847881999, 4.2643452844194885)) < 1e-10
kova: info, ns, n1, nc
* the same through a view of the variables
kova: tv_view(Yv, r, "y"); b0 = b; V0 = V; _svy(`out', 2, Yv, E0, G[r], E2, 0, W[r], 2, F[r,.], S[r], U[r,.], E2, 0, 0); b == b0, V == V0
* totals, ratios, post-strata (the mean, the means by group, the total)
kova: _svy(`out', 1, Y[r], E0, o36, E2, 0, W[r], 2, F[r,.], S[r], U[r,.], E2, 0, 0); b == 1326, reldif(V, 25880.640000000003) < 1e-10
kova: _svy(`out', 3, (Y[r], X[r]), E0, o36, E2, 0, W[r], 2, F[r,.], S[r], U[r,.], E2, 0, 0); reldif(b, 4.2095238095238097) < 1e-10, reldif(V, 0.23587801254735544) < 1e-10
kova: _svy(`out', 2, Y[r], E0, o36, E2, 0, W[r], 2, F[r,.], S[r], U[r,.], P[r,.], 0, 0); reldif(b, 12.416524216524216) < 1e-10, reldif(V, 1.8664839171154917) < 1e-10
kova: _svy(`out', 2, Y[r], E0, G[r], E2, 0, W[r], 2, F[r,.], S[r], U[r,.], P[r,.], 0, 0); mreldif(b, (11.957401940109659, 12.148531237070749, 13.194444444444445)) < 1e-10, mreldif(diagonal(V)', (7.6984914055838214, 5.2240366758002343, 5.081699772869273)) < 1e-10
kova: _svy(`out', 1, Y[r], E0, o36, E2, 0, W[r], 2, F[r,.], S[r], U[r,.], P[r,.], 0, 0); reldif(b, 18624.786324786324) < 1e-10, reldif(V, 4199588.8135098573) < 1e-10
* a stratum with no row in a group is omitted and its rows unmarked
kova: mk = o36; _svy(`out', 2, Y[r], mk, G[r] :* (S[r] :!= 3), E2, 0, W[r], 2, F[r,.], S[r], U[r,.], E2, 0, 0); mk == (S[r] :!= 3), info[(1, 3, 4, 10)]
* forty rows: stratum 4 has a single unit; singlemode 1, 2 and 3 against
* the lonely-unit choices remove, average and adjust; 0 leaves no variance
kova: o40 = J(40,1,1); _svy(`out', 2, Y, E0, o40, E2, 0, W, 2, F, S, U, E2, 1, 0); reldif(V, 0.99212146749614183) < 1e-10
kova: _svy(`out', 2, Y, E0, o40, E2, 0, W, 2, F, S, U, E2, 2, 0); reldif(V, 1.2862402102623458) < 1e-10
kova: _svy(`out', 2, Y, E0, o40, E2, 0, W, 2, F, S, U, E2, 3, 0); reldif(V, 1.2054031515239199) < 1e-10
kova: _svy(`out', 2, Y, E0, o40, E2, 0, W, 2, F, S, U, E2, 0, 0); V, info[9], ns
