* The VAR standard-error engines on hand-checked cases: _fevdstd with one
* equation (decomposition 1, its variance from the covariance term alone),
* a zero mse and a symmetric omegas; _varfstd's pairing of B and Theta,
* constant(2), a mark on the last observation, no mark, a long prefix;
* _sfevdstd with one and with two equations (the order of the cells);
* intermediates named like existing matrices are gone afterwards.
clear
* _fevdstd, K = 1: Phi0 = 1, Theta0 = P = 2, Sigma_u = 4, G0 = 0, D = H = 1
matrix et1 = (1)
matrix phi0 = (1)
matrix th0 = (2)
matrix P = (2)
matrix Su = (4)
matrix g0 = (0)
matrix D = (1)
matrix H = (1)
matrix V = (1)
matrix Ss = (1)
matrix mse = (0)
matrix z31 = (0)
matrix z61 = (0)
matrix oms = (0)
matrix omb = (0)
matrix ome = (0)
matrix w1 = (5)
local fev zp2a(w1) phi(phi) ftempa(fa) im1(0) zp2(zp2) sigu(Su) mse(mse) z3(z3) gname(g) k2p(1) ftempb(fb) ftempc(fc) ftempd(fd) ksum(1) dname(D) z6(z6) worka(wa) theta(th) omegas(oms) omegab(omb) z1name(z1) z4name(z4) zp0name(zp0) pname(P) ftempe(fe) ftempf(ff) ftempg(fg) hname(H) littled(ld) dbar(db) v2(V) sigsig(Ss) omegaerr(ome) workb(wb) workc(wc)
_fevdstd, et(et) eqs(1) `fev'
* mse 4, numerator 4; d = 0; dbar = (2*4*2*1*2*1 - 4*1) / 16 = .75
assert omb[1,1] == 1 & mse[1,1] == 4 & oms[1,1] == 4
assert reldif(ome[1,1], .5625) < 1e-15
capture matrix list w1
assert _rc == 111
matrix Su = (0)
matrix mse = (0)
matrix oms = (0)
_fevdstd, et(et) eqs(1) `fev'
quietly set obs 2
gen x = 1
matrix accum oms = x, noconstant
matrix Su = (4)
matrix mse = (0)
_fevdstd, et(et) eqs(1) `fev'
matrix oms = (0)
_fevdstd, et(et) `fev'
_fevdstd, et(e2345678901234567890123456789012) eqs(1) `fev'
* _varfstd: B0..B2 = 2, 3, 5; Theta0..Theta2 = 7, 11, 13; z = x = 1 at the
* last observation only: q = 5*7 + 3*11 + 2*13 = 94
gen byte mark = _n == 2
matrix B0 = (2)
matrix B1 = (3)
matrix B2 = (5)
matrix T0 = (7)
matrix T1 = (11)
matrix T2 = (13)
matrix O = (0)
matrix ta = (1)
local vf qt(q) zt(z) btp(B) theta(T) omh(O) v2(V) tempa(ta) tempb(tb) tempc(tc) work(wk) touse(mark) eqs(1) vcols(1)
_varfstd x, `vf' constant(2) step(3)
assert O[1,1] == 94^2
capture matrix list ta
assert _rc == 111
_varfstd x, `vf' constant(0) step(1)
assert O[1,1] == 14^2
_varfstd x, `vf' constant(1) step(1)
replace mark = 0
_varfstd x, `vf' constant(0) step(3)
assert O[1,1] == 0
_varfstd x, qt(q) zt(z) btp(B2345678901234567890123456789012) theta(T) omh(O) v2(V) tempa(ta) tempb(tb) tempc(tc) work(wk) touse(mark) eqs(1) vcols(1) constant(0) step(1)
_varfstd x, `vf' step(1)
* _sfevdstd, n = 1, t = 0: M00 = 5*7*5 + (3*2)*11*(3*2) = 571, cell 13*571*13
matrix res = (0)
matrix A0 = (2)
matrix J = (1)
matrix S = (3)
matrix G0 = (5)
matrix V7 = (7)
matrix S0 = (11)
matrix Z0 = (13)
local sf biga(A) svari(S) svarmid(mid) tempa(ta) bigj(J) tempb(tb) svarg(G) tempc(tc) svarq4j(q4j) svarsighb(sh) svarq4i(q4i) svarsig0(S0) svarz(Z) tempd(td) tempe(te) worka(wa) workb(wb) workc(wc) im1(0)
_sfevdstd, stdsfevdm(res) v2(V7) `sf' eqs(1)
assert res[1,1] == 96499
* n = 2: M00 = I(4), Z0 = diag(1, 2, 3, 4), cell r = r^2 at row k, column i
* with r = 2(i - 1) + k
matrix res = J(2, 2, 0)
matrix A0 = I(2)
matrix J = I(2)
matrix S = I(2)
matrix G0 = J(4, 1, 0)
matrix V0 = (0)
matrix S0 = I(4)
matrix Z0 = (1, 0, 0, 0 \ 0, 2, 0, 0 \ 0, 0, 3, 0 \ 0, 0, 0, 4)
_sfevdstd, stdsfevdm(res) v2(V0) `sf' eqs(2)
assert res[1,1] == 1 & res[2,1] == 4 & res[1,2] == 9 & res[2,2] == 16
matrix G0 = J(3, 1, 0)
_sfevdstd, stdsfevdm(res) v2(V0) `sf' eqs(2)
* the running sums and the result must be held in full storage
matrix Su = (4)
matrix oms = (0)
matrix accum mse = x, noconstant
_fevdstd, et(et) eqs(1) `fev'
matrix mse = (0)
matrix accum res = x, noconstant
_sfevdstd, stdsfevdm(res) v2(V7) `sf' eqs(1)
