* The dynamic-panel built-ins on random stacked panels against numpy
* (tests/oracles/xtdpd_kova.py), their argument checks and their bounds.
quietly run fixtures/xtdpd_data.do
kova: function ok(a, b) return(mreldif(a, b) < 1e-12)
kova: function i3(A, a1, c1, a2, c2, B, b1, d1, b2, d2, C, e1, f1, e2, f2, acc, ta, tb) { D = C; _xtdpd_inmult3i(A, a1, c1, a2, c2, B, b1, d1, b2, d2, D, e1, f1, e2, f2, acc, ta, tb); return(D); }
* the four forms of the block product; a block ending at the last row
kova: ok(i3(A, 2, 1, 5, 3, B, 2, 2, 5, 4, C, 2, 2, 4, 4, 1, 1, 0), C10_x)
kova: ok(i3(A, 1, 1, 2, 4, B, 1, 1, 4, 3, C, 1, 1, 2, 3, 0, 0, 0), C00_x)
kova: ok(i3(A, 1, 1, 5, 2, B, 1, 1, 3, 5, C, 1, 1, 2, 3, 0, 1, 1), C11_x)
kova: ok(i3(A, 3, 1, 4, 4, B, 2, 1, 4, 4, C, 3, 3, 4, 5, 0, 0, 1), C01_x)
kova: ok(i3(A, 1, 1, 5, 4, B, 1, 1, 5, 5, C, 1, 1, 4, 5, 0, 1, 0), Cend_x)
kova: D = C; _xtdpd_inmult3i(A, 1, 1, 6, 4, B, 1, 1, 5, 5, D, 1, 1, 4, 5, 0, 1, 0)
kova: D == C
* accumulating zeros changes nothing; a zero beside . or an infinite value is skipped
kova: D = C; _xtdpd_inmult3i(J(3,3,0), 1, 1, 3, 3, J(3,3,0), 1, 1, 3, 3, D, 1, 1, 3, 3, 1, 1, 0); D == C
kova: D = J(1,1,0); _xtdpd_inmult3i((0,2), 1, 1, 1, 2, (.\3), 1, 1, 2, 1, D, 1, 1, 1, 1, 0, 0, 0); D
kova: D = J(1,1,0); _xtdpd_inmult3i((0,2), 1, 1, 1, 2, (1e308*10\3), 1, 1, 2, 1, D, 1, 1, 1, 1, 0, 0, 0); D
* sums of outer products: one object as Z and X, two objects of equal values
kova: V = W = R = .; _xtdpd_inmult4i(P, 1, 4, e, u, Z, Z, V, W, R); ok(R, R4s_x), rows(V), cols(V)
kova: _xtdpd_inmult4i(P, 1, 4, e, u, Z, X, V, W, R); ok(R, R4g_x)
kova: Z2 = Z; _xtdpd_inmult4i(P, 1, 4, e, u, Z, Z2, V, W, R); ok(R, R4z_x), rows(R), cols(R)
kova: _xtdpd_inmult4i(J(4,1,0), 1, 4, e, u, Z, X, V, W, R); R == J(3,2,0)
* instrument-weighted cross products, a panel listing its periods as 3, 1
kova: S = T = RG = .; _xtdpd_glsaccum3i(Z, Wt, PG, X, 4, S, T, RG); ok(RG, RG_x)
kova: S = T = 7; _xtdpd_glsaccum3i(Z, Wt, PG, J(9,0,0), 4, S, T, RG); rows(RG), cols(RG), S, T
kova: Hw = HZ = A3 = .; _xtdpd_mka3ji(Z, u, PM, 4, X, 2, 4, A3, Hw, HZ); ok(A3, A3_x)
kova: _xtdpd_mka3ji(Z, u, PM, 4, X, 2, 3, A3, Hw, HZ)
* the system forms and the level outer products
kova: As = wZX = ZX = Ze = .; _xtdpd_mka3j_sysi(ZL1, ZD2, ZL3, ZD4, eL, eD, PL, PD, 3, 7, XL, XD, w, As, wZX, ZX, Ze); ok(As, Asys_x)
kova: _xtdpd_mka3j_sysi(ZL1, ZD2, ZL3, ZD4, eL, eD, PL, PD, 3, 6, XL, XD, w, As, wZX, ZX, Ze)
kova: _xtdpd_mka3j_sysi(J(5,0,0), ZD2, ZL3, ZD4, eL, eD, PL, PD, 3, 5, XL, XD, w, As, wZX, ZX, Ze)
kova: _xtdpd_mka3j_zL0i(ZL1, ZL3, ZD4, eL, eD, PL, PD, 3, 4, XL, XD, w, As, wZX, ZX, Ze); ok(As, AzL_x)
kova: _xtdpd_mka3j_zL0i(ZL1, J(5,0,0), J(6,0,0), eL, eD, PL, PD, 3, 2, XL, XD, w, As, wZX, ZX, Ze)
kova: xr = zr = A2 = .; _xtdpd_level_mka2i(1, ZL1, ZD2, ZL3, ZD4, PL, PD, eL, eD, XL, xr, zr, A2); ok(A2, A2x_x)
kova: _xtdpd_level_mka2i(256, ZL1, ZD2, ZL3, ZD4, PL, PD, eL, eD, XL, xr, zr, A2); ok(A2, A2_x)
* period information: lags 1 to 2 of two panels (a missing period never counts); n = 0
clear
quietly set obs 9
generate double per = .
kova: tv_store(., "per", tvals)
kova: T = J(6,4,0); T[1..5,1] = (1::5); _xtdpd_update_tinfoi((1,4\5,9), 1, 2, 1, 5, "per", T); T == T_x
kova: T = J(2,4,9); _xtdpd_update_tinfoi((1,4\5,9), 1, 2, 1, 0, "per", T); T
kova: _xtdpd_update_tinfoi((1,4\5,9), 1, 2, 1, 0, "nosuch", T)
* level rows marked exactly 1; panels and their usable rows
kova: Q = (1,4,0,0,0); _xtdpd_mkzlev_infoi(Q, (0,0,1\0,0,2\0,0,.5\0,0,1)); Q
* panel 1 uses only its second row, panel 2 none, panel 3 its first and last
kova: Dg = (1,1,0,10\1,2,1,11\1,3,0,12\2,1,0,13\2,2,0,14\2,3,0,15\3,4,1,16\3,5,0,17\3,6,1,18)
kova: PP = (1,3,99,99,0,0,0\4,6,99,99,0,0,0\7,9,99,99,0,0,0); LL = J(3,2,0)
kova: _xtdpd_getpinfoi(PP, Dg, LL, 1)
kova: PP == (1,3,2,2,1,1,1\4,6,99,99,0,2,1\7,9,7,4,2,2,3), LL == (12,0\0,0\17,19)
kova: tv_data(., "per") == (-1\0\1\(1::3) :- 2147483647\0\1\2)
* instruments: panel 2 lacks period 2, so its lags sit in period 3's columns;
* a lag into panel 1 is 0; cells no lag reaches keep their contents
kova: Dz = (1,0,1,10\1,0,2,11\1,0,3,12\2,0,2,20\2,0,3,21); Tz = (2,1,1,1\3,2,1,2\0,3,0,0)
kova: Pz = (0,0,2,0,2,0,0,3,4\0,0,5,0,1,0,0,4,0); Zz = J(3,3,-1)
kova: _xtdpd_mkzi(0, 3, Dz, Pz, Tz, 1, Zz); Zz == (10,-1,-1\-1,10,11\-1,0,20)
kova: Zz = J(3,3,-1); _xtdpd_mkzi(0, 3, Dz, Pz + (0,0,0,0,0,0,0,0,0\0,0,0,0,1,0,0,0,0), Tz, 1, Zz)
kova: Zz == J(3,3,-1)
kova: _xtdpd_mkzi(0, 3, Dz, Pz - (0,0,0,0,0,0,0,0,0\0,0,0,0,0,0,0,1,0), Tz, 1, Zz)
kova: _xtdpd_mkzi(0, 3, Dz, (0,0,2,0,1,0,0,3), (3,2,1,2\0,2,0,0), 1, Zz); Zz == J(3,3,-1)
* argument checks
kova: _xtdpd_inmult3i(A, (1,1\1,1), 1, 2, 4, B, 1, 1, 4, 3, C, 1, 1, 2, 3, 0, 0, 0)
kova: _xtdpd_inmult3i(A, "1", 1, 2, 4, B, 1, 1, 4, 3, C, 1, 1, 2, 3, 0, 0, 0)
kova: _xtdpd_inmult4i(P, 1, 4, e, u, Z, X, V, W, Z)
kova: _xtdpd_update_tinfoi((1,4\5,9), 1, 2, 1, 0, 5, T)
* one row too far: the last panel reaches past its matrices
kova: _xtdpd_inmult4i(P + (0\0\0\1), 1, 4, e, u, Z, X, V, W, R)
kova: R4 = R; _xtdpd_glsaccum3i(Z, Wt, PG + (0,0,0,0,0,0,0\0,0,0,0,0,0,0\0,0,0,0,0,0,0\0,1,0,0,0,0,0), X, 4, S, T, R4); R4 == R
kova: _xtdpd_mka3ji(Z, u, PM + (J(3,5,0) \ (0,0,0,0,1)), 4, X, 2, 4, A3, Hw, HZ)
kova: _xtdpd_mka3ji(Z, u, PM, 5, X, 2, 4, A3, Hw, HZ)
kova: _xtdpd_mkzlev_infoi((1,5,0,0,0), J(4,3,1))
kova: _xtdpd_getpinfoi((1,10,0,0,0,0,0), J(10,4,1), J(1,10,0), 1)
kova: _xtdpd_update_tinfoi((1,4\5,10), 1, 2, 1, 5, "per", T_x)
kova: _xtdpd_mka3j_sysi(ZL1, ZD2, ZL3, ZD4, eL, eD, PL + (0,0,0,0,0,0,0\0,0,0,0,0,0,1\0,0,0,0,0,0,0), PD, 3, 7, XL, XD, w, As, wZX, ZX, Ze)
kova: _xtdpd_level_mka2i(0, ZL1, ZD2, ZL3, ZD4, PL, PD + (0,0,0\0,0,0\0,1,0), eL, eD, XL, xr, zr, A2)
