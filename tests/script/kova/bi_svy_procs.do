* _svy and _robust give the same bits at one processor and at several:
* 3000 rows in blocks whose borders cut strata and units (the design of
* tests/oracles/svy.R), two stages, post-strata, groups and the
* simple-random-sampling matrices
local out b, V, Vs, Vsub, info, st, nob, sw, psz, pw, sdw, sds, ns, n1, nc
kova: n = 3000; i = (0::n-1); S = floor(i :/ 97) :+ 1; U = floor(i :/ 13) :+ 1, floor(i :/ 4) :+ 1; F = J(n,1,.05), J(n,1,.3)
kova: Y = mod(7 :* i :+ 3, 23) :+ 1, mod(5 :* i, 17); W = 1 :+ mod(i, 5); G = mod(i, 4) :+ 1; P = mod(i, 3) :+ 1; P = P, 1000 :* P; E0 = J(0,1,.); E2 = J(0,2,.)
kova: X = mod(3 :* i, 7), J(n,1,1); e = Y[.,1] - X * (.2 \ 11)
quietly set processors 1
kova: V = 1; Vs = 1; _svy(`out', 2, Y, E0, G, E2, 0, W, 2, F, S, U, P, 3, 0); b1 = b; V1 = V; Vs1 = Vs; Vsub1 = Vsub; info1 = info
kova: R = 1; Rs = 1; _robust(R, Rs, Rsub, rinfo, psz, pw, ns, n1, nc, e, X, 2, E0, J(n,1,1), W, 0, 2, F, S, U, P, 1, 1); R1 = R; Rs1 = Rs; Rsub1 = Rsub
quietly set processors `=min(8, c(processors_max))'
kova: _svy(`out', 2, Y, E0, G, E2, 0, W, 2, F, S, U, P, 3, 0); b == b1, V == V1, Vs == Vs1, Vsub == Vsub1, info == info1
kova: _robust(R, Rs, Rsub, rinfo, psz, pw, ns, n1, nc, e, X, 2, E0, J(n,1,1), W, 0, 2, F, S, U, P, 1, 1); R == R1, Rs == Rs1, Rsub == Rsub1
* without the post-strata, against R's survey package (tests/oracles/svy.R)
kova: _svy(`out', 2, Y, E0, G, E2, 0, W, 2, F, S, U, E2, 3, 0)
kova: mreldif(b, (12.007555555555555, 12.016, 12.003555555555556, 11.980444444444444, 7.9751111111111115, 8.0062222222222221, 7.9968888888888889, 8)) < 1e-10
kova: mreldif(diagonal(V)', (0.05089442798603018, 0.049051090244520999, 0.052748603842527629, 0.052141795024941824, 0.038257299111997524, 0.038209347830968576, 0.035890161058859886, 0.036532359929453272)) < 1e-10, reldif(V[1,7], 0.0044171873752849753) < 1e-10
